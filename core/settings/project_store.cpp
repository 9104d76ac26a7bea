#include "core/settings/project_store.h"

#include <cstring>
#include <utility>

#include <sys/stat.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include "core/platform/link_walk.h"
#include "core/settings/settings_file.h"

namespace {

const QString kSection = QStringLiteral("PROJECT_CONFIG");
const QString kOptionsSection = QStringLiteral("OUTPUT_OPTIONS");
const char* const kDefaultProjectName = "__sys__";

QString ItemKey(int n)
{
    return QString::asprintf("item_%04d", n);
}

OutputOptions ReadOptions(QSettings& settings, int n)
{
    // Inside the group, childKeys and value work with bare option keys; endGroup restores the
    // prefix that the caller's own full keys depend on.
    settings.beginGroup(kOptionsSection + u'/' + ItemKey(n));
    OptionPairs pairs;
    for (const QString& key : settings.childKeys())
        pairs.emplace_back(key.toStdString(), settings.value(key).toString().toStdString());
    settings.endGroup();
    return FromPairs(pairs);
}

// False, with `kind` as the reason where one is asked for.
bool RefuseWith(Failure* why, FailureKind kind)
{
    if (why)
        *why = {.kind = kind};
    return false;
}

void WriteOptions(QSettings& settings, int n, const OutputOptions& options)
{
    settings.beginGroup(kOptionsSection + u'/' + ItemKey(n));
    // An empty key removes everything in the open group, so an option that is back at its default
    // does not linger from an earlier save.
    settings.remove(QString());
    for (const auto& [key, value] : ToPairs(options))
        settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings.endGroup();
}

}  // namespace

ProjectStore& ProjectStore::Instance()
{
    static ProjectStore store;
    return store;
}

bool ProjectStore::LoadFromRegistry()
{
    // Decided before QSettings is made: it reads its file as soon as it exists.
    m_refusal = StoreFileRefusal();
    if (!m_refusal)
        ReadStoredRecords();
    if (m_records.empty())
        AddProject(kDefaultProjectName);
    m_current = &m_records.front();
    return true;
}

void ProjectStore::ReadStoredRecords()
{
    QSettings settings;
    for (int n = 0;; ++n) {
        const QByteArray bytes = settings.value(kSection + u'/' + ItemKey(n)).toByteArray();
        // A missing item gives an empty array, so this size test also ends the loop at a gap: with
        // items 0, 1 and 3 stored, only 0 and 1 are read.
        if (bytes.size() != qsizetype(sizeof(ProjectConfig)))
            break;
        ProjectRecord& record = m_records.emplace_back();
        std::memcpy(&record.config, bytes.constData(), sizeof record.config);
        record.config.fileList = 0;
        record.options = ReadOptions(settings, n);
    }
}

bool ProjectStore::SaveToRegistry(Failure* why) const
{
    if (why)
        *why = {};
    if (Failure refusal = StoreFileRefusal()) {
        if (why)
            *why = std::move(refusal);
        return false;
    }
    // QSettings replaces its file atomically on sync, so a crash while writing leaves the earlier
    // settings in place.
    QSettings settings;
    int n = 0;
    for (const ProjectRecord& record : m_records) {
        ProjectConfig stored = record.config;
        stored.fileList = 0;
        settings.setValue(kSection + u'/' + ItemKey(n),
                          QByteArray(reinterpret_cast<const char*>(&stored), sizeof stored));
        WriteOptions(settings, n++, record.options);
    }
    settings.sync();
    // QSettings says no more than that its file could not be written (or read back).
    return settings.status() == QSettings::NoError || RefuseWith(why, FailureKind::StoreNotWritten);
}

void ProjectStore::FreeAll()
{
    // Clearing the list destroys the record this points at; pointers handed out earlier by the
    // getters become invalid too.
    m_current = nullptr;
    m_records.clear();
}

bool ProjectStore::AddProject(const std::string& name)
{
    ProjectRecord record{DefaultProjectConfig(), {}, {}};
    // The name is set before the record joins the list, so a refused name leaves the list as it
    // was. The current record does not change.
    if (!SetFieldText(record.config.name, name))
        return false;
    m_records.push_back(std::move(record));
    return true;
}

ProjectConfig* ProjectStore::GetCurrent()
{
    return m_current ? &m_current->config : nullptr;
}

std::vector<std::string>* ProjectStore::GetCurrentFileList()
{
    return m_current ? &m_current->fileList : nullptr;
}

OutputOptions* ProjectStore::GetCurrentOptions()
{
    return m_current ? &m_current->options : nullptr;
}

bool ProjectStore::SaveToFile(const std::string& path, Failure* why) const
{
    if (!m_current)
        return RefuseWith(why, FailureKind::NoCurrentRecord);
    return WriteSettingsFile(m_current->config, m_current->options, path, why);
}

bool ProjectStore::LoadFromFile(const std::string& path, Failure* why)
{
    if (!m_current)
        return RefuseWith(why, FailureKind::NoCurrentRecord);
    return ReadSettingsFile(m_current->config, m_current->options, path, why);
}

std::string StoreFilePath()
{
    // QSettings' own rule for a user's settings in its native format on this platform.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
                         QCoreApplication::organizationName() + u'/' + QCoreApplication::applicationName() +
                         QStringLiteral(".conf");
    return QFile::encodeName(path).toStdString();
}

Failure StoreFileRefusal()
{
    // QSettings writes beside the file a link leads to and renames over it, as a settings file is
    // written: the same rule keeps it from following a link planted on the way.
    const LinkWalk walk = WalkLinks(StoreFilePath());
    if (!walk.refusedLink.empty())
        return {.kind = FailureKind::PlantedLink, .path = walk.refusedLink};
    struct stat info {};
    if (stat(StoreFilePath().c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return {.kind = FailureKind::NotRegularFile};
    return {};
}

ProjectRecord LoadStoredSettings()
{
    ProjectStore store;
    store.LoadFromRegistry();
    // Returned as a copy, since the local store and its records end with this function.
    return store.Records().front();
}
