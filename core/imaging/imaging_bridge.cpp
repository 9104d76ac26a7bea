#include "core/imaging/imaging_bridge.h"

#include <algorithm>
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

// The warnings and errors the convert command running on this thread handed to the handlers,
// where it asked for them.
thread_local std::vector<LibraryReport>* t_callReports = nullptr;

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
    // The first two are libjpeg's; the next are what the library's own coders say of a file cut
    // short (PCX, SGI, Sun, WebP, TGA, PNM, MIFF, GIF), errors as a rule, yet some coders report
    // a short read of a later frame as a warning only. The last is the library's word that it
    // stopped recording the warnings of a call after the first few dozen: whether the data ended
    // early is then unknown, and such a file has damage enough anyway.
    constexpr std::array<std::string_view, 7> kMissingData = {
        "Premature end of JPEG file",
        "premature end of data segment",
        "unexpected end-of-file",
        "insufficient image data",
        "unable to read image data",
        "corrupt image",
        "TooManyExceptions",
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
    // `handled` (what the command handed to the handlers) and every problem left in the call's
    // record, whose headline is only the worst. No code of the library tells these apart: an
    // intact camera file gives warnings of the same type.
    std::optional<LibraryReport> MissingData(const std::vector<LibraryReport>& handled) const
    {
        for (const LibraryReport& report : handled)
            if (SaysDataIsMissing(report.text))
                return report;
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

    // Why a convert command failed: the first error it handed over (`handed`), as the errors
    // after it follow from it (a reader's damaged data leaves an empty picture, whose writer then
    // finds no pixels, or no memory for none); else what the record holds; else a warning that
    // the data ended early.
    LibraryReport CauseOfFailure(const std::vector<LibraryReport>& handed) const
    {
        const auto error = std::find_if(handed.begin(), handed.end(), [](const LibraryReport& report) {
            return report.severity >= ErrorException && report.severity < FatalErrorException;
        });
        if (error != handed.end())
            return *error;
        LibraryReport recorded;
        Tell(&recorded);
        if (recorded.severity != UndefinedException)
            return recorded;
        return MissingData(handed).value_or(LibraryReport{});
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
    // The command hands a reader's warnings and errors to the handlers and drops them from the
    // record it returns.
    std::vector<LibraryReport> handed;
    t_callReports = &handed;
    const MagickBooleanType status = MagickCommandGenesis(call.Info(), ConvertImageCommand, static_cast<int>(copies.size()),
                                                          argv.data(), nullptr, call.Exception());
    t_callReports = nullptr;
    if (status != MagickTrue) {
        if (report)
            *report = call.CauseOfFailure(handed);
        return false;
    }
    std::optional<LibraryReport> missing = call.MissingData(handed);
    if (!missing)
        return true;
    if (report)
        *report = std::move(*missing);
    return false;
}

void KeepCallReport(const ExceptionType type, const char* reason, const char* description)
{
    if (t_callReports && reason)
        t_callReports->push_back({type, TextOf(reason, description)});
}

namespace {

// Reasons the library gives no code of their own beyond their exception type, known by the words
// it reports them with, which are its fixed tags for them rather than sentences.
struct TaggedReason {
    ExceptionType severity;
    std::string_view tag;
    FailureKind kind;
};

constexpr TaggedReason kTaggedReasons[] = {
    // Its JPEG reader's cap on the scans of a progressive file.
    {CorruptImageError, "too many scans", FailureKind::TooManyScans},
    // Its cap on the problems one call records, which only a file damaged in many places meets
    // (a resource limit by type, though it says nothing of memory).
    {ResourceLimitWarning, "TooManyExceptions", FailureKind::DamagedData},
    // Not "memory allocation failed": its GIF reader says that of its cap on the frames of a file
    // too, so those words stay the library's.
};

const TaggedReason* TaggedReasonOf(const LibraryReport& report)
{
    for (const TaggedReason& reason : kTaggedReasons)
        if (report.severity % 100 == reason.severity % 100 && report.text.starts_with(reason.tag))
            return &reason;
    return nullptr;
}

}  // namespace

Failure LibraryFailure(const LibraryReport& report, FailureKind otherwise,
                       const std::vector<std::pair<std::string, std::string>>& names)
{
    if (!IsUsefulLibraryText(report.text))
        return {.kind = otherwise, .severity = report.severity};
    // Words of ours stand for these: the library's only name the tag, not what it means to the user.
    if (const TaggedReason* tagged = TaggedReasonOf(report))
        return {.kind = tagged->kind, .severity = report.severity};
    const FailureKind kind = KindOfSeverity(report.severity);
    return {.kind = kind == FailureKind::None ? otherwise : kind,
            .severity = report.severity,
            .text = WithUserNames(report.text, names)};
}
