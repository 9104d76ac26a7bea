/*
 * Reports ImageMagick's pixel sizes and its current memory and disk limits, in bytes, asked afresh
 * each call.
 */
#include "core/imaging/pixel_cache_size.h"

#include <magick/MagickCore.h>

std::uint64_t PixelCacheBytesPerPixel(bool cmyk)
{
    return sizeof(PixelPacket) + (cmyk ? sizeof(IndexPacket) : 0);
}

std::uint64_t PixelCacheMemoryLimit()
{
    return GetMagickResourceLimit(MemoryResource);
}

std::uint64_t PixelCacheDiskLimit()
{
    return GetMagickResourceLimit(DiskResource);
}
