#include "core/imaging/imaging_bridge.h"

#include <wand/MagickWand.h>

#include "core/imaging/literal_image_path.h"

void ImageDeleter::operator()(Image* image) const
{
    DestroyImageList(image);
}

namespace {

// One ImageInfo and one ExceptionInfo per call, released on every way out. The exception record
// is the library's own allocation: one initialised on our stack keeps its list and lock after
// DestroyExceptionInfo, which frees them only for records it allocated.
class CallContext {
public:
    CallContext() : m_info(AcquireImageInfo()), m_exception(AcquireExceptionInfo()) {}
    ~CallContext()
    {
        if (m_info)
            DestroyImageInfo(m_info);
        if (m_exception)
            DestroyExceptionInfo(m_exception);
    }
    CallContext(const CallContext&) = delete;
    CallContext& operator=(const CallContext&) = delete;

    bool Valid() const { return m_info && m_exception; }
    ImageInfo* Info() const { return m_info; }
    ExceptionInfo* Exception() const { return m_exception; }

    void TellText(std::string* text) const
    {
        if (!text)
            return;
        text->clear();
        if (!m_exception || m_exception->severity == UndefinedException || !m_exception->reason)
            return;
        *text = m_exception->reason;
        if (m_exception->description && *m_exception->description)
            *text += std::string(" ") + m_exception->description;
        // The library ends its message with the place in its own sources that threw.
        if (const auto at = text->rfind(" @ "); at != std::string::npos)
            text->erase(at);
    }

private:
    ImageInfo* m_info;
    ExceptionInfo* m_exception;
};

}  // namespace

ImagePtr ProbeImage(const std::string& path, bool pingOnly, std::string* libraryText)
{
    if (libraryText)
        libraryText->clear();
    const LiteralImagePath literal(path);
    if (literal.Name().empty())
        return nullptr;
    CallContext call;
    if (!call.Valid())
        return nullptr;
    CopyMagickString(call.Info()->filename, literal.Name().c_str(), MaxTextExtent);
    ImagePtr image(pingOnly ? PingImage(call.Info(), call.Exception()) : ReadImage(call.Info(), call.Exception()));
    if (image && (image->columns == 0 || image->rows == 0))
        image.reset();
    if (!image && libraryText) {
        call.TellText(libraryText);
        *libraryText = WithUserNames(*libraryText, {{literal.Name(), path}});
    }
    return image;
}

bool RunConvertCommand(const std::vector<std::string>& args, std::string* libraryText)
{
    if (libraryText)
        libraryText->clear();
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
    if (!call.Valid())
        return false;
    const MagickBooleanType status = MagickCommandGenesis(call.Info(), ConvertImageCommand, static_cast<int>(copies.size()),
                                                          argv.data(), nullptr, call.Exception());
    if (status != MagickTrue)
        call.TellText(libraryText);
    return status == MagickTrue;
}

std::string WithUserNames(std::string text, const std::vector<std::pair<std::string, std::string>>& names)
{
    for (const auto& [ours, users] : names) {
        if (ours.empty() || ours == users)
            continue;
        for (auto at = text.find(ours); at != std::string::npos; at = text.find(ours, at + users.size()))
            text.replace(at, ours.size(), users);
    }
    return text;
}

bool IsUsefulLibraryText(const std::string& text)
{
    return !text.empty() && text.find("no images defined") == std::string::npos;
}
