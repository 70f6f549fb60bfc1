// The bytes a frame sends for a small change on a row the terminal shows:
// unchanged cells between the cursor and the change are written again when
// that is shorter than stepping over them, and stepped over otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/memory_screen/text_screen.h"

using namespace host::render;

namespace {

struct Cells {
    int column;
    std::string text;
    uint8_t attribute;
};

struct GapCase {
    const char* what;
    std::vector<Cells> shown;  // the row as the terminal shows it; the cells after the last are its pen
    int cursorBefore;          // where the terminal has the cursor
    std::vector<Cells> change;
    int cursorAfter;
    std::string bytes;  // the frame for the change
};

class FrameBytes : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenReset(25);
        ResetView(view, screen, 25, 80);
    }
    std::string Frame() {
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, true);
        return out;
    }
    static void Put(const Cells& cells) {
        screen.cursorRow = 0;
        screen.cursorColumn = uint8_t(cells.column);
        screen.textAttribute = cells.attribute;
        for (char c : cells.text) ScreenPutCharacter(uint8_t(c));
    }
    void CursorAt(int column) {
        screen.cursorRow = 0;
        screen.cursorColumn = uint8_t(column);
    }
    TerminalView view;
};

const GapCase kGapCases[] = {
    {"a typed space", {{0, "C:\\>echo", 0x07}}, 8, {{8, " ", 0x07}}, 9, " "},
    {"two spaces at once", {{0, "C:\\>echo", 0x07}}, 8, {{8, "  ", 0x07}}, 10, "  "},
    {"a cell before the change", {{0, "abc", 0x07}}, 1, {{2, "X", 0x07}}, 3, "bX"},
    {"two cells before the change", {{0, "abc", 0x07}}, 0, {{2, "X", 0x07}}, 3, "abX"},
    {"two cells before the cursor's place", {{0, "abcd", 0x07}}, 1, {}, 3, "bc"},
    {"cells in the colours of the change", {{0, "a", 0x07}, {1, "bc", 0x1E}, {4, "z", 0x07}}, 1,
     {{3, "X", 0x1E}}, 4, "\x1b[0;93;44mbcX"},
    {"cells in other colours than the change", {{0, "a", 0x07}, {1, "bc", 0x1E}, {4, "z", 0x07}}, 1,
     {{3, "X", 0x07}}, 4, "\x1b[2CX"},
    {"a gap longer than a move", {{0, "abcdefgh", 0x07}}, 0, {{5, "X", 0x07}}, 6, "\x1b[5CX"},
};

TEST_F(FrameBytes, UnchangedCellsAreWrittenWhenShorterThanAMove) {
    for (const GapCase& gap : kGapCases) {
        SCOPED_TRACE(gap.what);
        SetUp();
        for (const Cells& cells : gap.shown) Put(cells);
        CursorAt(gap.cursorBefore);
        Frame();
        for (const Cells& cells : gap.change) Put(cells);
        CursorAt(gap.cursorAfter);
        EXPECT_EQ(Frame(), gap.bytes);
    }
}

TEST_F(FrameBytes, ADoubleWidthCharacterInTheGapIsSteppedOver) {
    Put({0, "a  b", 0x07});
    screen.shown[0][1] = 0x65E5;
    screen.shown[0][2] = kShownContinuation;
    screen.looksPlain[0] = 0;
    CursorAt(1);
    Frame();
    Put({3, "X", 0x07});
    EXPECT_EQ(Frame(), "\x1b[2CX");
}

TEST_F(FrameBytes, ALineTypedAKeyAtATimeSendsOnlyItsCharacters) {
    Put({0, "C:\\>", 0x07});
    Frame();
    std::string words;
    while (words.size() < 65) words += "abc defghij  ";
    const std::string line = "echo " + words.substr(0, 65);
    ASSERT_EQ(line.size(), 70u);
    std::string sent;
    for (char c : line) {
        ScreenPutCharacter(uint8_t(c));
        sent += Frame();
    }
    EXPECT_EQ(sent, line);
}

}  // namespace
