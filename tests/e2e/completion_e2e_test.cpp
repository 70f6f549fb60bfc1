// Tab completion in a real terminal.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "terminal_session.h"

namespace {

TEST(CompletionInATerminal, TabCompletesAndCyclesNamesOfTheDirectory) {
    TemporaryDirectory directory;
    const std::string& root = directory.path;
    for (const char* file : {"alpha.txt", "alpine.txt", "beta", "esc\x1b[31mred"}) std::ofstream(root + "/" + file) << "x";
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin"}, root);
    ASSERT_TRUE(session.WaitForText(root + ">")) << session.ScreenText();
    session.Type("cat al\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat alpha.txt")) << session.ScreenText();
    session.Type("\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat alpine.txt")) << session.ScreenText();
    session.Type("\x1b");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == root + ">"; }));
    // A name holding a terminal control is shown as glyphs, never obeyed.
    session.Type("cat es\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat esc\xe2\x86\x90[31mred")) << session.ScreenText();
    int row = session.Cursor().row;
    VTermScreenCell cell = session.Cell(row, int(root.size()) + 12);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == root + ">"; }));
    EXPECT_NE(session.FindRow("x"), -1);  // cat found the file by its real name
}

}  // namespace

namespace {

TEST(TextInATerminal, AccentedLettersReachTheCommandAndFileNamesAsUtf8) {
    TemporaryDirectory directory;
    const std::string& root = directory.path;
    std::ofstream(root + "/caf\xc3\xa9.txt") << "coffee\n";
    std::ofstream(root + "/\xe6\x97\xa5.txt") << "sun\n";
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin"}, root);
    ASSERT_TRUE(session.WaitForText(root + ">")) << session.ScreenText();
    session.Type("echo na\xc3\xafve\r");
    ASSERT_TRUE(session.WaitForText("\nna\xc3\xafve\n")) << session.ScreenText();
    session.Type("cat \t");
    // The name CP437 cannot show is not offered: the first Tab gives the other.
    ASSERT_TRUE(session.WaitForText(">cat caf\xc3\xa9.txt")) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitForText("\ncoffee\n")) << session.ScreenText();
}

}  // namespace
