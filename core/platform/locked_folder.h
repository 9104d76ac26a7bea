#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/platform/file_handle.h"

// A folder of ours, made in `parent` with the name `prefix` and six random characters (mode 0700),
// held under an exclusive lock for as long as this object lives and removed with everything in it
// when it goes. The lock is what tells a later process that the folder is in use: one whose lock
// it can take belongs to a process that ended without removing it (killed, or its machine went
// down), and RemoveStale removes it.
class LockedFolder {
public:
    LockedFolder(const std::string& parent, std::string_view prefix);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    // The folder; empty when none could be made, with the system's reason in Error().
    const std::string& Path() const { return m_path; }
    int Error() const { return m_error; }

    // Removes the folders in `parent` named `prefix` and a suffix (of six characters, as these
    // folders are named, unless `anySuffix`) that are this user's own, private (mode 0700), no links
    // and whose lock can be taken (with `unmarkedMayBeLive`, one without the mark these folders get,
    // as earlier versions of the program made them unlocked, only once a day has passed without a
    // change in it); nothing at all on file systems whose locks do not reach other hosts, where a
    // process on another machine may still own them.
    static void RemoveStale(const std::string& parent, std::string_view prefix, bool anySuffix = false,
                            bool unmarkedMayBeLive = false);

private:
    std::string m_path;
    std::optional<FileHandle> m_lock;  // the folder, opened and locked
    int m_error = 0;
};
