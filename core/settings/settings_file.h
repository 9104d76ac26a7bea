#pragma once

#include <string>

#include "core/record/project_config.h"

// ".opf" settings files: exactly the 5036 bytes of one record, nothing before or after.

// Writes `record` to `path`, with 0 in the four bytes that once held the file list. Refuses a
// record without the signature, and a path where something other than a regular file is (a
// device, pipe, socket or folder). A link to a regular file stays a link: its target receives the
// bytes. The file is replaced only once every byte is on disk: a failed write leaves any earlier
// file of that name as it was and no partial file behind.
bool WriteSettingsFile(const ProjectConfig& record, const std::string& path);

// Reads at most 5036 bytes of the regular file `path` (anything else is refused) over a default
// record. When that carries the signature, the
// bytes read are copied over the start of `record` (which keeps its own four file-list bytes and
// everything beyond the bytes read) and the result is true. Refuses when `record` itself has no
// signature; `record` is unchanged whenever the result is false.
bool ReadSettingsFile(ProjectConfig& record, const std::string& path);
