/*
 * Lays a settings file over the current record, reading into a scratch copy first so that a
 * refusal changes nothing.
 */
#include "cli/settings_file.h"

#include <cstddef>
#include <fstream>

bool LoadSettingsFile(const std::string& path, ProjectConfig& current)
{
    if (path.empty() || current.magic != kProjectConfigMagic)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    ProjectConfig scratch = DefaultProjectConfig();
    in.read(reinterpret_cast<char*>(&scratch), sizeof scratch);
    // A short file sets only the end and fail bits, so it passes: 100 bytes replace the first 100.
    if (in.bad())
        return false;
    const auto length = static_cast<std::size_t>(in.gcount());
    if (scratch.magic != kProjectConfigMagic)
        return false;
    const std::uint32_t fileList = current.fileList;
    std::memcpy(&current, &scratch, length);
    current.fileList = fileList;
    return true;
}
