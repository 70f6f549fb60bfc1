// The model takes the terminal's size, and a new size as the terminal
// changes: what it shows keeps its place, the edit line is laid out again
// at the new width with its cursor on the same character, and a frame
// drawn at the new size makes the terminal show the model.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/memory_screen/text_screen.h"
#include "tests/fuzz/terminal_checks.h"

using namespace host::model;
using namespace host::render;

namespace {

std::string ModelRow(int row) {
    std::string text;
    for (int column = 0; column < screen.columns; ++column)
        text += char(screen.video[CellOffset(uint8_t(row), uint16_t(column))]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A text whose characters tell their positions apart.
std::string Text(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += char('a' + i % 26);
    return text;
}

class FrameResize : public ::testing::Test {
protected:
    void SetUp() override {
        scrolledRows = ScrolledRows();
        ScreenReset(25, 80);
    }
    // Writes as the console does, the text wrapping onto the rows after.
    static void Write(const std::string& text) {
        for (char c : text) ScreenPutCharacter(uint8_t(c));
    }
    // The terminal and the model both take the size; a frame shows the model on it.
    bool ResizedFrameShowsModel(int rows, int columns) {
        ScreenResize(uint8_t(rows), uint16_t(columns));
        ResetView(view, screen, rows, columns);
        ReferenceTerminal terminal(rows, columns);
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, true);
        terminal.Feed(out);
        return terminal.Shows(screen, true, why);
    }
    TerminalView view;
    std::string why;
};

TEST_F(FrameResize, TheEditLineIsLaidOutAgainAtEachWidthWithItsCursorOnTheSameCharacter) {
    Write("output of a command\r\n");
    const std::string line = "C:\\>" + Text(150);
    Write(line);
    ScreenMoveToLogicalColumn(101);  // on the 'w' of the 97th character of the text
    const uint8_t atCursor = screen.video[CellOffset(screen.cursorRow, screen.cursorColumn)];
    for (int columns : {40, 132, 23, 500, 80}) {
        SCOPED_TRACE(columns);
        ASSERT_TRUE(ResizedFrameShowsModel(25, columns)) << why;
        EXPECT_EQ(ModelRow(0), std::string("output of a command").substr(0, size_t(columns)));
        for (size_t start = 0, row = 1; start < line.size(); start += size_t(columns), ++row)
            EXPECT_EQ(ModelRow(int(row)), line.substr(start, size_t(columns))) << "row " << row;
        EXPECT_EQ(ScreenLogicalColumn(), 101);
        EXPECT_EQ(screen.video[CellOffset(screen.cursorRow, screen.cursorColumn)], atCursor);
    }
}

TEST_F(FrameResize, ALineThatNeedsMoreRowsAtTheBottomMovesTheScreenUp) {
    for (int i = 0; i < 23; ++i) Write("row " + std::to_string(i) + "\r\n");
    const std::string line = "C:\\>" + Text(100);  // rows 23 and 24 at 80 columns
    Write(line);
    ASSERT_TRUE(ResizedFrameShowsModel(25, 30)) << why;  // four rows at 30
    EXPECT_EQ(ModelRow(21), "C:\\>" + Text(26));
    EXPECT_EQ(ModelRow(24), line.substr(90));
    EXPECT_EQ(ScreenLogicalColumn(), line.size() + 1);
    EXPECT_EQ(ModelRow(20), "row 22");
}

// Rows of output are cut at a narrower width and blank past their end at a
// wider one; rows that come into use are blank.
TEST_F(FrameResize, OtherRowsKeepTheirCellsUpToTheNewWidth) {
    Write(Text(70));
    Write("\r\n" "short\r\n");
    ASSERT_TRUE(ResizedFrameShowsModel(10, 50)) << why;
    EXPECT_EQ(ModelRow(0), Text(50));
    EXPECT_EQ(ModelRow(1), "short");
    ASSERT_TRUE(ResizedFrameShowsModel(30, 120)) << why;
    EXPECT_EQ(ModelRow(0), Text(50));
    for (int row = 2; row < 30; ++row) EXPECT_EQ(ModelRow(row), "") << row;
    EXPECT_EQ(VideoRows(), 30);
    EXPECT_EQ(RowBytes(), 240u);
}

// Below the sizes a shell is used at, it goes on working: a screen of one
// column and one row, and the largest the host takes.
TEST_F(FrameResize, TheSmallestAndTheLargestScreensWork) {
    Write("abc");
    ASSERT_TRUE(ResizedFrameShowsModel(1, 1)) << why;
    Write("xyz\r\n");
    EXPECT_LT(screen.cursorColumn, 1);
    ASSERT_TRUE(ResizedFrameShowsModel(200, 500)) << why;
    Write(std::string(700, 'q'));
    ReferenceTerminal terminal(200, 500);
    std::string out;
    ResetView(view, screen, 200, 500);
    host::tty::AppendModelFrame(out, view, screen, true);
    terminal.Feed(out);
    EXPECT_TRUE(terminal.Shows(screen, true, why)) << why;
    EXPECT_EQ(ModelRow(screen.cursorRow - 1), std::string(500, 'q'));
}

}  // namespace
