#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

// One load's walk through the folders it is given. Everything inside a folder is met at any
// depth: a folder's contents come before the folder itself, depth first; hidden entries are
// included. Entries of one folder are taken in byte order of their names, so a walk gives the same
// order on every file system. Symbolic links to folders are followed, but never into a folder the
// walk is already inside, so a link loop ends. A folder that cannot be read adds nothing and the
// walk goes on.
//
// What the walk leaves out:
// - anything a run stages in an output folder (IsStagingName), files and folders alike: a
//   half-written result must never become an input;
// - an entry met through a linked folder when the same entry (the same name in the same folder,
//   by device and inode) was already met under another path in this load, so a picture reached
//   both through a link and its real path is listed once. Met again under the same path (a folder
//   given twice) it stays, as do hard links: they are separate entries;
// - the folders outputs are written into (WalkSkips), with what is in them: a re-run over a tree
//   that holds its own outputs must not take them for sources.
//
// Each path met keeps its root: the parent of the given folder it was found in, so that the given
// folder's own name leads its path below the root; a path given as it stands has none.
struct WalkSkips {
    std::string besideIn;      // a sub-folder of this name, wherever met; empty for none
    std::string outputFolder;  // this folder, by device and inode, wherever met; empty for none
    // Told of each folder left out, with why.
    std::function<void(const std::string& folder, std::string_view reason)> skipped{};
};

struct WalkedPath {
    std::string path;
    std::string root;  // empty for a path given as it stands
};

class FolderWalk {
public:
    FolderWalk() = default;
    explicit FolderWalk(WalkSkips skips);

    // Walks `path` when it is a folder. Any other path adds nothing, but an entry met later
    // through a linked folder that is the same as this one is left out.
    void Add(const std::string& path);
    // Everything met so far, in walk order, with what is left out taken away; the walk starts
    // over empty.
    std::vector<WalkedPath> Take();

private:
    struct FolderId {
        dev_t device;
        ino_t inode;
        bool operator==(const FolderId&) const = default;
    };
    struct Met {
        std::string path;
        std::string root;
        std::optional<FolderId> folder;  // the folder the entry is in; unknown for a given path
                                         // whose folder cannot be read
        bool throughLink;                // met through a symbolic link to a folder
    };

    static std::optional<FolderId> IdentifyFolder(const std::string& path);
    // `inside` holds the folders from the walk's start down to `path`, so that a link back up is
    // met but not entered.
    void Walk(const std::string& path, bool throughLink, std::vector<FolderId>& inside);
    bool Skipped(const std::string& folder, const std::string& name, const FolderId& id) const;
    std::vector<bool> KeptMet() const;

    WalkSkips m_skips;
    std::optional<FolderId> m_outputFolder;
    std::string m_root;  // of the folder being walked
    std::vector<Met> m_given;  // files given as they stand: never left out, but seen first
    std::vector<Met> m_met;
};
