/*
 * Expands folders depth first into the paths below them and drops paths that reach an already
 * claimed entry through a link. Add puts a path that is no folder into m_given and walks a folder
 * into m_met, noting for each path the identity of its containing folder. Take filters m_met
 * against both lists and then empties them. Given paths serve only as claims and are not returned,
 * so every Add has to come before the Take that should see it.
 */
#include "core/files/folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include <sys/stat.h>

#include "core/platform/path_text.h"
#include "core/platform/staging_name.h"

namespace {

struct FolderEntry {
    std::string name;
    bool isFolder;
    bool isLink;
};

// The entries of one folder, sorted by name; empty when it cannot be read.
std::vector<FolderEntry> ReadFolder(const std::string& path)
{
    std::vector<FolderEntry> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(path, error);
    // The error_code forms keep an unreadable folder from throwing; a failure midway ends the loop
    // with the entries read so far.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        // Follows links; an entry whose type cannot be read is treated as an empty folder.
        const bool isFolder = it->is_directory(typeError) || typeError;
        std::error_code linkError;
        const bool isLink = it->is_symlink(linkError);
        entries.push_back({it->path().filename().native(), isFolder, isLink});
    }
    // Directory order is up to the file system. Sorting by bytes makes the walk repeatable, and
    // with it the choice of which linked path is met first.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

bool IsLink(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// An entry of a folder: the folder's device and inode and the entry's name.
struct EntryKey {
    dev_t device;
    ino_t inode;
    // A view into a recorded path, so the paths must stay unmoved while a key is in use.
    std::string_view name;
    bool operator==(const EntryKey&) const = default;
};

struct EntryKeyHash {
    std::size_t operator()(const EntryKey& key) const
    {
        const std::size_t name = std::hash<std::string_view>()(key.name);
        return name ^ (std::hash<ino_t>()(key.inode) * 31 + std::hash<dev_t>()(key.device));
    }
};

std::string_view NameIn(const std::string& path)
{
    const auto separator = path_text::LastSeparator(path);
    return separator == std::string::npos ? std::string_view(path) : std::string_view(path).substr(separator + 1);
}

}  // namespace

// stat follows links, so a folder and a link to it get the same identity. A missing path, a failed
// stat and a non-folder all give nothing.
std::optional<FolderWalk::FolderId> FolderWalk::IdentifyFolder(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderId{status.st_dev, status.st_ino};
}

FolderWalk::FolderWalk(WalkSkips skips) : m_skips(std::move(skips))
{
    // Looked up once, so the output folder must exist by now to be recognised during the walk.
    if (!m_skips.outputFolder.empty())
        m_outputFolder = IdentifyFolder(m_skips.outputFolder);
}

void FolderWalk::Add(const std::string& path)
{
    if (IsStagingName(path_text::FileName(path)))
        return;
    if (const std::optional<FolderId> id = IdentifyFolder(path)) {
        std::vector<FolderId> inside{*id};
        // Walk stamps this root on every path it records: for a given "/photos/trip" it is
        // "/photos".
        m_root = path_text::Folder(path);
        Walk(path, IsLink(path), inside);
        return;
    }
    // A path that cannot be examined lands here too, so that it is not lost at this point. If its
    // parent has no identity, KeptMet ignores it as a claim.
    m_given.push_back({path, {}, IdentifyFolder(path_text::Folder(path)), false});
}

bool FolderWalk::Skipped(const std::string& folder, const std::string& name, const FolderId& id) const
{
    // The output folder is matched by identity, so another spelling or a link does not hide it;
    // besideIn is matched by name at any depth.
    const bool output = m_outputFolder && *m_outputFolder == id;
    if (!output && (m_skips.besideIn.empty() || name != m_skips.besideIn))
        return false;
    if (m_skips.skipped)
        m_skips.skipped(folder, output ? "the output folder of this run" : "a folder this run writes outputs into");
    return true;
}

void FolderWalk::Walk(const std::string& path, bool throughLink, std::vector<FolderId>& inside)
{
    // Copied, not referenced, because the push_back below may reallocate the vector.
    const FolderId folder = inside.back();
    for (const FolderEntry& entry : ReadFolder(path)) {
        if (IsStagingName(entry.name))
            continue;
        std::string full = path_text::Join(path, entry.name);
        if (entry.isFolder) {
            const std::optional<FolderId> id = IdentifyFolder(full);
            if (id && Skipped(full, entry.name, *id))
                continue;
            // Only the folders on the current branch are checked. That stops a link leading back
            // to a parent from recursing forever, while a folder reached by two separate branches
            // is walked twice and left to KeptMet.
            if (id && std::find(inside.begin(), inside.end(), *id) == inside.end()) {
                inside.push_back(*id);
                Walk(full, throughLink || entry.isLink, inside);
                inside.pop_back();
            }
        }
        m_met.push_back({std::move(full), m_root, folder, throughLink});
    }
}

// Entries met without a link are the real places of their files and claim them first, whatever
// the order of the walk; of the paths through links to one entry, the first met keeps it.
std::vector<bool> FolderWalk::KeptMet() const
{
    std::vector<bool> kept(m_met.size(), true);
    // Most loads meet no linked folder and need no table of entries.
    if (std::none_of(m_met.begin(), m_met.end(), [](const Met& met) { return met.throughLink; }))
        return kept;
    std::unordered_map<EntryKey, std::string_view, EntryKeyHash> firstPath;
    const auto keyOf = [](const Met& met) {
        return EntryKey{met.folder->device, met.folder->inode, NameIn(met.path)};
    };
    // All unlinked claims go in before any linked path is tested, as a link may sort ahead of the
    // folder it points to.
    for (const std::vector<Met>* list : {&m_given, &m_met})
        for (const Met& met : *list)
            if (met.folder && !met.throughLink)
                firstPath.try_emplace(keyOf(met), met.path);
    for (std::size_t i = 0; i < m_met.size(); ++i) {
        const Met& met = m_met[i];
        if (!met.folder || !met.throughLink)
            continue;
        const auto [first, inserted] = firstPath.try_emplace(keyOf(met), met.path);
        // If "/p/link" points to "/p/real", both a.jpg paths share one key; "/p/real/a.jpg" holds
        // it, so the linked one is dropped. Comparing paths keeps repeats of the same path, as
        // when a folder is given twice.
        kept[i] = inserted || first->second == met.path;
    }
    return kept;
}

std::vector<WalkedPath> FolderWalk::Take()
{
    // Must run before the moves below, since its table holds views into these paths.
    const std::vector<bool> kept = KeptMet();
    std::vector<WalkedPath> paths;
    paths.reserve(m_met.size());
    for (std::size_t i = 0; i < m_met.size(); ++i)
        if (kept[i])
            paths.push_back({std::move(m_met[i].path), std::move(m_met[i].root)});
    m_given.clear();
    m_met.clear();
    return paths;
}
