/*
 * Sorts an errno into a broader failure kind and keeps the exact number and the path beside it, so
 * the wording can still tell apart errors that share a kind.
 */
#include "core/failures/system_failure.h"

#include <cerrno>

namespace {

FailureKind KindOfError(int error)
{
    switch (error) {
    case ENOENT:
        return FailureKind::NotFound;
    case EACCES:
    case EPERM:
        return FailureKind::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
        return FailureKind::DiskFull;
    case EFBIG:
        return FailureKind::FileSizeLimit;
    // An error of 0 ends here too.
    default:
        return FailureKind::SystemError;
    }
}

}  // namespace

Failure SystemFailure(int error, const std::string& path)
{
    return {.kind = KindOfError(error), .error = error, .path = path};
}
