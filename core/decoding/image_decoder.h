#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/failures/failure.h"
#include "core/imaging/copyright_notice.h"
#include "core/preview/preview_picture.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"

class LockedFolder;
class SourceFile;

// What an image file's header says.
struct ImageHeader {
    int width = 0;
    int height = 0;
    std::string format;  // the library's name for the file's coder, as "JPEG"
    std::size_t frames = 0;
    // Of the first frame, as EXIF counts it: 1 stored upright, 6 shows after a quarter turn clockwise.
    int orientation = 1;
    bool cmyk = false;           // samples in CMYK
    bool colourProfile = false;  // an ICC profile is embedded
    bool metadata = false;       // EXIF or XMP is embedded, which outputs get a copy of
    // Each page's stored size, for a source of up to kMaxSizedPages pages (not an animation) whose
    // pages differ in size, such as a TIFF of mixed paper sizes or an icon; empty otherwise.
    std::vector<SizeI> pageSizes;
    // The copyright notices, where the header read could take them from the metadata it read
    // anyway; none where only a reading of the whole file can tell.
    std::optional<CopyrightNotice> copyright;
    // When the photo was taken, as its EXIF says (core/imaging/capture_date.h), empty when it does
    // not say; none where the read did not look, as it looks only where that is free (the EXIF
    // of a JPEG or HEIC came with the header) unless asked to (HeaderReads::captureDates).
    std::optional<std::string> captured;
};

inline constexpr std::size_t kMaxSizedPages = 64;

// A header, or why there is none: what the library said (in the user's names), or what became
// of the decoder.
struct HeaderResult {
    std::optional<ImageHeader> header;
    Failure failure;
};

// What a run of header reads tells as it goes: the read of the source at `index` begins, then its
// result comes. Both go through the sources in order.
struct HeaderReads {
    std::function<void(std::size_t index)> started;
    std::function<void(std::size_t index, HeaderResult result)> done;
    // Every header also tells its photo's capture date, however much more of the file that reads.
    bool captureDates = false;
};

// Where one output of a conversion is staged: the library's name for it inside the staging folder,
// and the user's name for it, for texts.
struct StagedName {
    std::string staged;
    std::string output;
    bool operator==(const StagedName&) const = default;
};

// One source converted into its staging place, from the header read before.
struct ConvertOrder {
    const SourceFile& source;
    const ImageHeader& header;
    std::string stagedName;  // the library's name for the result, inside the staging folder
    std::string outputPath;  // the user's name for it, for texts
    const ProjectConfig& record;
    const OutputOptions& options;
    // The imaging library's threads this conversion may use: the run's share for each of the
    // files it converts side by side (see LibraryThreadShare); 0 for the limit standing.
    std::uint64_t libraryThreads = 0;
    // With the options' list of variants, where each variant after the first is staged, in the
    // list's order; the first goes to stagedName. The source is decoded once for all of them.
    std::vector<StagedName> moreOutputs{};
};

struct ConvertOutcome {
    bool converted = false;
    Failure failure;  // why not; DiskFull when the write failed for want of space
    // The quality a search for an output within the options' maxBytes chose, 0 where none ran;
    // with variants, the first variant's that ran one.
    int quality = 0;
    // OverTargetSize where that output was written at the lowest quality and is still larger.
    Failure warning{};
};

// Everything that parses image data goes through one of these, one call at a time. The caller
// opens the source (SourceFile) and owns every decision about the user's files; a decoder only
// reads what it is handed and writes only the staging name it is given.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;

    virtual HeaderResult ReadHeader(const SourceFile& source) = 0;
    // The headers of `sources`, in order, each reported to `reads` as it is read. Once `abandon`
    // turns true the reads end as soon as they can: the source on hand and those after it get no
    // result.
    virtual void ReadHeaders(std::span<const SourceFile* const> sources, const HeaderReads& reads,
                             const std::atomic<bool>& abandon) = 0;
    // Once `abandon` turns true the conversion gives up as soon as it can; the outcome is then
    // not converted.
    virtual ConvertOutcome Convert(const ConvertOrder& order, const std::atomic<bool>& abandon) = 0;
    // The first frame reduced to fit `area` (see RenderPreview).
    virtual std::variant<PreviewPicture, PreviewRefusal> Preview(const SourceFile& source, const RectI& area) = 0;
    // The folder in `outputFolder` beneath which this decoder's conversions of outputs there must
    // be staged, for a decoder that may write nowhere else; null for one that may write anywhere.
    virtual std::shared_ptr<const LockedFolder> StagingFor(const std::string&) { return nullptr; }
    // Lets go of that folder; it goes once the last staged output in it is gone.
    virtual void ReleaseStaging() {}
    // Whether it holds such a folder now.
    virtual bool HoldsStaging() const { return false; }
};
