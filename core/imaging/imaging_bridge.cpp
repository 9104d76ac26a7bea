#include "core/imaging/imaging_bridge.h"

#include <array>
#include <string_view>

#include <wand/MagickWand.h>

#include "core/imaging/literal_image_path.h"

void ImageDeleter::operator()(Image* image) const
{
    DestroyImageList(image);
}

namespace {

// The warnings of the convert command running on this thread, where it asked for them.
thread_local std::vector<std::string>* t_callWarnings = nullptr;

std::string TextOf(const char* reason, const char* description)
{
    std::string text = reason;
    if (description && *description)
        text += std::string(" ") + description;
    // The library ends its message with the place in its own sources that threw.
    if (const auto at = text.rfind(" @ "); at != std::string::npos)
        text.erase(at);
    return text;
}

std::string TextOf(const ExceptionInfo& exception)
{
    if (exception.severity == UndefinedException || !exception.reason)
        return {};
    return TextOf(exception.reason, exception.description);
}

// Warnings a decoder gives when the file ends before the picture does; the library then fills
// the rest with grey or black and calls it a success. Other warnings (say, stray bytes before
// a JPEG marker, common in intact camera files) leave the picture whole.
bool SaysDataIsMissing(const std::string& text)
{
    // The first two are libjpeg's; the others are what the library's own coders say of a
    // file cut short (PCX, SGI, Sun, WebP, TGA, PNM, MIFF, GIF), errors as a rule, yet some
    // coders report a short read of a later frame as a warning only.
    constexpr std::array<std::string_view, 6> kMissingData = {
        "Premature end of JPEG file",
        "premature end of data segment",
        "unexpected end-of-file",
        "insufficient image data",
        "unable to read image data",
        "corrupt image",
    };
    for (const std::string_view words : kMissingData)
        if (text.find(words) != std::string::npos)
            return true;
    return false;
}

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
        if (text)
            *text = m_exception ? TextOf(*m_exception) : std::string();
    }

    // The text of the first warning that says the picture's data ended early, empty when none
    // did: among `handled` (what the command handed to the warning handler) and every problem
    // left in the call's record, whose headline is only the worst.
    std::string MissingDataText(const std::vector<std::string>& handled) const
    {
        for (const std::string& text : handled)
            if (SaysDataIsMissing(text))
                return text;
        if (!m_exception || !m_exception->exceptions)
            return {};
        auto* list = static_cast<LinkedListInfo*>(m_exception->exceptions);
        ResetLinkedListIterator(list);
        while (const auto* entry = static_cast<const ExceptionInfo*>(GetNextValueInLinkedList(list))) {
            const std::string text = TextOf(*entry);
            if (SaysDataIsMissing(text))
                return text;
        }
        return {};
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

namespace {

MagickBooleanType GoOnUnlessAbandoned(const char*, const MagickOffsetType, const MagickSizeType, void* abandon)
{
    return static_cast<const std::atomic<bool>*>(abandon)->load() ? MagickFalse : MagickTrue;
}

}  // namespace

bool RunConvertCommand(const std::vector<std::string>& args, std::string* libraryText, const std::atomic<bool>* abandon)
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
    if (abandon)
        SetImageInfoProgressMonitor(call.Info(), GoOnUnlessAbandoned,
                                    const_cast<void*>(static_cast<const void*>(abandon)));
    // The command reports a reader's warnings to the warning handler and drops them from the
    // record it returns.
    std::vector<std::string> warnings;
    t_callWarnings = &warnings;
    const MagickBooleanType status = MagickCommandGenesis(call.Info(), ConvertImageCommand, static_cast<int>(copies.size()),
                                                          argv.data(), nullptr, call.Exception());
    t_callWarnings = nullptr;
    if (status != MagickTrue) {
        call.TellText(libraryText);
        return false;
    }
    const std::string missing = call.MissingDataText(warnings);
    if (missing.empty())
        return true;
    if (libraryText)
        *libraryText = missing;
    return false;
}

void KeepCallWarning(const ExceptionType, const char* reason, const char* description)
{
    if (t_callWarnings && reason)
        t_callWarnings->push_back(TextOf(reason, description));
}
