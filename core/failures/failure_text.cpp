/*
 * Builds the text from the record's fields alone and keeps nothing between calls. The kind picks
 * either a fixed text or a helper: one for the system's errno words, one for the library's
 * message, and others for file-size and picture limits, two of which switch again on the limit.
 * The kind and limit also decide what the remaining fields mean, so allowed may be pixels, bytes,
 * seconds or a count, and other may be a source, a folder or an option's value. Whoever builds a
 * failure must fill the fields its case reads.
 */
#include "core/failures/failure_text.h"

#include <cerrno>
#include <cstring>

namespace {

// The system's words for `error` (or for `fallback` when the system said nothing), after the
// path where the failure names one: "/photos/a.jpg: Permission denied".
std::string SystemText(const Failure& failure, int fallback)
{
    // strerror(0) describes success, so a failure recorded without an errno is worded by its
    // kind's fallback instead. The result is copied into a string at once because a later strerror
    // call may overwrite the buffer it points to.
    const std::string words = std::strerror(failure.error != 0 ? failure.error : fallback);
    return failure.path.empty() ? words : failure.path + ": " + words;
}

// The library's words where it gave some, else ours.
std::string LibraryText(const Failure& failure, const char* ours)
{
    // `ours` becomes a std::string when the library gave no text, so it must not be null.
    return failure.text.empty() ? ours : failure.text;
}

// Bytes as a user reads them, in whole megabytes: the needed rounded up, the allowed down.
std::string Megabytes(std::uint64_t bytes, bool roundUp)
{
    constexpr std::uint64_t kMegabyte = 1024 * 1024;
    // Opposite rounding keeps the two numbers apart whenever needed exceeds allowed: 104,857,601
    // bytes needed give 100 + 1 = 101 MB, and 104,857,599 allowed give 99 MB. Adding the 1 after
    // the division, not to the bytes before it, cannot overflow for a huge size.
    return std::to_string(bytes / kMegabyte + (roundUp && bytes % kMegabyte != 0 ? 1 : 0)) + " MB";
}

// The limit sets the unit of allowed and needed: pixels for width, height and area, bytes for run
// memory and temporary disk, plain counts for frames and pages.
std::string TooLargeText(const Failure& failure)
{
    const std::string allowed = std::to_string(failure.allowed);
    const std::string needed = std::to_string(failure.needed);
    switch (failure.limit) {
    case FailureLimit::Width:
        return "wider than the allowed " + allowed + " px";
    case FailureLimit::Height:
        return "taller than the allowed " + allowed + " px";
    case FailureLimit::Area:
        return "larger than the allowed " + allowed + " pixels";
    case FailureLimit::Memory:
        return "the image needs more memory than allowed";
    case FailureLimit::RunMemory:
        return "its pixels need about " + Megabytes(failure.needed, true) + " of memory, more than the " +
               Megabytes(failure.allowed, false) + " free for this run";
    case FailureLimit::TempDisk:
        // Here path names the place that is short of space, not the picture.
        return "its pixels need about " + Megabytes(failure.needed, true) + " of temporary disk space, more than the " +
               Megabytes(failure.allowed, false) + " free in " + failure.path;
    case FailureLimit::Frames:
        return "it has " + needed + " frames, more than the allowed " + allowed;
    case FailureLimit::Pages:
        return "it has " + needed + " pages, more than the allowed " + allowed;
    // These limits have no wording of their own in this switch and leave it for the library's
    // text. They are listed instead of covered by a default so that a compiler warning about
    // unhandled enumerators can point here when a limit is added.
    case FailureLimit::None:
    case FailureLimit::PathBytes:
    case FailureLimit::Seconds:
        break;
    }
    return LibraryText(failure, "the picture is over the imaging library's size limits");
}

// The limit a shell's "ulimit -f" sets, which a write that passes fails with EFBIG.
std::string FileSizeText(const Failure& failure)
{
    // An allowed of 0 means the limit's value is not known, and the number is left out. With
    // 1048576 and the path "/out/a.jpg" the whole text is "/out/a.jpg: over the file-size limit of
    // 1048576 bytes (ulimit -f)".
    const std::string limit = failure.allowed != 0 ? " of " + std::to_string(failure.allowed) + " bytes" : "";
    const std::string over = "over the file-size limit" + limit + " (ulimit -f)";
    return failure.path.empty() ? "the output is " + over : failure.path + ": " + over;
}

// Said of the result, not of the source, so that the user looks at the resize options.
std::string ResultTooLargeText(const Failure& failure)
{
    const std::string needed = std::to_string(failure.needed);
    const std::string allowed = std::to_string(failure.allowed);
    switch (failure.limit) {
    case FailureLimit::Width:
        return "the resized picture would be " + needed + " px wide, over the allowed " + allowed + " px";
    case FailureLimit::Height:
        return "the resized picture would be " + needed + " px high, over the allowed " + allowed + " px";
    // Apart from width and height, every limit ends in the pixel-count text below, where needed
    // and allowed are read as numbers of pixels.
    case FailureLimit::Area:
    case FailureLimit::None:
    case FailureLimit::Memory:
    case FailureLimit::PathBytes:
    case FailureLimit::Seconds:
    case FailureLimit::RunMemory:
    case FailureLimit::TempDisk:
    case FailureLimit::Frames:
    case FailureLimit::Pages:
        break;
    }
    return "the resized picture would have " + needed + " pixels, over the allowed " + allowed;
}

}  // namespace

