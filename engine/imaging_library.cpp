#include "engine/imaging_library.h"

#include <magick/MagickCore.h>

namespace {

// The library's default fatal handler ends the process; a fatal error in one file must only fail
// that file, so ours does nothing and the failing call returns its error.
void IgnoreFatalError(const ExceptionType, const char*, const char*)
{
}

}  // namespace

ImagingLibrary::ImagingLibrary()
{
    // No signal handlers of the library's own: they would end the process on SIGINT or SIGTERM
    // in the middle of a run, where we want to stop between files.
    MagickCoreGenesis("", MagickFalse);
    // Warnings and errors stay in the call's exception record; nothing is printed or shown.
    SetWarningHandler(nullptr);
    SetErrorHandler(nullptr);
    SetFatalErrorHandler(IgnoreFatalError);
}

ImagingLibrary::~ImagingLibrary()
{
    // ImageMagick 6 has no MagickComponentTerminus; MagickCoreTerminus releases the same tables.
    MagickCoreTerminus();
}
