// Child bytes in, the model out: cells, attributes and cursor, a row per
// case, in the manner of libvterm's own t/ scripts.
#include <gtest/gtest.h>
#include <string.h>
#include <vterm.h>

#include <string>
#include <vector>

#include "platform/host/model/screen_fit.h"
#include "platform/host/text/cp437.h"
#include "tests/host/emulation/child_output_fixture.h"
#include "tests/host/render/rendered_terminal.h"

using namespace host::model;
using namespace host::text;

namespace {

struct CellIs {
    int row, column;
    int character;  // CP437; -1: any
    int attribute;  // -1: any
};

struct ModelCase {
    const char* what;
    std::vector<std::string> reads;  // fed one after another, as separate reads
    std::vector<CellIs> cells;
    std::vector<std::pair<int, std::string>> rows;  // row, its text
    int cursorRow = -1, cursorColumn = -1;
};

void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.what; }

const char kFiveRows[] = "1\r\n2\r\n3\r\n4\r\n5";

const ModelCase kCases[] = {
    {"plain text", {"ab\r\ncd"}, {}, {{0, "ab"}, {1, "cd"}}, 1, 2},
    {"bold brightens", {"\x1b[1;31mA"}, {{0, 0, 'A', 0x0C}}},
    {"ANSI colours in DOS order", {"\x1b[34;43mB"}, {{0, 0, 'B', 0x61}}},
    {"bright foreground", {"\x1b[92mC"}, {{0, 0, 'C', 0x0A}}},
    {"reverse", {"\x1b[7mD"}, {{0, 0, 'D', 0x70}}},
    {"reset", {"\x1b[1;41mE\x1b[0mF"}, {{0, 0, 'E', 0x4F}, {0, 1, 'F', 0x07}}},
    {"256 colours to the nearest of 16", {"\x1b[38;5;196mG\x1b[38;5;21mH\x1b[38;5;9mI"},
     {{0, 0, 'G', 0x04}, {0, 1, 'H', 0x01}, {0, 2, 'I', 0x0C}}},
    {"RGB to the nearest of 16", {"\x1b[38;2;0;0;250mJ\x1b[38;2;250;250;90mK"}, {{0, 0, 'J', 0x01}, {0, 1, 'K', 0x0E}}},
    {"256-colour background", {"\x1b[48;5;21mL"}, {{0, 0, 'L', 0x17}}},
    {"erase the screen in the background colour", {"x\x1b[44m\x1b[2J"}, {{0, 0, ' ', 0x17}, {24, 79, ' ', 0x17}}},
    {"erase the line's end in the background colour", {"ab\x1b[41m\x1b[1D\x1b[K"},
     {{0, 0, 'a', 0x07}, {0, 1, ' ', 0x47}, {0, 79, ' ', 0x47}}},
    {"erase characters", {"abcdef\x1b[1;2H\x1b[2X"}, {}, {{0, "a  def"}}},
    {"scroll region up", {kFiveRows, "\x1b[2;4r\x1b[4;1H\n"}, {},
     {{0, "1"}, {1, "3"}, {2, "4"}, {3, ""}, {4, "5"}}},
    {"scroll region down", {kFiveRows, "\x1b[2;4r\x1b[2;1H\x1bM"}, {},
     {{0, "1"}, {1, ""}, {2, "2"}, {3, "3"}, {4, "5"}}},
    {"insert lines", {kFiveRows, "\x1b[2;1H\x1b[2L"}, {}, {{0, "1"}, {1, ""}, {2, ""}, {3, "2"}, {6, "5"}}},
    {"delete lines", {kFiveRows, "\x1b[2;1H\x1b[2M"}, {}, {{0, "1"}, {1, "4"}, {2, "5"}, {3, ""}}},
    {"insert and delete characters", {"abcdef\x1b[1;2H\x1b[2@\x1b[1;6H\x1b[P"}, {}, {{0, "a  bcef"}}},
    {"the alternate screen and back", {"shell", "\x1b[?1049h\x1b[HALT", "\x1b[?1049l"}, {}, {{0, "shell"}}, 0, 5},
    {"wide character at the last column", {"\x1b[1;80H\xe6\x97\xa5"}, {{0, 79, ' ', -1}, {1, 1, ' ', -1}}, {}, 1, 2},
    {"a sequence split across reads", {"\x1b[3", "1mX\xc3", "\xa9"}, {{0, 0, 'X', 0x04}, {0, 1, 0x82, 0x04}}},
    {"cursor addressing", {"\x1b[10;20H"}, {}, {}, 9, 19},
    {"cursor up stops at the top", {"\x1b[5;5H\x1b[9A"}, {}, {}, 0, 4},
    {"line feed at the bottom scrolls", {"top\x1b[25;1Hend\n"}, {}, {{23, "end"}, {0, ""}}, 24, 3},
};

