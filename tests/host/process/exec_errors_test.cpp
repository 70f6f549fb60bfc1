// Why a program did not start, as a DOS error code.
#include <gtest/gtest.h>

#include <errno.h>

#include "platform/host/process/child.h"

using namespace host::process;

namespace {

TEST(ExecErrors, MapToDosCodes) {
    // ENOENT alone does not tell a missing file from a missing directory, so the path decides:
    // /tmp exists, which gives 2 (file not found), while /no/such/dir does not, which gives 3
    // (path not found).
    EXPECT_EQ(host::process::DosCodeForExecError(ENOENT, "/tmp/no-such-program"), 2);
    EXPECT_EQ(host::process::DosCodeForExecError(ENOENT, "/no/such/dir/COMMAND.COM"), 3);
    EXPECT_EQ(host::process::DosCodeForExecError(ENOTDIR, "/etc/passwd/x"), 3);
    EXPECT_EQ(host::process::DosCodeForExecError(EACCES, "/tmp"), 5);
    EXPECT_EQ(host::process::DosCodeForExecError(ENOEXEC, "/tmp/x"), 11);
    EXPECT_EQ(host::process::DosCodeForExecError(ENOMEM, "/tmp/x"), 8);
    EXPECT_EQ(host::process::DosCodeForExecError(EAGAIN, "/tmp/x"), 8);
    // 31 is DOS's general failure.
    EXPECT_EQ(host::process::DosCodeForExecError(ELOOP, "/tmp/x"), 31);
}

}  // namespace
