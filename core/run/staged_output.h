#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/platform/locked_folder.h"

class LiteralImagePath;

// Where the library writes one conversion before it is put in place: a private folder of ours
// (mode 0700, named with the staging prefix) inside the output's own folder, locked for as long
// as this object lives. The library never sees the user's output name, so a failed or half-written
// conversion leaves the existing output untouched; everything in the folder was written by this
// conversion, so nothing another run (or a killed one) left can be taken for a result. The folder
// and whatever is left in it go when the object goes. A decoder that may write only beneath a
// folder of its own (see ImageDecoder::StagingFor) gives that folder as `root`, a locked folder
// like ours that the decoder keeps for many files: the conversion then writes there under a name
// no other conversion in the process uses, what it left there goes when the object goes, and the
// root lives at least as long.
class StagedOutput {
public:
    // One result file and the name it takes in the output's folder.
    struct Result {
        std::string staged;
        std::string target;
    };

    explicit StagedOutput(const std::string& outputPath, std::shared_ptr<const LockedFolder> root = nullptr);
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // The name to give the library; empty when no staging folder could be made.
    const std::string& LibraryName() const { return m_libraryName; }
    // The staging folder itself (the root where one was given); empty when none could be made.
    const std::string& Folder() const;
    // Why no staging folder could be made (the system's error); 0 when one was.
    int Error() const { return m_error; }

    // What the library wrote: the one output, or for a multi-image source written to a
    // single-image format the numbered files name-0.ext, name-1.ext, ... next to where the output
    // would be. Empty when it wrote nothing usable (no file, or a zero-byte one).
    std::vector<Result> Results() const;

    // Removes the staging folders of runs that ended without removing them from `folder`: only
    // those whose lock can be taken (a live run holds its own), and on file systems whose locks do
    // not reach other hosts only those this host made since it started; the others there are
    // returned, as a run on another machine may still own them.
    static std::vector<LockedFolder::Left> RemoveStale(const std::string& folder);

private:
    std::string m_outputPath;
    std::string m_extension;  // with its dot, or empty
    std::shared_ptr<const LockedFolder> m_root;
    std::unique_ptr<LockedFolder> m_folder;  // ours, where no root was given
    std::string m_stem;                      // of the result's name in the folder
    int m_error = 0;
    std::string m_libraryName;
    std::unique_ptr<LiteralImagePath> m_folderLink;
};