class ChildOutputModel : public ChildOutputFixture, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ChildOutputModel, BytesInModelOut) {
    const ModelCase& c = GetParam();
    for (const std::string& read : c.reads) Feed(read);
    for (const CellIs& cell : c.cells) {
        if (cell.character >= 0)
            EXPECT_EQ(int(screen.video[CellOffset(uint8_t(cell.row), uint8_t(cell.column))]), cell.character)
                << "cell " << cell.row << "," << cell.column;
        if (cell.attribute >= 0)
            EXPECT_EQ(AttributeAt(cell.row, cell.column), cell.attribute) << "attribute " << cell.row << "," << cell.column;
    }
    for (const auto& row : c.rows) EXPECT_EQ(RowText(row.first), row.second) << "row " << row.first;
    if (c.cursorRow >= 0) {
        EXPECT_EQ(int(screen.cursorRow), c.cursorRow);
        EXPECT_EQ(int(screen.cursorColumn), c.cursorColumn);
    }
    ExpectCursorInModel();
}

std::string CaseName(const ::testing::TestParamInfo<ModelCase>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        if (isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildOutputModel, ::testing::ValuesIn(kCases), CaseName);

}  // namespace

namespace {

// The cursor while a child runs: the terminal's own shape, or the one the
// child asks for, never the editor's; and what it asks of visibility.
using ChildCursor = ChildOutputFixture;
using ChildOutputFeed = ChildOutputFixture;

TEST_F(ChildOutputFeed, ACharacterAtTheEdgeOfTheEmulatorsLargestWriteStaysWhole) {
    for (size_t before : {65535u, 65534u, 65533u}) {
        std::string bytes(before, 'a');
        bytes += "\xe2\x94\x80\xc3\xa9";  // a box-drawing line and an e acute
        Feed("\x1b[H\x1b[2J");
        Feed(bytes);
        int row = screen.cursorRow, column = screen.cursorColumn;
        EXPECT_EQ(int(screen.video[CellOffset(uint8_t(row), uint8_t(column - 2))]), 0xC4) << before;
        EXPECT_EQ(int(screen.video[CellOffset(uint8_t(row), uint8_t(column - 1))]), 0x82) << before;
    }
}

std::string FrameWithModes(TerminalView& view) {
    std::string out;
    host::tty::AppendModelFrame(out, view, screen, host::model::screenModes);
    return out;
}

TEST_F(ChildCursor, TheChildsShapeAndVisibilityReachTheFrame) {
    host::model::screenModes.cursorShape = host::model::kTerminalCursorShape;  // as the shell hands the terminal over
    EXPECT_NE(FrameWithModes(view).find("\x1b[0 q"), std::string::npos);
    Feed("\x1b[5 q\x1b[?25l");
    EXPECT_EQ(host::model::screenModes.cursorShape, 5);  // a blinking bar
    std::string out = FrameWithModes(view);
    EXPECT_NE(out.find("\x1b[5 q"), std::string::npos) << testing::PrintToString(out);
    EXPECT_NE(out.find("\x1b[?25l"), std::string::npos) << testing::PrintToString(out);
    Feed("\x1b[4 q");
    EXPECT_EQ(host::model::screenModes.cursorShape, 4);
    host::emulation::EndChildOutput();
    EXPECT_TRUE(host::model::screenModes.cursorVisible);
    host::model::screenModes.cursorShape = host::model::kShellCursorShape;
    EXPECT_NE(FrameWithModes(view).find("\x1b[?25h"), std::string::npos);
}

TEST_F(ChildCursor, ANewChildStartsFromTheTerminalsShape) {
    Feed("\x1b[6 q");
    host::emulation::EndChildOutput();
    host::model::screenModes.cursorShape = host::model::kTerminalCursorShape;
    host::emulation::BeginChildOutput();
    EXPECT_EQ(host::model::screenModes.cursorShape, host::model::kTerminalCursorShape);
    Feed("\x1b[6 q");  // the same as the last child's: still heard
    EXPECT_EQ(host::model::screenModes.cursorShape, 6);
}

}  // namespace

