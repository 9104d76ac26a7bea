/*
 * Keeps the list of presets in memory and its stored copy in QSettings in step. Load starts from
 * the built-in presets and adds the stored ones that pass the name checks. Save, Rename and Remove
 * check first, copy the list, change it in place and hand the copy to Store, which rewrites the
 * whole section or, on failure, puts the copy back. Built-in presets share the list but are kept
 * out of the stored section.
 */
#include "core/presets/preset_store.h"

#include <algorithm>
#include <utility>

#include <QSettings>
#include <QString>

#include "core/settings/project_store.h"

namespace {

const QString kSection = QStringLiteral("PRESETS");
const QString kName = QStringLiteral("Name");
const QString kRecord = QStringLiteral("Record");
const QString kOptions = QStringLiteral("Options");

// Reads relative to the array entry the caller has selected, and closes its group so that the next
// read starts from that entry again.
OptionPairs ReadPairs(QSettings& settings, const QString& group)
{
    settings.beginGroup(group);
    OptionPairs pairs;
    for (const QString& key : settings.childKeys())
        pairs.emplace_back(key.toStdString(), settings.value(key).toString().toStdString());
    settings.endGroup();
    return pairs;
}

void WritePairs(QSettings& settings, const QString& group, const OptionPairs& pairs)
{
    settings.beginGroup(group);
    for (const auto& [key, value] : pairs)
        settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings.endGroup();
}

}  // namespace

void PresetStore::Load()
{
    m_presets = BuiltInPresets();
    if (StoreFileRefusal())
        return;
    QSettings settings;
    const int count = settings.beginReadArray(kSection);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const std::string name = settings.value(kName).toString().toStdString();
        // Find sees the entries already read, so the first of two with one name is kept.
        if (NameRefusal(name) != PresetRefusal::None || Find(name))
            continue;
        Preset preset{.name = name};
        preset.config = PresetRecordFromPairs(ReadPairs(settings, kRecord));
        preset.options = FromPairs(ReadPairs(settings, kOptions));
        preset.options.outputFolder.clear();
        m_presets.push_back(std::move(preset));
    }
    settings.endArray();
}

const Preset* PresetStore::Find(const std::string& name) const
{
    const auto found = std::ranges::find(m_presets, name, &Preset::name);
    return found == m_presets.end() ? nullptr : &*found;
}

// The result points into m_presets and is good only until the vector next grows, shrinks or is
// replaced.
Preset* PresetStore::FindOwn(const std::string& name)
{
    const auto found = std::ranges::find_if(m_presets, [&](const Preset& p) { return !p.builtIn && p.name == name; });
    return found == m_presets.end() ? nullptr : &*found;
}

PresetRefusal PresetStore::NameRefusal(const std::string& name) const
{
    if (name.empty())
        return PresetRefusal::EmptyName;
    // Bytes of UTF-8, not letters: 50 letters of two bytes each make 100 and still pass.
    if (name.size() > kPresetNameLimit)
        return PresetRefusal::NameTooLong;
    const bool builtIn = std::ranges::any_of(BuiltInPresets(), [&](const Preset& p) { return p.name == name; });
    return builtIn ? PresetRefusal::BuiltInName : PresetRefusal::None;
}

PresetRefusal PresetStore::Save(const Preset& preset)
{
    if (const PresetRefusal refusal = NameRefusal(preset.name); refusal != PresetRefusal::None)
        return refusal;
    std::vector<Preset> before = m_presets;
    Preset kept = preset;
    // A copy of a built-in preset saved under a new name must lose the mark, or Store would skip
    // it and FindOwn would not find it.
    kept.builtIn = false;
    kept.options.outputFolder.clear();
    if (Preset* own = FindOwn(preset.name))
        *own = std::move(kept);
    else
        m_presets.push_back(std::move(kept));
    return Store(std::move(before));
}

PresetRefusal PresetStore::Rename(const std::string& from, const std::string& to)
{
    Preset* own = FindOwn(from);
    if (!own)
        return PresetRefusal::NoSuchPreset;
    if (const PresetRefusal refusal = NameRefusal(to); refusal != PresetRefusal::None)
        return refusal;
    // Without the first test a preset renamed to its own name would find itself and be refused.
    if (to != from && FindOwn(to))
        return PresetRefusal::NameTaken;
    std::vector<Preset> before = m_presets;
    own->name = to;
    return Store(std::move(before));
}

PresetRefusal PresetStore::Remove(const std::string& name)
{
    const Preset* own = FindOwn(name);
    if (!own)
        return PresetRefusal::NoSuchPreset;
    std::vector<Preset> before = m_presets;
    // Turns the pointer into an index: after the four built-in presets the user's second one is at
    // 5.
    m_presets.erase(m_presets.begin() + (own - m_presets.data()));
    return Store(std::move(before));
}

PresetRefusal PresetStore::Store(std::vector<Preset> before)
{
    if (!StoreFileRefusal()) {
        QSettings settings;
        // Old entries go first: otherwise an option now at its default, which ToPairs leaves out,
        // would keep its old stored value.
        settings.remove(kSection);
        settings.beginWriteArray(kSection);
        int i = 0;
        for (const Preset& preset : m_presets) {
            if (preset.builtIn)
                continue;
            settings.setArrayIndex(i++);
            settings.setValue(kName, QString::fromStdString(preset.name));
            WritePairs(settings, kRecord, PresetRecordPairs(preset.config));
            WritePairs(settings, kOptions, ToPairs(preset.options));
        }
        settings.endArray();
        // Writes out now, so that the status below covers the write to the file.
        settings.sync();
        if (settings.status() == QSettings::NoError)
            return PresetRefusal::None;
    }
    m_presets = std::move(before);
    return PresetRefusal::NotStored;
}
