// Each kind of change to the model reaches the terminal: the frame's bytes,
// fed to a reference terminal that shows what it was sent, make it show the
// model again, for changes a frame could miss by looking at too little (the
// colours only, the first or the last column, the colours of a wide
// character), on screens of several sizes.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/memory_screen/text_screen.h"
#include "tests/fuzz/terminal_checks.h"

using namespace host::model;
using namespace host::render;

namespace {

constexpr uint32_t kWide = 0x65E5;  // 日

struct Size {
    int columns, rows;
};

class FrameChanges : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        scrolledRows = ScrolledRows();
        ScreenReset(uint8_t(kRows), uint16_t(kColumns));
        ResetView(view, screen, kRows, kColumns);
    }
    const int kColumns = GetParam().columns, kRows = GetParam().rows;
    // One frame, sent to the reference terminal; true when it then shows the model.
    bool FrameShowsModel() {
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, true);
        terminal.Feed(out);
        return terminal.Shows(screen, true, why);
    }
    void WriteAt(int row, int column, const std::string& text, uint8_t attribute = 0x07) {
        screen.cursorRow = uint8_t(row);
        screen.cursorColumn = uint16_t(column);
        screen.textAttribute = attribute;
        for (char c : text) ScreenPutCharacter(uint8_t(c));
        screen.cursorRow = uint8_t(kRows - 1);
        screen.cursorColumn = 0;
    }
    void SetAttribute(int row, int column, uint8_t attribute) {
        screen.video[CellOffset(uint8_t(row), uint16_t(column)) + 1] = attribute;
        screen.written[row] = 1;
    }
    void SetCharacter(int row, int column, uint8_t character) {
        screen.video[CellOffset(uint8_t(row), uint16_t(column))] = character;
        screen.written[row] = 1;
    }
    // A double-width character at `column`, as a child's output writes it.
    void PutWide(int row, int column, uint8_t attribute) {
        uint8_t* cells = screen.video + CellOffset(uint8_t(row), 0);
        RowPutCell(cells, screen.shown[row], uint16_t(column), screen.columns, '?', attribute, kWide);
        RowPutCell(cells, screen.shown[row], uint16_t(column + 1), screen.columns, ' ', attribute, kShownContinuation);
        screen.written[row] = 1;
    }
    TerminalView view;
    ReferenceTerminal terminal{kRows, kColumns};
    std::string why;
};

TEST_P(FrameChanges, AChangeOfColourAloneIsDrawn) {
    WriteAt(3, 10, "highlight me");
    ASSERT_TRUE(FrameShowsModel()) << why;
    for (int column = 10; column < 19; ++column) SetAttribute(3, column, 0x70);  // as a selection's highlight
    EXPECT_TRUE(FrameShowsModel()) << why;
    SetAttribute(3, 12, 0x07);  // one cell back
    EXPECT_TRUE(FrameShowsModel()) << why;
}

TEST_P(FrameChanges, AChangeInTheFirstOrTheLastColumnIsDrawn) {
    const int edges[] = {0, kColumns - 1};
    for (int column : edges) {
        SCOPED_TRACE(column);
        SetUp();
        terminal.Feed("\x1b[H\x1b[2J");
        WriteAt(5, 0, std::string(size_t(kColumns), 'a'));
        ASSERT_TRUE(FrameShowsModel()) << why;
        SetCharacter(5, column, 'z');
        EXPECT_TRUE(FrameShowsModel()) << why;
        SetAttribute(5, column, 0x1E);
        EXPECT_TRUE(FrameShowsModel()) << why;
        // The same change alone on a row of its own.
        WriteAt(7, column, "q");
        EXPECT_TRUE(FrameShowsModel()) << why;
    }
}

TEST_P(FrameChanges, AChangeOfColourAloneOnAWideCharacterIsDrawn) {
    WriteAt(9 % kRows, 0, "x", 0x4F);  // a cell in the new colours, to compare with
    PutWide(2, 6, 0x07);
    std::string out;
    host::tty::AppendModelFrame(out, view, screen, true);
    terminal.Feed(out);
    SetAttribute(2, 6, 0x4F);
    SetAttribute(2, 7, 0x4F);
    out.clear();
    host::tty::AppendModelFrame(out, view, screen, true);
    terminal.Feed(out);
    VTermScreenCell wide = terminal.CellAt(2, 6), sample = terminal.CellAt(9 % kRows, 0);
    EXPECT_EQ(wide.chars[0], kWide);
    EXPECT_EQ(wide.width, 2);
    EXPECT_TRUE(vterm_color_is_equal(&wide.fg, &sample.fg)) << testing::PrintToString(out);
    EXPECT_TRUE(vterm_color_is_equal(&wide.bg, &sample.bg)) << testing::PrintToString(out);
    EXPECT_EQ(bool(wide.attrs.bold), bool(sample.attrs.bold));
}

// The simulated machine's sizes, the narrowest and the largest the host takes.
INSTANTIATE_TEST_SUITE_P(Sizes, FrameChanges,
                         ::testing::Values(Size{80, 25}, Size{40, 12}, Size{132, 43}, Size{20, 5}, Size{500, 200}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

}  // namespace
