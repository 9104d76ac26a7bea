#include "core/failures/failure_text.h"

#include <cerrno>
#include <cstring>

namespace {

// The system's words for `error` (or for `fallback` when the system said nothing), after the
// path where the failure names one: "/photos/a.jpg: Permission denied".
std::string SystemText(const Failure& failure, int fallback)
{
    const std::string words = std::strerror(failure.error != 0 ? failure.error : fallback);
    return failure.path.empty() ? words : failure.path + ": " + words;
}

// The library's words where it gave some, else ours.
std::string LibraryText(const Failure& failure, const char* ours)
{
    return failure.text.empty() ? ours : failure.text;
}

std::string TooLargeText(const Failure& failure)
{
    const std::string allowed = std::to_string(failure.allowed);
    switch (failure.limit) {
    case FailureLimit::Width:
        return "wider than the allowed " + allowed + " px";
    case FailureLimit::Height:
        return "taller than the allowed " + allowed + " px";
    case FailureLimit::Area:
        return "larger than the allowed " + allowed + " pixels";
    case FailureLimit::Memory:
        return "the image needs more memory than allowed";
    case FailureLimit::None:
    case FailureLimit::PathBytes:
    case FailureLimit::Seconds:
        break;
    }
    return LibraryText(failure, "the picture is over the imaging library's size limits");
}

// Said of the result, not of the source, so that the user looks at the resize options.
std::string ResultTooLargeText(const Failure& failure)
{
    const std::string found = std::to_string(failure.found);
    const std::string allowed = std::to_string(failure.allowed);
    switch (failure.limit) {
    case FailureLimit::Width:
        return "the resized picture would be " + found + " px wide, over the allowed " + allowed + " px";
    case FailureLimit::Height:
        return "the resized picture would be " + found + " px high, over the allowed " + allowed + " px";
    case FailureLimit::Area:
    case FailureLimit::None:
    case FailureLimit::Memory:
    case FailureLimit::PathBytes:
    case FailureLimit::Seconds:
        break;
    }
    return "the resized picture would have " + found + " pixels, over the allowed " + allowed;
}

}  // namespace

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
        return SystemText(failure, EACCES);
    case FailureKind::DiskFull:
        return SystemText(failure, ENOSPC);
    case FailureKind::SystemError:
        return SystemText(failure, EIO);
    case FailureKind::PathTooLong:
        return "the path is longer than the imaging library takes (" + std::to_string(failure.allowed) + " bytes)";
    case FailureKind::NoLibraryName:
        return "no plain name could be made for the imaging library";
    case FailureKind::Unreadable:
        return LibraryText(failure, "unreadable");
    case FailureKind::UnsupportedType:
        return LibraryText(failure, "not a supported image type");
    case FailureKind::DamagedData:
        return LibraryText(failure, "its data is damaged");
    case FailureKind::TooLarge:
        return TooLargeText(failure);
    case FailureKind::ResultTooLarge:
        return ResultTooLargeText(failure);
    case FailureKind::NotConverted:
        return LibraryText(failure, "the imaging library could not convert it");
    case FailureKind::LibraryFailed:
        return "the imaging library failed";
    case FailureKind::PictureNotTaken:
        return "the imaging library could not take the decoded picture";
    case FailureKind::RawNotDecoded:
        return LibraryText(failure, "LibRaw could not decode it");
    case FailureKind::MetadataNotRemoved:
        return "its metadata could not be removed: " + failure.text;
    case FailureKind::OutOfMemory:
        return "out of memory";
    case FailureKind::Unexpected:
        return "an unexpected error in the conversion";
    case FailureKind::CpuTime:
    case FailureKind::WallTime:
        return "took longer than " + std::to_string(failure.allowed) + " s";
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
        return failure.path + " is also the output of " + failure.other + ", earlier in this run";
    case FailureKind::LaterSource:
        return failure.path + " is a source of this run still to be read";
    case FailureKind::NoSignature:
        return "not a settings file";
    case FailureKind::DamagedOptions:
        return "its output options could not be read";
    case FailureKind::NoCurrentRecord:
        return "there are no current settings";
    case FailureKind::StoreNotWritten:
        return failure.error != 0 ? SystemText(failure, EIO) : "the settings store could not be written";
    }
    return {};
}
