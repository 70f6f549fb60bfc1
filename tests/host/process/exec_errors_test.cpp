// Why a program did not start, as a DOS error code.
#include <gtest/gtest.h>

#include <errno.h>

#include "platform/host/process/child.h"

namespace {

TEST(ExecErrors, MapToDosCodes) {
    EXPECT_EQ(host::DosCodeForExecError(ENOENT, "/tmp/no-such-program"), 2);
    EXPECT_EQ(host::DosCodeForExecError(ENOENT, "/no/such/dir/COMMAND.COM"), 3);
    EXPECT_EQ(host::DosCodeForExecError(ENOTDIR, "/etc/passwd/x"), 3);
    EXPECT_EQ(host::DosCodeForExecError(EACCES, "/tmp"), 5);
    EXPECT_EQ(host::DosCodeForExecError(ENOEXEC, "/tmp/x"), 11);
    EXPECT_EQ(host::DosCodeForExecError(ENOMEM, "/tmp/x"), 8);
    EXPECT_EQ(host::DosCodeForExecError(EAGAIN, "/tmp/x"), 8);
    EXPECT_EQ(host::DosCodeForExecError(ELOOP, "/tmp/x"), 31);
}

}  // namespace
