#include "core/run/staged_output.h"

#include <atomic>
#include <cctype>

#include <sys/stat.h>
#include <unistd.h>

#include "core/imaging/literal_image_path.h"
#include "core/platform/locked_folder.h"
#include "core/platform/path_text.h"
#include "core/platform/staging_name.h"
#include "core/run/file_status.h"

namespace {

constexpr const char* kResultStem = "result";

// The library picks the output format from the extension, so ours keeps the output's. One that
// is not plain letters and digits could carry a coder or a glob; the library would not know such a
// format either, so the file fails.
bool IsPlainExtension(const std::string& extension)
{
    for (unsigned char c : extension)
        if (c >= 0x80 || !std::isalnum(c))
            return false;
    return true;
}

}  // namespace

StagedOutput::StagedOutput(const std::string& outputPath, std::shared_ptr<const LockedFolder> root)
    : m_outputPath(outputPath), m_root(std::move(root))
{
    const auto dot = path_text::LastDot(outputPath);
    if (dot != std::string::npos) {
        if (!IsPlainExtension(outputPath.substr(dot + 1)))
            return;
        m_extension = outputPath.substr(dot);
    }
    if (m_root) {
        m_error = m_root->Path().empty() ? m_root->Error() : 0;
        // Results of earlier files may still wait in the root for their turn to be put in place.
        static std::atomic<unsigned long> staged{0};
        m_stem = kResultStem + std::to_string(++staged);
    } else {
        m_folder = std::make_unique<LockedFolder>(path_text::Folder(outputPath), kStagingPrefix);
        m_error = m_folder->Error();
        m_stem = kResultStem;
    }
    const std::string& folder = Folder();
    if (folder.empty())
        return;
    std::string libraryFolder = folder;
    if (!LiteralImagePath::IsPlain(path_text::Join(folder, m_stem + m_extension))) {
        m_folderLink = std::make_unique<LiteralImagePath>(folder);
        libraryFolder = m_folderLink->Name();
    }
    const std::string libraryName = path_text::Join(libraryFolder, m_stem + m_extension);
    if (!libraryFolder.empty() && LiteralImagePath::IsPlain(libraryName))
        m_libraryName = libraryName;
}

// In a root, what the library wrote and nobody put in place: the one output, else the numbered
// files from the first on. Anything else there goes with the root.
StagedOutput::~StagedOutput()
{
    if (!m_root || m_libraryName.empty())
        return;
    const std::string single = path_text::Join(Folder(), m_stem + m_extension);
    unlink(single.c_str());
    std::size_t frame = 0;
    while (unlink(path_text::NumberedName(single, frame).c_str()) == 0)
        ++frame;
}

const std::string& StagedOutput::Folder() const
{
    static const std::string kNone;
    if (m_root)
        return m_root->Path();
    return m_folder ? m_folder->Path() : kNone;
}

std::vector<StagedOutput::Result> StagedOutput::Results() const
{
    if (m_libraryName.empty())
        return {};
    const std::string single = path_text::Join(Folder(), m_stem + m_extension);
    std::vector<Result> results;
    for (std::size_t frame = 0; PathExists(path_text::NumberedName(single, frame)); ++frame)
        results.push_back({path_text::NumberedName(single, frame), path_text::NumberedName(m_outputPath, frame)});
    if (!results.empty())
        return results;
    struct stat info {};
    // A zero-byte result is no image; it must not replace anything.
    if (stat(single.c_str(), &info) != 0 || info.st_size == 0)
        return {};
    return {{single, m_outputPath}};
}

std::vector<LockedFolder::Left> StagedOutput::RemoveStale(const std::string& folder)
{
    return LockedFolder::RemoveStale(folder, kStagingPrefix, true);
}
