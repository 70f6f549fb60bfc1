/*
 * Checks how one command line is read: the prompt, the editing keys, the cursor and the text
 * handed back. Keys and looks are queued in the order they are to happen, and Edit then shows a
 * prompt, works the queue off and returns the line. EditAndLook also reports the row and the
 * cursor column. Every test is repeated for each screen size.
 */
#include "sim_session.h"

// The editor at each size: nothing of it depends on how wide the screen is.
class LineEditorTest : public SizedSimTest {};

TEST_P(LineEditorTest, PromptInPromptColourThenTextInColour7) {
    promptColour = 14;
    sim::SetCurrentDirectory("D:\\WORK");
    EXPECT_EQ(Edit("dir\r"), "dir");
    EXPECT_EQ(Row(0), "D:\\WORK>dir");
    // "D:\WORK>" fills columns 1 to 8 in the prompt's colour 14, and the typed text follows in
    // colour 7.
    for (int column = 1; column <= 8; ++column) EXPECT_EQ(sim::AttributeAt(0, column), 0x0E) << column;
    for (int column = 9; column <= 11; ++column) EXPECT_EQ(sim::AttributeAt(0, column), 0x07) << column;
    EXPECT_EQ(sim::CursorRow(), 1);  // Enter ends the screen line
    EXPECT_EQ(CursorColumn1(), 1);
}

TEST_P(LineEditorTest, PromptStartsANewLineOnlyWhenTheCursorIsNotInColumn1) {
    WriteText("out");
    Edit("\r");
    EXPECT_EQ(Row(0), "out");
    EXPECT_EQ(Row(1), "C:\\>");
    sim::Reset();
    // The line end leaves the cursor in column 1 of row 1, so the prompt goes there without an
    // empty row.
    WriteText("out\r\n");
    Edit("\r");
    EXPECT_EQ(Row(1), "C:\\>");
}

TEST_P(LineEditorTest, LeadingBlanksAreRemovedAndTrailingBlanksKept) {
    EXPECT_EQ(Edit("  dir \r"), "dir ");
    EXPECT_EQ(Edit("    \r"), "");
    EXPECT_EQ(Edit("\r"), "");
}

TEST_P(LineEditorTest, EveryPromptStartsInOverwriteModeWithItsCursorShape) {
    sim::SetKeyboardFlagsForTest(0x60);
    sim::AtThisPoint([] { EXPECT_EQ(screen.cursorStart, 4); EXPECT_EQ(screen.cursorEnd, 5); });
    Extended(kScanIns);
    sim::AtThisPoint([] { EXPECT_EQ(screen.cursorStart, 1); EXPECT_EQ(screen.cursorEnd, 4); });
    Edit("\r");
    EXPECT_EQ(sim::KeyboardFlags(), 0);
    // The next prompt is in overwrite mode again: typing over a character replaces it.
    sim::AtThisPoint([] { EXPECT_EQ(screen.cursorStart, 4); EXPECT_EQ(screen.cursorEnd, 5); });
    sim::TypeKeys("abc");
    Extended(kScanHome);
    // Had insert mode lasted into this prompt, the result would be "Xabc".
    EXPECT_EQ(Edit("X\r"), "Xbc");
}

