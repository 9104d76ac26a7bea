#include "core/imaging/imaging_library.h"

#include <iterator>

#include <magick/MagickCore.h>

#include "core/imaging/imaging_bridge.h"

namespace {

constexpr MagickSizeType kMiB = 1024 * 1024;

// Enough for large photographs and scans; a file that declares more (a decompression bomb) fails
// at once instead of filling memory and the temporary folder. A system policy may lower these
// further; it cannot raise them.
constexpr ResourceLimit kResourceLimits[] = {
    {WidthResource, 32768},
    {HeightResource, 32768},
    {AreaResource, 256 * 1000 * 1000},
    {MemoryResource, 1024 * kMiB},
    {MapResource, 2048 * kMiB},
    {DiskResource, 4096 * kMiB},
    {ListLengthResource, 10000},
};

// Only the coders of the formats this program reads and writes, plus the built-in canvases the
// preview and the tests draw on, the empty image (NULL) that divides a list of frames from the
// logo laid over each, and the registry (MPRI) through which pictures we decode ourselves reach
// the convert command (see RegisteredImage) and a converted picture waits in memory to be written
// at several qualities (see SizedOutput); users' names never reach it, as they
// go to the library literally (see LiteralImagePath). Anything else a file could invoke (MSL,
// MVG, SVG, TEXT, URL, EPHEMERAL, PostScript ...) is refused, and so are external programs and
// "@file" indirections. Camera raw files are LibRaw's (see raw_image.h), not the library's, whose
// raw coders only hand them to an outside program. Later rules win over earlier ones.
constexpr const char* kSecurityPolicy = R"(<policymap>
  <policy domain="coder" rights="none" pattern="*"/>
  <policy domain="coder" rights="read|write" pattern="{BMP,BMP2,BMP3,GIF,GIF87,JPEG,JPG,JPE,PJPEG,PNG,PNG8,PNG00,PNG24,PNG32,PNG48,PNG64,JNG,MNG,ICO,ICON,CUR,TIFF,TIF,TIFF64,PTIF,TGA,ICB,VDA,VST,PCX,DCX,WBMP,WMF,JP2,J2K,J2C,JPC,JPT,JPM,PGX,PNM,PGM,PPM,PBM,PAM,SUN,RAS,HEIC,AVIF,WEBP}"/>
  <policy domain="coder" rights="read" pattern="{XC,CANVAS,GRADIENT,NULL}"/>
  <policy domain="coder" rights="read|write" pattern="{MPRI}"/>
  <policy domain="delegate" rights="none" pattern="*"/>
  <policy domain="path" rights="none" pattern="@*"/>
</policymap>)";

// The library's default fatal handler ends the process; a fatal error in one file must only fail
// that file, so ours does nothing and the failing call returns its error.
void IgnoreFatalError(const ExceptionType, const char*, const char*)
{
}

void RestrictLibrary(const std::vector<ResourceLimit>& limits)
{
    ExceptionInfo* exception = AcquireExceptionInfo();
    SetMagickSecurityPolicy(kSecurityPolicy, exception);
    DestroyExceptionInfo(exception);
    for (const ResourceLimit& resource : limits)
        SetMagickResourceLimit(resource.type, resource.limit);
}

}  // namespace

std::vector<ResourceLimit> ImagingLibrary::ProgramLimits()
{
    return {std::begin(kResourceLimits), std::end(kResourceLimits)};
}

ImagingLibrary::ImagingLibrary() : ImagingLibrary(ImagingSetup{ProgramLimits()})
{
}

ImagingLibrary::ImagingLibrary(const ImagingSetup& setup)
{
    // No signal handlers of the library's own: they would end the process on SIGINT or SIGTERM
    // in the middle of a run, where we want to stop between files.
    MagickCoreGenesis("", MagickFalse);
    // Warnings and errors stay in the call's exception record, or go to the call that asked for
    // them (the convert command hands its own over); nothing is printed or shown.
    SetWarningHandler(setup.onWarning ? setup.onWarning : KeepCallReport);
    SetErrorHandler(KeepCallReport);
    SetFatalErrorHandler(setup.onFatal ? setup.onFatal : IgnoreFatalError);
    RestrictLibrary(setup.limits);
}

ImagingLibrary::~ImagingLibrary()
{
    // ImageMagick 6 has no MagickComponentTerminus; MagickCoreTerminus releases the same tables.
    MagickCoreTerminus();
}
