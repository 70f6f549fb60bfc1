// Long commands and long prompts in a real terminal: the rows show the line
// that runs, and the whole command runs.
#include <gtest/gtest.h>
#include <algorithm>
#include <sys/stat.h>

#include "terminal_session.h"

namespace {

std::string Text(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += char('a' + i % 26);
    return text;
}

std::string Repeat(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += key;
    return keys;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

const char kHome[] = "\x1b[H", kEnd[] = "\x1b[F", kLeft[] = "\x1b[D", kRight[] = "\x1b[C", kInsert[] = "\x1b[2~",
           kDelete[] = "\x1b[3~";

class LongLinesInATerminal : public ::testing::TestWithParam<const char*> {
protected:
    void StartIn(const std::string& directory) {
        session.Start({BinaryPath("shell")},
                      {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin", std::string("TERM=") + GetParam()},
                      directory);
        ASSERT_TRUE(WaitForPrompt(directory)) << session.ScreenText();
    }
    bool WaitForPrompt(const std::string& directory) {
        return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == directory + ">"; });
    }
    // The rows from the one that begins with `prompt`, joined: the logical line.
    std::string RowsFrom(const std::string& prompt, int& firstRow) {
        firstRow = -1;
        for (int row = 0; row < 25 && firstRow < 0; ++row)
            if (session.RowText(row).compare(0, prompt.size(), prompt) == 0) firstRow = row;
        std::string text;
        for (int row = firstRow; firstRow >= 0 && row < 25; ++row) {
            std::string cells = session.RowText(row);
            cells.resize(80, ' ');
            text += cells;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    TerminalSession session;
};

TEST_P(LongLinesInATerminal, ATypedCommandOfMoreThan300CharactersRunsWhole) {
    TemporaryDirectory directory;
    StartIn(directory.path);
    std::string words;
    for (int i = 1; i <= 40; ++i) {
        char word[8];
        snprintf(word, sizeof word, "word%03d", i);
        words += (i > 1 ? " " : "") + std::string(word);
    }
    session.Type("echo " + words + " | wc -c\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow("320") != -1; })) << session.ScreenText();
    ASSERT_TRUE(WaitForPrompt(directory.path)) << session.ScreenText();
}

TEST_P(LongLinesInATerminal, A200CharacterLineUnderA70CharacterPromptIsEditedTrue) {
    TemporaryDirectory base;
    std::string deep = base.path + "/" + std::string(70 - base.path.size() - 1, 'd');
    ASSERT_EQ(deep.size(), 70u);
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    StartIn(deep);
    const std::string t = Text(195);
    session.Type("echo " + t + kHome + Repeat(kRight, 5) + kInsert + "+-+" + kEnd + Repeat(kLeft, 100) + kDelete +
                 "\x7f");
    // Insert put "+-+" before t; Del took character 104 of the line, Backspace the one before it.
    std::string line = "echo +-+" + t;
    line.erase(102, 2);
    std::string prompt = deep + ">";
    int firstRow = -1;
    ASSERT_TRUE(session.WaitUntil([&] { return RowsFrom(prompt, firstRow) == prompt + line; }))
        << session.ScreenText();
    VTermPos cursor = session.Cursor();
    int cell = int(prompt.size()) + 102;  // on the character after the two removed
    EXPECT_EQ(cursor.row, firstRow + cell / 80);
    EXPECT_EQ(cursor.col, cell % 80);
    session.Type("\r");
    std::string echoed = line.substr(5);
    ASSERT_TRUE(session.WaitUntil([&] {
        int row = firstRow + int(prompt.size() + line.size() - 1) / 80 + 1;
        std::string out;
        for (int r = row; r < row + 3; ++r) {
            std::string cells = session.RowText(r);
            cells.resize(80, ' ');
            out += cells;
        }
        return out.compare(0, echoed.size(), echoed) == 0;
    })) << session.ScreenText();
}

// On the bottom row the line scrolls the screen; recall of a long entry and
// then a short one, and Esc, leave no row of the long one behind.
TEST_P(LongLinesInATerminal, AtTheBottomALongLineScrollsAndRecallAndEscLeaveNothingBehind) {
    TemporaryDirectory directory;
    StartIn(directory.path);
    std::string prompt = directory.path + ">";
    session.Type("seq 30\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(24) == prompt; })) << session.ScreenText();
    const std::string t = Text(180);
    session.Type("echo " + t + kHome + Repeat(kRight, 5) + kInsert + "<>");
    std::string line = "echo <>" + t;
    int firstRow = -1;
    ASSERT_TRUE(session.WaitUntil([&] { return RowsFrom(prompt, firstRow) == prompt + line; })) << session.ScreenText();
    EXPECT_EQ(firstRow, 25 - int(prompt.size() + line.size() + 79) / 80);
    EXPECT_EQ(session.Cursor().row, firstRow + int(prompt.size() + 7) / 80);
    session.Type("\x1b");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(firstRow) == prompt; })) << session.ScreenText();
    for (int row = firstRow + 1; row < 25; ++row) EXPECT_EQ(session.RowText(row), "") << row;
    session.Type("echo short\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == prompt; }))
        << session.ScreenText();
    session.Type("echo " + t + "\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow(t.substr(0, 60)) != -1 &&
                                               session.RowText(session.Cursor().row) == prompt; }))
        << session.ScreenText();
    // Up shows the long entry, Up again the short one: its rows are blank again.
    session.Type(std::string("\x1b[A") + "\x1b[A");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == prompt + "echo short"; }))
        << session.ScreenText();
    for (int row = session.Cursor().row + 1; row < 25; ++row) EXPECT_EQ(session.RowText(row), "") << row;
}

