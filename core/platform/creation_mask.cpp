#include "core/platform/creation_mask.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

mode_t CreationMask()
{
    constexpr std::string_view kField = "Umask:";
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with(kField))
            continue;
        const char* digits = line.c_str() + kField.size();
        char* end = nullptr;
        const unsigned long mask = std::strtoul(digits, &end, 8);
        if (end != digits)
            return static_cast<mode_t>(mask) & 0777;
        break;
    }
    return 077;
}
