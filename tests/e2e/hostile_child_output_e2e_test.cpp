// Hostile child output in a real terminal: what a child writes can neither
// crash nor hang the shell, and the emulator's answers never become keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include "terminal_session.h"

namespace {

class HostileChildOutputInATerminal : public ::testing::Test {
protected:
    void StartShell() {
        session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
        ASSERT_TRUE(AtEmptyPrompt()) << session.ScreenText();
    }
    bool AtEmptyPrompt() {
        return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; });
    }
    // Runs a command that ends by echoing `mark`, and waits for the prompt after it.
    bool RunUntil(const std::string& command, const std::string& mark) {
        session.Type(command + "; echo " + mark + "\r");
        return session.WaitForText(mark + "\n/tmp>") && AtEmptyPrompt();
    }
    // The shell is alive and its screen is in step: a command still runs.
    void ExpectAlive(const std::string& word) {
        session.Type("echo " + word + "\r");
        ASSERT_TRUE(session.WaitForText(word + "\n/tmp>")) << session.ScreenText();
    }
    TerminalSession session;
};

TEST_F(HostileChildOutputInATerminal, ALongParameterListDoesNotCrashTheShell) {
    StartShell();
    ASSERT_TRUE(RunUntil("printf '\\033[" + std::string(40, ';') + "mX\\n\\033[" + std::string(20, ':') + "mY\\n'",
                         "after-parameters"))
        << session.ScreenText();
    ExpectAlive("alive");
}

TEST_F(HostileChildOutputInATerminal, RepeatAsTheFirstOutputDoesNotHangTheShell) {
    StartShell();
    ASSERT_TRUE(RunUntil("printf '\\033[b'", "after-repeat")) << session.ScreenText();
    ASSERT_TRUE(RunUntil("printf '\\314\\201\\033[b\\033[9b'", "after-mark")) << session.ScreenText();
    ExpectAlive("alive");
}

TEST_F(HostileChildOutputInATerminal, AResizeBelowTheChildsScrollRegionDoesNotAbort) {
    StartShell();
    session.Type("printf '\\033[5;20r\\033[20;1H'; sleep 1; printf '\\n\\n\\nend\\n'\r");
    usleep(400 * 1000);
    session.Resize(3, 80);
    ASSERT_TRUE(session.WaitForText("end")) << session.ScreenText();
    ASSERT_TRUE(AtEmptyPrompt()) << session.ScreenText();
    ExpectAlive("small");
    session.Resize(25, 80);
    ExpectAlive("after-resize");
}

TEST_F(HostileChildOutputInATerminal, AnUnknownStatusQueryIsNotAnswered) {
    StartShell();
    ASSERT_TRUE(RunUntil("printf '\\033P$qxy\\033\\\\\\033P$qm\\033\\\\'; sleep 0.3", "after-query"))
        << session.ScreenText();
    EXPECT_EQ(session.FindRow("$r"), -1) << session.ScreenText();
    ExpectAlive("alive");
}

TEST_F(HostileChildOutputInATerminal, TheEmulatorsAnswerIsNotTakenBackAsKeys) {
    StartShell();
    session.Type("echo first\r");
    ASSERT_TRUE(session.WaitForText("first\n/tmp>")) << session.ScreenText();
    session.Type("printf '\\033[6n'; echo asked\r");
    // The child's terminal echoes the answer after the mark.
    ASSERT_TRUE(session.WaitForText("asked\n")) << session.ScreenText();
    ASSERT_TRUE(AtEmptyPrompt()) << session.ScreenText();
    usleep(300 * 1000);  // keys taken back would be drawn by now
    EXPECT_EQ(session.RowText(session.Cursor().row), "/tmp>") << session.ScreenText();
}

TEST_F(HostileChildOutputInATerminal, TypeAheadAfterAnAnswerStillReachesThePrompt) {
    StartShell();
    session.Type("printf '\\033[6n'; sleep 1\r");
    usleep(400 * 1000);
    session.Type("echo ahead\r");
    ASSERT_TRUE(session.WaitUntil([&] {
        int row = session.FindRow("/tmp>echo ahead");
        return row >= 0 && session.RowText(row) == "/tmp>echo ahead" && session.RowText(row + 1) == "ahead";
    })) << session.ScreenText();
}

}  // namespace
