#pragma once

#include <string>
#include <vector>

#include "core/presets/preset.h"

// Why a change of the presets was not made.
enum class PresetRefusal {
    None,
    EmptyName,    // a preset needs a name
    NameTooLong,  // over kPresetNameLimit bytes
    BuiltInName,  // the name is a built-in preset's, which stays as it comes
    NameTaken,    // another preset of the user's has the name (renaming only)
    NoSuchPreset, // no preset of the user's has the name
    NotStored,    // the settings could not be written, or their file is refused (StoreFileRefusal)
};

inline constexpr std::size_t kPresetNameLimit = 100;

// The presets to pick from: the built-in ones, then the user's in the order they were saved. The
// user's live in the application's QSettings in a section of their own, "PRESETS" (an array of
// entries: "Name", the record fields under "Record/", the output options that differ from their
// defaults under "Options/", by the option table's keys), beside and apart from the stored
// records. Every change is written at once, so that a preset saved survives whatever ends the
// program afterwards.
class PresetStore {
public:
    // Reads the user's presets; none when the store file is refused. An entry without a name, or
    // with a built-in one or one read before, is skipped.
    void Load();
    const std::vector<Preset>& Presets() const { return m_presets; }
    // The preset named `name` exactly, or null.
    const Preset* Find(const std::string& name) const;

    // Keeps `preset` under its name, in place of the user's preset of that name if there is one,
    // else after the others.
    PresetRefusal Save(const Preset& preset);
    PresetRefusal Rename(const std::string& from, const std::string& to);
    PresetRefusal Remove(const std::string& name);

private:
    PresetRefusal NameRefusal(const std::string& name) const;
    Preset* FindOwn(const std::string& name);
    // Writes the user's presets; on failure the presets in memory go back to `before`.
    PresetRefusal Store(std::vector<Preset> before);

    std::vector<Preset> m_presets = BuiltInPresets();
};
