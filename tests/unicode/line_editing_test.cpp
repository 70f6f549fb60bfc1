// The editing keys on a line of characters of every width: each key moves
// over and changes whole characters as the screen shows them, and the
// cursor always stands where the next character goes.
#include "unicode_session.h"

namespace {

const std::string kLeft = Key(kScanLeft), kRight = Key(kScanRight), kHome = Key(kScanHome), kEnd = Key(kScanEnd),
                  kDel = Key(kScanDel), kIns = Key(kScanIns);
const std::string kAcute = "\xcc\x81";  // U+0301, a combining mark

// "C:\>" takes columns 1 to 4: the line begins in column 5.
struct EditCase {
    const char* what;
    std::string keys;
    std::string row;  // the prompt row as it shows
    int column;       // where the cursor stands
    std::string line;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.what; }

class LineEditing : public UnicodeTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditing, LeavesTheLineTheScreenAndTheCursorAgreeing) {
    const EditCase& c = GetParam();
    Look look = EditAndLook(c.keys);
    EXPECT_EQ(look.row, c.row);
    EXPECT_EQ(look.column, c.column);
    EXPECT_EQ(lineAfterEnter, c.line);
}

const EditCase kEditCases[] = {
    {"wide characters take two columns each", "日本", "C:\\>日本", 9, "日本"},
    {"Left moves over a wide character whole", "日本" + kLeft, "C:\\>日本", 7, "日本"},
    {"Left over a character and its mark", "ae" + kAcute + kLeft, "C:\\>ae" + kAcute, 6, "ae" + kAcute},
    {"Right stops on the last character", "日本x" + kHome + kRight + kRight + kRight, "C:\\>日本x", 9, "日本x"},
    {"Backspace at the end takes a wide character whole", "a日\b", "C:\\>a", 6, "a"},
    {"Backspace takes a character with its marks", "e" + kAcute + "\b", "C:\\>", 5, ""},
    {"Backspace inside the line closes the gap of two columns", "日本x" + kLeft + "\b", "C:\\>日x", 7, "日x"},
    {"Del takes the wide character under the cursor", "日本x" + kHome + kDel, "C:\\>本x", 5, "本x"},
    {"Del takes a character with its marks", "e" + kAcute + "x" + kHome + kDel, "C:\\>x", 5, "x"},
    {"overwriting a narrow character by a wide one moves the rest", "abc" + kHome + "日", "C:\\>日bc", 7, "日bc"},
    {"overwriting a wide one by a narrow one", "日本" + kHome + "x", "C:\\>x本", 6, "x本"},
    {"overwriting a character with marks replaces them too", "e" + kAcute + "b" + kHome + "x", "C:\\>xb", 6, "xb"},
    {"a mark typed joins the character before the cursor", "e" + kAcute, "C:\\>e" + kAcute, 6, "e" + kAcute},
    {"a mark typed in overwrite mode inside the line replaces nothing", "ab" + kLeft + kAcute, "C:\\>a" + kAcute + "b",
     6, "a" + kAcute + "b"},
    {"inserting a wide character moves the rest two columns", "ab" + kHome + kIns + "日", "C:\\>日ab", 7, "日ab"},
    {"End stands after the last wide character", "日本" + kHome + kEnd, "C:\\>日本", 9, "日本"},
    {"an emoji is one wide character", std::string("\xf0\x9f\x98\x80") + "\b", "C:\\>", 5, ""},
    {"unassigned and private-use code points are characters", "\xee\x80\x80\xcd\xb8", "C:\\>\xee\x80\x80\xcd\xb8", 7,
     "\xee\x80\x80\xcd\xb8"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineEditing, ::testing::ValuesIn(kEditCases));

class LongLines : public UnicodeTest {};

// Columns 5 to 79 hold 75 narrow characters; a wide one would begin in
// column 80, the row's last: it goes to the next row whole.
TEST_F(LongLines, AWideCharacterNeverSplitsAcrossTwoRows) {
    std::string narrow(75, 'x');
    Look look = EditAndLook(narrow + "日");
    EXPECT_EQ(ShownRow(0), "C:\\>" + narrow);
    EXPECT_EQ(ShownRow(1), "日");
    EXPECT_EQ(look.column, 83);  // after the blank of column 80 and the two columns of the character
    EXPECT_EQ(lineAfterEnter, narrow + "日");
}

TEST_F(LongLines, TheColumnsOfTheLineCountTheBlankBeforeAWideCharacterThatWentOn) {
    std::string narrow(75, 'x');
    struct {
        std::string keys;
        int column;
    } cases[] = {{narrow + "日" + kHome + kEnd, 83}, {narrow + "日y" + kLeft + kLeft, 81}, {narrow + "日y" + kHome + kIns + "z", 6}};
    for (const auto& c : cases) {
        sim::Reset();
        EXPECT_EQ(EditAndLook(c.keys).column, c.column) << c.column;
    }
    EXPECT_EQ(ShownRow(1), "日y");
}

TEST_F(LongLines, BackspaceOverAWideCharacterOnTheNextRowComesBackToTheRowEnd) {
    std::string narrow(75, 'x');
    Look look = EditAndLook(narrow + "日\b", 1);
    EXPECT_EQ(look.row, "");
    EXPECT_EQ(look.column, 80);
    EXPECT_EQ(lineAfterEnter, narrow);
}

TEST_F(LongLines, InsertingBeforeARowEndMovesAWideCharacterOntoTheNextRow) {
    std::string narrow(74, 'x');
    Look look = EditAndLook(narrow + "日" + kHome + kIns + "a");
    EXPECT_EQ(ShownRow(0), "C:\\>a" + narrow);
    EXPECT_EQ(ShownRow(1), "日");
    EXPECT_EQ(look.column, 6);
    EXPECT_EQ(lineAfterEnter, "a" + narrow + "日");
}

TEST_F(LongLines, TheLineHoldsItsCapacityOfCharactersWhateverTheirWidth) {
    std::string wide;
    for (int i = 0; i < 130; ++i) wide += "日";
    std::string line;
    for (int i = 0; i < kLineCapacity; ++i) line += "日";
    EXPECT_EQ(Edit(wide + "\r"), line);
    EXPECT_EQ(screen.bells, 3u);
}

// The room counts columns: on a screen of two rows the line after the
// prompt has 160 - 5 columns before the last cell, where the cursor stands.
TEST_F(LongLines, TheRoomOnTheScreenCountsColumns) {
    ScreenReset(2);
    std::string wide;
    for (int i = 0; i < 80; ++i) wide += "日";
    std::string typed = Edit(wide + "\r");
    // 38 fill columns 5 to 80, 39 more columns 81 to 158; the 78th would end past 159.
    std::string line;
    for (int i = 0; i < 77; ++i) line += "日";
    EXPECT_EQ(typed, line);
}

}  // namespace
