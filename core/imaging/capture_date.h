#pragma once

#include <string>
#include <string_view>

// When a photo was taken, as its EXIF says: DateTimeOriginal, else CreateDate (DateTimeDigitized),
// the text as the camera wrote it ("YYYY:MM:DD HH:MM:SS", in the camera's own time). Empty when
// the photo has neither.

// From an EXIF block as the library hands over a JPEG's (see ExifWalk): the first directory and
// the EXIF directory alone are walked.
std::string CaptureDateOfExif(std::string_view exif);

// From the file `name` as Exiv2 reads its metadata, whatever the format (TIFF, PNG, WebP,
// camera raw files as well as JPEG); empty also when Exiv2 cannot read it.
std::string ReadCaptureDate(const std::string& name);
