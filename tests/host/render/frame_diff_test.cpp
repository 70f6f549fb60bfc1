// The frame diff: what a change of the memory screen costs on the wire.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/host/text/cp437.h"
#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/memory_screen/text_screen.h"

using namespace host::render;
using namespace host::text;

namespace {

// Drives the memory screen as a program would, then checks the bytes of the next frame, mostly by
// an upper bound on their number. The screen is global and reset for each test; the view records
// what the terminal was last sent. Each frame compares the two and brings the view up to date, so
// a frame holds just what changed since the one before. A test therefore draws its starting state
// first and judges the frame after it.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenReset(25);
        ResetView(view, screen, 25, 80);
        // Uses up the first drawing, so that a test's own first frame holds its changes alone.
        Frame();
    }
    std::string Frame() {
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, true);
        return out;
    }
    TerminalView view;
};

TEST_F(FrameTest, AnUnchangedScreenSendsNothing) { EXPECT_EQ(Frame(), ""); }

TEST_F(FrameTest, TypingAndBackspaceAtTheEndOfTheLineCostAFewBytes) {
    for (const char* text : {"C:\\>", "d", "i", "r"}) {
        for (const char* c = text; *c; ++c) ScreenPutCharacter(uint8_t(*c));
        Frame();
    }
    ScreenPutCharacter('x');
    std::string typed = Frame();
    EXPECT_LE(typed.size(), 3u) << testing::PrintToString(typed);
    EXPECT_NE(typed.find('x'), std::string::npos);
    // Backspace, space, backspace: the cursor steps onto the x, a blank replaces it, and the
    // cursor returns to where it was before the x.
    for (int c : {8, 32, 8}) ScreenPutCharacter(uint8_t(c));
    std::string erased = Frame();
    EXPECT_LE(erased.size(), 8u) << testing::PrintToString(erased);
}

TEST_F(FrameTest, AScrollIsSentAsARealScrollNotARepaint) {
    for (int row = 0; row < 25; ++row) {
        ScreenPutCharacter(uint8_t('a' + row));
        ScreenPutCharacter('\r');
        ScreenPutCharacter('\n');
    }
    Frame();
    for (const char* c = "new"; *c; ++c) ScreenPutCharacter(uint8_t(*c));
    ScreenPutCharacter('\r');
    ScreenPutCharacter('\n');
    std::string out = Frame();
    EXPECT_NE(out.find('\n'), std::string::npos);
    EXPECT_EQ(out.find('b'), std::string::npos);  // rows that only moved are not sent again
    EXPECT_LT(out.size(), 40u) << testing::PrintToString(out);
}

TEST_F(FrameTest, ControlCodesInCellsGoOutAsGlyphs) {
    uint16_t offset = CellOffset(0, 0);
    for (int c : {27, 7, 13, 0x9B}) {
        screen.video[offset] = uint8_t(c);
        // A cell is two bytes, character then attribute, so a step of 2 leaves the attributes
        // alone.
        offset = uint16_t(offset + 2);
    }
    std::string out = Frame();
    EXPECT_EQ(out.find('\a'), std::string::npos);
    EXPECT_NE(out.find("\xe2\x99\xaa"), std::string::npos);  // CR as its note
    EXPECT_NE(out.find("\xe2\x86\x90"), std::string::npos);  // ESC as its arrow
    // The frame's own sequences start with ESC, so a single one proves nothing; two in a row would
    // mean the cell's byte went out raw.
    EXPECT_EQ(out.find("\x1b\x1b"), std::string::npos);
}

TEST_F(FrameTest, AForgottenCellIsDrawnWhateverItHolds) {
    uint16_t offset = CellOffset(2, 4);
    screen.video[offset] = 0xFF;  // with attribute 0xFF, every bit of a cell set
    screen.video[offset + 1] = 0xFF;
    screen.written[2] = 1;  // as every write through the model marks its row
    // The mark for an unknown cell must differ even from 0xFF with 0xFF, or this cell would
    // compare as already shown and be skipped.
    ForgetCells(view);
    EXPECT_NE(Frame().find("\xc2\xa0"), std::string::npos);
}

