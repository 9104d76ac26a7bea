#pragma once

#include <string>

// Where a path leads once every link on the way has been followed, and whether the way is one the
// kernel would take. Its protected_symlinks rule refuses to follow a link that lies in a sticky,
// world-writable folder (/tmp, a shared drop folder) and belongs neither to whoever follows it nor
// to the folder's owner: anyone may plant such a link, pointing at any file of ours. A caller that
// follows links itself (to write beside a link's target and rename over it) applies the rule
// here, whether or not the kernel has it switched on.
struct LinkWalk {
    // The path with every link replaced by where it leads, made full against the current folder;
    // from the first part that does not exist on, the rest as given.
    std::string target;
    // The first link on the way that the rule refuses, as the walk reached it; empty when none.
    std::string refusedLink;
    // ELOOP when the links go round (or are too many), the system's error when a link cannot be
    // read, else 0; any other problem with the path shows when it is used.
    int error = 0;
};

LinkWalk WalkLinks(const std::string& path);
