#include "support/raw_png.h"

#include <fstream>
#include <vector>

#include <zlib.h>

namespace {

void PutU32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::string Chunk(const char* type, const std::string& data)
{
    std::string chunk;
    PutU32(chunk, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    chunk += body;
    PutU32(chunk, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                   static_cast<uInt>(body.size()))));
    return chunk;
}

std::string Compressed(const std::string& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
             static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

// A zlib stream of `total` zero bytes (a whole number of MiB) without compressing them all: after a
// full flush a deflate block depends on nothing before it, so one MiB's blocks stand for every MiB.
std::string ZeroStream(std::uint64_t total)
{
    constexpr std::size_t kPiece = 1 << 20;
    const std::vector<Bytef> zeros(kPiece, 0);
    std::vector<Bytef> buffer(kPiece);
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const auto run = [&](int flush, std::size_t input) {
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(input);
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        deflate(&stream, flush);
        return std::string(reinterpret_cast<char*>(buffer.data()), buffer.size() - stream.avail_out);
    };
    const std::string first = run(Z_FULL_FLUSH, kPiece);  // the two-byte header, then the blocks
    const std::string piece = run(Z_FULL_FLUSH, kPiece);
    std::string last = run(Z_FINISH, 0);
    deflateEnd(&stream);
    last.resize(last.size() - 4);  // its checksum is that of two pieces
    std::string out = first;
    for (std::uint64_t made = kPiece; made < total; made += kPiece)
        out += piece;
    out += last;
    // Adler-32 of n zeros: the first sum stays 1, the second is n modulo 65521.
    PutU32(out, static_cast<std::uint32_t>(((total % 65521) << 16) | 1));
    return out;
}

}  // namespace

bool WriteRawPng(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint64_t inflatedTextBytes)
{
    std::string header;
    PutU32(header, width);
    PutU32(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    std::string rows;
    for (std::uint32_t row = 0; row < height; ++row)
        rows += std::string(width + 1, '\0');  // filter byte, then the pixels
    std::string png = "\x89PNG\r\n\x1a\n";
    png += Chunk("IHDR", header);
    if (inflatedTextBytes > 0)
        png += Chunk("zTXt", std::string("Comment\0\0", 9) + ZeroStream(inflatedTextBytes));
    png += Chunk("IDAT", Compressed(rows));
    png += Chunk("IEND", {});
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file.flush());
}
