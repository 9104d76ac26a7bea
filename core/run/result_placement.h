#pragma once

#include <string>

#include <sys/types.h>

// Putting a staged result in the output's folder. Both return 0 or the errno of the step that
// failed; the staged file stays where it was on failure.

// Places `staged` at `target` only while no file has that name: EEXIST when one appeared. Falls
// back to a link and an unlink where the file system has no replace-free rename. The new file
// first gets the read and write bits of `sourcePermissions` less the umask, as cp makes a copy, so
// that it is never more open than its source (execute bits never: a picture is no program).
int PlaceWithoutReplacing(const std::string& staged, const std::string& target, mode_t sourcePermissions);

// Replaces the existing regular file `target` with `staged`, which first takes what the user set
// on the target: its permission bits, its extended attributes (ACLs included) and, where the
// system lets us, its owner and group. A target the user cannot write is not replaced (EACCES),
// as writing into it would have failed.
int ReplaceExisting(const std::string& staged, const std::string& target);
