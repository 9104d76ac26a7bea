#include "core/platform/host_identity.h"

#include <array>
#include <fstream>

#include <limits.h>
#include <unistd.h>

namespace {

std::string HostName()
{
    std::array<char, HOST_NAME_MAX + 1> name{};
    if (gethostname(name.data(), name.size() - 1) != 0)
        return {};
    return name.data();
}

std::string BootId()
{
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(file, id);
    return id;
}

}  // namespace

const std::string& ThisHostIdentity()
{
    static const std::string identity = [] {
        const std::string name = HostName();
        const std::string boot = BootId();
        return name.empty() || boot.empty() ? std::string() : name + " " + boot;
    }();
    return identity;
}
