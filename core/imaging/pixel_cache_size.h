#pragma once

#include <cstdint>

// What the library's pixel cache takes: the bytes of each pixel as it holds them (a CMYK picture
// has a channel of its own besides), and how much of one picture it keeps in memory in this
// process before it moves the picture to its disk cache.
std::uint64_t PixelCacheBytesPerPixel(bool cmyk);
std::uint64_t PixelCacheMemoryLimit();
// What the library's disk cache may take in this process, for all its pictures together.
std::uint64_t PixelCacheDiskLimit();
