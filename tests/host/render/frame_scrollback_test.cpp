// Frames and the terminal's scrollback: every row that scrolls off the model
// reaches it once, in order, as it was when it left, drawn or not.
#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/text/cp437.h"
#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/memory_screen/text_screen.h"
#include "tests/host/render/rendered_terminal.h"

using namespace host::model;
using namespace host::render;
using namespace host::text;

namespace {

class FrameScrollback : public ::testing::Test {
protected:
    void SetUp() override {
        scrolledRows = ScrolledRows();
        ScreenReset(25);
        ResetView(view, screen, 25, 80);
    }
    void Frame() {
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, true);
        bytes += out.size();
        terminal.Write(out);
    }
    void Line(const std::string& text, uint8_t attribute = 0x07) {
        screen.textAttribute = attribute;
        for (char c : text) ScreenPutCharacter(uint8_t(c));
        screen.textAttribute = 0x07;
        ScreenPutCharacter('\r');
        ScreenPutCharacter('\n');
    }
    // The numbered lines from `first` to `last` appear once each, in order.
    void ExpectNumbersInOrder(int first, int last) {
        std::vector<std::string> all = terminal.AllRows();
        int next = first;
        for (const std::string& row : all) {
            if (row.empty()) continue;
            ASSERT_EQ(row, "line " + std::to_string(next)) << "after line " << next - 1;
            ++next;
        }
        EXPECT_EQ(next, last + 1);
    }
    TerminalView view{};
    RenderedTerminal terminal{25};
    size_t bytes = 0;
};

TEST_F(FrameScrollback, ABurstOfScrolledRowsIsWrittenOnceEach) {
    for (int i = 1; i <= 1000; ++i) Line("line " + std::to_string(i));
    Frame();
    ExpectNumbersInOrder(1, 1000);
    EXPECT_LT(bytes, 1000u * 14) << "each row about once";
}

// The frame only reads the kept rows: it says how many the terminal has
// now, and a frame that finds them still there goes on after those.
TEST_F(FrameScrollback, AFrameLeavesTheKeptRowsToTheModelAndSaysHowManyWent) {
    for (int i = 1; i <= 40; ++i) Line("line " + std::to_string(i));
    size_t kept = scrolledRows.rows.size();
    ASSERT_GT(kept, 10u);
    host::model::ScreenModes modes;
    std::string out;
    EXPECT_EQ(AppendFrame(out, view, screen, scrolledRows, modes, 10), 10u);
    EXPECT_EQ(scrolledRows.rows.size(), kept);
    EXPECT_EQ(AppendFrame(out, view, screen, scrolledRows, modes), kept) << "the first ten went already";
    EXPECT_EQ(scrolledRows.rows.size(), kept);
    terminal.Write(out);
    ExpectNumbersInOrder(1, 40);
}

// A long burst goes a part a frame: each part is scrolled rows alone, the
// screen as it is now comes after the last, and every row arrives once, in order.
TEST_F(FrameScrollback, ALongBurstGoesAPartAFrameWithTheScreenAfterTheLast) {
    for (int i = 1; i <= 1000; ++i) Line("line " + std::to_string(i));
    for (char c : std::string("typed")) ScreenPutCharacter(uint8_t(c));
    host::model::ScreenModes modes;
    int frames = 0;
    do {
        std::string out;
        host::tty::AppendModelFrame(out, view, screen, modes, 300);
        terminal.Write(out);
        ++frames;
        if (!scrolledRows.rows.empty()) EXPECT_EQ(out.find("typed"), std::string::npos) << "frame " << frames;
    } while (!scrolledRows.rows.empty() && frames < 10);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(terminal.Row(24), "typed");
    std::vector<std::string> all = terminal.AllRows();
    all.pop_back();
    while (!all.empty() && all.back().empty()) all.pop_back();
    ASSERT_EQ(all.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(all[size_t(i)], "line " + std::to_string(i + 1));
}

TEST_F(FrameScrollback, RowsChangedAfterTheLastFrameLeaveAsTheyWereWhenTheyScrolled) {
    for (int i = 1; i <= 24; ++i) Line("line " + std::to_string(i));
    Frame();
    // Row 0 changes, then scrolls off before any frame shows the change.
    screen.video[CellOffset(0, 0)] = 'L';
    Line("line 25");
    screen.video[CellOffset(0, 0)] = 'l';  // the new top row changes and stays
    Frame();
    ASSERT_EQ(terminal.scrollback.size(), 1u);
    EXPECT_EQ(terminal.scrollback[0], "Line 1");
    EXPECT_EQ(terminal.Row(0), "line 2");
}

TEST_F(FrameScrollback, BurstsAcrossSeveralFramesKeepEveryRow) {
    int next = 1;
    for (int burst : {3, 30, 1, 0, 24, 25, 26, 200}) {
        for (int i = 0; i < burst; ++i, ++next) Line("line " + std::to_string(next));
        Frame();
    }
    ExpectNumbersInOrder(1, next - 1);
}

TEST_F(FrameScrollback, ColouredRowsKeepTheirColours) {
    for (int i = 1; i <= 60; ++i) Line("line " + std::to_string(i), i % 2 ? 0x0C : 0x1E);
    Frame();
    ASSERT_GE(terminal.scrollback.size(), 30u);
    for (size_t i = 0; i < terminal.scrollback.size(); ++i) {
        const VTermColor& colour = terminal.scrollbackColours[i];
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&colour)) << i;
        EXPECT_EQ(colour.indexed.idx, i % 2 ? 11 : 9) << "row " << i;  // bright red and bright yellow
    }
}

