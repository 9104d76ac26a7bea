#pragma once

#include <string>
#include <vector>

#include "core/failures/failure.h"

// The folders an output goes into below a folder that was there before the run (the output
// folder, or the source's folder for a sub-folder beside it), made at the file's turn. They are
// walked one at a time from an open descriptor of that folder and never through a symbolic link:
// a link planted in the tree, or a sub-folder a link stands for, would otherwise send the output
// out of the folder the user chose.

// Makes what is missing of `folder`, which lies below `below`, with the umask's permissions. A
// file, a link or anything but a folder where a folder is needed fails (FolderIsFile, FolderIsLink),
// as does a name that cannot be made (FolderNotMade); none when every folder is in place.
Failure MakeOutputFolders(const std::string& below, const std::string& folder);

// What MakeOutputFolders would do, with nothing made: the folders it would make, top first, go
// into `missing`; the failure it would meet on the folders in place is returned.
Failure OutputFoldersToMake(const std::string& below, const std::string& folder, std::vector<std::string>& missing);
