#include "core/run/watermark_check.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/file_handle.h"

namespace {

// The file's first bytes say what it is; its name may say anything. SVG and the other formats
// the library could read a logo from are not taken: they are not raster pictures, or not ours.
bool IsRasterLogo(std::string_view head)
{
    const bool png = head.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
    const bool jpeg = head.substr(0, 3) == "\xff\xd8\xff";
    const bool webp = head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WEBP";
    return png || jpeg || webp;
}

std::string Quoted(const std::string& path)
{
    return "Watermark image \"" + path + "\" ";
}

}  // namespace

std::string WatermarkRefusal(const Watermark& mark)
{
    if (!mark.text.empty() && !mark.image.empty())
        return "Watermark: give a text or an image, not both.";
    if (mark.image.empty())
        return {};
    const FileHandle file(open(mark.image.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file || fstat(file.Get(), &info) != 0)
        return Quoted(mark.image) + "cannot be read (" + std::strerror(errno) + ").";
    if (!S_ISREG(info.st_mode))
        return Quoted(mark.image) + "is not a file.";
    std::array<char, 12> head{};
    const ssize_t got = read(file.Get(), head.data(), head.size());
    if (got < 0)
        return Quoted(mark.image) + "cannot be read (" + std::strerror(errno) + ").";
    if (!IsRasterLogo(std::string_view(head.data(), static_cast<std::size_t>(got))))
        return Quoted(mark.image) + "is not a PNG, WebP or JPEG picture.";
    return {};
}
