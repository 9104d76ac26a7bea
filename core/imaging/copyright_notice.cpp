#include "core/imaging/copyright_notice.h"

#include <cstdint>
#include <cstring>
#include <exception>

#include <exiv2/exiv2.hpp>

#include "core/imaging/exiv2_setup.h"

namespace {

constexpr std::uint16_t kCopyrightTag = 0x8298;
constexpr std::size_t kEntryBytes = 12;

const Exiv2::byte* Bytes(std::string_view data)
{
    return reinterpret_cast<const Exiv2::byte*>(data.data());
}

// The value of one directory entry as Exiv2 decodes it, with the entry's own type; empty when
// the entry points outside `tiff`.
std::string EntryText(std::string_view tiff, std::size_t entry, Exiv2::ByteOrder order)
{
    const auto type = static_cast<Exiv2::TypeId>(Exiv2::getUShort(Bytes(tiff) + entry + 2, order));
    const std::uint64_t count = Exiv2::getULong(Bytes(tiff) + entry + 4, order);
    const std::uint64_t unit = static_cast<std::uint64_t>(Exiv2::TypeInfo::typeSize(type));
    if (unit == 0 || count > tiff.size() / unit)
        return {};
    const std::uint64_t size = count * unit;
    std::uint64_t at = entry + 8;
    if (size > 4)
        at = Exiv2::getULong(Bytes(tiff) + entry + 8, order);
    if (at > tiff.size() || size > tiff.size() - at)
        return {};
    const auto value = Exiv2::Value::create(type);
    value->read(Bytes(tiff) + at, static_cast<long>(size), order);
    return value->toString();
}

std::string ExifCopyright(std::string_view exif)
{
    if (exif.starts_with(std::string_view("Exif\0\0", 6)))
        exif.remove_prefix(6);
    if (exif.size() < 8)
        return {};
    Exiv2::ByteOrder order = Exiv2::invalidByteOrder;
    if (exif.starts_with("II"))
        order = Exiv2::littleEndian;
    else if (exif.starts_with("MM"))
        order = Exiv2::bigEndian;
    else
        return {};
    const std::uint64_t directory = Exiv2::getULong(Bytes(exif) + 4, order);
    if (directory > exif.size() - 2)
        return {};
    const std::uint64_t entries = Exiv2::getUShort(Bytes(exif) + directory, order);
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = directory + 2 + i * kEntryBytes;
        if (entry + kEntryBytes > exif.size())
            return {};
        if (Exiv2::getUShort(Bytes(exif) + entry, order) == kCopyrightTag)
            return EntryText(exif, entry, order);
    }
    return {};
}

std::string XmpRights(const Exiv2::XmpData& xmp)
{
    const auto found = xmp.findKey(Exiv2::XmpKey("Xmp.dc.rights"));
    if (found == xmp.end())
        return {};
    const auto* langAlt = dynamic_cast<const Exiv2::LangAltValue*>(&found->value());
    if (!langAlt || langAlt->value_.empty())
        return found->toString();
    const auto preferred = langAlt->value_.find("x-default");
    return preferred != langAlt->value_.end() ? preferred->second : langAlt->value_.begin()->second;
}

template <typename Data, typename Key>
std::string ValueOf(const Data& data, const char* key)
{
    const auto found = data.findKey(Key(key));
    return found == data.end() ? std::string() : found->toString();
}

const char* const kIptcCopyright = "Iptc.Application2.Copyright";

}  // namespace

CopyrightNotice ReadCopyrightNotice(const std::string& name)
{
    InitialiseExiv2();
    try {
        const auto image = Exiv2::ImageFactory::open(name);
        image->readMetadata();
        return {ValueOf<Exiv2::ExifData, Exiv2::ExifKey>(image->exifData(), "Exif.Image.Copyright"),
                XmpRights(image->xmpData()), ValueOf<Exiv2::IptcData, Exiv2::IptcKey>(image->iptcData(), kIptcCopyright)};
    } catch (const std::exception&) {
        return {};
    }
}

CopyrightNotice NoticeOfProfiles(std::string_view exif, std::string_view xmp, std::string_view iptc)
{
    InitialiseExiv2();
    CopyrightNotice notice;
    try {
        notice.exif = ExifCopyright(exif);
        Exiv2::XmpData xmpData;
        if (!xmp.empty() && Exiv2::XmpParser::decode(xmpData, std::string(xmp)) == 0)
            notice.xmp = XmpRights(xmpData);
        Exiv2::IptcData iptcData;
        if (!iptc.empty() &&
            Exiv2::IptcParser::decode(iptcData, Bytes(iptc), static_cast<std::uint32_t>(iptc.size())) == 0)
            notice.iptc = ValueOf<Exiv2::IptcData, Exiv2::IptcKey>(iptcData, kIptcCopyright);
    } catch (const std::exception&) {
        return {};
    }
    return notice;
}
