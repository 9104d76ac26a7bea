#include "core/imaging/copyright_notice.h"

#include <cstdint>
#include <exception>

#include <exiv2/exiv2.hpp>

#include "core/imaging/exif_walk.h"
#include "core/imaging/exiv2_setup.h"

namespace {

constexpr std::uint16_t kCopyrightTag = 0x8298;

const Exiv2::byte* Bytes(std::string_view data)
{
    return reinterpret_cast<const Exiv2::byte*>(data.data());
}

std::string ExifCopyright(std::string_view exif)
{
    const ExifWalk walk(exif);
    const std::optional<std::uint64_t> directory = walk.FirstDirectory();
    const std::optional<std::uint64_t> entry = directory ? walk.Entry(*directory, kCopyrightTag) : std::nullopt;
    return entry ? walk.Text(*entry) : std::string();
}

std::string XmpRights(const Exiv2::XmpData& xmp)
{
    const auto found = xmp.findKey(Exiv2::XmpKey("Xmp.dc.rights"));
    if (found == xmp.end())
        return {};
    // The text is taken from the language map because toString() on such a value puts a lang
    // qualifier before it. toString() serves only for another value type or an empty map.
    const auto* langAlt = dynamic_cast<const Exiv2::LangAltValue*>(&found->value());
    if (!langAlt || langAlt->value_.empty())
        return found->toString();
    const auto preferred = langAlt->value_.find("x-default");
    // Without a default language, the first entry in the map's own order is used.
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
        // A failure while reading any of the three kinds empties the whole notice.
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
        // A packet that does not decode leaves only its own field empty, and the IPTC is still
        // tried.
        if (!xmp.empty() && Exiv2::XmpParser::decode(xmpData, std::string(xmp)) == 0)
            notice.xmp = XmpRights(xmpData);
        Exiv2::IptcData iptcData;
        if (!iptc.empty() &&
            Exiv2::IptcParser::decode(iptcData, Bytes(iptc), static_cast<std::uint32_t>(iptc.size())) == 0)
            notice.iptc = ValueOf<Exiv2::IptcData, Exiv2::IptcKey>(iptcData, kIptcCopyright);
    } catch (const std::exception&) {
        // An exception, unlike a failed decode, also drops the fields already filled in.
        return {};
    }
    return notice;
}