// A line feed blanks the new row in the pen in force, and libvterm (as
// other terminals) keeps that pen's colours on the blanks; a blank that a
// frame then steps over, because the view takes it for one in the default
// colours, would go to the scrollback in the last row's colour.
TEST_F(FrameScrollback, ABlankSteppedOverAfterALineFeedIsInTheDefaultColours) {
    for (int i = 1; i <= 24; ++i) Line("line " + std::to_string(i));
    screen.textAttribute = 0x0C;
    for (char c : std::string("red at the end")) ScreenPutCharacter(uint8_t(c));
    screen.textAttribute = 0x07;
    Frame();  // the terminal's pen is red
    // The cursor waits after the blanks, more of them than a cursor move costs.
    for (char c : std::string("\r\n12     ")) ScreenPutCharacter(uint8_t(c));
    Frame();
    screen.textAttribute = 0x0A;
    ScreenPutCharacter('x');
    screen.textAttribute = 0x07;
    ScreenPutCharacter('\r');
    ScreenPutCharacter('\n');
    for (int i = 0; i < 25; ++i) Line("");
    Frame();
    auto found = std::find(terminal.scrollback.begin(), terminal.scrollback.end(), "12     x");
    ASSERT_NE(found, terminal.scrollback.end());
    const std::string& cells = terminal.scrollbackCells[size_t(found - terminal.scrollback.begin())];
    EXPECT_EQ(cells.substr(0, cells.find(" 120/")), "49/1/255/255 50/1/255/255 0/1/255/255 0/1/255/255 0/1/255/255 0/1/255/255 0/1/255/255")
        << "the blanks in the default colours";
}

