// The frame after a resize: every row rewritten where it is, what is left
// of it erased, and no clear of the screen, which many terminals would copy
// into their scrollback first.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/memory_screen/text_screen.h"
#include "tests/host/render/rendered_terminal.h"

using namespace host::model;
using namespace host::render;

namespace {

class FrameRedraw : public ::testing::Test {
protected:
    void SetUp() override {
        scrolledRows = ScrolledRows();
        ScreenReset(25);
        ResetView(view, screen, 25, 80);
    }
    std::string Frame() {
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, true);
        terminal.Write(out);
        return out;
    }
    void WriteAt(int row, const std::string& text) {
        screen.cursorRow = uint8_t(row);
        screen.cursorColumn = 0;
        for (char c : text) ScreenPutCharacter(uint8_t(c));
    }
    static std::string RowText(int row) {
        std::string text;
        for (int column = 0; column < screen.columns; ++column) text += char(screen.video[CellOffset(uint8_t(row), uint8_t(column))]);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    TerminalView view;
    RenderedTerminal terminal{25};
};

TEST_F(FrameRedraw, RewritesEveryRowInPlaceAndErasesWhatIsLeft) {
    for (int row = 0; row < 20; ++row) WriteAt(row, "row " + std::to_string(row));
    Frame();
    // What a terminal's own resize may leave: its rows moved, others' text.
    terminal.Write("\x1b[1;1Hrow 5 moved up, and longer than the row it covers\x1b[22;1Hrow 19 moved down");
    RedrawInPlace(view);
    std::string out = Frame();
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1b[J"), std::string::npos) << testing::PrintToString(out);
    EXPECT_NE(out.find("\x1b[K"), std::string::npos) << "the rest of a row goes with one erase";
    for (int row = 0; row < 25; ++row) EXPECT_EQ(terminal.Row(row), RowText(row)) << "row " << row;
    EXPECT_TRUE(terminal.scrollback.empty());
}

// A new page on the main screen: cleared from below its first row at most.
TEST_F(FrameRedraw, ANewPageOnTheMainScreenIsNeverClearedFromTheTopLeft) {
    for (int row = 0; row < 24; ++row) WriteAt(row, std::string(70, char('a' + row)));
    Frame();
    for (int row = 0; row < 24; ++row) WriteAt(row, std::string(70, char('A' + row)));
    std::string out = Frame();
    for (int row = 0; row < 24; ++row) EXPECT_EQ(terminal.Row(row), RowText(row)) << "row " << row;
    size_t clear = out.find("\x1b[J");
    EXPECT_TRUE(clear == std::string::npos || out.compare(0, clear, std::string(70, 'A')) != 0) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1b[1;1H\x1b[J"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1b[H\x1b[J"), std::string::npos) << testing::PrintToString(out);
}

}  // namespace
