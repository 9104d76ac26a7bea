/*
 * Searches for the highest encoding quality whose files stay within a byte limit, working from one
 * converted picture held in memory. ConvertWithinSize runs the full command into that held
 * picture, then gives ChooseQuality a callback that encodes it at one quality, settles the
 * metadata and measures the largest file. Each try writes over the one before, so KeptFiles holds
 * the bytes of the best fitting try and puts them back if the search ended on one that did not
 * fit. The search relies on size growing with quality.
 */
#include "core/decoding/sized_output.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include <sys/stat.h>

#include "core/decoding/convert_arguments.h"
#include "core/imaging/held_picture.h"
#include "core/platform/path_text.h"
#include "core/platform/text_case.h"

namespace {

// The top of the search where the format has no quality set: the library's JPEG default is 92,
// and above 90 the bytes grow far faster than what the eye sees.
constexpr int kUnsetCeiling = 90;

// The files of a write that fitted, kept while lower qualities below the next try are written
// over them; put back when the last try did not fit.
class KeptFiles {
public:
    void Keep(const std::vector<std::string>& names)
    {
        m_files.clear();
        for (const std::string& name : names) {
            std::ifstream in(name, std::ios::binary);
            m_files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    bool Restore() const
    {
        for (const auto& [name, bytes] : m_files) {
            std::ofstream out(name, std::ios::binary | std::ios::trunc);
            if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
                return false;
        }
        return true;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_files;
};

// The largest of `names`, none when one of them cannot be read.
std::optional<std::uint64_t> LargestFile(const std::vector<std::string>& names)
{
    // The limit applies to each file by itself, not to their sum, so for numbered frames the
    // largest one decides.
    std::uint64_t largest = 0;
    for (const std::string& name : names) {
        struct stat status {};
        if (stat(name.c_str(), &status) != 0)
            return std::nullopt;
        largest = std::max(largest, static_cast<std::uint64_t>(status.st_size));
    }
    return largest;
}

int CeilingQuality(const OutputOptions& options, const std::string& outputName)
{
    const int set = QualityFor(options, path_text::Extension(outputName));
    // A quality of 0 or less counts as not set. Taking the larger of the two keeps the search
    // range from being empty: with no quality set and a minimum of 95, the ceiling is 95, not 90.
    return std::max(set > 0 ? set : kUnsetCeiling, options.minQuality);
}

}  // namespace

bool LimitsSize(const OutputOptions& options, const std::string& outputName)
{
    if (options.maxBytes == 0)
        return false;
    const std::string extension = text_case::UpperAscii(path_text::Extension(outputName));
    return extension == "JPG" || extension == "JPEG" || extension == "JPE" || extension == "WEBP";
}

std::optional<QualityChoice> ChooseQuality(std::uint64_t limit, int lowest, int highest,
                                           const std::function<std::optional<std::uint64_t>(int)>& write)
{
    const std::optional<std::uint64_t> top = write(highest);
    if (!top)
        return std::nullopt;
    QualityChoice choice{highest, *top, *top <= limit, highest};
    if (choice.fits)
        return choice;
    int low = lowest;
    int high = highest - 1;
    while (low <= high) {
        // Rounds up to the upper middle. From 30 to 89 the first try is 60; if that fits, the
        // range becomes 61 to 89 and the next try is 75.
        const int middle = low + (high - low + 1) / 2;
        const std::optional<std::uint64_t> bytes = write(middle);
        if (!bytes)
            return std::nullopt;
        // Recorded even when this try does not fit, so that the caller can tell that the files on
        // disk are no longer those of the chosen quality.
        choice.lastWritten = middle;
        if (*bytes <= limit) {
            choice = {middle, *bytes, true, middle};
            low = middle + 1;
        } else {
            high = middle - 1;
            // Once a quality has fitted, larger tries no longer replace it. While none has, the
            // range shrinks down to the lowest quality, which is then both the choice and the last
            // one written.
            if (!choice.fits)
                choice = {middle, *bytes, false, middle};
        }
    }
    return choice;
}

ConvertOutcome ConvertWithinSize(std::vector<std::string> args, const OutputOptions& options, const SizedSteps& steps)
{
    // Copied before the last argument is replaced, since each encode below still needs the real
    // output name.
    const std::string outputName = args.back();
    const HeldPicture held;
    args.back() = held.Name();
    if (ConvertOutcome converted = steps.run(args); !converted.converted)
        return converted;
    ConvertOutcome failed;
    KeptFiles kept;
    const auto write = [&](int quality) -> std::optional<std::uint64_t> {
        ConvertOutcome step = steps.run(EncodeArguments(held.Name(), outputName, options, quality));
        if (step.converted)
            step = steps.settle();
        if (!step.converted) {
            failed = std::move(step);
            return std::nullopt;
        }
        const std::optional<std::uint64_t> bytes = LargestFile(steps.written());
        // A later try that fits is at a higher quality than the earlier ones, so replacing the
        // kept bytes keeps the best. They are taken after the metadata is settled and need no
        // settling again when restored.
        if (bytes && *bytes <= options.maxBytes)
            kept.Keep(steps.written());
        return bytes;
    };
    const std::optional<QualityChoice> choice =
        ChooseQuality(options.maxBytes, options.minQuality, CeilingQuality(options, outputName), write);
    // When the encode worked but a written file's size could not be read, no failure was recorded,
    // so a general one is given.
    if (!choice)
        return failed.failure ? failed : ConvertOutcome{false, {.kind = FailureKind::NotConverted}};
    if (choice->lastWritten != choice->quality && !kept.Restore())
        return {false, {.kind = FailureKind::NotConverted}};
    ConvertOutcome outcome{true, {}, choice->quality, {}};
    if (choice->fits)
        return outcome;
    // Reached only when even the lowest quality was too large; its files are the ones on disk, and
    // its size is reported as needed.
    const Failure over{.kind = FailureKind::OverTargetSize, .allowed = options.maxBytes, .needed = choice->bytes};
    if (options.sizeMiss == SizeMiss::Fail)
        return {false, over, choice->quality, {}};
    outcome.warning = over;
    return outcome;
}
