// Ctrl+Z while a command runs: with no job control it stops nothing and
// leaves nothing behind for a later command; a program that reads keys
// itself still gets it, and a command that stops all the same goes on.
#include <gtest/gtest.h>

#include "terminal_session.h"

namespace {

class WhileACommandRuns : public ::testing::Test {
protected:
    void SetUp() override {
        session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
        ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    }
    bool AtPrompt() {
        return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; });
    }
    // The next command runs as typed, and nothing shows the key.
    void ExpectTheNextCommandClean() {
        ASSERT_TRUE(AtPrompt()) << session.ScreenText();
        session.Type("echo next\r");
        ASSERT_TRUE(session.WaitForText("/tmp>echo next\nnext\n/tmp>")) << session.ScreenText();
        EXPECT_EQ(session.ScreenText().find("^Z"), std::string::npos) << session.ScreenText();
        EXPECT_EQ(session.ScreenText().find("\xe2\x86\x92"), std::string::npos) << session.ScreenText();  // CP437's 26
    }
    TerminalSession session;
};

TEST_F(WhileACommandRuns, CtrlZDoesNothingAndNeverReachesTheNextCommand) {
    session.Type("sleep 1; echo slept\r");
    ASSERT_TRUE(session.WaitForText("/tmp>sleep 1; echo slept\n")) << session.ScreenText();
    session.Type("\x1a");
    ASSERT_TRUE(session.WaitForText("\nslept\n")) << session.ScreenText();
    ExpectTheNextCommandClean();
}

TEST_F(WhileACommandRuns, CtrlZAmongTheKeysACommandReadsIsLeftOut) {
    session.Type("read x; echo \"got[$x]\"\r");
    ASSERT_TRUE(session.WaitForText("/tmp>read x; echo \"got[$x]\"\n")) << session.ScreenText();
    session.Type("a\x1a" "b\r");
    ASSERT_TRUE(session.WaitForText("\ngot[ab]\n")) << session.ScreenText();
    ExpectTheNextCommandClean();
}

TEST_F(WhileACommandRuns, AProgramThatReadsKeysItselfGetsCtrlZ) {
    session.Type("python3 -c \"import os, tty; tty.setraw(0); os.write(1, b'ready\\r\\n'); "
                 "os.write(1, repr(os.read(0, 1)).encode() + b'\\r\\n')\"\r");
    ASSERT_TRUE(session.WaitForText("\nready\n")) << session.ScreenText();
    session.Type("\x1a");
    ASSERT_TRUE(session.WaitForText("\nb'\\x1a'\n")) << session.ScreenText();
    ExpectTheNextCommandClean();
}

// A program that stops itself (an editor's Ctrl+Z) and one stopped by
// SIGSTOP are taken up again: the shell never waits for a stopped command.
TEST_F(WhileACommandRuns, ACommandThatStopsGoesOn) {
    for (const char* stop : {"sh -c 'kill -TSTP $$; echo after'", "kill -STOP $$; echo after"}) {
        ASSERT_TRUE(AtPrompt()) << session.ScreenText();
        session.Type(std::string(stop) + "\r");
        ASSERT_TRUE(session.WaitForText(std::string("/tmp>") + stop + "\nafter\n/tmp>")) << session.ScreenText();
    }
    ExpectTheNextCommandClean();
}

}  // namespace
