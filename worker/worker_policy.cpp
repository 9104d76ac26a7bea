#include "worker/worker_policy.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <sys/resource.h>

#include "core/decoding/picture_limits.h"

namespace {

constexpr MagickSizeType kMiB = 1024 * 1024;
constexpr MagickSizeType kGiB = 1024 * kMiB;

// The policy's name for each limit we set.
const char* PolicyName(ResourceType type)
{
    switch (type) {
    case WidthResource:
        return "width";
    case HeightResource:
        return "height";
    case AreaResource:
        return "area";
    case MemoryResource:
        return "memory";
    case MapResource:
        return "map";
    case DiskResource:
        return "disk";
    case ListLengthResource:
        return "list-length";
    default:
        return nullptr;
    }
}

// Pixels the library keeps in memory: its usual gigabyte, but at most half of the worker's data
// cap, so that a large picture goes to the disk cache before the cap is met.
MagickSizeType MemoryLimit()
{
    rlimit data{};
    if (getrlimit(RLIMIT_DATA, &data) != 0 || data.rlim_cur == RLIM_INFINITY)
        return kGiB;
    return std::min<MagickSizeType>(kGiB, data.rlim_cur / 2);
}

// The text of an attribute value.
std::string XmlEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

WorkerPolicy::WorkerPolicy(const std::string& folder)
    : m_folder(folder),
      m_limits{
          {WidthResource, WorkerPictureLimits().width},
          {HeightResource, WorkerPictureLimits().height},
          {AreaResource, WorkerPictureLimits().area},
          {MemoryResource, MemoryLimit()},
          {MapResource, 2 * kGiB},
          // A gigapixel at 16 bits per channel with alpha, spilled to disk, and then some.
          {DiskResource, 16 * kGiB},
          {ListLengthResource, 10000},
      }
{
}

std::string WorkerPolicy::Text() const
{
    std::string text = "<policymap>\n";
    for (const ResourceLimit& limit : m_limits)
        text += std::string("  <policy domain=\"resource\" name=\"") + PolicyName(limit.type) + "\" value=\"" +
                std::to_string(limit.limit) + "\"/>\n";
    text += "  <policy domain=\"resource\" name=\"temporary-path\" value=\"" + XmlEscaped(m_folder) + "\"/>\n";
    return text + "</policymap>\n";
}

bool WorkerPolicy::Install() const
{
    std::ofstream file(m_folder + "/policy.xml", std::ios::binary | std::ios::trunc);
    file << Text();
    file.close();
    if (!file)
        return false;
    std::string path = m_folder;
    if (const char* others = std::getenv("MAGICK_CONFIGURE_PATH"); others && *others)
        path += std::string(":") + others;
    return setenv("MAGICK_CONFIGURE_PATH", path.c_str(), 1) == 0;
}
