/*
 * Puts together a tiny PNG in memory, chunk by chunk, and hands it to WriteFileBytes in one go.
 * The caller's width and height go into the header unchecked, while the image data is the same
 * five bytes for every size.
 */
#include "support/claimed_png.h"

#include <cstdint>

#include "support/temp_dir.h"

namespace {

std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        // Reflected CRC-32, one bit a turn: 0u - (crc & 1u) is all ones when the low bit is set
        // and zero otherwise, so the polynomial is mixed in only then.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The reader checks every chunk's CRC, so the chunks are well formed; only their promise is not.
std::string Chunk(const std::string& type, const std::string& data)
{
    // The length counts the data alone, while the CRC also covers the type.
    return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

}  // namespace

bool WriteClaimedPng(const std::string& path, unsigned width, unsigned height)
{
    const std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header)
                          + Chunk("IDAT", std::string("\x78\x9c\x63\x00\x00", 5)) + Chunk("IEND", "");
    return WriteFileBytes(path, png);
}