// The sixty words would take eight rows of a five-row window: the line stops
// where it would push the prompt's row off the top, the keys past that ring,
// and Home and an overwrite edit the character the screen shows them on.
TEST(LongLineInAShortTerminal, TheLineStopsWhereTheScreenEndsAndHomeEditsItsFirstCharacter) {
    constexpr int kColumns = 100;
    TerminalSession session(5, kColumns);
    TemporaryDirectory directory;
    const std::string prompt = directory.path + ">";
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin"}, directory.path);
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == prompt; })) << session.ScreenText();
    std::string typed = "echo";
    for (int i = 1; i <= 60; ++i) {
        char word[12];
        snprintf(word, sizeof word, " v%03d-xyz", i);
        typed += word;
    }
    typed += " END";
    const size_t room = 5 * kColumns - prompt.size() - 1;
    const std::string kept = typed.substr(0, room);
    session.Type(typed + kHome + "Q");
    const std::string shown = prompt + "Q" + kept.substr(1);
    auto screenRows = [&] {
        std::string text;
        for (int row = 0; row < 5; ++row) {
            std::string cells = session.RowText(row);
            cells.resize(kColumns, ' ');
            text += cells;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    };
    ASSERT_TRUE(session.WaitUntil([&] { return screenRows() == shown; })) << session.ScreenText();
    EXPECT_EQ(session.Cursor().row, 0);
    EXPECT_EQ(session.Cursor().col, int(prompt.size()) + 1);
    const std::string& output = session.OutputTail();
    // Bells rung within one frame reach the terminal as one.
    EXPECT_GE(std::count(output.begin(), output.end(), '\a'), 1);
    // Back to "echo", 20 characters off the end and a count on: what runs is what was shown.
    std::string line = kept.substr(0, room - 20);
    session.Type(std::string(kHome) + "e" + kEnd + Repeat("\x7f", 20) + " | wc -c\r");
    std::string echoed = line.substr(5);
    while (!echoed.empty() && echoed.back() == ' ') echoed.pop_back();
    const std::string count = std::to_string(echoed.size() + 1);
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow(count) != -1 && session.RowText(session.Cursor().row) == prompt; }))
        << session.ScreenText();
}

