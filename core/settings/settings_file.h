#pragma once

#include <string>

#include "core/failures/failure.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"

// ".opf" settings files: the 5036 bytes of one record, followed by the output options' block
// (settings/options_block.h) only when some option differs from its default. `why`, where given,
// receives why a read or write failed (nothing there, not a regular file, no signature, a planted
// link, a damaged block, what the system said), and is cleared on success.

// Writes `record` and `options` to `path`, with 0 in the four bytes that once held the file list. Refuses a
// record without the signature, and a path where something other than a regular file is (a
// device, pipe, socket or folder). A link to a regular file stays a link: its target receives the
// bytes, unless the kernel's rule for shared sticky folders would refuse to follow a link on the
// way (PlantedLink, naming it). The file is replaced only once every byte is on disk: a failed
// write leaves any earlier file of that name as it was and no partial file behind.
bool WriteSettingsFile(const ProjectConfig& record, const OutputOptions& options, const std::string& path,
                       Failure* why = nullptr);

// Reads at most 5036 bytes of the regular file `path` (anything else is refused) over a default
// record. When that carries the signature and what follows the record is no block or a block this
// version can take whole, the bytes read are copied over the start of `record` (which keeps its
// own four file-list bytes and everything beyond the bytes read), `options` become those of the
// block (the defaults without one) and the result is true. A block that is there (its signature)
// but damaged, too long or asking for what this version cannot do refuses the whole file. Refuses
// when `record` itself has no signature; `record` and `options` are unchanged whenever the result
// is false.
bool ReadSettingsFile(ProjectConfig& record, OutputOptions& options, const std::string& path,
                      Failure* why = nullptr);
