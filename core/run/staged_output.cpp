#include "core/run/staged_output.h"

#include <cctype>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/imaging/literal_image_path.h"
#include "core/platform/path_text.h"
#include "core/platform/unique_file.h"
#include "core/run/file_status.h"

namespace {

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

// In-place writing kept an existing output's permissions and failed on a read-only one; the
// rename does neither by itself.
bool AdoptTargetPermissions(const std::string& staged, const std::string& target)
{
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return true;
    if (access(target.c_str(), W_OK) != 0)
        return false;
    return chmod(staged.c_str(), info.st_mode & 07777) == 0;
}

}  // namespace

StagedOutput::StagedOutput(const std::string& outputPath) : m_outputPath(outputPath)
{
    const std::string folder = path_text::Folder(outputPath);
    const std::string name = path_text::FileName(outputPath);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        if (!IsPlainExtension(name.substr(dot + 1)))
            return;
        m_extension = name.substr(dot);
    }
    const UniqueFile staging = CreateUniqueFile(folder, "kestrova-part", m_extension);
    if (!staging.handle)
        return;
    m_stagingBase = staging.path.substr(0, staging.path.size() - m_extension.size());
    const std::string stagingName = path_text::FileName(m_stagingBase);
    std::string libraryName = m_stagingBase + m_extension;
    if (!LiteralImagePath::IsPlain(libraryName)) {
        m_folderLink = std::make_unique<LiteralImagePath>(folder);
        if (m_folderLink->Name().empty())
            return;
        libraryName = path_text::Join(m_folderLink->Name(), stagingName + m_extension);
        if (!LiteralImagePath::IsPlain(libraryName))
            return;
    }
    m_libraryName = std::move(libraryName);
}

StagedOutput::~StagedOutput()
{
    if (m_stagingBase.empty())
        return;
    unlink((m_stagingBase + m_extension).c_str());
    // Frames a failed commit did not place, and frames of a conversion that was never committed.
    for (const std::string& frame : m_stagedFrames)
        unlink(frame.c_str());
    for (const std::string& frame : WrittenFrames())
        unlink(frame.c_str());
}

std::string StagedOutput::FramePath(const std::string& base, std::size_t frame) const
{
    return base + "-" + std::to_string(frame) + m_extension;
}

// A multi-image source written to a single-image format gives numbered files, counted from 0.
std::vector<std::string> StagedOutput::WrittenFrames() const
{
    std::vector<std::string> frames;
    for (std::size_t frame = 0; PathExists(FramePath(m_stagingBase, frame)); ++frame)
        frames.push_back(FramePath(m_stagingBase, frame));
    return frames;
}

std::vector<std::string> StagedOutput::Commit()
{
    if (m_libraryName.empty())
        return {};
    std::vector<std::string> staged = WrittenFrames();
    m_stagedFrames = staged;
    std::vector<std::string> targets;
    if (staged.empty()) {
        struct stat info {};
        const std::string single = m_stagingBase + m_extension;
        // A zero-byte result is no image; it must not replace anything.
        if (stat(single.c_str(), &info) != 0 || info.st_size == 0)
            return {};
        staged.push_back(single);
        targets.push_back(m_outputPath);
    } else {
        const std::string outputBase = m_outputPath.substr(0, m_outputPath.size() - m_extension.size());
        for (std::size_t frame = 0; frame < staged.size(); ++frame)
            targets.push_back(FramePath(outputBase, frame));
    }
    for (std::size_t i = 0; i < staged.size(); ++i)
        if (!AdoptTargetPermissions(staged[i], targets[i]))
            return {};
    std::vector<std::string> placed;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (rename(staged[i].c_str(), targets[i].c_str()) != 0)
            return {};
        placed.push_back(targets[i]);
    }
    return placed;
}