// A window that loses rows while a long line is edited with the cursor at
// its start: the screen moves up until the whole line is on the rows left,
// and the cursor still stands on the line's first character.
TEST(LongLineInAShortTerminal, AResizeToFewerRowsKeepsTheLineWholeAndTheCursorOnItsCharacter) {
    TerminalSession session(10, 80, false);
    TemporaryDirectory directory;
    const std::string prompt = directory.path + ">";
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin"}, directory.path);
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == prompt; })) << session.ScreenText();
    // The prompt on the second row from the bottom: the line's rows scroll the screen.
    session.Type("seq 4\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(8) == prompt; })) << session.ScreenText();
    const std::string line = "echo " + Text(240);
    session.Type(line + kHome);
    ASSERT_TRUE(session.WaitUntil([&] {
        return session.RowText(session.Cursor().row).compare(0, prompt.size() + 4, prompt + "echo") == 0 &&
               session.Cursor().col == int(prompt.size());
    })) << session.ScreenText();
    session.Resize(6, 80);
    const int rowsOfLine = int(prompt.size() + line.size()) / 80 + 1;
    int firstRow = -1;
    ASSERT_TRUE(session.WaitUntil([&] {
        std::string text;
        for (int row = 6 - rowsOfLine; row < 6; ++row) {
            std::string cells = session.RowText(row);
            cells.resize(80, ' ');
            text += cells;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        firstRow = 6 - rowsOfLine;
        return text == prompt + line;
    })) << session.ScreenText();
    EXPECT_EQ(session.Cursor().row, firstRow);
    EXPECT_EQ(session.Cursor().col, int(prompt.size()));
    session.Type("E");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(firstRow) == (prompt + "Echo " + Text(240)).substr(0, 80); }))
        << session.ScreenText();
}

// A resize that leaves fewer rows than the line needs: the keys that would
// reach its hidden rows ring instead, and Backspace at the end shortens it
// until it fits; it is then shown whole again, and Home reaches its start.
TEST(LongLineInAShortTerminal, ALineTallerThanTheRowsLeftIsShownWholeAgainOnceItFits) {
    TerminalSession session(10, 80, false);
    TemporaryDirectory directory;
    const std::string prompt = directory.path + ">";
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin"}, directory.path);
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == prompt; })) << session.ScreenText();
    const std::string typed = "echo " + Text(495);
    session.Type(typed);
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow(Text(495).substr(480)) != -1; })) << session.ScreenText();
    // The redraw after a resize starts at an address: where the cursor is, is not known then.
    const char kTopLeft[] = "\x1b[1;1H";
    const size_t redraws = Occurrences(session.OutputTail(), kTopLeft);
    session.Resize(4, 80);
    const size_t room = 4 * 80 - prompt.size() - 1;
    const std::string line = typed.substr(0, room);
    // Keys typed before the shell has seen the resize would be edited on the old rows.
    ASSERT_TRUE(session.WaitUntil([&] { return Occurrences(session.OutputTail(), kTopLeft) > redraws; }))
        << session.ScreenText();
    session.Type(std::string(kHome) + "x" + Repeat("\x7f", int(typed.size() - room)) + kHome);
    auto rowsShown = [&] {
        std::string text;
        for (int row = 0; row < 4; ++row) {
            std::string cells = session.RowText(row);
            cells.resize(80, ' ');
            text += cells;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    };
    ASSERT_TRUE(session.WaitUntil([&] { return rowsShown() == prompt + line && session.Cursor().row == 0; }))
        << session.ScreenText();
    EXPECT_EQ(session.Cursor().col, int(prompt.size()));
    const std::string shortened = line.substr(0, room - 10);
    session.Type(std::string(kEnd) + Repeat("\x7f", 10) + " | wc -c\r");
    const std::string count = std::to_string(shortened.size() - 5 + 1);
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow(count) != -1 && session.RowText(session.Cursor().row) == prompt; }))
        << session.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Terminals, LongLinesInATerminal, ::testing::Values("xterm-256color", "screen-256color"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).find('-'));
                         });

}  // namespace
