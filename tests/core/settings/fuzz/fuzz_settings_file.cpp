// Feeds arbitrary bytes to the settings-file reader and then to every reader of a record's fields,
// as a hostile ".opf" file or stored value would reach them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <unistd.h>

#include <QCoreApplication>

#include "core/naming/output_naming.h"
#include "core/record/project_config.h"
#include "core/geometry/resize_geometry.h"
#include "core/settings/options_block.h"
#include "core/settings/project_store.h"

namespace {

std::string g_folder;
std::string g_input;

void RemoveScratch()
{
    unlink(g_input.c_str());
    rmdir(g_folder.c_str());
}

void ReadEveryField(const ProjectConfig& config, const OutputOptions& options)
{
    volatile std::size_t sink = 0;
    sink = sink + FieldText(config.name).size() + FieldText(config.outputFolder).size() +
           FieldText(config.renamePattern).size() + FieldText(config.outputFormat.extension).size();
    for (std::size_t slot = 0; slot < kHistorySlots; ++slot)
        sink = sink + FieldText(config.folderHistory[slot]).size() + FieldText(config.patternHistory[slot]).size();

    const SizeI sources[] = {{1, 1}, {640, 480}, {480, 640}, {3, 100000}, {100000, 3}, {65535, 65535}};
    for (const SizeI& source : sources) {
        const NewSize size = ComputeNewSize(config, source.cx, source.cy);
        sink = sink + std::size_t(size.size.cx) + std::size_t(size.size.cy);
    }
    const std::time_t when = 1285850000;  // a fixed clock keeps every run reproducible
    for (const int index : {0, 1, 0x7fffffff})
        sink = sink + BuildOutputPath("/in/pics/photo.jpg", config, options, index, when).size() +
               BuildOutputPath("photo", config, options, index, when).size();
}

// Options read from a file must be ones the program itself would write: stored again and read
// back, they are the same.
void CheckOptions(const OutputOptions& options, const ProjectConfig& config)
{
    const DecodedOptions decoded = DecodeOptionsBlock(EncodeOptionsBlock(options));
    if (decoded.refusal || decoded.options != options)
        std::abort();
    volatile std::size_t sink = OutputExtension(config, options).size();
    sink = sink + std::size_t(QualityFor(options, OutputExtension(config, options)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A settings folder of our own, read once so that the store has its current record. The input
    // file is rewritten for every run: in memory when possible, since a disk file that is truncated
    // and rewritten gets flushed on every close.
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/kestrova-fuzz-XXXXXX" : "/tmp/kestrova-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    g_folder = pattern;
    const char* folder = g_folder.c_str();
    g_input = g_folder + "/input.opf";
    std::atexit(RemoveScratch);
    setenv("XDG_CONFIG_HOME", folder, 1);
    QCoreApplication::setOrganizationName(QStringLiteral("kestrova-fuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("settings"));
    ProjectStore::Instance().LoadFromRegistry();
    return 0;
}

// The file's bytes are the input XORed over the default record: any byte string can still arise
// (the mapping is one to one for every length), but the search starts from records that carry the
// signature and sensible values, so it reaches the fields deep in the record within a short run.
std::string FileBytes(const std::uint8_t* data, std::size_t size)
{
    const ProjectConfig defaults = DefaultProjectConfig();
    const auto* base = reinterpret_cast<const unsigned char*>(&defaults);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char(data[i] ^ (i < sizeof defaults ? base[i] : 0));
    return bytes;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ProjectStore& store = ProjectStore::Instance();
    ProjectConfig& current = *store.GetCurrent();
    current = DefaultProjectConfig();
    *store.GetCurrentOptions() = {};

    const std::string bytes = FileBytes(data, size);
    FILE* file = std::fopen(g_input.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    store.LoadFromFile(g_input);
    ReadEveryField(current, *store.GetCurrentOptions());
    CheckOptions(*store.GetCurrentOptions(), current);

    // A stored value of the right size is taken as it stands, signature or not.
    ProjectConfig stored = DefaultProjectConfig();
    std::memcpy(&stored, bytes.data(), std::min(bytes.size(), sizeof stored));
    ReadEveryField(stored, {});
    return 0;
}
