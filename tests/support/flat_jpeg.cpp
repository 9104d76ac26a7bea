#include "support/flat_jpeg.h"

#include <cstdint>

#include "support/temp_dir.h"

namespace {

std::string Segment(unsigned char marker, const std::string& data)
{
    const auto length = static_cast<std::uint16_t>(data.size() + 2);
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)}
         + data;
}

std::string TwoBytes(unsigned value)
{
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

// A Huffman table (class 0 DC, 1 AC) of one symbol, 0, coded as the single bit 0: for DC a
// difference of 0, for AC the end of block.
std::string OneCodeTable(unsigned char tableClass)
{
    std::string data(1, static_cast<char>(tableClass << 4));
    data += std::string(1, '\x01') + std::string(15, '\x00');
    data += std::string(1, '\x00');
    return Segment(0xC4, data);
}

}  // namespace

bool WriteFlatJpeg(const std::string& path, unsigned width, unsigned height)
{
    std::string jpeg("\xFF\xD8", 2);
    jpeg += Segment(0xDB, std::string(1, '\x00') + std::string(64, '\x01'));  // quantisation: all ones
    jpeg += Segment(0xC0, std::string(1, '\x08') + TwoBytes(height) + TwoBytes(width) + std::string("\x01\x01\x11\x00", 4));
    jpeg += OneCodeTable(0);  // DC: difference 0, the only symbol
    jpeg += OneCodeTable(1);  // AC: end of block, the only symbol
    jpeg += Segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
    // Each block is a DC difference of 0 then an end of block: two 0 bits. The DC level of 0 is
    // mid-gray once the decoder adds back its level shift.
    const std::uint64_t blocks = std::uint64_t{(width + 7) / 8} * ((height + 7) / 8);
    const std::uint64_t bits = 2 * blocks;
    std::string scan(static_cast<std::size_t>(bits / 8), '\x00');
    if (const unsigned rest = static_cast<unsigned>(bits % 8))
        scan += static_cast<char>((1u << (8 - rest)) - 1);  // padded with 1 bits, as the format asks
    jpeg += scan;
    jpeg += std::string("\xFF\xD9", 2);
    return WriteFileBytes(path, jpeg);
}