TEST_P(LineEditorTest, EditingKeysRedrawAsTheUserExpects) {
    // The prompt takes four columns, so the first character is in column 5 and the cursor stands
    // in column 8 after "abc". Right stops on the last character, column 7; only End goes behind
    // it.
    struct Case {
        const char* name;
        std::string keys;
        std::string row;
        int column;
        std::string line;
    } cases[] = {
        {"typing", "abc", "C:\\>abc", 8, "abc"},
        {"backspace at the end", "abc\b", "C:\\>ab", 7, "ab"},
        {"backspace on c removes b", "abc" + Key(kScanLeft) + "\b", "C:\\>ac", 6, "ac"},
        {"del on the first character", "abc" + Key(kScanHome) + Key(kScanDel), "C:\\>bc", 5, "bc"},
        {"del at the end does nothing", "abc" + Key(kScanDel), "C:\\>abc", 8, "abc"},
        {"left at the first character", "ab" + Key(kScanHome) + Key(kScanLeft), "C:\\>ab", 5, "ab"},
        {"right stops on the last character",
         "abc" + Key(kScanHome) + Key(kScanRight) + Key(kScanRight) + Key(kScanRight) + Key(kScanRight), "C:\\>abc", 7, "abc"},
        {"end goes after the last character", "abc" + Key(kScanHome) + Key(kScanEnd), "C:\\>abc", 8, "abc"},
        {"overwrite replaces", "abc" + Key(kScanHome) + "X", "C:\\>Xbc", 6, "Xbc"},
        {"overwrite appends at the end", "ab" + Key(kScanLeft) + "XY", "C:\\>aXY", 8, "aXY"},
        {"insert pushes right", "ac" + Key(kScanLeft) + Key(kScanIns) + "b", "C:\\>abc", 7, "abc"},
        {"backspace at the first position", "\b", "C:\\>", 5, ""},
        {"ctrl+c does nothing", "a\x03", "C:\\>a", 6, "a"},
        {"control codes are typed", "a\x01", "C:\\>a\x01", 7, "a\x01"},
        {"pgup, pgdn, f2 and shift+tab do nothing",
         "a" + Key(kScanPgUp) + Key(kScanPgDn) + Key(kScanF2) + Key(kScanShiftTab) + "b", "C:\\>ab", 7, "ab"},
        {"a prefix and an unnamed code, then ordinary codes again", Key(200) + "x", "C:\\>x", 6, "x"},
        {"a prefix and 'M' is Right, not a typed M", "ab" + Key(kScanHome) + Key('M'), "C:\\>ab", 6, "ab"},
    };
    for (const Case& c : cases) {
        sim::Reset();
        Snapshot s = EditAndLook(c.keys);
        EXPECT_EQ(s.row, c.row) << c.name;
        EXPECT_EQ(s.column, c.column) << c.name;
        // Row and column show the state before Enter, this the line that Enter handed back.
        EXPECT_EQ(lineAfterEnter, c.line) << c.name;
    }
}

TEST_P(LineEditorTest, AFullLineStoresNothingMoreAtTheEndInEitherModeAndRings) {
    std::string full(127, 'x');
    // The line holds 127 characters, so 'y' and 'z' are both refused, with one bell each.
    EXPECT_EQ(Edit(full + "yz\r"), full);
    EXPECT_EQ(screen.bells, 2u);
    sim::Reset();
    sim::TypeKeys(full);
    // Insert mode makes no difference at the end of a full line: there is nothing behind the
    // cursor to push out.
    Extended(kScanIns);
    EXPECT_EQ(Edit("yz\r"), full);
    EXPECT_EQ(screen.bells, 2u);
    sim::Reset();
    sim::TypeKeys(full);
    Extended(kScanHome);
    Extended(kScanIns);
    // In front of a full line the new character is stored, at the cost of the last one, and the
    // bell rings for that loss.
    EXPECT_EQ(Edit("a\r"), "a" + full.substr(0, 126));  // the last character is pushed out
    EXPECT_EQ(screen.bells, 1u);
    sim::Reset();
    EXPECT_EQ(Edit(full.substr(1) + "\r"), full.substr(1));
    EXPECT_EQ(screen.bells, 0u);  // up to the last place, nothing rings
}

TEST_P(LineEditorTest, EscClearsTheRowAndTheNextPromptUsesIt) {
    // Esc returns an empty line without moving to a new row, so the next prompt is written on row
    // 0 again.
    EXPECT_EQ(Edit("some text\x1b"), "");
    EXPECT_EQ(Row(0), "");
    EXPECT_EQ(CursorColumn1(), 1);
    EXPECT_EQ(Edit("dir\r"), "dir");
    EXPECT_EQ(Row(0), "C:\\>dir");
}

TEST_P(LineEditorTest, Code127EndsTheProgram) {
    // No Enter is queued: code 127 ends the input by itself, and outcome tells how the program
    // ended.
    Edit("ab\x7f");
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0);
}

// TEST_P only defines the tests; this line makes them run, once for each value from TriedSizes,
// with SizeName supplying the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Sizes, LineEditorTest, ::testing::ValuesIn(TriedSizes()), SizeName);