namespace {

// A child's modes are the model's; the frame sends each change once, and
// when the child ends, only what differs from the editor's own modes.
using ChildModesInFrames = ChildOutputFixture;

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(ChildModesInFrames, AModeChangeIsSentOnceAndOnlyByTheFrame) {
    host::model::screenModes = host::model::ScreenModes();
    FrameWithModes(view);
    Feed("\x1b[?1000h\x1b[?1006h\x1b[?1000h");
    EXPECT_TRUE(host::tty::terminal.pending.empty()) << "child output writes only the model";
    std::string out = FrameWithModes(view);
    EXPECT_EQ(Count(out, "\x1b[?1000h"), 1u) << testing::PrintToString(out);
    EXPECT_EQ(Count(out, "\x1b[?1006h"), 1u) << testing::PrintToString(out);
    EXPECT_EQ(FrameWithModes(view).find("\x1b[?"), std::string::npos);
}

TEST_F(ChildModesInFrames, WhenTheChildEndsOnlyTheDifferenceFromTheEditorsModesIsSent) {
    uint32_t editor = host::model::ChildModeBit(1002) | host::model::ChildModeBit(1006) | host::model::ChildModeBit(2004);
    host::model::screenModes = host::model::ScreenModes();
    host::model::screenModes.shellModes = editor;
    FrameWithModes(view);
    host::model::screenModes.shellModes = 0;  // handed to the child
    FrameWithModes(view);
    Feed("\x1b[?1003h\x1b[?1006h");
    FrameWithModes(view);
    host::emulation::EndChildOutput();
    host::model::screenModes.shellModes = editor;  // taken back
    std::string out = FrameWithModes(view);
    EXPECT_EQ(out.find("\x1b[?1006"), std::string::npos) << "on before and after: " << testing::PrintToString(out);
    size_t off = out.find("\x1b[?1003l"), on = out.find("\x1b[?1002h");
    ASSERT_NE(off, std::string::npos) << testing::PrintToString(out);
    ASSERT_NE(on, std::string::npos) << testing::PrintToString(out);
    EXPECT_LT(off, on) << "a mouse mode going off after another came on would stop its reports";
    EXPECT_NE(out.find("\x1b[?2004h"), std::string::npos);
}

// The terminal tracks the mouse one way at a time: a reset of any tracking
// mode (vim and ncurses end with 1000's) ends the 1002 the child set too.
TEST_F(ChildModesInFrames, ResettingOneMouseTrackingModeEndsTheOtherAsTheTerminalDoes) {
    uint32_t editor = host::model::ChildModeBit(1002) | host::model::ChildModeBit(1006);
    host::model::screenModes = host::model::ScreenModes();
    host::model::screenModes.shellModes = editor;
    FrameWithModes(view);
    host::model::screenModes.shellModes = 0;  // handed to the child
    FrameWithModes(view);
    Feed("\x1b[?1000h\x1b[?1002h\x1b[?1006h");
    FrameWithModes(view);
    Feed("\x1b[?1000l");
    FrameWithModes(view);
    host::emulation::EndChildOutput();
    host::model::screenModes.shellModes = editor;  // taken back
    std::string out = FrameWithModes(view);
    EXPECT_NE(out.find("\x1b[?1002h"), std::string::npos) << testing::PrintToString(out);
}

}  // namespace

