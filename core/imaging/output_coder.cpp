/*
 * Looks `extension` up in ImageMagick's format table; a failed lookup gives false, its error
 * discarded.
 */
#include "core/imaging/output_coder.h"

#include <magick/MagickCore.h>

bool AdjoinsFrames(const std::string& extension)
{
    ExceptionInfo* exception = AcquireExceptionInfo();
    const MagickInfo* format = GetMagickInfo(extension.c_str(), exception);
    DestroyExceptionInfo(exception);
    return format && GetMagickAdjoin(format);
}
