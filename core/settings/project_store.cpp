#include "core/settings/project_store.h"

#include <cstring>

#include <QByteArray>
#include <QSettings>
#include <QString>

#include "core/settings/settings_file.h"

namespace {

const QString kSection = QStringLiteral("PROJECT_CONFIG");
const char* const kDefaultProjectName = "__sys__";

QString ItemKey(int n)
{
    return QString::asprintf("item_%04d", n);
}

}  // namespace

ProjectStore& ProjectStore::Instance()
{
    static ProjectStore store;
    return store;
}

bool ProjectStore::LoadFromRegistry()
{
    QSettings settings;
    settings.beginGroup(kSection);
    for (int n = 0;; ++n) {
        const QByteArray bytes = settings.value(ItemKey(n)).toByteArray();
        if (bytes.size() != qsizetype(sizeof(ProjectConfig)))
            break;
        ProjectRecord& record = m_records.emplace_back();
        std::memcpy(&record.config, bytes.constData(), sizeof record.config);
        record.config.fileList = 0;
    }
    if (m_records.empty())
        AddProject(kDefaultProjectName);
    m_current = &m_records.front();
    return true;
}

bool ProjectStore::SaveToRegistry() const
{
    // QSettings replaces its file atomically on sync, so a crash while writing leaves the earlier
    // settings in place.
    QSettings settings;
    settings.beginGroup(kSection);
    int n = 0;
    for (const ProjectRecord& record : m_records) {
        ProjectConfig stored = record.config;
        stored.fileList = 0;
        settings.setValue(ItemKey(n++), QByteArray(reinterpret_cast<const char*>(&stored), sizeof stored));
    }
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void ProjectStore::FreeAll()
{
    m_current = nullptr;
    m_records.clear();
}

bool ProjectStore::AddProject(const std::string& name)
{
    ProjectRecord record{DefaultProjectConfig(), {}};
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

bool ProjectStore::SaveToFile(const std::string& path) const
{
    return m_current && WriteSettingsFile(m_current->config, path);
}

bool ProjectStore::LoadFromFile(const std::string& path)
{
    return m_current && ReadSettingsFile(m_current->config, path);
}

ProjectConfig LoadStoredSettings()
{
    ProjectStore store;
    store.LoadFromRegistry();
    return *store.GetCurrent();
}
