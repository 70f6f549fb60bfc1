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
    for (const char* file : {"alpha.txt", "alpine.txt", "beta"}) std::ofstream(root + "/" + file) << file << "-content";
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin"}, root);
    ASSERT_TRUE(session.WaitForText(root + ">")) << session.ScreenText();
    session.Type("cat al\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat alpha.txt")) << session.ScreenText();
    session.Type("\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat alpine.txt")) << session.ScreenText();
    session.Type("\x1b");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == root + ">"; }));
    session.Type("cat be\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat beta")) << session.ScreenText();
    session.Type("\r");
    // cat found the file by its real name
    EXPECT_TRUE(session.WaitUntil([&] { return session.FindRow("beta-content") != -1; })) << session.ScreenText();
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
