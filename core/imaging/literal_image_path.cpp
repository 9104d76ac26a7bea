#include "core/imaging/literal_image_path.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "core/platform/path_text.h"

namespace {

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

// One folder per process, removed with everything left in it when the process ends normally.
class PrivateFolder {
public:
    PrivateFolder()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "kestrova-XXXXXX").string();
        if (!error && mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~PrivateFolder()
    {
        if (!m_path.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_path, error);
        }
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& PrivateFolderPath()
{
    static PrivateFolder folder;
    return folder.Path();
}

}  // namespace

std::string PrivateTempName(const std::string& extension)
{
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
    const std::filesystem::path target = std::filesystem::absolute(path, error);
    if (error)
        return;
    std::string link = PrivateTempName(PlainExtension(path));
    if (link.empty() || symlink(target.c_str(), link.c_str()) != 0)
        return;
    m_link = link;
    m_name = std::move(link);
}

LiteralImagePath::~LiteralImagePath()
{
    if (!m_link.empty())
        unlink(m_link.c_str());
}
