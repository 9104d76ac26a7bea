#include "core/platform/path_text.h"

#include <filesystem>
#include <system_error>

namespace path_text {

std::string::size_type LastSeparator(std::string_view path)
{
    return path.rfind(kPathSeparator);
}

std::string::size_type LastDot(std::string_view path)
{
    const auto dot = path.rfind('.');
    const auto separator = LastSeparator(path);
    return separator != std::string_view::npos && dot < separator ? std::string_view::npos : dot;
}

std::string Extension(std::string_view path)
{
    // A dot in a folder name counts when the file name has none: "a.b/c" gives "b/c".
    const auto dot = LastDot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string Folder(std::string_view path)
{
    const auto separator = LastSeparator(path);
    if (separator == std::string_view::npos)
        return ".";
    // Cutting at position 0 would leave an empty string, so the root is returned by name.
    return separator == 0 ? std::string(1, kPathSeparator) : std::string(path.substr(0, separator));
}

std::string FileName(std::string_view path)
{
    const auto separator = LastSeparator(path);
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string Join(std::string_view folder, std::string_view name)
{
    std::string result(folder);
    // An empty folder also gets a separator, so joining "" and "a" gives "/a".
    if (result.empty() || result.back() != kPathSeparator)
        result += kPathSeparator;
    result += name;
    return result;
}

std::string SameFileKey(std::string_view path)
{
    return std::filesystem::path(path).lexically_normal().string();
}

std::vector<std::string> FullPaths(const std::vector<std::string>& paths)
{
    std::vector<std::string> full;
    for (const std::string& path : paths) {
        std::error_code error;
        // The error_code overload reports failure without throwing, so one bad path does not end
        // the loop.
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        full.push_back(error ? path : absolute.string());
    }
    return full;
}

std::string NumberedName(const std::string& path, std::size_t frame)
{
    const auto dot = LastDot(path);
    const std::size_t baseSize = dot == std::string::npos ? path.size() : dot;
    return path.substr(0, baseSize) + "-" + std::to_string(frame) + path.substr(baseSize);
}

}  // namespace path_text
