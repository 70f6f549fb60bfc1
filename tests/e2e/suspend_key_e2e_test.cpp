// A command that stops: with no job control nothing would take it up again.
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