namespace {

// Which screen is shown is the model's too: the frame finishes the shell's
// screen before the switch, and after it the terminal's own copy is used.
using ChildScreens = ChildOutputFixture;

TEST_F(ChildScreens, TheFrameDrawsTheShellsScreenThenSwitchesAndBack) {
    host::model::screenModes = host::model::ScreenModes();
    view.enterAlternate = "<enter>";
    view.exitAlternate = "<leave>";
    FrameWithModes(view);
    Feed("main text\r\n");
    Feed("\x1b[?1049h\x1b[Halt text");
    EXPECT_TRUE(host::tty::terminal.pending.empty()) << "child output writes only the model";
    std::string out = FrameWithModes(view);
    size_t main = out.find("main"), enter = out.find("<enter>"), alt = out.find("alt");
    ASSERT_NE(main, std::string::npos) << testing::PrintToString(out);
    ASSERT_NE(enter, std::string::npos) << testing::PrintToString(out);
    ASSERT_NE(alt, std::string::npos) << testing::PrintToString(out);
    EXPECT_LT(main, enter);
    EXPECT_LT(enter, alt);
    Feed("\x1b[?1049l");
    EXPECT_EQ(RowText(0), "main text");
    out = FrameWithModes(view);
    EXPECT_NE(out.find("<leave>"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(out.find("main"), std::string::npos) << "the terminal kept the shell's screen: " << testing::PrintToString(out);
}

// A resize while the child has the alternate screen: the shell's screen
// comes back fitted to the rows there are now, by the model itself (the
// frame only draws it), its last line and the cursor on them.
TEST_F(ChildScreens, TheShellsScreenComesBackFittedToAResizeMeanwhile) {
    host::model::screenModes = host::model::ScreenModes();
    view.enterAlternate = "<enter>";
    view.exitAlternate = "<leave>";
    for (int line = 1; line <= 22; ++line) Feed("line " + std::to_string(line) + "\r\n");
    FrameWithModes(view);
    Feed("\x1b[?1049h\x1b[Halt text");
    FrameWithModes(view);
    FitScreenToRows(15);  // as the terminal's resize does
    host::emulation::ResizeEmulator(15, screen.columns);
    ResetView(view, screen, 15, 80);
    Feed("\x1b[?1049l");
    EXPECT_EQ(screen.rows, 15);
    EXPECT_EQ(screen.cursorRow, 14);
    EXPECT_EQ(RowText(13), "line 22");
    TextScreen before = screen;
    std::string out = FrameWithModes(view);
    EXPECT_EQ(memcmp(before.video, screen.video, sizeof screen.video), 0) << "the frame changed the model";
    EXPECT_NE(out.find("line 22"), std::string::npos) << "drawn anew: " << testing::PrintToString(out);
}

// A child's clears of the main screen and of the scrollback reach the
// terminal in the order the child made them, after the rows that scrolled
// off before them; on the alternate screen, which has no scrollback, an
// erase is only an erase.
TEST_F(ChildScreens, AChildsClearsReachTheTerminalInTheirOrder) {
    host::model::screenModes = host::model::ScreenModes();
    view.enterAlternate = "<enter>";
    for (int line = 1; line <= 30; ++line) Feed("line " + std::to_string(line) + "\r\n");
    Feed("\x1b[H\x1b[2J\x1b[3J");
    std::string out = FrameWithModes(view);
    size_t rows = out.find("line 1\r"), screenClear = out.find("\x1b[2J"), scrollbackClear = out.find("\x1b[3J");
    ASSERT_NE(screenClear, std::string::npos) << testing::PrintToString(out);
    ASSERT_NE(scrollbackClear, std::string::npos) << testing::PrintToString(out);
    EXPECT_LT(screenClear, scrollbackClear);
    EXPECT_EQ(rows, std::string::npos) << "the rows before a clear of the scrollback are gone with it";
    Feed("again\r\n\x1b[3J\x1b[2J");
    out = FrameWithModes(view);
    ASSERT_NE(out.find("\x1b[2J"), std::string::npos) << testing::PrintToString(out);
    EXPECT_LT(out.find("\x1b[3J"), out.find("\x1b[2J")) << testing::PrintToString(out);
    for (int line = 1; line <= 30; ++line) Feed("line " + std::to_string(line) + "\r\n");
    Feed("\x1b[2Jafter");
    out = FrameWithModes(view);
    EXPECT_LT(out.find("line 6"), out.find("\x1b[2J")) << "scrolled off before: " << testing::PrintToString(out);
    EXPECT_LT(out.find("\x1b[2J"), out.find("after")) << testing::PrintToString(out);
    Feed("\x1b[?1049h\x1b[2J\x1b[3J");
    out = FrameWithModes(view);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1b[3J"), std::string::npos) << testing::PrintToString(out);
}

// A child's window title is the model's, and the frame sends it, once,
// where the terminal has a title; the shell sets none of its own.
TEST_F(ChildScreens, AChildsTitleReachesATerminalThatHasOneOnce) {
    host::model::screenModes = host::model::ScreenModes();
    view.titleStart = "<tsl>";
    view.titleEnd = "<fsl>";
    EXPECT_EQ(FrameWithModes(view).find("<tsl>"), std::string::npos);
    Feed("\x1b]2;my-title\a");
    EXPECT_EQ(host::model::screenModes.title, "my-title");
    EXPECT_TRUE(host::tty::terminal.pending.empty()) << "child output writes only the model";
    std::string out = FrameWithModes(view);
    EXPECT_NE(out.find("<tsl>my-title<fsl>"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(FrameWithModes(view).find("<tsl>"), std::string::npos);
    TerminalView withoutTitle;
    ResetView(withoutTitle, screen, 25, 80);
    Feed("\x1b]0;other\a");
    EXPECT_EQ(FrameWithModes(withoutTitle).find("other"), std::string::npos);
}

TEST_F(ChildScreens, InAndOutBetweenTwoFramesSwitchesNothing) {
    host::model::screenModes = host::model::ScreenModes();
    view.enterAlternate = "<enter>";
    FrameWithModes(view);
    Feed("\x1b[?1049hflash\x1b[?1049lstays");
    std::string out = FrameWithModes(view);
    EXPECT_EQ(out.find("<enter>"), std::string::npos) << testing::PrintToString(out);
    EXPECT_NE(out.find("stays"), std::string::npos) << testing::PrintToString(out);
}

}  // namespace

namespace {

// The user's characters: the screen shows what the child wrote, video
// memory holds CP437 ('?' where there is none), and the mouse copy takes
// the character the cell shows.
using ChildCharacters = ChildOutputFixture;

// What the mouse copy takes from a cell, in UTF-8.
std::string CellText(uint8_t row, uint8_t column) {
    LineChar characters[kMostCellCharacters];
    uint8_t count = CellCharacters(CellOffset(row, column), characters);
    return host::text::Utf8OfCodePoints(characters, count);
}

TEST_F(ChildCharacters, FramesShowTheChildsCharactersAsWritten) {
    Feed("\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 w\xc3\xb6rld \xe2\x94\x80");
    std::string out = Frame();
    EXPECT_NE(out.find("\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 w\xc3\xb6rld \xe2\x94\x80"), std::string::npos)
        << testing::PrintToString(out);
    EXPECT_EQ(RowText(0), "? ?  ?  w\x94rld \xc4");  // what the system reads: CP437, the right halves blank
    EXPECT_EQ(CellText(0, 0), "\xe6\x97\xa5");
    EXPECT_EQ(CellText(0, 1), "");  // the right half
    EXPECT_EQ(CellText(0, 9), "\xc3\xb6");  // CP437's own, the character all the same
    EXPECT_EQ(CellText(0, 14), "\xe2\x94\x80");
    EXPECT_EQ(Frame().find("\xe6"), std::string::npos) << "unchanged: not sent again";
}

TEST_F(ChildCharacters, WritingOverHalfADoubleWidthCharacterClearsItWhole) {
    Feed("\xe6\x97\xa5\xe6\x97\xa5");
    Frame();
    Feed("\x1b[1;2Hx");
    EXPECT_EQ(RowText(0), " x?");
    std::string out = Frame();
    EXPECT_EQ(out.find("\xe6\x97\xa5"), std::string::npos) << testing::PrintToString(out);
    ScreenPutCharacter('\r');
    ScreenPutCharacter('z');  // the system's own write drops the child's character
    EXPECT_EQ(CellText(0, 0), "z");
}

TEST_F(ChildCharacters, FormatCharactersDoNotReachTheTerminal) {
    Feed("a\xe2\x80\xae" "b\xe2\x80\x8b" "c");
    std::string out = Frame();
    EXPECT_EQ(out.find("\xe2\x80\xae"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\xe2\x80\x8b"), std::string::npos) << testing::PrintToString(out);
}

TEST_F(ChildCharacters, ScrolledRowsKeepTheirCharacters) {
    Feed("\xe6\x97\xa5 top\r\n");
    for (int i = 0; i < 30; ++i) Feed("line\r\n");
    std::string out = Frame();
    EXPECT_NE(out.find("\xe6\x97\xa5 top"), std::string::npos) << "the row went to the scrollback as written";
}

}  // namespace

namespace {

// Combining marks: frames written to a terminal read back through libvterm,
// every character of each cell, so that a mark shows on the base it came with.
struct MarksCase {
    const char* what;
    std::vector<std::string> reads;  // a frame after each
    std::string topRow;              // what the terminal's first row shows at the end
    std::string firstScrolledRow;    // "" where nothing scrolls
};

void PrintTo(const MarksCase& c, std::ostream* out) { *out << c.what; }

const MarksCase kMarksCases[] = {
    {"a mark on its base", {"e\xcc\x81x"}, "e\xcc\x81x", ""},
    {"a mark in the next read", {"e", "\xcc\x81x"}, "e\xcc\x81x", ""},
    {"two marks", {"a\xcc\x81\xcc\xa3!"}, "a\xcc\x81\xcc\xa3!", ""},
    {"a mark on a character CP437 lacks", {"\xc4\x8d\xcc\x81"}, "\xc4\x8d\xcc\x81", ""},
    {"a mark on a double-width character", {"\xe6\x97\xa5\xcc\x81z"}, "\xe6\x97\xa5\xcc\x81z", ""},
    {"four marks at most", {"e\xcc\x81\xcc\x82\xcc\x83\xcc\x84\xcc\x85\xcc\x86."}, "e\xcc\x81\xcc\x82\xcc\x83\xcc\x84.", ""},
    {"the base written over without marks", {"e\xcc\x81x", "\re"}, "ex", ""},
    {"other marks on the same base", {"e\xcc\x81", "\re\xcc\x80"}, "e\xcc\x80", ""},
    {"a marked cell moved by an insert", {"e\xcc\x81xyz", "\r\x1b[2@"}, "  e\xcc\x81xyz", ""},
    {"a marked row scrolled off",
     {"e\xcc\x81 top\r\n", std::string(30, '\n') + "end"}, "", "e\xcc\x81 top"},
};

class ChildMarks : public ChildOutputFixture, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(ChildMarks, ReachTheTerminalOnTheirBase) {
    const MarksCase& c = GetParam();
    RenderedTerminal terminal{25};
    for (const std::string& read : c.reads) {
        Feed(read);
        terminal.Write(Frame());
    }
    if (c.firstScrolledRow.empty()) {
        EXPECT_EQ(terminal.RowWithMarks(0), c.topRow);
        EXPECT_TRUE(terminal.scrollbackWithMarks.empty());
    } else {
        ASSERT_FALSE(terminal.scrollbackWithMarks.empty());
        EXPECT_EQ(terminal.scrollbackWithMarks[0], c.firstScrolledRow);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildMarks, ::testing::ValuesIn(kMarksCases));

TEST_F(ChildCharacters, AMarkedCellIsCopiedWithItsMarks) {
    Feed("e\xcc\x81x");
    EXPECT_EQ(RowText(0), "ex");  // video memory holds the base
    EXPECT_EQ(CellText(0, 0), "e\xcc\x81");
    EXPECT_EQ(CellText(0, 1), "x");
    ScreenPutCharacter('\r');
    ScreenPutCharacter('e');  // the system's own write drops the marks
    EXPECT_EQ(CellText(0, 0), "e");
    std::string out = Frame();
    EXPECT_EQ(out.find("\xcc\x81"), std::string::npos) << testing::PrintToString(out);
}

}  // namespace

namespace {

// A burst of rows past ASCII (double-width characters, characters CP437
// lacks, marks on some rows) goes to the scrollback in one frame, each row
// as the child wrote it.
TEST_F(ChildOutputFixture, ABurstOfRowsPastAsciiReachesTheScrollbackAsWritten) {
    RenderedTerminal terminal{25};
    std::vector<std::string> rows;
    std::string burst;
    for (int i = 1; i <= 60; ++i) {
        std::string row = "row " + std::to_string(i) + ": \xe6\x97\xa5\xe6\x9c\xac w\xc3\xb6rld \xce\xb3 \xe2\x9c\x93";
        if (i % 7 == 0) row += " e\xcc\x81";
        rows.push_back(row);
        burst += row + "\r\n";
    }
    Feed(burst);
    terminal.Write(Frame());
    ASSERT_EQ(terminal.scrollbackWithMarks.size(), 36u);
    for (size_t i = 0; i < terminal.scrollbackWithMarks.size(); ++i) EXPECT_EQ(terminal.scrollbackWithMarks[i], rows[i]) << "row " << i + 1;
    EXPECT_EQ(terminal.RowWithMarks(0), rows[36]);
}

}  // namespace

// Where the shell goes on after a child's end: where the child left the
// cursor, unless the child was cut short with its screen set up for itself;
// then after the last text, and on the alternate screen's end after the
// shell's own screen's last text. The next child starts from a fresh state.
struct ChildEnd {
    const char* name;
    const char* output;
    int row, column;  // the model's cursor after the end
};

const ChildEnd kChildEnds[] = {
    {"AnOrdinaryEndKeepsTheCursor", "one\r\ntwo\x1b[H", 0, 0},
    {"AHiddenCursorGoesAfterTheText", "one\r\ntwo\x1b[?25l\x1b[H", 1, 3},
    {"ARegionGoesAfterTheText", "one\r\ntwo\r\n\x1b[2;3r", 1, 3},
    {"OriginModeGoesAfterTheText", "one\x1b[?6h", 0, 3},
    {"ARegionInOriginModeGoesAfterTheText", "one\r\ntwo\x1b[2;3r\x1b[?6h", 1, 3},
    {"BelowTheTextTheCursorStays", "one\r\n\r\n\x1b[?25l", 2, 0},
    {"TheAlternateScreenGivesTheShellsCursorBack", "one\r\n\x1b[?1049h\x1b[20;5Hx", 1, 0},
    {"TheAlternateScreenLeftNormallyKeepsTheChildsCursor", "one\r\n\x1b[?1049h\x1b[20;5Hx\x1b[?1049l\x1b[5;7H", 4, 6},
};

class ChildEnds : public ChildOutputFixture, public testing::WithParamInterface<ChildEnd> {};

TEST_P(ChildEnds, PlaceTheShellsCursor) {
    Feed(GetParam().output);
    host::emulation::EndChildOutput();
    EXPECT_FALSE(host::model::screenModes.alternate);
    EXPECT_TRUE(host::model::screenModes.cursorVisible);
    EXPECT_EQ(RowText(0), "one");
    EXPECT_EQ(int(screen.cursorRow), GetParam().row);
    EXPECT_EQ(int(screen.cursorColumn), GetParam().column);
    // The next child writes on the main screen, in the whole of it, from the shell's cursor.
    host::emulation::BeginChildOutput();
    Feed("\x1b[25;1Hlast\r\nnext");
    EXPECT_FALSE(host::model::screenModes.alternate);
    EXPECT_EQ(RowText(23), "last") << "a region or origin mode was left in force";
    EXPECT_EQ(RowText(24), "next");
    Feed("\x1b[2;3r\x1b[25;1Hend");
    EXPECT_EQ(RowText(24).substr(0, 3), "end") << "origin mode was left in force";
}

INSTANTIATE_TEST_SUITE_P(Table, ChildEnds, testing::ValuesIn(kChildEnds),
                         [](const testing::TestParamInfo<ChildEnd>& info) { return std::string(info.param.name); });
