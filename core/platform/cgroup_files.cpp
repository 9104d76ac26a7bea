#include "core/platform/cgroup_files.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// The cgroup of a line of /proc/self/cgroup ("ID:CONTROLLERS:PATH") when its controllers are
// `controller` (empty for cgroup v2's line) or include it.
std::optional<std::string> CgroupOfLine(const std::string& line, const std::string& controller)
{
    const auto first = line.find(':');
    const auto second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const bool matches = controller.empty() ? controllers.empty()
                                            : ("," + controllers + ",").find("," + controller + ",") != std::string::npos;
    if (!matches)
        return std::nullopt;
    return line.substr(second + 1);
}

}  // namespace

namespace cgroup_files {

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::optional<long long> Number(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::vector<std::string> FoldersOf(const std::string& procSelfCgroup, const std::string& controller,
                                   const std::string& root)
{
    std::vector<std::string> folders;
    std::istringstream lines(procSelfCgroup);
    for (std::string line; std::getline(lines, line);) {
        std::optional<std::string> cgroup = CgroupOfLine(line, controller);
        if (!cgroup)
            continue;
        while (!cgroup->empty() && *cgroup != "/") {
            folders.push_back(root + *cgroup);
            cgroup->erase(cgroup->rfind('/'));
        }
        folders.push_back(root);
    }
    return folders;
}

}  // namespace cgroup_files
