#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/file_handle.h"

// A folder of ours, made in `parent` with the name `prefix` and six random characters (mode 0700),
// held under an exclusive lock for as long as this object lives and removed with everything in it
// when it goes. The lock is what tells a later process that the folder is in use: one whose lock
// it can take belongs to a process that ended without removing it (killed, or its machine went
// down), and RemoveStale removes it. The folder holds the identity of the host that made it
// (host_identity.h), for file systems whose locks do not reach other hosts.
class LockedFolder {
public:
    LockedFolder(const std::string& parent, std::string_view prefix);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    // The folder; empty when none could be made, with the system's reason in Error().
    const std::string& Path() const { return m_path; }
    int Error() const { return m_error; }

    // A folder that may be stale but was left in place: its maker, or empty when unknown.
    struct Left {
        std::string path;
        std::string maker;
    };

    // Removes the folders in `parent` named `prefix` and a suffix (of six characters, as these
    // folders are named, unless `anySuffix`) that are this user's own, private (mode 0700), no links
    // and whose lock can be taken (with `unmarkedMayBeLive`, one without the mark these folders get,
    // as earlier versions of the program made them unlocked, only once a day has passed without a
    // change in it). On file systems whose locks do not reach other hosts, a free lock only proves
    // that no process of this host holds it: there only the folders this host made in this boot are
    // removed, and the others are returned, as a process on another machine may still own them.
    static std::vector<Left> RemoveStale(const std::string& parent, std::string_view prefix, bool anySuffix = false,
                                         bool unmarkedMayBeLive = false);

private:
    std::string m_path;
    std::optional<FileHandle> m_lock;  // the folder, opened and locked
    int m_error = 0;
};
