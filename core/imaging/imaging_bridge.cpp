#include "core/imaging/imaging_bridge.h"

#include <wand/MagickWand.h>

#include "core/imaging/literal_image_path.h"

void ImageDeleter::operator()(Image* image) const
{
    DestroyImageList(image);
}

namespace {

// One ImageInfo and one ExceptionInfo per call, released on every way out.
class CallContext {
public:
    CallContext() : m_info(AcquireImageInfo()) { GetExceptionInfo(&m_exception); }
    ~CallContext()
    {
        DestroyImageInfo(m_info);
        DestroyExceptionInfo(&m_exception);
    }
    CallContext(const CallContext&) = delete;
    CallContext& operator=(const CallContext&) = delete;

    ImageInfo* Info() const { return m_info; }
    ExceptionInfo* Exception() { return &m_exception; }

private:
    ImageInfo* m_info;
    ExceptionInfo m_exception;
};

}  // namespace

ImagePtr ProbeImage(const std::string& path, bool pingOnly)
{
    const LiteralImagePath literal(path);
    if (literal.Name().empty())
        return nullptr;
    CallContext call;
    if (!call.Info())
        return nullptr;
    CopyMagickString(call.Info()->filename, literal.Name().c_str(), MaxTextExtent);
    ImagePtr image(pingOnly ? PingImage(call.Info(), call.Exception()) : ReadImage(call.Info(), call.Exception()));
    if (image && (image->columns == 0 || image->rows == 0))
        image.reset();
    return image;
}

bool RunConvertCommand(const std::vector<std::string>& args)
{
    if (args.empty())
        return false;
    // The command may rearrange its argument array; it gets copies it can own for the call.
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    argv.reserve(copies.size() + 1);
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    CallContext call;
    if (!call.Info())
        return false;
    const MagickBooleanType status = MagickCommandGenesis(call.Info(), ConvertImageCommand, static_cast<int>(copies.size()),
                                                          argv.data(), nullptr, call.Exception());
    return status == MagickTrue;
}
