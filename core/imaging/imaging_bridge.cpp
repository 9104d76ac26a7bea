#include "core/imaging/imaging_bridge.h"

#include <array>
#include <optional>
#include <string_view>

#include <wand/MagickWand.h>

#include "core/imaging/literal_image_path.h"

void ImageDeleter::operator()(Image* image) const
{
    DestroyImageList(image);
}

namespace {

// The warnings of the convert command running on this thread, where it asked for them.
thread_local std::vector<LibraryReport>* t_callWarnings = nullptr;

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

LibraryReport ReportOf(const ExceptionInfo& exception)
{
    if (exception.severity == UndefinedException || !exception.reason)
        return {};
    return {exception.severity, TextOf(exception.reason, exception.description)};
}

// The kind of failure an exception type stands for, by its class: the library numbers each
// class's warning, error and fatal error alike modulo 100. None for the classes that say
// nothing of the file as such.
FailureKind KindOfSeverity(ExceptionType severity)
{
    switch (severity % 100) {
    case ResourceLimitError % 100:
        return FailureKind::TooLarge;
    case MissingDelegateError % 100:
        return FailureKind::UnsupportedType;
    case CorruptImageError % 100:
        return FailureKind::DamagedData;
    default:
        return FailureKind::None;
    }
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

    void Tell(LibraryReport* report) const
    {
        if (report)
            *report = m_exception ? ReportOf(*m_exception) : LibraryReport{};
    }

    // The first warning that says the picture's data ended early, none when none did: among
    // `handled` (what the command handed to the warning handler) and every problem left in the
    // call's record, whose headline is only the worst. No code of the library tells these
    // apart: an intact camera file gives warnings of the same type.
    std::optional<LibraryReport> MissingData(const std::vector<LibraryReport>& handled) const
    {
        for (const LibraryReport& warning : handled)
            if (SaysDataIsMissing(warning.text))
                return warning;
        if (!m_exception || !m_exception->exceptions)
            return std::nullopt;
        auto* list = static_cast<LinkedListInfo*>(m_exception->exceptions);
        ResetLinkedListIterator(list);
        while (const auto* entry = static_cast<const ExceptionInfo*>(GetNextValueInLinkedList(list))) {
            LibraryReport report = ReportOf(*entry);
            if (SaysDataIsMissing(report.text))
                return report;
        }
        return std::nullopt;
    }

private:
    ImageInfo* m_info;
    ExceptionInfo* m_exception;
};

// ProbeImage, with the JPEG decoder asked to scale towards `sizeHint` ("WxH") where given.
ImagePtr Probe(const std::string& path, bool pingOnly, const char* sizeHint, LibraryReport* report)
{
    if (report)
        *report = {};
    const LiteralImagePath literal(path);
    if (literal.Name().empty())
        return nullptr;
    CallContext call;
    if (!call.Valid() || (sizeHint && SetImageOption(call.Info(), "jpeg:size", sizeHint) != MagickTrue))
        return nullptr;
    CopyMagickString(call.Info()->filename, literal.Name().c_str(), MaxTextExtent);
    ImagePtr image(pingOnly ? PingImage(call.Info(), call.Exception()) : ReadImage(call.Info(), call.Exception()));
    if (image && (image->columns == 0 || image->rows == 0))
        image.reset();
    if (!image && report) {
        call.Tell(report);
        report->text = WithUserNames(std::move(report->text), {{literal.Name(), path}});
    }
    return image;
}

}  // namespace

ImagePtr ProbeImage(const std::string& path, bool pingOnly, LibraryReport* report)
{
    return Probe(path, pingOnly, nullptr, report);
}

ImagePtr ProbeImageScaled(const std::string& path, bool pingOnly, std::size_t width, std::size_t height)
{
    const std::string hint = std::to_string(width) + "x" + std::to_string(height);
    return Probe(path, pingOnly, hint.c_str(), nullptr);
}

ImagePtr ProbeHeader(const std::string& path, LibraryReport* report)
{
    if (ImagePtr pinged = ProbeImage(path, true, report))
        return pinged;
    return ProbeImage(path, false, report);
}

namespace {

MagickBooleanType GoOnUnlessAbandoned(const char*, const MagickOffsetType, const MagickSizeType, void* abandon)
{
    return static_cast<const std::atomic<bool>*>(abandon)->load() ? MagickFalse : MagickTrue;
}

}  // namespace

bool RunConvertCommand(const std::vector<std::string>& args, LibraryReport* report, const std::atomic<bool>* abandon)
{
    if (report)
        *report = {};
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
    std::vector<LibraryReport> warnings;
    t_callWarnings = &warnings;
    const MagickBooleanType status = MagickCommandGenesis(call.Info(), ConvertImageCommand, static_cast<int>(copies.size()),
                                                          argv.data(), nullptr, call.Exception());
    t_callWarnings = nullptr;
    if (status != MagickTrue) {
        call.Tell(report);
        return false;
    }
    std::optional<LibraryReport> missing = call.MissingData(warnings);
    if (!missing)
        return true;
    if (report)
        *report = std::move(*missing);
    return false;
}

void KeepCallWarning(const ExceptionType type, const char* reason, const char* description)
{
    if (t_callWarnings && reason)
        t_callWarnings->push_back({type, TextOf(reason, description)});
}

Failure LibraryFailure(const LibraryReport& report, FailureKind otherwise,
                       const std::vector<std::pair<std::string, std::string>>& names)
{
    if (!IsUsefulLibraryText(report.text))
        return {.kind = otherwise, .severity = report.severity};
    const FailureKind kind = KindOfSeverity(report.severity);
    return {.kind = kind == FailureKind::None ? otherwise : kind,
            .severity = report.severity,
            .text = WithUserNames(report.text, names)};
}
