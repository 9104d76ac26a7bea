/*
 * Checks that SystemFailure sorts an errno value into a failure kind and hands the errno and the
 * path on unchanged, by comparing whole Failure values.
 */
#include "core/failures/system_failure.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace {

TEST(SystemFailure, TheErrorDecidesTheKindAndTravelsWithThePath)
{
    const struct {
        int error;
        FailureKind kind;
    } cases[] = {
        {ENOENT, FailureKind::NotFound},         {EACCES, FailureKind::PermissionDenied},
        {EPERM, FailureKind::PermissionDenied},  {ENOSPC, FailureKind::DiskFull},
        {EDQUOT, FailureKind::DiskFull},         {EIO, FailureKind::SystemError},
        {EFBIG, FailureKind::FileSizeLimit},     {ENOTDIR, FailureKind::SystemError},
    };
    for (const auto& [error, kind] : cases)
        EXPECT_EQ(SystemFailure(error, "/in/a.png"), (Failure{.kind = kind, .error = error, .path = "/in/a.png"}))
            << error;
    // The path may be left out; the failure then carries an empty one.
    EXPECT_EQ(SystemFailure(ENOENT).path, "");
}

}  // namespace
