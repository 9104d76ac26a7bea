#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/types.h>

#include "core/platform/file_handle.h"
#include "core/run/job_share.h"

// What the shares of one run put in place, as each share records it beside its outputs: in every
// folder a share writes into, a hidden manifest named .kestrova-share-K-of-N.manifest. Names that
// are only decided at commit (keep-both names, the numbered frames of a multi-image source) are
// known from these alone, so a re-run of a share and the completion check read them instead of
// guessing; a folder per manifest keeps each manifest beside what it names whatever the placement
// (one output folder, a kept tree, next to each source).
//
// A manifest is a run of NUL-ended fields: "kestrova-share-manifest", "1", the plan's id, then one
// record a file: its list position (from 1), the names it left in that folder, and an empty field.
// It appears whole (its header is written under another name first and renamed into place) and
// grows by one write a record, so a reader takes every complete record and leaves a torn last one
// that a killed share began. A manifest of another plan (another list, other settings) is
// nothing of this run's and is replaced when the share first writes into its folder.
class ShareRecords {
public:
    // The records of the plan `planId`. With `shares`, share shares->index + 1's own manifests are
    // read and written, and those of the other shares of shares->count are read where WriterOf
    // needs them, again each time for what they added; without, every manifest found in a folder
    // is read, once.
    ShareRecords(std::string planId, std::optional<JobShare> shares);
    ~ShareRecords();
    ShareRecords(const ShareRecords&) = delete;
    ShareRecords& operator=(const ShareRecords&) = delete;

    // The names recorded last for the file at list position `index` (from 0) in `folder`, as paths
    // in that folder: by this share with `shares` (whose files are its own), else by any share.
    // Empty when none are.
    std::vector<std::string> NamesOf(int index, const std::string& folder);

    // The list position of the file a share recorded `name` for last, read afresh from what the
    // shares have written so far; none when no share recorded it.
    std::optional<int> WriterOf(const std::string& name);

    // `names` are what the file at list position `index` left: recorded in this share's manifest
    // of each name's folder. Only with `shares`.
    void Record(int index, const std::vector<std::string>& names);

    // The folders where this share's manifest could not be written (a full disk, a folder that
    // refused the file), each once: a run of the share again converts what it left there again.
    const std::vector<std::string>& Unwritten() const { return m_unwritten; }

    // The manifest's file name of `share`.
    static std::string ManifestName(JobShare share);

private:
    struct Manifest {
        std::string path;
        ino_t inode = 0;
        off_t read = 0;      // bytes taken, up to the end of the last complete record
        bool ours = false;   // its header names this plan
        bool known = false;  // its header was read
    };
    struct Folder {
        std::vector<Manifest> manifests;
        std::unordered_map<int, std::vector<std::string>> names;  // list position -> names
        std::unordered_map<std::string, int> writers;              // file name -> list position
        std::optional<FileHandle> own;                             // this share's, open to append
        bool listed = false;  // every manifest there is in `manifests` (with shares, this one's first)
    };

    Folder& Read(const std::string& folder, bool everyShare);
    void ReadManifest(Folder& folder, Manifest& manifest);
    std::size_t TakeRecords(Folder& folder, const std::string& bytes, std::size_t from);
    bool OpenOwn(const std::string& folderPath, Folder& folder);

    std::string m_planId;
    std::optional<JobShare> m_shares;
    std::unordered_map<std::string, Folder> m_folders;
    std::vector<std::string> m_unwritten;
};
