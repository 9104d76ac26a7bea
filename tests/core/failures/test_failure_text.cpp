/*
 * Pins the exact wording FailureText gives for a Failure, row by row, since that text is what
 * people and scripts read. Each row fills in a few fields of a Failure and gives the full sentence
 * expected from them, and one loop compares the two. The rows also fix which field wins when
 * several are set: library text over the kind's own words in some kinds, the kind's words over the
 * text in others, and a system error with or without a path before it. A change of wording,
 * punctuation or precedence therefore shows up here as a failed row.
 */
#include "core/failures/failure_text.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace {

// The words of every kind, as the command prints them after "not converted: SOURCE: " and the
// window lists them: those the manual and the scripts quote among them, word for word.
TEST(FailureText, EachKindWithItsDetailGivesItsWords)
{
    // Fields left out of a row keep their defaults, and designated initializers must follow the
    // order in which Failure declares its members, so a new row has to list them in that order.
    // Rows of one kind with and without a field show what that field adds. DiskFull reads the same
    // with ENOSPC and with no error at all, and a path only puts "/out: " in front. TooLarge with
    // library text gives that text, while with limit Width and allowed 16000 it gives "wider than
    // the allowed 16000 px". An empty Failure gives an empty string.
    const struct {
        // Not every field that is set reaches the words. DamagedRaw carries "Input/output error"
        // but reads "damaged raw data"; NoStagingFile and NotPlaced carry an errno that their
        // sentences leave out. WorkerNotStarted adds the errno's message after a colon, and
        // StoreNotWritten gives way to it entirely, so EROFS reads "Read-only file system" alone.
        // Such rows guard against detail creeping into a sentence that is meant to stay short.
        Failure failure;
        // The whole text is compared, not a part of it, so quotes, units and the library's uneven
        // quote marks count too. Where an errno's message is expected, it is the English one that
        // the C library on Linux gives, for example "Permission denied" for EACCES.
        std::string words;
    } cases[] = {
        {{}, ""},
        {{.kind = FailureKind::NotFound, .error = ENOENT, .path = "/in/a.png"}, "/in/a.png: No such file or directory"},
        {{.kind = FailureKind::PermissionDenied, .error = EACCES, .path = "/in/a.png"}, "/in/a.png: Permission denied"},
        {{.kind = FailureKind::PermissionDenied}, "Permission denied"},
        {{.kind = FailureKind::SystemError, .error = ELOOP, .path = "/in/a"},
         "/in/a: Too many levels of symbolic links"},
        {{.kind = FailureKind::NotRegularFile}, "not a regular file"},
        {{.kind = FailureKind::DiskFull, .error = ENOSPC}, "No space left on device"},
        {{.kind = FailureKind::DiskFull}, "No space left on device"},
        {{.kind = FailureKind::DiskFull, .error = ENOSPC, .path = "/out"}, "/out: No space left on device"},
        // A shell's "ulimit -f": with the limit where it is known, and for a settings file its name.
        {{.kind = FailureKind::FileSizeLimit, .error = EFBIG, .allowed = 102400},
         "the output is over the file-size limit of 102400 bytes (ulimit -f)"},
        {{.kind = FailureKind::FileSizeLimit, .error = EFBIG, .path = "/set/web.opf"},
         "/set/web.opf: over the file-size limit (ulimit -f)"},
        {{.kind = FailureKind::PathTooLong, .limit = FailureLimit::PathBytes, .allowed = 4095},
         "the path is longer than the imaging library takes (4095 bytes)"},
        {{.kind = FailureKind::NoLibraryName}, "no plain name could be made for the imaging library"},
        // The library's words stand where it gave some, whatever its exception type says.
        {{.kind = FailureKind::DamagedData, .severity = 425, .text = "improper image header `/in/b.png'"},
         "improper image header `/in/b.png'"},
        {{.kind = FailureKind::UnsupportedType, .severity = 420,
          .text = "no decode delegate for this image format `XYZ'"},
         "no decode delegate for this image format `XYZ'"},
        {{.kind = FailureKind::TooLarge, .severity = 400, .text = "width or height exceeds limit `/in/c.png'"},
         "width or height exceeds limit `/in/c.png'"},
        {{.kind = FailureKind::TooManyScans, .severity = 425},
         "too many progressive scans: the JPEG is damaged or made to tie up its reader"},
        {{.kind = FailureKind::Unreadable}, "unreadable"},
        {{.kind = FailureKind::Unreadable, .severity = 410}, "unreadable"},
        {{.kind = FailureKind::NotConverted}, "the imaging library could not convert it"},
        {{.kind = FailureKind::NotConverted, .text = "unable to open image `/out/a.png'"},
         "unable to open image `/out/a.png'"},
        // Our own limits say which one and how far it goes.
        {{.kind = FailureKind::TooLarge, .limit = FailureLimit::Width, .allowed = 16000},
         "wider than the allowed 16000 px"},
        {{.kind = FailureKind::TooLarge, .limit = FailureLimit::Height, .allowed = 65536},
         "taller than the allowed 65536 px"},
        {{.kind = FailureKind::TooLarge, .limit = FailureLimit::Area, .allowed = 1000000000},
         "larger than the allowed 1000000000 pixels"},
        {{.kind = FailureKind::TooLarge, .limit = FailureLimit::Memory}, "the image needs more memory than allowed"},
        {{.kind = FailureKind::LibraryFailed}, "the imaging library failed"},
        {{.kind = FailureKind::PictureNotTaken}, "the imaging library could not take the decoded picture"},
        {{.kind = FailureKind::RawNotDecoded}, "LibRaw could not decode it"},
        {{.kind = FailureKind::RawNotDecoded, .text = "Unsupported file format or not RAW file"},
         "Unsupported file format or not RAW file"},
        {{.kind = FailureKind::DamagedRaw, .text = "Input/output error"}, "damaged raw data"},
        {{.kind = FailureKind::DamagedData}, "its data is damaged"},
        {{.kind = FailureKind::MetadataNotRemoved, .text = "the output is not a well-formed PNG"},
         "its metadata could not be removed: the output is not a well-formed PNG"},
        {{.kind = FailureKind::OutOfMemory}, "out of memory"},
        {{.kind = FailureKind::Unexpected}, "an unexpected error in the conversion"},
        {{.kind = FailureKind::CpuTime, .limit = FailureLimit::Seconds, .allowed = 600}, "used more than 600 s of CPU time per thread"},
        {{.kind = FailureKind::WallTime, .limit = FailureLimit::Seconds, .allowed = 900}, "took longer than 900 s of wall time"},
        {{.kind = FailureKind::DecoderCrashed, .signal = 11}, "the decoder crashed (signal 11)"},
        {{.kind = FailureKind::DecoderEnded}, "the decoder ended unexpectedly"},
        {{.kind = FailureKind::DecoderBrokenReply}, "the decoder gave a broken reply"},
        {{.kind = FailureKind::WorkerMissing, .path = "kestrova-worker"},
         "the decoding worker program kestrova-worker was not found"},
        {{.kind = FailureKind::WorkerNoFolder}, "no folder could be made for the decoding worker"},
        {{.kind = FailureKind::WorkerNotStarted, .error = EAGAIN},
         "the decoding worker could not be started: Resource temporarily unavailable"},
        {{.kind = FailureKind::Stopped}, "stopped before it was finished"},
        {{.kind = FailureKind::NoStagingFile, .error = EACCES}, "no file could be made in the output's folder"},
        {{.kind = FailureKind::NotPlaced, .error = EXDEV, .path = "/out/a.png"},
         "the result could not be put in place of /out/a.png"},
        {{.kind = FailureKind::ExistingKept}, "an existing file was kept"},
        {{.kind = FailureKind::OtherOutput, .path = "/tmp/kx/small/boat.png", .other = "/tmp/kx/photos/boat.jpg"},
         "/tmp/kx/small/boat.png is also the output of /tmp/kx/photos/boat.jpg, earlier in this run"},
        {{.kind = FailureKind::LaterSource, .path = "/in/X1.png"}, "/in/X1.png is a source of this run still to be read"},
        {{.kind = FailureKind::NoSignature}, "not a settings file"},
        {{.kind = FailureKind::DamagedOptions}, "its output options block is damaged"},
        {{.kind = FailureKind::OptionsTooLong, .allowed = 65536},
         "its output options block is longer than the allowed 65536 bytes"},
        {{.kind = FailureKind::UnknownOption, .text = "!Watermark"},
         "its output options block holds !Watermark, an option of a later version that changes what is written"},
        {{.kind = FailureKind::OptionRefused, .text = "Metadata", .other = "remove-gps"},
         "its output options block sets Metadata to \"remove-gps\", which this version cannot take"},
        {{.kind = FailureKind::PlantedLink, .path = "/shared/web.opf"},
         "/shared/web.opf is a link another user made in a shared folder; it is not followed"},
        {{.kind = FailureKind::NoCurrentRecord}, "there are no current settings"},
        {{.kind = FailureKind::StoreNotWritten}, "the settings store could not be written"},
        {{.kind = FailureKind::StoreNotWritten, .error = EROFS}, "Read-only file system"},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run shows every
    // sentence that changed. The kind is printed as its number because a scoped enum has no stream
    // output of its own; several rows share a kind, so the two texts in the message tell which row
    // it was.
    for (const auto& [failure, words] : cases)
        EXPECT_EQ(FailureText(failure), words) << static_cast<int>(failure.kind);
}

}  // namespace
