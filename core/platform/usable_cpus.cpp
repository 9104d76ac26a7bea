#include "core/platform/usable_cpus.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

constexpr const char* kCgroupV2Root = "/sys/fs/cgroup";
constexpr const char* kCgroupV1CpuRoot = "/sys/fs/cgroup/cpu";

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

// Whole CPUs for a quota of `quota` microseconds in every `period`; nothing when unlimited.
std::optional<int> QuotaCpus(std::optional<long long> quota, std::optional<long long> period)
{
    if (!quota || !period || *quota <= 0 || *period <= 0)
        return std::nullopt;
    return static_cast<int>(std::min<long long>((*quota + *period - 1) / *period, 1 << 20));
}

// cgroup v2's cpu.max: "QUOTA PERIOD", or "max PERIOD" for no limit.
std::optional<int> CpuMaxCpus(const std::string& text)
{
    const auto space = text.find(' ');
    if (space == std::string::npos)
        return std::nullopt;
    return QuotaCpus(Number(std::string_view(text).substr(0, space)), Number(std::string_view(text).substr(space + 1)));
}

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

// The cgroup and every cgroup above it, as folders below `root`. Inside a cgroup namespace or a
// container the path may name more than is mounted there; the walk then still reaches `root`.
std::vector<std::string> FoldersUpFrom(const std::string& root, std::string cgroup)
{
    std::vector<std::string> folders;
    while (!cgroup.empty() && cgroup != "/") {
        folders.push_back(root + cgroup);
        cgroup.erase(cgroup.rfind('/'));
    }
    folders.push_back(root);
    return folders;
}

int AffinityCpus()
{
    for (int size = 1024; size <= (1 << 20); size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (!set)
            break;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        const int count = sched_getaffinity(0, bytes, set) == 0 ? CPU_COUNT_S(bytes, set) : -1;
        CPU_FREE(set);
        if (count >= 0)
            return count;
        if (errno != EINVAL)
            break;
    }
    return static_cast<int>(std::thread::hardware_concurrency());
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

int UsableCpus(int affinityCpus, const ReadSystemFile& read)
{
    int cpus = std::max(affinityCpus, 1);
    const auto limitTo = [&cpus](std::optional<int> quota) {
        if (quota)
            cpus = std::min(cpus, *quota);
    };
    std::istringstream lines(read("/proc/self/cgroup").value_or(""));
    for (std::string line; std::getline(lines, line);) {
        if (const auto cgroup = CgroupOfLine(line, {}))
            for (const std::string& folder : FoldersUpFrom(kCgroupV2Root, *cgroup))
                limitTo(CpuMaxCpus(read(folder + "/cpu.max").value_or("")));
        if (const auto cgroup = CgroupOfLine(line, "cpu"))
            for (const std::string& folder : FoldersUpFrom(kCgroupV1CpuRoot, *cgroup))
                limitTo(QuotaCpus(Number(read(folder + "/cpu.cfs_quota_us").value_or("")),
                                  Number(read(folder + "/cpu.cfs_period_us").value_or(""))));
    }
    return std::max(cpus, 1);
}

int UsableCpus()
{
    return UsableCpus(AffinityCpus(), ReadWholeFile);
}
