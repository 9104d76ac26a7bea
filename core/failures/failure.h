#pragma once

#include <cstdint>
#include <string>

// What went wrong, as data: the kind, and what is known of it. A file of a run that was not
// converted and a settings file that could not be read or written carry one of these; only
// FailureText (failures/failure_text.h) turns it into words, so that what the user reads for a
// case is said in one place and the code that decides never matches a sentence.
enum class FailureKind : std::uint8_t {
    None,
    // The file at a name, from the system (`error`, `path` where the words name it).
    NotFound,
    NotRegularFile,
    PermissionDenied,
    DiskFull,
    FileSizeLimit,    // over the file-size limit (EFBIG; `allowed` bytes where known)
    SystemError,      // any other errno
    PathTooLong,      // over `limit` PathBytes, the imaging library's path length
    NoLibraryName,    // no name of ours could be made for the library to read the source through
    // The picture, from the imaging library (`severity`, its ExceptionType, and `text`, its words
    // in the user's names; both left out when it said nothing of use).
    Unreadable,       // its header could not be read
    UnsupportedType,  // no coder for it
    DamagedData,      // its data is corrupt or ends early
    TooManyScans,     // a progressive JPEG of more scans than the library reads
    TooLarge,         // over `limit` (Width, Height, Area: `allowed`; Memory: the worker's cap;
                      // RunMemory, TempDisk, Frames, Pages: `needed` against `allowed`)
    ResultTooLarge,   // the resize would make it `needed` over `limit` (Width, Height, Area: `allowed`)
    SizeDisagrees,    // the decoded picture is not the size its header gave (damaged or forged)
    NotConverted,     // the conversion failed otherwise
    LibraryFailed,    // a fatal error of the library ended the worker
    PictureNotTaken,  // the library could not take a picture LibRaw decoded
    RawNotDecoded,    // LibRaw could not decode it (`text`: LibRaw's words)
    DamagedRaw,       // LibRaw found the raw data corrupt or cut short
    MetadataNotRemoved,  // `text`: why the output's metadata could not be taken out
    NothingLeftByCut,    // the crop's margins take the whole picture
    OverTargetSize,      // `needed` bytes even at the lowest quality, over the `allowed` the options set
    OutOfMemory,      // the program itself ran out of memory
    Unexpected,       // an exception nobody expected
    // The decoder that worked on it.
    CpuTime,          // over `allowed` CPU seconds for each library thread it was given
    WallTime,         // over `allowed` seconds of waiting
    DecoderCrashed,   // killed by `signal`
    DecoderEnded,     // ended without a reply
    DecoderBrokenReply,
    WorkerMissing,    // the worker program is not installed
    WorkerNoFolder,   // no private folder could be made for a worker
    WorkerNotStarted, // the system refused to start it (`error`)
    // The run.
    Stopped,          // the user stopped the run while the file was converting
    NoStagingFile,    // no file could be made in the output's folder (`error`)
    NotPlaced,        // the result could not be put in place of `path` (`error` where known)
    ExistingKept,     // the overwrite answer kept an existing output
    OtherOutput,      // `path` is also the output of `other`, earlier in the run
    LaterSource,      // `path` is a source the run has still to read
    ShareOutput,      // `path` is what another share of the run left for its file `other`
    FolderIsFile,     // the folder `path` an output goes into is a file (or anything but a folder)
    FolderIsLink,     // the folder `path` an output goes into is a symbolic link, not followed
    FolderNotMade,    // the folder `path` an output goes into could not be made (`error`)
    OutsideRoot,      // a listed `path` does not lie below the root `other` its folders are kept below
    // Settings files.
    NoSignature,      // the bytes are not a settings record (or the record to write is none)
    DamagedOptions,   // the output options block after the record is damaged
    OptionsTooLong,   // that block is over `allowed` bytes
    UnknownOption,    // it holds `text`, a later version's option that changes what is written
    OptionRefused,    // it sets the option `text` to `other`, a value this version cannot take
    PlantedLink,      // `path` is a link the kernel's rule for shared sticky folders would not follow
    NoCurrentRecord,  // the store has no current record to read into or write from
    StoreNotWritten,  // the settings store could not write its file (`error` where known)
};

// The limit a TooLarge or a path, time or size failure went over.
// RunMemory and TempDisk are the run's budget (see RunBudget), TempDisk's folder in `path`.
enum class FailureLimit : std::uint8_t {
    None, Width, Height, Area, Memory, PathBytes, Seconds, RunMemory, TempDisk, Frames, Pages
};

// Made with designated initialisers, naming only what is known: {.kind = FailureKind::Stopped}.
// (The strings' empty braces keep GCC from warning of the members such a list leaves out.)
struct Failure {
    FailureKind kind = FailureKind::None;
    int error = 0;     // errno, where the system said why
    int severity = 0;  // the imaging library's ExceptionType, where it reported one
    std::string text{};  // the library's (or LibRaw's, Exiv2's) own words, in the user's names
    FailureLimit limit = FailureLimit::None;
    std::uint64_t allowed = 0;  // the limit's value: pixels, bytes, seconds, frames or pages
    std::uint64_t needed = 0;   // what the file would have taken of it, where known
    int signal = 0;             // the signal that ended a decoder
    std::string path{};         // the file the failure is about, where the words name it
    std::string other{};        // the other file of a clash

    explicit operator bool() const { return kind != FailureKind::None; }
    bool operator==(const Failure&) const = default;
};
