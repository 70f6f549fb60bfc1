// The shell started on a terminal that already shows text: the rows it did
// not draw are unknown to it, so what a child or the line writes there shows
// exactly, blanks included.
#include <gtest/gtest.h>

#include "terminal_session.h"

namespace {

class OnAFullTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        std::string shell = "KOMBA=" + SourcePath("komba") + " exec " + BinaryPath("shell");
        session.Start({"/bin/sh", "-c", "for i in $(seq 30); do echo " + std::string(60, 'X') + "; done; " + shell}, {},
                      "/tmp");
        ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    }
    bool AtPrompt() {
        return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; });
    }
    TerminalSession session;
};

TEST_F(OnAFullTerminal, BlanksAChildWritesOverOldTextShow) {
    session.Type("printf '\\033[1;1Ha b c d e f\\n'; echo done\r");
    ASSERT_TRUE(session.WaitForText("done")) << session.ScreenText();
    ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    EXPECT_EQ(session.RowText(0), "a b c d e f") << session.ScreenText();
}

TEST_F(OnAFullTerminal, TheLineTypedWhereTheChildLeftTheCursorShowsAsTyped) {
    session.Type("printf '\\033[5;10r'\r");  // the scroll region sends the cursor home
    ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    session.Type("echo next");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>echo next"; }))
        << session.ScreenText();
}

}  // namespace

namespace {

TEST(TheUsersCharacters, AChildsTextShowsAsItWroteIt) {
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }));
    session.Type("printf '\\346\\227\\245 w\\303\\266rld \\342\\224\\200\\n'\r");
    ASSERT_TRUE(session.WaitForText("w\xc3\xb6rld \xe2\x94\x80")) << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("\xe6\x97\xa5"), std::string::npos) << session.ScreenText();
}

}  // namespace