TEST_F(FrameScrollback, PastTheLimitTheOldestRowsGoAndNoStaleCopyOfThem) {
    scrolledRows.limit = 100;
    for (int i = 1; i <= 30; ++i) Line("line " + std::to_string(i));
    for (char c : std::string("li")) ScreenPutCharacter(uint8_t(c));  // a frame shows a line half written
    Frame();
    for (char c : std::string("ne 31")) ScreenPutCharacter(uint8_t(c));
    ScreenPutCharacter('\r');
    ScreenPutCharacter('\n');
    for (int i = 32; i <= 1000; ++i) Line("line " + std::to_string(i));
    Frame();
    std::vector<std::string> numbered;
    for (const std::string& row : terminal.AllRows())
        if (!row.empty()) numbered.push_back(row);
    // Up to the half-written line, all that was shown; then the last 100
    // scrolled rows and the screen; what lay between is gone.
    ASSERT_EQ(numbered.size(), 6u + 124u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(numbered[size_t(i)], "line " + std::to_string(i + 1));
    for (int i = 0; i < 124; ++i) EXPECT_EQ(numbered[size_t(6 + i)], "line " + std::to_string(1000 - 123 + i));
}

// A row of many kinds: indentation and a gap wider than a cursor move,
// colours changing within it, CP437's graphics, a double-width character
// and a right half whose left half was written over. Returns its text.
std::string MixedLine(int i) {
    std::vector<uint32_t> shows;  // each cell's character
    auto put = [&](const std::string& cells, uint8_t attribute) {
        screen.textAttribute = attribute;
        for (char c : cells) {
            ScreenPutCharacter(uint8_t(c));
            shows.push_back(uint8_t(c) < 0x80 ? uint8_t(c) : Cp437ToUnicode(uint8_t(c)));
        }
    };
    put(std::string(size_t(i % 9), ' ') + "line " + std::to_string(i), 0x07);
    put("   red\xC4\xC4\xB3", 0x0C);
    put(std::string(size_t(i % 11), ' ') + "gap", 0x07);
    put("  on blue  ", 0x1E);
    put("ab  cd", 0x07);
    int row = screen.cursorRow;
    screen.looksPlain[row] = 0;  // the characters of their own below
    if (i % 3 == 0) {
        screen.shown[row][60] = 0x65E5;  // a double-width character the child wrote
        screen.shown[row][61] = kShownContinuation;
    }
    if (i % 4 == 0) {
        screen.shown[row][30] = kShownContinuation;  // its left half was written over: a blank
        shows[30] = ' ';
    }
    screen.textAttribute = 0x07;
    ScreenPutCharacter('\r');
    ScreenPutCharacter('\n');
    std::string text;
    for (uint32_t c : shows) AppendUtf8(text, c);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A row of printable ASCII alone, as most output is: in one colour or
// two, the default or another, with a gap wider than a cursor move or not.
std::string AsciiLine(int i) {
    std::string text = "line " + std::to_string(i) + (i % 5 == 0 ? "        wide gap" : " no gap") + " a b  c";
    screen.textAttribute = i % 2 ? 0x07 : 0x1E;
    size_t half = i % 3 == 0 ? text.size() / 2 : text.size();
    for (size_t at = 0; at < text.size(); ++at) {
        if (at == half) screen.textAttribute = 0x0C;
        ScreenPutCharacter(uint8_t(text[at]));
    }
    screen.textAttribute = 0x07;
    ScreenPutCharacter('\r');
    ScreenPutCharacter('\n');
    return text;
}

struct Scrollback {
    std::vector<std::string> texts, cells;
};

// The scrollback after `lines` lines, a frame after each `perFrame`.
Scrollback ScrollbackOf(int lines, int perFrame, std::vector<std::string>* written = nullptr,
                        std::string (*line)(int) = MixedLine) {
    scrolledRows = ScrolledRows();
    ScreenReset(25);
    TerminalView view{};
    ResetView(view, screen, 25, 80);
    RenderedTerminal terminal(25);
    for (int i = 1; i <= lines; ++i) {
        std::string text = line(i);
        if (written) written->push_back(text);
        if (i % perFrame == 0) {
            std::string out;
            host::tty::AppendModelFrame(out, view, screen, true);
            terminal.Write(out);
        }
    }
    return Scrollback{terminal.scrollback, terminal.scrollbackCells};
}

// A burst's rows, written straight from the kept cells, leave what frames
// that draw each row on its own leave, cell for cell; the rows without a
// double-width character (which the text here does not show) read as written.
TEST(FrameScrollbackBurst, LeavesTheCellsThatFramesOfOneLineLeave) {
    std::vector<std::string> written;
    Scrollback oneByOne = ScrollbackOf(120, 1), burst = ScrollbackOf(120, 120, &written);
    ASSERT_EQ(burst.cells.size(), oneByOne.cells.size());
    ASSERT_EQ(burst.cells.size(), 96u);
    for (size_t row = 0; row < burst.cells.size(); ++row) {
        EXPECT_EQ(burst.cells[row], oneByOne.cells[row]) << "row " << row;
        if ((row + 1) % 3 != 0) EXPECT_EQ(burst.texts[row], written[row]) << "row " << row;
    }
}

TEST(FrameScrollbackBurst, LeavesTheCellsOfRowsOfAsciiAlone) {
    std::vector<std::string> written;
    Scrollback oneByOne = ScrollbackOf(120, 1, nullptr, AsciiLine), burst = ScrollbackOf(120, 120, &written, AsciiLine);
    ASSERT_EQ(burst.cells.size(), oneByOne.cells.size());
    ASSERT_EQ(burst.cells.size(), 96u);
    for (size_t row = 0; row < burst.cells.size(); ++row) {
        EXPECT_EQ(burst.cells[row], oneByOne.cells[row]) << "row " << row;
        EXPECT_EQ(burst.texts[row], written[row]) << "row " << row;
    }
}

TEST_F(FrameScrollback, TheAlternateScreensRowsAreNotKept) {
    scrolledRows.keeping = false;
    for (int i = 1; i <= 100; ++i) Line("line " + std::to_string(i));
    EXPECT_TRUE(scrolledRows.rows.empty());
}

}  // namespace

// A pager's next page: every row changes. Clearing the screen and writing
// the new rows onto blanks, indentation stepped over, costs about the text
// itself; the rows changed in place would cost their erases and blanks too.
TEST_F(FrameScrollback, ANewPageIsDrawnOnACleanScreenInAboutItsOwnBytes) {
    auto page = [&](bool indented) {
        size_t text = 0;
        for (int row = 0; row < 24; ++row) {
            std::string line = indented ? std::string(size_t(8 + (row % 3) * 4), ' ') + "step " + std::to_string(row)
                                        : std::string(70, char('a' + row % 26));
            screen.cursorRow = uint8_t(row);
            screen.cursorColumn = 0;
            ScreenClearToEndOfLogicalLine();
            for (char c : line) ScreenPutCharacter(uint8_t(c));
            text += line.size() - line.find_first_not_of(' ');
        }
        return text;
    };
    page(false);
    Frame();
    size_t before = bytes;
    size_t text = page(true);
    Frame();
    for (int row = 0; row < 24; ++row) {
        std::string expected;
        for (int column = 0; column < screen.columns; ++column) expected += char(screen.video[CellOffset(uint8_t(row), uint16_t(column))]);
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        EXPECT_EQ(terminal.Row(row), expected) << "row " << row;
    }
    // The first row is erased in place: a clear from the top-left would put the page into the scrollback.
    EXPECT_LE(bytes - before, text + 24 * 8 + 3) << "the new page's text, and a move to each row";
}
