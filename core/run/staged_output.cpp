#include "core/run/staged_output.h"

#include <array>
#include <cctype>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "core/imaging/literal_image_path.h"
#include "core/platform/path_text.h"
#include "core/platform/staging_name.h"
#include "core/run/file_status.h"

namespace {

constexpr const char* kResultStem = "result";
constexpr int kFolderAttempts = 3;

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

// Network and user-space file systems whose locks another host may not see.
bool LocksStayOnThisHost(int folder)
{
    constexpr std::array<unsigned long, 12> kSharedTypes = {
        0x6969,      // NFS
        0x517B,      // SMB
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x65735546,  // FUSE
        0x01021997,  // 9P
        0x00C36400,  // Ceph
        0x5346414F,  // AFS
        0x6B414653,  // kAFS
        0x7461636F,  // OCFS2
        0x01161970,  // GFS2
        0x0BD00BD0,  // Lustre
    };
    struct statfs info {};
    if (fstatfs(folder, &info) != 0)
        return false;
    for (const unsigned long type : kSharedTypes)
        if (static_cast<unsigned long>(info.f_type) == type)
            return false;
    return true;
}

// The names in an open folder, "." and ".." left out; the folder's own handle stays open.
std::vector<std::string> EntriesOf(int folder)
{
    const int listed = dup(folder);
    DIR* listing = listed < 0 ? nullptr : fdopendir(listed);
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return {};
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(listing);
    return names;
}

// Removes the files in an open folder (a staging folder holds files only).
void EmptyFolder(int folder)
{
    for (const std::string& name : EntriesOf(folder))
        unlinkat(folder, name.c_str(), 0);
}

}  // namespace

StagedOutput::StagedOutput(const std::string& outputPath) : m_outputPath(outputPath)
{
    const std::string folder = path_text::Folder(outputPath);
    const auto dot = path_text::LastDot(outputPath);
    if (dot != std::string::npos) {
        if (!IsPlainExtension(outputPath.substr(dot + 1)))
            return;
        m_extension = outputPath.substr(dot);
    }
    for (int attempt = 0; attempt < kFolderAttempts && m_folder.empty(); ++attempt) {
        std::string pattern = path_text::Join(folder, std::string(kStagingPrefix) + "XXXXXX");
        if (!mkdtemp(pattern.data()))
            return;
        FileHandle handle(open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!handle) {
            rmdir(pattern.c_str());
            return;
        }
        flock(handle.Get(), LOCK_EX);
        // A sweep by another run may have taken the folder for stale between its making and our
        // lock; it is gone then, and another is made.
        struct stat info {};
        if (fstat(handle.Get(), &info) != 0 || info.st_nlink == 0)
            continue;
        m_folder = std::move(pattern);
        m_lock.emplace(std::move(handle));
    }
    if (m_folder.empty())
        return;
    std::string libraryFolder = m_folder;
    if (!LiteralImagePath::IsPlain(path_text::Join(m_folder, kResultStem + m_extension))) {
        m_folderLink = std::make_unique<LiteralImagePath>(m_folder);
        libraryFolder = m_folderLink->Name();
    }
    const std::string libraryName = path_text::Join(libraryFolder, kResultStem + m_extension);
    if (!libraryFolder.empty() && LiteralImagePath::IsPlain(libraryName))
        m_libraryName = libraryName;
}

StagedOutput::~StagedOutput()
{
    if (m_folder.empty())
        return;
    EmptyFolder(m_lock->Get());
    rmdir(m_folder.c_str());
}

std::vector<StagedOutput::Result> StagedOutput::Results() const
{
    if (m_libraryName.empty())
        return {};
    const std::string single = path_text::Join(m_folder, kResultStem + m_extension);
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

void StagedOutput::RemoveStale(const std::string& folder)
{
    const FileHandle parent(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent || !LocksStayOnThisHost(parent.Get()))
        return;
    for (const std::string& name : EntriesOf(parent.Get())) {
        if (!std::string_view(name).starts_with(kStagingPrefix))
            continue;
        const FileHandle staging(openat(parent.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!staging || flock(staging.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        EmptyFolder(staging.Get());
        unlinkat(parent.Get(), name.c_str(), AT_REMOVEDIR);
    }
}
