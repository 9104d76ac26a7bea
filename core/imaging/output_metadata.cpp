#include "core/imaging/output_metadata.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>

#include "core/imaging/exiv2_setup.h"

namespace {

std::optional<std::string> ReadWhole(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

bool WriteWhole(const std::string& name, std::string_view bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Buffered bytes may reach the disk only on closing, so a full disk can show up as late as
    // that; the state is therefore tested after close().
    return !out.fail();
}

// PNG: the chunks that hold text. The library writes each property of the picture as one (for a
// source with EXIF: "exif:GPSLatitude", "exif:Make", ...), where Exiv2 does not look.
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

bool IsTextChunk(std::string_view type)
{
    return type == "tEXt" || type == "zTXt" || type == "iTXt";
}

// Whether a chunk goes: under Keep only the library's copies of EXIF values, otherwise every text
// chunk and the EXIF chunk itself.
bool DropsPngChunk(std::string_view type, std::string_view data, MetadataPolicy policy)
{
    // The EXIF chunk survives Keep because MakeTrue corrects it later. The prefix test works for
    // all three text types, since each begins its data with the uncompressed keyword.
    if (policy != MetadataPolicy::Keep)
        return IsTextChunk(type) || type == "eXIf";
    return IsTextChunk(type) && data.starts_with("exif:");
}

// Needs at least four bytes. Each goes through uint8_t first, as a negative char would otherwise
// spread its sign over the higher bits. Example: 00 00 01 2C gives 256 + 44 = 300.
std::uint32_t BigEndian32(std::string_view bytes)
{
    return std::uint32_t(std::uint8_t(bytes[0])) << 24 | std::uint32_t(std::uint8_t(bytes[1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[2])) << 8 | std::uint32_t(std::uint8_t(bytes[3]));
}

// The PNG without the chunks that go; nullopt when it is not a well-formed PNG.
std::optional<std::string> FilteredPng(std::string_view png, MetadataPolicy policy)
{
    if (!png.starts_with(kPngSignature))
        return std::nullopt;
    std::string kept(kPngSignature);
    std::size_t at = kPngSignature.size();
    while (at < png.size()) {
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so 12 at least.
        // This test also keeps the subtraction in the next one from wrapping below zero.
        if (png.size() - at < 12)
            return std::nullopt;
        const std::uint64_t length = BigEndian32(png.substr(at, 4));
        if (length > png.size() - at - 12)
            return std::nullopt;
        // Chunks are copied or left out whole, so their checksums stay valid. Example: a header
        // chunk with 13 data bytes takes 25, and the walk goes from offset 8 to 33.
        const std::string_view chunk = png.substr(at, std::size_t(length) + 12);
        if (!DropsPngChunk(chunk.substr(4, 4), chunk.substr(8, std::size_t(length)), policy))
            kept += chunk;
        at += chunk.size();
    }
    return kept;
}

bool IsThumbnailTag(const Exiv2::Exifdatum& datum)
{
    return datum.groupName() == "Thumbnail";
}

// The tags in which makers' notes keep a smaller copy of the source's picture, each as Exiv2 names
// it: the picture itself, or where in the note it lies and how long it is. The rest of a note
// stays as the camera wrote it.
constexpr std::string_view kMakerNotePreviews[] = {
    "Exif.Casio2.PreviewImage",
    "Exif.Minolta.Thumbnail",
    "Exif.Minolta.ThumbnailOffset",
    "Exif.Minolta.ThumbnailLength",
    "Exif.NikonPreview.JPEGInterchangeFormat",
    "Exif.NikonPreview.JPEGInterchangeFormatLength",
    "Exif.Olympus.ThumbnailImage",
    "Exif.Olympus2.ThumbnailImage",
    "Exif.OlympusCs.PreviewImageValid",
    "Exif.OlympusCs.PreviewImageStart",
    "Exif.OlympusCs.PreviewImageLength",
    "Exif.Pentax.PreviewOffset",
    "Exif.Pentax.PreviewLength",
    "Exif.PentaxDng.PreviewOffset",
    "Exif.PentaxDng.PreviewLength",
    "Exif.SamsungPreview.JPEGInterchangeFormat",
    "Exif.SamsungPreview.JPEGInterchangeFormatLength",
    "Exif.Sony1.PreviewImage",
    "Exif.Sony2.PreviewImage",
    "Exif.SonyMinolta.ThumbnailOffset",
    "Exif.SonyMinolta.ThumbnailLength",
};

bool IsMakerNotePreview(const Exiv2::Exifdatum& datum)
{
    const std::string key = datum.key();
    return std::find(std::begin(kMakerNotePreviews), std::end(kMakerNotePreviews), key) != std::end(kMakerNotePreviews);
}

// The source's thumbnail and its maker note's previews; true when there was any.
bool RemovePreviews(Exiv2::ExifData& exif)
{
    bool removed = false;
    if (std::any_of(exif.begin(), exif.end(), IsThumbnailTag)) {
        Exiv2::ExifThumb(exif).erase();
        removed = true;
    }
    for (auto datum = exif.begin(); datum != exif.end();) {
        if (IsMakerNotePreview(*datum)) {
            datum = exif.erase(datum);
            removed = true;
        } else {
            ++datum;
        }
    }
    return removed;
}

// Corrects a value the file already has and never adds one. Values are compared as text, so a
// stored "800" against a width of 800 counts as unchanged and causes no rewrite.
template <typename Data, typename Key, typename Value>
bool SetIfPresent(Data& data, const char* key, const Value& value)
{
    const auto found = data.findKey(Key(key));
    if (found == data.end() || found->toString() == Exiv2::toString(value))
        return false;
    *found = value;
    return true;
}

// Sizes and orientation where the file states them; the thumbnail and maker-note previews go. True when anything changed.
bool MakeTrue(Exiv2::Image& image, bool tiff)
{
    Exiv2::ExifData& exif = image.exifData();
    Exiv2::XmpData& xmp = image.xmpData();
    const auto width = static_cast<std::uint32_t>(image.pixelWidth());
    const auto height = static_cast<std::uint32_t>(image.pixelHeight());
    bool changed = RemovePreviews(exif);
    using ExifSet = bool (*)(Exiv2::ExifData&, const char*, const std::uint32_t&);
    const ExifSet setExif = SetIfPresent<Exiv2::ExifData, Exiv2::ExifKey, std::uint32_t>;
    changed |= setExif(exif, "Exif.Photo.PixelXDimension", width);
    changed |= setExif(exif, "Exif.Photo.PixelYDimension", height);
    // In a TIFF these tags describe the file's own picture, which the library wrote right.
    if (!tiff) {
        changed |= setExif(exif, "Exif.Image.ImageWidth", width);
        changed |= setExif(exif, "Exif.Image.ImageLength", height);
    }
    changed |= SetIfPresent<Exiv2::ExifData, Exiv2::ExifKey, std::uint16_t>(exif, "Exif.Image.Orientation", 1);
    const auto setXmp = SetIfPresent<Exiv2::XmpData, Exiv2::XmpKey, std::string>;
    changed |= setXmp(xmp, "Xmp.exif.PixelXDimension", std::to_string(width));
    changed |= setXmp(xmp, "Xmp.exif.PixelYDimension", std::to_string(height));
    changed |= setXmp(xmp, "Xmp.tiff.ImageWidth", std::to_string(width));
    changed |= setXmp(xmp, "Xmp.tiff.ImageLength", std::to_string(height));
    changed |= setXmp(xmp, "Xmp.tiff.Orientation", std::string("1"));
    return changed;
}

// Clears first and restores after, since the clears would also take the notices. Each notice goes
// back only into the kind it came from, and an empty one leaves no tag behind.
void RemoveAllBut(Exiv2::Image& image, const CopyrightNotice& keep)
{
    image.clearExifData();
    image.clearIptcData();
    image.clearXmpData();
    image.clearComment();
    if (!keep.exif.empty())
        image.exifData()["Exif.Image.Copyright"] = keep.exif;
    if (!keep.xmp.empty()) {
        // XmpRights returns the bare text, so the language is put in front again in the form Exiv2
        // parses: "All rights reserved" becomes `lang="x-default" All rights reserved`.
        image.xmpData()["Xmp.dc.rights"] = "lang=\"x-default\" " + keep.xmp;
        // Without the packet wrapper the toolkit adds none of its 2 KB of padding for later
        // edits in place, which would outweigh the notice many times in a small output.
        std::string packet;
        Exiv2::XmpParser::encode(packet, image.xmpData(),
                                 Exiv2::XmpParser::omitPacketWrapper | Exiv2::XmpParser::useCompactFormat);
        image.setXmpPacket(packet);
        // Makes writeMetadata store this packet as it is; otherwise it would encode the properties
        // anew, with the wrapper and its padding.
        image.writeXmpFromPacket(true);
    }
    if (!keep.iptc.empty())
        image.iptcData()["Iptc.Application2.Copyright"] = keep.iptc;
}

bool Settles(int type)
{
    using namespace Exiv2::ImageType;
    return type == jpeg || type == png || type == webp || type == tiff;
}

// Takes the rewritten file out of Exiv2's memory buffer. Opening puts the position back at the
// start, and the string is cut to what was really read.
std::string MemoryBytes(Exiv2::BasicIo& io)
{
    io.open();
    std::string bytes(io.size(), '\0');
    const long read = io.read(reinterpret_cast<Exiv2::byte*>(bytes.data()), static_cast<long>(bytes.size()));
    io.close();
    bytes.resize(read > 0 ? std::size_t(read) : 0);
    return bytes;
}

bool Fail(std::string* failure, std::string text)
{
    if (failure)
        *failure = std::move(text);
    return false;
}

}  // namespace

bool SettleOutputMetadata(const std::string& name, MetadataPolicy policy, const CopyrightNotice& keep,
                          std::string* failure)
{
    InitialiseExiv2();
    std::optional<std::string> bytes = ReadWhole(name);
    if (!bytes)
        return Fail(failure, "the output could not be read back");
    bool changed = false;
    try {
        // The type comes from the leading bytes, so a misleading extension does not matter.
        const int type = Exiv2::ImageFactory::getType(reinterpret_cast<const Exiv2::byte*>(bytes->data()),
                                                      static_cast<long>(bytes->size()));
        if (!Settles(type))
            return true;
        if (type == Exiv2::ImageType::png) {
            std::optional<std::string> filtered = FilteredPng(*bytes, policy);
            if (!filtered)
                return Fail(failure, "the output is not a well-formed PNG");
            // The filter can only leave chunks out, so an equal size means equal bytes.
            changed = filtered->size() != bytes->size();
            bytes = std::move(filtered);
        }
        // Exiv2 reads from this buffer without copying it: `bytes` must stay as it is until the
        // edited file has been taken out below.
        const auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes->data()),
                                                     static_cast<long>(bytes->size()));
        image->readMetadata();
        // Stays true for both removal policies, which therefore rewrite the file even if it held
        // nothing. RemoveAll passes an empty notice, so `keep` has no effect there.
        bool edited = true;
        if (policy == MetadataPolicy::Keep)
            edited = MakeTrue(*image, type == Exiv2::ImageType::tiff);
        else
            RemoveAllBut(*image, policy == MetadataPolicy::Remove ? keep : CopyrightNotice{});
        // When this is skipped, `bytes` may still differ from the file: a PNG under Keep whose
        // only stale data was an "exif:" text chunk is written from the filtered bytes.
        if (edited) {
            image->writeMetadata();
            bytes = MemoryBytes(image->io());
            changed = true;
        }
    } catch (const std::exception& error) {
        return Fail(failure, std::string("Exiv2: ") + error.what());
    }
    // The first write to the file: any failure before this point leaves it as the library wrote
    // it.
    if (changed && !WriteWhole(name, *bytes))
        return Fail(failure, "the output could not be written again");
    return true;
}
