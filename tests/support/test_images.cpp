#include "support/test_images.h"

#include <magick/MagickCore.h>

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
        info->magick[0] = '\0';
        image->magick[0] = '\0';
        SetImageInfo(info, 0, exception);
        written = WriteImage(info, image) == MagickTrue && image->exception.severity < ErrorException;
        DestroyImageList(image);
    }
    DestroyExceptionInfo(exception);
    DestroyImageInfo(info);
    return written;
}
