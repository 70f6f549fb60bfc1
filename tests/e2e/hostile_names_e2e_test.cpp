// Hostile names in a real terminal: what Tab puts into the line is read by
// the interpreter as the one name, and the row shows what the line holds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "terminal_session.h"

namespace {

class HostileNamesInATerminal : public ::testing::Test {
protected:
    void StartIn(const std::string& root) {
        session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin"}, root);
        ASSERT_TRUE(WaitForPrompt(root)) << session.ScreenText();
    }
    bool WaitForPrompt(const std::string& root) {
        return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == root + ">"; });
    }
    TerminalSession session;
};

TEST_F(HostileNamesInATerminal, ANameWithANewlineIsNotOfferedAndRunsNothing) {
    TemporaryDirectory directory;
    const std::string& root = directory.path;
    std::ofstream(root + "/q\ntouch PWN") << "x";
    StartIn(root);
    session.Type("cat q\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat q")) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(WaitForPrompt(root)) << session.ScreenText();
    struct stat info;
    EXPECT_NE(stat((root + "/PWN").c_str(), &info), 0) << "the name's second line ran as a command";
}

TEST_F(HostileNamesInATerminal, ShSpecialsAreEscapedAndTheCommandActsOnThatOneFile) {
    TemporaryDirectory directory;
    const std::string& root = directory.path;
    struct Case {
        const char* name;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"semi;id", "se", "semi\\;id"},
        {"p$(id)", "p", "p\\$\\(id\\)"},
        {"my documents", "my", "my\\ documents"},
        {"it's \"q\"", "it", "it\\'s\\ \\\"q\\\""},
        {"back\\slash", "ba", "back\\\\slash"},
    };
    int index = 0;
    for (const Case& c : cases) std::ofstream(root + "/" + c.name) << "content " << index++ << "\n";
    StartIn(root);
    index = 0;
    for (const Case& c : cases) {
        session.Type(std::string("cat ") + c.typed + "\t");
        ASSERT_TRUE(session.WaitForText(root + ">cat " + c.shown)) << c.name << "\n" << session.ScreenText();
        session.Type("\r");
        std::string expected = "content " + std::to_string(index++);
        ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow(expected) != -1; })) << c.name << "\n"
                                                                                       << session.ScreenText();
        ASSERT_TRUE(WaitForPrompt(root)) << session.ScreenText();
    }
    EXPECT_EQ(session.FindRow("uid="), -1) << session.ScreenText();
    EXPECT_EQ(session.FindRow("No such file"), -1) << session.ScreenText();
}

TEST_F(HostileNamesInATerminal, AnOpenQuoteOrAnEscapedBlankBelongsToTheWordBeingCompleted) {
    TemporaryDirectory directory;
    const std::string& root = directory.path;
    std::ofstream(root + "/my documents") << "the documents\n";
    std::ofstream(root + "/my diary") << "the diary\n";
    StartIn(root);
    session.Type("cat \"my do\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat \"my documents")) << session.ScreenText();
    session.Type("\"\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow("the documents") != -1; })) << session.ScreenText();
    ASSERT_TRUE(WaitForPrompt(root)) << session.ScreenText();
    session.Type("cat my\\ di\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat my\\ diary")) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow("the diary") != -1; })) << session.ScreenText();
}

TEST_F(HostileNamesInATerminal, TypedControlCharactersAreDrawnAsGlyphs) {
    TemporaryDirectory directory;
    const std::string& root = directory.path;
    StartIn(root);
    // Ctrl+G and Ctrl+J reach the line as 7 and 10: a ring and a line feed if obeyed.
    session.Type("echo a\x07\x0a" "b");
    ASSERT_TRUE(session.WaitForText(root + ">echo a\xe2\x80\xa2\xe2\x97\x99" "b")) << session.ScreenText();
    VTermPos cursor = session.Cursor();
    EXPECT_EQ(cursor.col, int(root.size()) + 1 + 9);
    EXPECT_EQ(session.RowText(cursor.row), root + ">echo a\xe2\x80\xa2\xe2\x97\x99" "b");
    session.Type("\x1b");
    ASSERT_TRUE(WaitForPrompt(root)) << session.ScreenText();
}

}  // namespace
