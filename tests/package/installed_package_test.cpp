// The programs as the Debian package installs them, started from the
// unpacked package rather than from the build tree.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "../e2e/terminal_session.h"

namespace {

// Runs the programs found under PACKAGE_ROOT in a terminal session and reads the screen they draw.
// Each session waits for a message or a prompt before it goes on, since the program runs beside
// the test, and each checks for exit code 0. The manual page needs no session: a shell pipeline
// compares it.
std::string Installed(const std::string& path) { return std::string(PACKAGE_ROOT) + path; }

TEST(InstalledPackage, WithoutKombaOnlyTheKombaMessageAndExitCodeZero) {
    TerminalSession session;
    session.Start({Installed("/usr/bin/shell")}, {"KOMBA="}, "/tmp");
    ASSERT_TRUE(session.WaitForText("SHELL: invalid KOMBA environment variable")) << session.ScreenText();
    // Waiting for the end first means that the checks below see the final screen, with anything
    // printed after the message.
    EXPECT_EQ(session.WaitForExit(), 0);
    // Nothing before it and nothing after it: no banner, no mouse line.
    EXPECT_EQ(session.ScreenText().find("SHELL: invalid KOMBA environment variable"), 0u) << session.ScreenText();
    EXPECT_EQ(session.RowText(1), "") << session.ScreenText();
}

TEST(InstalledPackage, WithTheInstalledHomeItRunsCommandsAndMacrosAndEnds) {
    TerminalSession session;
    session.Start({Installed("/usr/bin/shell")}, {"KOMBA=" + Installed("/usr/share/shell/komba")}, "/tmp");
    ASSERT_TRUE(session.WaitForText("SHELL V1.62")) << session.ScreenText();
    // The prompt in the cursor's own row shows that the shell is ready for keys.
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    session.Type("echo installed copy runs\r");
    ASSERT_TRUE(session.WaitForRow(4, "installed copy runs")) << session.ScreenText();
    // Alt+U runs the bundled SH_u.BAT: up one directory.
    session.Type("cd /usr/share\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/usr/share>"; }))
        << session.ScreenText();
    // A terminal sends Alt+U as Escape followed by the letter.
    session.Type("\x1bu");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/usr>"; }))
        << session.ScreenText();
    session.Type("bye\r");
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_NE(session.FindRow("SHELL: Terminating"), -1) << session.ScreenText();
}

TEST(InstalledPackage, ShellComspecRunsTheInterpreterThatComspecNames) {
    TerminalSession session;
    session.Start({Installed("/usr/bin/shell-comspec")},
                  {"KOMBA=", "COMSPEC=" + Installed("/usr/share/shell/komba/COMMAND.COM")}, "/tmp");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    session.Type("echo through comspec\r");
    ASSERT_TRUE(session.WaitForRow(4, "through comspec")) << session.ScreenText();
    session.Type("bye\r");
    EXPECT_EQ(session.WaitForExit(), 0);
}

TEST(InstalledPackage, TheManualPageIsTheSourcesPage) {
    // The pipeline's status is that of cmp, which is 0 only when the unpacked page and the source
    // page are the same byte for byte.
    std::string command = "gzip -dc '" + Installed("/usr/share/man/man1/shell.1.gz") + "' | cmp -s - '" +
                          SourcePath("shell.1") + "'";
    EXPECT_EQ(system(command.c_str()), 0);
}

}  // namespace