TEST_F(FrameTest, TheCursorHiddenBeforeAResizeIsShownAgain) {
    std::string out;
    host::tty::AppendModelFrame(out, view, screen, false);
    // The reset must not take the cursor for visible, or the next frame would leave it hidden.
    ResetView(view, screen, 30, 80);
    out.clear();
    host::tty::AppendModelFrame(out, view, screen, true);
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << testing::PrintToString(out);
}

TEST_F(FrameTest, TheNextRowIsReachedWithALineFeed) {
    for (const char* c = "C:\\>dir"; *c; ++c) ScreenPutCharacter(uint8_t(*c));
    Frame();
    ScreenPutCharacter('\r');
    ScreenPutCharacter('\n');
    ScreenPutCharacter('x');
    std::string out = Frame();
    // Two bytes reach the row, where an absolute move, "\x1b[2;1H", takes six.
    EXPECT_EQ(out, "\r\nx") << testing::PrintToString(out);
}

TEST_F(FrameTest, ACharacterInsertedOrDeletedAtTheStartOfALineCostsAFewBytes) {
    std::string line = "C:\\>" + std::string("the quick brown fox jumps over the lazy dog and on and on and on");
    for (char c : line) ScreenPutCharacter(uint8_t(c));
    screen.cursorColumn = 4;  // Home, where the key goes
    Frame();
    auto rewrite = [&](const std::string& text) {
        screen.cursorColumn = 0;
        for (char c : text) ScreenPutCharacter(uint8_t(c));
        // Pads to one cell more than the original line, so that going back from the longer text
        // blanks its last character.
        for (size_t i = text.size(); i < line.size() + 1; ++i) ScreenPutCharacter(' ');
        screen.cursorColumn = 4;
        return Frame();
    };
    std::string inserted = rewrite("C:\\>X" + line.substr(4));
    // The insertion shifts 64 cells of the model, so the bound holds only if the terminal moves
    // them itself.
    EXPECT_LE(inserted.size(), 8u) << testing::PrintToString(inserted);
    std::string deleted = rewrite(line);
    EXPECT_LE(deleted.size(), 8u) << testing::PrintToString(deleted);
}

TEST_F(FrameTest, BlanksThatEndARowGoAsOneErase) {
    for (int i = 0; i < 70; ++i) ScreenPutCharacter('w');
    Frame();
    ScreenFillRow(0, 2, 0x07);  // as an erase to the end of the line leaves it
    std::string out = Frame();
    EXPECT_NE(out.find("\x1b[K"), std::string::npos) << testing::PrintToString(out);
    EXPECT_LT(out.size(), 16u) << testing::PrintToString(out);
    for (uint8_t row = 1; row < 25; ++row) {
        for (int i = 0; i < 78; ++i) ScreenPutCharacter('x');
        ScreenPutCharacter('\r');
        ScreenPutCharacter('\n');
    }
    Frame();
    for (uint8_t row = 0; row < 25; ++row) ScreenFillRow(row, 0, 0x07);  // a clear, as vim pages
    out = Frame();
    // The bound is 300 bytes: a move such as "\x1b[25;1H" is 7 and an erase 3, which fits in 12 a
    // row.
    EXPECT_LT(out.size(), 25u * 12) << "a cursor move and an erase a row, not 2,000 blanks";
}

TEST_F(FrameTest, ANarrowTerminalIsDrawnClipped) {
    ResetView(view, screen, 25, 40);
    for (int i = 0; i < 60; ++i) ScreenPutCharacter('z');
    std::string out = Frame();
    // The model's row is still 80 wide; the z's in columns 40 to 59 have no place on the terminal
    // and must not be sent.
    EXPECT_EQ(std::count(out.begin(), out.end(), 'z'), 40);
}

}  // namespace
