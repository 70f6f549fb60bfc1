// The shell and the size of the terminal, and its end by a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include "terminal_session.h"

namespace {

void StartShell(TerminalSession& session) {
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
}

bool AtPrompt(TerminalSession& session) {
    return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; });
}

TEST(TerminalSize, AResizeRedrawsAndReachesTheChildsTerminal) {
    TerminalSession session(25, 80);
    StartShell(session);
    ASSERT_TRUE(AtPrompt(session));
    // Keys typed in the same instant as a resize may start the child before
    // the shell has seen the new size: wait for its redraw first.
    session.ResetByteCount();
    session.Resize(30, 100);
    ASSERT_TRUE(session.WaitUntil([&] { return session.BytesReceived() > 0; }));
    session.Type("stty size\r");
    ASSERT_TRUE(session.WaitForText("30 100")) << session.ScreenText();  // the child has the terminal's size
    ASSERT_TRUE(AtPrompt(session));
    session.Resize(20, 90);
    ASSERT_TRUE(session.WaitForText("SHELL V1.62")) << session.ScreenText();  // redrawn after the clear
    session.Type("stty size\r");
    ASSERT_TRUE(session.WaitForText("20 90")) << session.ScreenText();
}

// A narrow terminal is the whole screen: nothing to tell, and a line wraps at its width.
TEST(TerminalSize, ANarrowTerminalIsTheScreenAndLinesWrapAtItsWidth) {
    TerminalSession session(25, 60);
    StartShell(session);
    ASSERT_TRUE(AtPrompt(session)) << session.ScreenText();
    EXPECT_EQ(session.RowText(0), "SHELL V1.62");
    session.Type("echo " + std::string(70, 'w') + "\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow(std::string(60, 'w')) >= 0; })) << session.ScreenText();
    ASSERT_TRUE(AtPrompt(session)) << session.ScreenText();
    int first = session.FindRow(std::string(60, 'w'));
    EXPECT_EQ(session.RowText(first + 1), std::string(10, 'w')) << session.ScreenText();
}

// Smaller than any a shell is used in, the terminal is still the screen:
// the prompt and the line wrap on its few columns, and commands run.
TEST(TerminalSize, ATinyTerminalKeepsWorking) {
    TerminalSession session(3, 8);
    StartShell(session);
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; })) << session.ScreenText();
    session.Type("stty size\r");
    ASSERT_TRUE(session.WaitForText("3 8\n/tmp>")) << session.ScreenText();
    session.Resize(4, 6);
    session.Type("echo 123456789\r");
    ASSERT_TRUE(session.WaitForText("123456\n789\n")) << session.ScreenText();
}

TEST(Signals, SigtermPutsTheTerminalBack) {
    TerminalSession session;
    StartShell(session);
    ASSERT_TRUE(AtPrompt(session));
    kill(session.Pid(), SIGTERM);
    EXPECT_EQ(session.WaitForExit(), 128 + SIGTERM);
    struct termios modes = session.TerminalModes();
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
}

}  // namespace

namespace {

TEST(TerminalSize, AResizeWhileAFullScreenChildRunsIsKeptAfterIt) {
    TerminalSession session(25, 80, false);
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }));
    session.Type("less /etc/passwd\r");
    ASSERT_TRUE(session.WaitForText("root:")) << session.ScreenText();
    session.Resize(15, 80);
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(14).find(":") != std::string::npos; }))
        << session.ScreenText();
    session.Type("q");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    EXPECT_LT(session.Cursor().row, 15);
    session.Type("stty size\r");
    ASSERT_TRUE(session.WaitForText("15 80")) << session.ScreenText();
}

}  // namespace
