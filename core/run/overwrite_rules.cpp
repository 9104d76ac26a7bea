/*
 * Decides whether a result may replace an existing file, trying the settled choices first so that
 * the observer is asked only when none of them decides.
 */
#include "core/run/overwrite_rules.h"

bool MayOverwrite(const PlannedFile& file, const std::string& existing, const RunJob& job,
                  RunObserver& observer, OverwriteAnswer& standing)
{
    if (job.options.takenName == TakenName::KeepOld)
        return false;
    if (!job.record.askBeforeOverwrite)
        return true;
    if (standing == OverwriteAnswer::NoToAll)
        return false;
    if (standing == OverwriteAnswer::YesToAll)
        return true;
    PlannedFile asked = file;
    asked.output = existing;
    // A plain Yes or No is stored too, but matches neither test above, so the next file is asked
    // about again.
    standing = observer.AskOverwrite(asked);
    return standing == OverwriteAnswer::Yes || standing == OverwriteAnswer::YesToAll;
}
