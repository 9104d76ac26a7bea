/*
 * Leaves out the beside-source sub-folder when one is set, and otherwise the changed output
 * folder, but only if its path is absolute.
 */
#include "core/files/walk_skips.h"

#include "core/platform/path_text.h"
#include "core/record/output_texts.h"

WalkSkips OutputSkips(const ProjectConfig& record, const OutputOptions& options)
{
    WalkSkips skips;
    skips.besideIn = options.besideIn;
    const std::string folder = OutputFolderOf(record, options);
    if (options.besideIn.empty() && record.changeFolder && !folder.empty() && folder.front() == kPathSeparator)
        skips.outputFolder = folder;
    return skips;
}
