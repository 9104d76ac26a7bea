#pragma once

#include <memory>
#include <string>
#include <vector>

class LiteralImagePath;

// Where the library writes one conversion before it is put in place. The library never sees the
// user's output name: it writes to a plain name of ours in the output's own folder (reached through
// a plain link when the folder's name is not plain), so a failed or half-written conversion leaves
// the existing output untouched, and the final rename is atomic. Whatever of ours is left when the
// object goes away is removed.
class StagedOutput {
public:
    explicit StagedOutput(const std::string& outputPath);
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // The name to give the library; empty when no staging file could be made.
    const std::string& LibraryName() const { return m_libraryName; }

    // Renames what the library wrote over the output: one file, or for multi-image sources the
    // numbered files name-0.ext, name-1.ext, ... next to where the output would be. Returns the
    // paths put in place; empty when nothing could be placed.
    std::vector<std::string> Commit();

private:
    std::vector<std::string> WrittenFrames() const;
    std::string FramePath(const std::string& base, std::size_t frame) const;

    std::string m_outputPath;
    std::string m_stagingBase;   // staging path without extension, in the output's folder
    std::string m_extension;     // with its dot, or empty
    std::string m_libraryName;
    std::vector<std::string> m_stagedFrames;
    std::unique_ptr<LiteralImagePath> m_folderLink;
};
