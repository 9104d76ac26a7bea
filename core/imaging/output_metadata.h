#pragma once

#include <string>

#include "core/imaging/copyright_notice.h"
#include "core/record/output_options.h"

// The metadata of written outputs, with Exiv2. The imaging library copies a source's EXIF, XMP and
// IPTC into outputs as they stand: sizes of the source, its thumbnail, its GPS position. This makes
// what is kept true for the output and removes what the options remove. Names are opened as they
// stand, without the imaging library's reading of names. Exiv2 prints nothing.

// Settles the metadata of the output file `name` after the library wrote it, in place:
// - Keep: the EXIF thumbnail and the previews in maker notes (Casio, Minolta, Nikon, Olympus,
//   Pentax, Samsung, Sony) go, copies of the source's picture; pixel dimensions in EXIF and XMP
//   say the output's size and orientation tags say upright, where the file carries them; the
//   library's text copies of the source's EXIF in PNG files go, as they repeat the source's values.
// - Remove, RemoveAll: everything Exiv2 or the PNG text chunks hold goes (EXIF, XMP, IPTC,
//   comments); the colour profile stays. Remove then writes `keep` back.
// Formats that carry none of this (as BMP, GIF, ICO) are left alone. False, with why in `failure`,
// when the file could not be read, parsed or written: it may then still hold what was to go.
bool SettleOutputMetadata(const std::string& name, MetadataPolicy policy, const CopyrightNotice& keep,
                          std::string* failure);
