/*
 * Makes small pictures for tests and reads them back as plain numbers, mostly through MagickCore.
 * Writing renders a built-in canvas and saves it under the target name, while reading yields
 * either one pixel or a whole RGBA buffer to compare. The orientation step works on the bytes of a
 * finished JPEG without decoding it, so the picture data stays as written.
 */
#include "support/test_images.h"

#include <fstream>
#include <iterator>

#include <magick/MagickCore.h>

#include "core/imaging/imaging_bridge.h"

bool WriteTestImage(const std::string& path, int width, int height, const std::string& canvas)
{
    ImageInfo* info = AcquireImageInfo();
    ExceptionInfo* exception = AcquireExceptionInfo();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    CloneString(&info->size, size.c_str());
    CopyMagickString(info->filename, canvas.c_str(), MaxTextExtent);
    Image* image = ReadImage(info, exception);
    bool written = false;
    if (image) {
        CopyMagickString(image->filename, path.c_str(), MaxTextExtent);
        CopyMagickString(info->filename, path.c_str(), MaxTextExtent);
        // Clears the canvas's own format from both structures, so that SetImageInfo picks the
        // output format from the extension of the new file name.
        info->magick[0] = '\0';
        image->magick[0] = '\0';
        SetImageInfo(info, 0, exception);
        // A warning still counts as written; an error recorded on the image does not, even when
        // WriteImage reports success.
        written = WriteImage(info, image) == MagickTrue && image->exception.severity < ErrorException;
        DestroyImageList(image);
    }
    DestroyExceptionInfo(exception);
    DestroyImageInfo(info);
    return written;
}

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "rgb(" << colour.red << "," << colour.green << "," << colour.blue << ")";
}

Rgb PixelAt(const std::string& path, int x, int y, std::size_t frame)
{
    ImageInfo* info = AcquireImageInfo();
    ExceptionInfo* exception = AcquireExceptionInfo();
    CopyMagickString(info->filename, path.c_str(), MaxTextExtent);
    Image* images = ReadImage(info, exception);
    Rgb rgb;
    // Borrowed from the list, which is freed as a whole below; a frame past the end gives null and
    // leaves every channel at -1.
    const Image* image = images ? GetImageFromList(images, static_cast<ssize_t>(frame)) : nullptr;
    PixelPacket pixel{};
    if (image && GetOneVirtualPixel(image, x, y, &pixel, exception) == MagickTrue)
        rgb = {ScaleQuantumToChar(GetPixelRed(&pixel)), ScaleQuantumToChar(GetPixelGreen(&pixel)),
               ScaleQuantumToChar(GetPixelBlue(&pixel)), 255 - ScaleQuantumToChar(GetPixelOpacity(&pixel))};
    if (images)
        DestroyImageList(images);
    DestroyExceptionInfo(exception);
    DestroyImageInfo(info);
    return rgb;
}

bool AddExifOrientation(const std::string& path, int orientation)
{
    std::ifstream in(path, std::ios::binary);
    std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable file gives an empty string and stops here too, before anything is written.
    if (jpeg.size() < 2 || jpeg.compare(0, 2, "\xFF\xD8") != 0)
        return false;
    // "Exif", then a little-endian TIFF header and one IFD holding only the Orientation tag.
    const std::string exif{"Exif\0\0"
                           "II*\0\x08\0\0\0"
                           "\x01\0"
                           "\x12\x01\x03\0\x01\0\0\0",
                           24};
    std::string segment = "\xFF\xE1";
    // The length counts its own two bytes but not the marker: 24 + 8 + 2 = 34, stored high byte
    // first as 0, 34.
    const std::size_t length = exif.size() + 8 + 2;
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += exif;
    // A little-endian SHORT sits first in its four-byte field, so 6 becomes 6, 0, 0, 0.
    segment += std::string{static_cast<char>(orientation), 0, 0, 0};  // the value, then no next IFD
    segment += std::string(4, '\0');
    jpeg.insert(2, segment);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << jpeg;
    return static_cast<bool>(out);
}

Picture ReadPicture(const std::string& path)
{
    Picture picture;
    const ImagePtr image = ProbeImage(path, false);
    if (!image)
        return picture;
    picture.width = static_cast<int>(image->columns);
    picture.height = static_cast<int>(image->rows);
    // Four bytes a pixel, so 2 x 3 takes 24; the cast comes first to keep the product out of int
    // range limits.
    picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    ExceptionInfo* exception = AcquireExceptionInfo();
    ExportImagePixels(image.get(), 0, 0, image->columns, image->rows, "RGBA", CharPixel, picture.rgba.data(), exception);
    DestroyExceptionInfo(exception);
    return picture;
}
