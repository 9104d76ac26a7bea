/*
 * Classifies a left-out path by one stat, which follows links: a dangling link counts as missing,
 * a linked folder as a folder.
 */
#include "core/files/left_out.h"

#include <sys/stat.h>

void ReportLeftOut(const LeftOutReport& report, const std::string& path, std::string_view reason, bool given)
{
    if (!report)
        return;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        report(path, "no such file", given);
    else if (!S_ISDIR(status.st_mode))
        report(path, reason, given);
}
