#include "core/imaging/literal_image_path.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "core/platform/locked_folder.h"
#include "core/platform/path_text.h"

namespace {

// Leaves out characters ImageMagick gives a meaning in file names, such as ':', '%', '[' and '*',
// and every byte of a non-ASCII letter.
bool IsPlainChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '.' || c == '_' || c == '-' || c == ' ' || c == '+' || c == ',';
}

}  // namespace

std::string PlainExtension(const std::string& path)
{
    std::string ext = path_text::Extension(path);
    for (unsigned char c : ext)
        if (!std::isalnum(c) || c >= 0x80)
            return {};
    return ext;
}

namespace {

constexpr std::string_view kPrivateFolderPrefix = "kestrova-";

// The system's temporary folder, once the folders that processes killed before us left there are
// gone; empty when there is none.
std::string SweptTempFolder()
{
    std::error_code error;
    const std::string temp = std::filesystem::temp_directory_path(error).string();
    if (error)
        return {};
    // Earlier versions made these folders without a lock, and one of them may still be running.
    LockedFolder::RemoveStale(temp, kPrivateFolderPrefix, false, true);
    return temp;
}

// One folder per process, removed with everything left in it when the process ends normally, and
// by a later process when this one was killed.
const std::string& PrivateFolderPath()
{
    static const LockedFolder folder(SweptTempFolder(), kPrivateFolderPrefix);
    return folder.Path();
}

}  // namespace

std::string PrivateTempName(const std::string& extension)
{
    // Atomic, so that threads asking at the same time get different names.
    static std::atomic<unsigned long> counter{0};
    const std::string& folder = PrivateFolderPath();
    if (folder.empty())
        return {};
    std::string name = path_text::Join(folder, "f" + std::to_string(++counter));
    if (!extension.empty())
        name += "." + extension;
    return name;
}

bool LiteralImagePath::IsPlain(const std::string& path)
{
    // Requiring a leading separator also keeps out names that start with '-', which IsPlainChar
    // allows.
    if (path.empty() || path.size() >= kLibraryPathLimit || path.front() != kPathSeparator)
        return false;
    for (unsigned char c : path)
        if (!IsPlainChar(c))
            return false;
    return true;
}

LiteralImagePath::LiteralImagePath(const std::string& path)
{
    if (IsPlain(path)) {
        m_name = path;
        return;
    }
    std::error_code error;
    // A relative link target would be resolved from the link's folder, not from the working
    // directory.
    const std::filesystem::path target = std::filesystem::absolute(path, error);
    if (error)
        return;
    std::string link = PrivateTempName(PlainExtension(path));
    if (link.empty() || symlink(target.c_str(), link.c_str()) != 0)
        return;
    // Set only once the link exists, so the destructor removes nothing else; unlink takes the link
    // and leaves the picture.
    m_link = link;
    m_name = std::move(link);
}

LiteralImagePath::~LiteralImagePath()
{
    if (!m_link.empty())
        unlink(m_link.c_str());
}
