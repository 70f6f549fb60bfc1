// Hostile names in a real terminal: what Tab puts into the line is read by
// the interpreter as the one name, and the row shows what the line holds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    // The completion closes the quote it stands in: Enter runs the line as it is.
    session.Type("cat \"my do\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat \"my documents\"")) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow("the documents") != -1; })) << session.ScreenText();
    ASSERT_TRUE(WaitForPrompt(root)) << session.ScreenText();
    session.Type("cat my\\ di\t");
    ASSERT_TRUE(session.WaitForText(root + ">cat my\\ diary")) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow("the diary") != -1; })) << session.ScreenText();
}

// The reproductions of names that Tab let run. Each line is typed, Tab
// pressed, the rest of the line typed and run: the file that the name's
// hidden command would make must never appear, and the command shows what
// it was given.
struct HiddenCommand {
    const char* label;
    const char* name;
    const char* marker;   // what the name's hidden command would make
    const char* typed;    // before Tab
    const char* shown;    // the line after Tab
    const char* rest;     // typed after Tab
    const char* printed;  // the command's output
    bool refused;         // Tab added nothing and rang the bell
};

void PrintTo(const HiddenCommand& c, std::ostream* out) { *out << c.label; }

class HiddenCommandInAName : public ::testing::TestWithParam<HiddenCommand> {};

TEST_P(HiddenCommandInAName, NeverRunsWhateverTheQuotingContext) {
    const HiddenCommand& c = GetParam();
    TemporaryDirectory directory;
    const std::string& root = directory.path;
    std::ofstream(root + "/" + c.name) << "x";
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin"}, root);
    auto atPrompt = [&] { return session.RowText(session.Cursor().row) == root + ">"; };
    ASSERT_TRUE(session.WaitUntil(atPrompt)) << session.ScreenText();
    auto bells = [&] { return std::count(session.OutputTail().begin(), session.OutputTail().end(), '\a'); };
    auto before = bells();
    session.Type(std::string(c.typed) + "\t");
    if (c.refused) EXPECT_TRUE(session.WaitUntil([&] { return bells() > before; })) << "no bell";
    EXPECT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == root + ">" + c.shown; }))
        << session.ScreenText();
    session.Type(std::string(c.rest) + "\r");
    EXPECT_TRUE(session.WaitUntil([&] { return session.FindRow(c.printed) != -1; })) << session.ScreenText();
    EXPECT_TRUE(session.WaitUntil(atPrompt)) << session.ScreenText();
    struct stat info;
    if (c.marker) EXPECT_NE(stat((root + "/" + c.marker).c_str(), &info), 0) << "the name ran";
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, HiddenCommandInAName,
    ::testing::Values(
        // A '$' typed before the name is not joined to it: Tab adds nothing.
        HiddenCommand{"DollarInDoubleQuotes", "$(touch PWNED8)", "PWNED8", "printf '[%s]\\n' \"$",
                      "printf '[%s]\\n' \"$", "\"", "[$]", true},
        // Inside `...` the name gets the level of backslashes that `...` takes away.
        HiddenCommand{"Backquotes", "x\\;touch$IFS.PWNED2", ".PWNED2", "printf '[%s]\\n' \"`echo x",
                      "printf '[%s]\\n' \"`echo x\\\\\\\\\\\\;touch\\\\\\$IFS.PWNED2", "`\"", "[x\\;touch$IFS.PWNED2]",
                      false},
        // Inside $'...' the word is read as bash reads it: "$a" matches nothing here...
        HiddenCommand{"DollarSingleQuotes", "$$ab\\'x;touch PWNED1;#", "PWNED1", "printf '[%s]\\n' $'$a",
                      "printf '[%s]\\n' $'$a", "'", "[$a]", false},
        // ... and "$$a" the name, written so that nothing of it breaks out.
        HiddenCommand{"DollarSingleQuotesCompleted", "$$ab\\'x;touch PWNED1;#", "PWNED1", "printf '[%s]\\n' $'$$a",
                      "printf '[%s]\\n' $'$$ab'\\\\''\\''x;touch PWNED1;#'", "", "[$$ab\\'x;touch PWNED1;#]", false},
        // A '$' typed alone is no letter of a name: $HOME would name the home directory.
        HiddenCommand{"LoneDollar", "$HOME", nullptr, "printf '[%s]\\n' $", "printf '[%s]\\n' $", "", "[$]", true}),
    [](const ::testing::TestParamInfo<HiddenCommand>& info) { return std::string(info.param.label); });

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
