#pragma once

#include <string>
#include <string_view>

// The copyright notices a source carries, each as its metadata kind stores it; empty when absent.
struct CopyrightNotice {
    std::string exif;  // Exif.Image.Copyright
    std::string xmp;   // Xmp.dc.rights, its default language
    std::string iptc;  // Iptc.Application2.Copyright

    bool operator==(const CopyrightNotice&) const = default;
};

// The notices of the file `name`, as Exiv2 reads the whole file; empty when it has none or Exiv2
// cannot read it.
CopyrightNotice ReadCopyrightNotice(const std::string& name);

// The same notices from the metadata blocks of a file as the library hands them over: `exif` as
// a JPEG's APP1 segment holds it ("Exif\0\0" then a TIFF structure; the structure alone will do),
// `xmp` the XMP packet, `iptc` the IPTC records. Only the EXIF's first directory is walked: the
// notice is there, and the makers' notes, which cost most to decode, are not.
CopyrightNotice NoticeOfProfiles(std::string_view exif, std::string_view xmp, std::string_view iptc);