// Each case returns, so a new kind needs its own case here; without one its text is empty, just as
// for no failure. Texts start in lower case and carry no full stop, which lets a caller put them
// after a name or a colon.
std::string FailureText(const Failure& failure)
{
    switch (failure.kind) {
    case FailureKind::None:
        return {};
    case FailureKind::NotFound:
        return SystemText(failure, ENOENT);
    case FailureKind::NotRegularFile:
        return "not a regular file";
    case FailureKind::PermissionDenied:
        // SystemFailure files EPERM under this kind too. Its errno is then nonzero and keeps its
        // own words; EACCES speaks only for a failure without an errno.
        return SystemText(failure, EACCES);
    case FailureKind::DiskFull:
        // A used-up quota (EDQUOT) also arrives here and is worded as such, because the recorded
        // errno wins over ENOSPC.
        return SystemText(failure, ENOSPC);
    case FailureKind::FileSizeLimit:
        return FileSizeText(failure);
    case FailureKind::SystemError:
        return SystemText(failure, EIO);
    case FailureKind::PathTooLong:
        // allowed is the longest path in bytes, not in characters, which differ for names outside
        // ASCII.
        return "the path is longer than the imaging library takes (" + std::to_string(failure.allowed) + " bytes)";
    case FailureKind::NoLibraryName:
        return "no plain name could be made for the imaging library";
    case FailureKind::Unreadable:
        return LibraryText(failure, "unreadable");
    case FailureKind::UnsupportedType:
        return LibraryText(failure, "not a supported image type");
    case FailureKind::DamagedData:
        return LibraryText(failure, "its data is damaged");
    case FailureKind::TooManyScans:
        return "too many progressive scans: the JPEG is damaged or made to tie up its reader";
    case FailureKind::TooLarge:
        return TooLargeText(failure);
    case FailureKind::ResultTooLarge:
        return ResultTooLargeText(failure);
    case FailureKind::SizeDisagrees:
        return "its decoded picture is not the size its header gives (a damaged or forged file)";
    case FailureKind::NotConverted:
        return LibraryText(failure, "the imaging library could not convert it");
    case FailureKind::LibraryFailed:
        return "the imaging library failed";
    case FailureKind::PictureNotTaken:
        return "the imaging library could not take the decoded picture";
    case FailureKind::RawNotDecoded:
        return LibraryText(failure, "LibRaw could not decode it");
    case FailureKind::DamagedRaw:
        return "damaged raw data";
    case FailureKind::MetadataNotRemoved:
        // The text is appended as it stands, with no fallback, so this kind relies on it being
        // filled.
        return "its metadata could not be removed: " + failure.text;
    case FailureKind::NothingLeftByCut:
        return "the crop margins leave nothing of the picture";
    case FailureKind::OverTargetSize:
        // needed holds the size reached at the lowest quality: 52000 against an allowed 50000
        // reads "52000 bytes even at the lowest quality, over the limit of 50000 bytes".
        return std::to_string(failure.needed) + " bytes even at the lowest quality, over the limit of " +
               std::to_string(failure.allowed) + " bytes";
    case FailureKind::OutOfMemory:
        return "out of memory";
    case FailureKind::Unexpected:
        return "an unexpected error in the conversion";
    case FailureKind::CpuTime:
        // For the two time limits allowed is in seconds.
        return "used more than " + std::to_string(failure.allowed) + " s of CPU time per thread";
    case FailureKind::WallTime:
        return "took longer than " + std::to_string(failure.allowed) + " s of wall time";
    case FailureKind::DecoderCrashed:
        return "the decoder crashed (signal " + std::to_string(failure.signal) + ")";
    case FailureKind::DecoderEnded:
        return "the decoder ended unexpectedly";
    case FailureKind::DecoderBrokenReply:
        return "the decoder gave a broken reply";
    case FailureKind::WorkerMissing:
        return "the decoding worker program " + failure.path + " was not found";
    case FailureKind::WorkerNoFolder:
        return "no folder could be made for the decoding worker";
    case FailureKind::WorkerNotStarted:
        return "the decoding worker could not be started: " + std::string(std::strerror(failure.error));
    case FailureKind::Stopped:
        return "stopped before it was finished";
    case FailureKind::NoStagingFile:
        return "no file could be made in the output's folder";
    case FailureKind::NotPlaced:
        return "the result could not be put in place of " + failure.path;
    case FailureKind::ExistingKept:
        return "an existing file was kept";
    case FailureKind::OtherOutput:
        // path is the contested output and other is what claimed it first; swapping them would
        // blame the wrong file.
        return failure.path + " is also the output of " + failure.other + ", earlier in this run";
    case FailureKind::ShareOutput:
        return failure.path + " is the output of " + failure.other + ", left by another share of this run";
    case FailureKind::LaterSource:
        return failure.path + " is a source of this run still to be read";
    case FailureKind::FolderIsFile:
        return "the folder " + failure.path + " cannot be made: a file of that name is in the way";
    case FailureKind::FolderIsLink:
        return failure.path + " is a symbolic link; outputs are not written through it";
    case FailureKind::FolderNotMade:
        // SystemText would put the path in front of the system's words, but here the path already
        // stands inside the sentence, so only its errno fallback is repeated.
        return "the folder " + failure.path + " could not be made: " + std::strerror(failure.error != 0 ? failure.error : EIO);
    case FailureKind::OutsideRoot:
        return failure.path + " is not inside " + failure.other + ", the folder its path is kept below";
    case FailureKind::NoSignature:
        return "not a settings file";
    case FailureKind::DamagedOptions:
        return "its output options block is damaged";
    case FailureKind::OptionsTooLong:
        return "its output options block is longer than the allowed " + std::to_string(failure.allowed) + " bytes";
    case FailureKind::UnknownOption:
        return "its output options block holds " + failure.text +
               ", an option of a later version that changes what is written";
    case FailureKind::OptionRefused:
        // For this kind text is the option's name and other is the refused value, shown in quotes
        // so that an empty or blank value can still be seen.
        return "its output options block sets " + failure.text + " to \"" + failure.other +
               "\", which this version cannot take";
    case FailureKind::PlantedLink:
        return failure.path + " is a link another user made in a shared folder; it is not followed";
    case FailureKind::NoCurrentRecord:
        return "there are no current settings";
    case FailureKind::StoreNotWritten:
        // Without an errno there is no system cause to quote, so the general sentence is used. The
        // EIO passed here never shows, as SystemText is called only with a nonzero error.
        return failure.error != 0 ? SystemText(failure, EIO) : "the settings store could not be written";
    }
    // Reached only by a kind that has no case above.
    return {};
}
