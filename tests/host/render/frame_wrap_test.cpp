// Rows that go on from the row above (a line longer than a row) reach the
// terminal as its own wraps: the last column written, then the next row's
// first character with no line feed or move between, so that the terminal
// takes the rows for one line, as it would with no shell between.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/memory_screen/text_screen.h"
#include "tests/fuzz/terminal_checks.h"
#include "tests/host/render/rendered_terminal.h"

using namespace host::model;
using namespace host::render;

namespace {

class FrameWrap : public ::testing::Test {
protected:
    void SetUp() override {
        scrolledRows = ScrolledRows();
        ScreenReset(5);
        ResetView(view, screen, 5, screen.columns);
    }
    std::string Frame() {
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, true);
        terminal.Write(out);
        return out;
    }
    // As the console writes text: past the last column it goes on at the
    // start of the next row, which goes on from the row before.
    static void Type(const std::string& text) {
        for (char c : text) ScreenPutCharacter(uint8_t(c));
    }
    static std::string Text(size_t length, char first = 'a') {
        std::string text;
        for (size_t i = 0; i < length; ++i) text += char(first + i % 26);
        return text;
    }
    TerminalView view;
    RenderedTerminal terminal{5};
};

TEST_F(FrameWrap, AContinuedRowFollowsTheLastColumnWithNoMove) {
    std::string line = Text(screen.columns + 10);
    Type(line);
    std::string out = Frame();
    EXPECT_NE(out.find(line), std::string::npos) << "one run of text: " << testing::PrintToString(out);
    EXPECT_EQ(terminal.Row(0), line.substr(0, screen.columns));
    EXPECT_EQ(terminal.Row(1), line.substr(screen.columns));
}

TEST_F(FrameWrap, RowsOfTwoLinesAreApartAsBefore) {
    Type(Text(screen.columns - 1) + "\r\n" + "next");
    std::string out = Frame();
    EXPECT_NE(out.find(Text(screen.columns - 1) + "\r\nnext"), std::string::npos) << testing::PrintToString(out);
}

// The blanks at the end of a wrapped row are the line's too: written, not erased or stepped over.
TEST_F(FrameWrap, ARowEndingInBlanksIsWrittenToItsEnd) {
    std::string line = Text(screen.columns - 8) + std::string(8, ' ') + "after";
    Type(line);
    std::string out = Frame();
    EXPECT_NE(out.find(line), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(terminal.Row(1), "after");
}

// The terminal wraps only for a character written: a continued row that
// begins with blanks has its first written, not stepped over with the rest.
TEST_F(FrameWrap, AContinuedRowBeginningWithBlanksWrapsOnABlank) {
    std::string line = Text(screen.columns) + std::string(6, ' ') + "after";
    Type(line);
    std::string out = Frame();
    EXPECT_NE(out.find(Text(screen.columns) + " "), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(terminal.Row(0), Text(screen.columns));
    EXPECT_EQ(terminal.Row(1), "      after");
}

// A line that wraps at the bottom row: the row goes up whole and the
// terminal's own wrap scrolls it, instead of a line feed.
TEST_F(FrameWrap, AtTheBottomRowTheWrapScrolls) {
    for (int row = 0; row < 4; ++row) Type("row " + std::to_string(row) + "\r\n");
    std::string first = Text(screen.columns);
    Type(first + "xyz");
    std::string out = Frame();
    EXPECT_NE(out.find(first + "x"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(terminal.Row(3), first);
    EXPECT_EQ(terminal.Row(4), "xyz");
    EXPECT_EQ(terminal.scrollback.size(), 1u);
}

// Text that reaches the last column leaves the terminal waiting to wrap
// there, with its cursor on that column: what comes in the next frame
// wraps with the terminal (a child's output a character at a time).
TEST_F(FrameWrap, TheNextFrameWrapsWhereTheLastLeftTheTerminalWaiting) {
    for (int row = 0; row < 4; ++row) Type("row " + std::to_string(row) + "\r\n");
    std::string first = Text(screen.columns);
    for (int column = 0; column < screen.columns; ++column) screen.video[CellOffset(4, uint8_t(column))] = uint8_t(first[column]);
    screen.written[4] = 1;
    screen.cursorRow = 4;  // where the child's terminal waiting to wrap has its cursor
    screen.cursorColumn = screen.columns - 1;
    std::string out = Frame();
    std::string after = out.substr(out.rfind(first) + first.size());
    EXPECT_TRUE(after.find_first_of("\r\n\bHCD") == std::string::npos) << "no move after: " << testing::PrintToString(after);
    ScreenScrollUp();
    screen.lines.continues[4] = true;  // as the child's wrap leaves it
    for (int column = 0; column < 3; ++column) screen.video[CellOffset(4, uint8_t(column))] = uint8_t("xyz"[column]);
    screen.cursorColumn = 3;
    out = Frame();
    EXPECT_EQ(out.find_first_of("\r\n"), std::string::npos) << "the terminal's wrap scrolls: " << testing::PrintToString(out);
    EXPECT_EQ(terminal.Row(3), first);
    EXPECT_EQ(terminal.Row(4), "xyz");
    EXPECT_EQ(terminal.scrollback.size(), 1u);
}

// On a terminal one column wide every character waits to wrap: the row
// the wrap scrolls in has its one column written, and a move after it
// must not take the terminal for having its cursor past that column.
TEST(FrameWrapOneColumn, ALineThatScrollsReachesTheTerminalWhole) {
    constexpr int kRows = 5;
    scrolledRows = ScrolledRows();
    ScreenReset(kRows, 1);
    TerminalView view;
    ResetView(view, screen, kRows, 1);
    ReferenceTerminal terminal(kRows, 1);
    for (char c : std::string("abcdefgh")) ScreenPutCharacter(uint8_t(c));
    std::string out;
    host::tty::AppendModelFrame(out, view, screen, true);
    terminal.Feed(out);
    std::string why;
    EXPECT_TRUE(terminal.Shows(screen, true, why)) << why << ": " << testing::PrintToString(out);
}

// A redraw in place joins the rows of a line again.
TEST_F(FrameWrap, ARedrawInPlaceWrapsTheRowsOfALine) {
    std::string line = Text(screen.columns + 10);
    Type(line);
    Frame();
    RedrawInPlace(view);
    std::string out = Frame();
    EXPECT_NE(out.find(line.substr(screen.columns - 1, 2)), std::string::npos) << testing::PrintToString(out);
}

}  // namespace
