#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/record/picture_operations.h"
#include "core/record/project_config.h"
#include "core/record/variant.h"
#include "core/record/watermark.h"

// What happens to metadata in the outputs.
enum class MetadataPolicy {
    Keep,       // as the source has it, made true for the output (size, orientation, no stale thumbnail)
    Remove,     // everything but the colour profile and the copyright notice
    RemoveAll,  // everything; colours first go to sRGB so that they survive without the profile
};

// What a run does with an output name that is taken: by another file of the run or on disk.
enum class TakenName {
    Ask,       // as the record's askBeforeOverwrite says: ask, or replace the existing file
    KeepOld,   // keep the existing file and skip the new one, without asking
    KeepBoth,  // give the new file the first free name NAME_1.EXT, NAME_2.EXT, ...
};

// What a JPEG or WebP output whose size cannot come within maxBytes even at minQuality becomes.
enum class SizeMiss {
    Warn,  // written at minQuality, with a warning that gives its size
    Fail,  // not written: the file fails
};

// The lowest quality a search for an output within maxBytes goes down to, unless set.
constexpr int kDefaultMinQuality = 30;

// The output options the settings record has no room for. They are kept beside it (the settings
// store's own group, an optional block after the record in settings files), and their defaults are
// the outputs the record alone gives, so that a setting nobody touched changes nothing.
struct OutputOptions {
    // "webp" or "avif": the real output format when the record names JPEG's row, which is what a
    // reader that knows only the record converts to; empty for the record's own format.
    std::string format;
    // 1-100, or 0 for the library's choice: a JPEG source's own quality, else the writer's default.
    int jpegQuality = 0;
    int webpQuality = 0;
    int avifQuality = 0;
    bool progressive = false;  // JPEG outputs load coarse first
    MetadataPolicy metadata = MetadataPolicy::Keep;
    bool toSrgb = false;  // samples go to sRGB through the embedded profile
    // An output folder or rename pattern too long for the record's field, whose text the record
    // then leaves empty; empty when the record holds it (core/record/output_texts.h).
    std::string outputFolder;
    std::string renamePattern;
    // What is done to the picture beyond the record's resize (core/record/picture_operations.h),
    // in the order it is done: cut, turned, resized and filled or padded, sharpened.
    CropMargins cropMargins;
    CropRatio cropRatio;
    int rotate = 0;  // clockwise, 0, 90, 180 or 270, after the picture is upright
    bool flip = false;  // upside down
    bool flop = false;  // left to right
    bool turnToBox = false;  // a quarter turn more when the picture and the box differ in orientation
    BoxMode boxMode = BoxMode::Fit;
    Anchor fillAnchor = Anchor::Centre;
    std::string padColour = "white";
    ScalingFilter filter = ScalingFilter::Default;
    Sharpen sharpen = Sharpen::Off;
    // Where outputs go beyond the record's folder: with an output folder, a file found inside a
    // given folder keeps its path below that folder's parent (core/naming/output_tree.h). A
    // non-empty `besideIn` puts each output in that sub-folder of its source's folder instead.
    bool keepStructure = false;
    std::string besideIn;

    // At most this many bytes for JPEG and WebP outputs, metadata included, 0 for no limit: the
    // highest quality from minQuality up to the format's set quality (90 where none is set) that
    // fits (core/record/byte_limit.h says how it is written).
    std::uint64_t maxBytes = 0;
    int minQuality = kDefaultMinQuality;
    SizeMiss sizeMiss = SizeMiss::Warn;
    Watermark watermark;  // last, on the finished picture
    TakenName takenName = TakenName::Ask;
    // The rename pattern's photo tokens ($F, $CY ... $CS; core/naming/output_naming.h) are read.
    // Set where a pattern is typed or given now; a pattern stored before they came has them as
    // literal text, as it always had.
    bool photoTokens = false;
    // Several outputs of every source instead of one, each the run's output changed as its variant
    // says (core/record/variant_settings.h); empty for the one output.
    std::vector<Variant> variants;

    bool operator==(const OutputOptions&) const = default;
};

// The formats the output-format table does not hold, in the order they follow its rows.
const std::vector<std::string>& ExtraOutputFormats();
bool IsExtraOutputFormat(const std::string& format);

// The extension outputs of `record` get: the options' format where the record names JPEG's row,
// else the record's own.
std::string OutputExtension(const ProjectConfig& record, const OutputOptions& options);
// `record` with OutputExtension in its format row, which is all a run reads of it.
ProjectConfig WithOutputFormat(ProjectConfig record, const OutputOptions& options);

// The quality set for outputs with `extension` (any case); 0 when none is set or the format has none.
int QualityFor(const OutputOptions& options, std::string_view extension);
// Sets the quality of the format of `extension`; false when that format has no quality setting.
bool SetQualityFor(OutputOptions& options, std::string_view extension, int quality);

using OptionPairs = std::vector<std::pair<std::string, std::string>>;

// The options that differ from the defaults as key/value texts, in the order of the option table
// (record/option_table.h): how they are stored. Empty for the defaults.
OptionPairs ToPairs(const OutputOptions& options);
// The defaults with every known key of `pairs` that holds a valid value applied. Unknown keys are
// skipped (a newer writer's), as are values out of range: options are read from outside.
OutputOptions FromPairs(const OptionPairs& pairs);
