// The frame draws each cell's rendition as SGR in what the terminal has,
// compares renditions to find the cells that changed, and shows a
// highlight the system puts on a cell, then the rendition again once the
// attribute byte is put back.
#include <gtest/gtest.h>

#include <string>

#include "mouse/mouse_select.h"
#include "platform/host/model/rendition.h"
#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/memory_screen/text_screen.h"
#include "tests/fuzz/terminal_checks.h"

using namespace host::model;
using namespace host::render;

namespace {

constexpr int kRows = 25, kColumns = 80;
constexpr Colour kDefault = {kDefaultColour, 0};
constexpr Rendition kOrange = Rendition::Of({kIndexedColour, 208}, kDefault, 0);
constexpr Rendition kGreenItalic = Rendition::Of({kRgbColour, 0x0AC81E}, kDefault, kItalic);
constexpr Rendition kStruckOnBlue = Rendition::Of(kDefault, {kRgbColour, 0x0000C8}, kStrike);

class FrameRenditions : public ::testing::Test {
protected:
    void SetUp() override {
        scrolledRows = ScrolledRows();
        ScreenReset(uint8_t(kRows), uint16_t(kColumns));
        ResetView(view, screen, kRows, kColumns);
    }
    std::string Frame() {
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, true);
        terminal.Feed(out);
        return out;
    }
    // As a child's output writes it: the attribute byte derived from the rendition.
    static void Write(int row, int column, const std::string& text, Rendition rendition) {
        for (size_t i = 0; i < text.size(); ++i) {
            uint16_t offset = CellOffset(uint8_t(row), uint8_t(column + int(i)));
            screen.video[offset] = uint8_t(text[i]);
            screen.video[offset + 1] = DosAttributeOf(rendition);
            screen.renditions[row][column + int(i)] = rendition;
        }
        screen.looksPlain[row] = 0;
        screen.written[row] = 1;
    }
    bool TerminalShowsModel() { return terminal.Shows(screen, true, why); }
    TerminalView view;
    ReferenceTerminal terminal{kRows, kColumns};
    std::string why;
};

TEST_F(FrameRenditions, EachTerminalGetsTheNearestItHas) {
    struct Case {
        const char* what;
        SgrCapabilities terminal;
        Rendition rendition;
        const char* sgr;
    } cases[] = {
        {"256 colours on a terminal of 256", {256, false, 0xFF}, kOrange, "\x1b[0;38;5;208mab"},
        {"256 colours on a terminal of 8", {8, false, 0xFF}, kOrange, "\x1b[0;33mab"},
        {"RGB and italic on a terminal with RGB and sitm", {256, true, 0xFF}, kGreenItalic, "\x1b[0;3;38;2;10;200;30mab"},
        {"RGB and italic on a terminal of 256 without sitm", {256, false, uint8_t(~kItalic)}, kGreenItalic,
         "\x1b[0;38;5;40mab"},
        {"strike on a terminal with smxx", {256, true, 0xFF}, kStruckOnBlue, "\x1b[0;9;48;2;0;0;200mab"},
        {"strike on a terminal without smxx", {16, false, uint8_t(~kStrike)}, kStruckOnBlue, "\x1b[0;44mab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        view.sgr = c.terminal;
        Write(3, 10, "ab", c.rendition);
        EXPECT_NE(Frame().find(c.sgr), std::string::npos);
    }
}

// More SGR parameters than libvterm holds would crash a terminal built on
// it: the frame's two sequences show the one rendition all the same.
TEST_F(FrameRenditions, EveryAttributeOnTwoRgbColoursReachesALibvtermTerminal) {
    Rendition everything = Rendition::Of({kRgbColour, 0x000000}, {kRgbColour, 0x000360}, 0xFF);
    Write(1, 0, "all", everything);
    std::string out = Frame();
    EXPECT_NE(out.find("\x1b[0;1;2;3;4;5;7;8;9;38;2;0;0;0m\x1b[48;2;0;3;96mall"), std::string::npos) << out;
    EXPECT_TRUE(TerminalShowsModel()) << why;
}

// The attribute byte alone would not tell these apart: the frame compares renditions.
TEST_F(FrameRenditions, ACellWhoseRenditionAloneChangesIsDrawnAgain) {
    Write(0, 0, "same text", kOrange);
    Frame();
    Rendition near = Rendition::Of({kIndexedColour, 166}, kDefault, 0);  // of the same DOS colour
    ASSERT_EQ(DosAttributeOf(near), DosAttributeOf(kOrange));
    Write(0, 5, "t", near);
    EXPECT_NE(Frame().find("\x1b[0;38;5;166mt"), std::string::npos);
    EXPECT_TRUE(TerminalShowsModel()) << why;
    EXPECT_EQ(Frame().find("166"), std::string::npos);  // and once only
}

TEST_F(FrameRenditions, RowsOfRenditionsReachTheScrollbackAsTheyWere) {
    for (int i = 0; i < 60; ++i) {
        Write(kRows - 1, 0, "row " + std::to_string(i), i % 2 ? kGreenItalic : kStruckOnBlue);
        ScreenScrollUp();
    }
    std::string out = Frame();
    EXPECT_NE(out.find("\x1b[0;3;38;2;10;200;30mrow 59"), std::string::npos);
    EXPECT_NE(out.find("\x1b[0;9;48;2;0;0;200mrow 58"), std::string::npos);
    EXPECT_TRUE(TerminalShowsModel()) << why;
}

// The mouse's own save and restore of attribute bytes, on a row a child wrote.
TEST_F(FrameRenditions, AHighlightShowsInDosColoursAndItsRemovalBringsTheRenditionBack) {
    Write(2, 0, "orange", kOrange);
    Write(2, 6, " green", kGreenItalic);
    Frame();
    EditorState state;
    state.selRowOffset = CellOffset(2, 0);
    SaveRowAttributes(state);
    for (uint8_t column = 3; column <= 9; ++column) SetVideoByte(uint16_t(state.selRowOffset + column * 2 - 1), kHighlightAttribute);
    std::string highlighted = Frame();
    EXPECT_NE(highlighted.find("\x1b[0;30;47mange gr"), std::string::npos) << highlighted;
    EXPECT_TRUE(TerminalShowsModel()) << why;
    RestoreRowAttributes(state, 1);
    std::string restored = Frame();
    EXPECT_NE(restored.find("\x1b[0;38;5;208mange"), std::string::npos) << restored;
    EXPECT_NE(restored.find("\x1b[0;3;38;2;10;200;30m gr"), std::string::npos) << restored;
    EXPECT_TRUE(TerminalShowsModel()) << why;
    for (int column = 0; column < 12; ++column)
        EXPECT_EQ(screen.renditions[2][column], column < 6 ? kOrange : kGreenItalic) << column;
}

// The system's own writes (the prompt, the line) are in DOS attributes.
TEST_F(FrameRenditions, TheSystemsOwnTextOverARenditionIsInItsAttribute) {
    Write(0, 0, "child text", kGreenItalic);
    Frame();
    screen.cursorRow = 0;
    screen.cursorColumn = 0;
    screen.textAttribute = 0x1E;
    for (char c : std::string("C:\\>")) ScreenPutCharacter(uint8_t(c));
    std::string out = Frame();
    EXPECT_NE(out.find("\x1b[0;93;44mC:\\>"), std::string::npos) << out;
    EXPECT_TRUE(TerminalShowsModel()) << why;
}

}  // namespace
