// What the frame code takes the terminal to show: rows the shell never drew
// are unknown, not blank, and the unknown mark is no cell a model can hold.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/memory_screen/text_screen.h"

using namespace host::render;

namespace {

class FrameView : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenReset(25);
        ResetView(view, screen, 25, 80);
        ForgetCells(view);  // as at start-up: the terminal shows what it showed before
    }
    std::string Frame() {
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, true);
        return out;
    }
    void WriteAt(int row, int column, const std::string& text) {
        screen.cursorRow = uint8_t(row);
        screen.cursorColumn = uint8_t(column);
        for (char c : text) ScreenPutCharacter(uint8_t(c));
    }
    TerminalView view;
};

TEST_F(FrameView, RowsNeverWrittenAreLeftAsTheTerminalShowsThem) {
    WriteAt(20, 0, "prompt>");
    std::string out = Frame();
    EXPECT_NE(out.find("prompt>"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[1;1H"), std::string::npos) << "row 1 was never written: " << testing::PrintToString(out);
}

TEST_F(FrameView, BlanksWrittenOnAnUnknownRowAreSent) {
    WriteAt(0, 0, "a b c");
    std::string out = Frame();
    EXPECT_NE(out.find("a b c"), std::string::npos) << testing::PrintToString(out);
    // The rest of the row is the model's too: blanks, not what the terminal had.
    EXPECT_NE(out.find("\x1b[K"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(Frame().find_first_not_of("\x1b[0123456789;?hlq "), std::string::npos);  // nothing more to send
}

TEST_F(FrameView, NoModelCellLooksUnknown) {
    WriteAt(3, 0, "x");
    screen.video[CellOffset(3, 5)] = 0xFF;
    screen.video[CellOffset(3, 5) + 1] = 0xFF;
    std::string out = Frame();
    EXPECT_NE(out.find("\xc2\xa0"), std::string::npos) << testing::PrintToString(out);  // CP437 255, no-break space
    ResetView(view, screen, 25, 80);
    ForgetCells(view);
    out = Frame();
    EXPECT_NE(out.find("\xc2\xa0"), std::string::npos) << "after a reset: " << testing::PrintToString(out);
}

TEST_F(FrameView, AScrolledRowThatWasNeverWrittenKeepsTheTerminalsText) {
    WriteAt(24, 0, "bottom");
    Frame();
    ScreenPutCharacter('\r');
    ScreenPutCharacter('\n');  // the top row, never written, leaves for the scrollback
    std::string out = Frame();
    EXPECT_EQ(out.find("\x1b[1;1H"), std::string::npos) << testing::PrintToString(out);
}

}  // namespace
