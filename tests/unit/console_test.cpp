#include "sim_session.h"

class ConsoleTest : public SimTest {};

TEST_F(ConsoleTest, ControlCharacters) {
    WriteText("ab\bX");
    EXPECT_EQ(Row(0), "aX");
    WriteText("\r\b");  // 8 at column 1 stays there
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(sim::CursorRow(), 0);
    WriteText("\n\a");
    EXPECT_EQ(sim::CursorRow(), 1);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(screen.bells, 1u);
    EXPECT_EQ(Row(1), "");
}

TEST_F(ConsoleTest, WrapsAfterColumn80AndScrollsWithTheNewRowInTextAttribute) {
    WriteText(std::string(80, 'a').c_str());
    EXPECT_EQ(sim::CursorRow(), 1);
    EXPECT_EQ(CursorColumn1(), 1);
    EXPECT_EQ(CursorColumn(), 81);  // the row goes on with the text of the row above
    for (int i = 0; i < 23; ++i) EndLine();
    WriteText("last");
    SetTextColour(0x0E);
    screen.textAttribute = 0x1E;
    EndLine();
    EXPECT_EQ(Row(0), "");  // the row of a's scrolled off the top
    EXPECT_EQ(Row(23), "last");
    EXPECT_EQ(sim::AttributeAt(24, 1), 0x1E);
    EXPECT_EQ(sim::AttributeAt(24, 80), 0x1E);
}

TEST_F(ConsoleTest, SetTextColourKeepsTheBackgroundAndMapsHighBitsToBlink) {
    struct { uint8_t start, colour, expected; } cases[] = {
        {0x17, 9, 0x19}, {0x17, 30, 0x9E}, {0x07, 7, 0x07}, {0x9F, 2, 0x12}, {0x07, 0x10, 0x80},
    };
    for (auto c : cases) {
        screen.textAttribute = c.start;
        SetTextColour(c.colour);
        EXPECT_EQ(screen.textAttribute, c.expected) << int(c.colour);
    }
}

TEST_F(ConsoleTest, WriteNumberPadsButNeverCuts) {
    WriteNumber(5, 2);
    WriteCharacter('|');
    WriteNumber(123, 2);
    WriteCharacter('|');
    WriteNumber(0, 0);
    WriteCharacter('|');
    WriteNumber(-7, 0);
    EXPECT_EQ(Row(0), " 5|123|0|-7");
}

TEST_F(ConsoleTest, ClearToEndOfLineAndMoveCursorStayOnTheRow) {
    WriteText("hello world");
    MoveCursorToColumn(6);
    screen.textAttribute = 0x1F;
    ClearToEndOfLine();
    EXPECT_EQ(Row(0), "hello");
    EXPECT_EQ(CursorColumn(), 6);
    EXPECT_EQ(sim::AttributeAt(0, 80), 0x1F);
    EXPECT_EQ(sim::AttributeAt(0, 5), 0x07);
}

TEST_F(ConsoleTest, TextAttributeAtStartComesFromTheCellUnderTheCursorWithoutBlink) {
    screen.video[1] = 0x9E;
    InitialiseConsole();
    EXPECT_EQ(screen.textAttribute, 0x1E);
}

TEST_F(ConsoleTest, TheRowsALineWrapsOntoFormOneLogicalLine) {
    WriteText("> ");
    WriteText(std::string(100, 'x').c_str());  // columns 3 to 102: rows 0 and 1
    EXPECT_EQ(CursorColumn(), 103);
    MoveCursorToColumn(85);
    EXPECT_EQ(sim::CursorRow(), 1);
    EXPECT_EQ(CursorColumn1(), 5);
    MoveCursorToColumn(81);
    WriteCharacter(8);  // back over the wrap
    EXPECT_EQ(sim::CursorRow(), 0);
    EXPECT_EQ(CursorColumn(), 80);
    MoveCursorToColumn(1);
    WriteCharacter(8);  // column 1 of the logical line: nothing happens
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(sim::CursorRow(), 0);
    MoveCursorToColumn(50);
    ClearToEndOfLine();
    EXPECT_EQ(Row(0), "> " + std::string(47, 'x'));
    EXPECT_EQ(Row(1), "");  // the end of the logical line is on the next row
    EXPECT_EQ(CursorColumn(), 50);
}

TEST_F(ConsoleTest, ALineFeedBeginsALineAndRowsOfOthersAreNotJoined) {
    WriteText(std::string(85, 'y').c_str());
    EndLine();
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(sim::CursorRow(), 2);
    WriteCharacter(8);  // row 2 begins its own line: no way back onto row 1
    EXPECT_EQ(sim::CursorRow(), 2);
    WriteText("abc");
    MoveCursorToColumn(1);
    EXPECT_EQ(sim::CursorRow(), 2);
    ClearToEndOfLine();
    EXPECT_EQ(Row(1), "yyyyy");  // another line's row is left alone
}

TEST_F(ConsoleTest, AWrappedLineThatScrollsKeepsItsColumns) {
    for (int i = 0; i < 24; ++i) EndLine();
    WriteText("C:\\>");
    WriteText(std::string(200, 'z').c_str());  // three rows from the bottom row: two scrolls
    EXPECT_EQ(screen.scrolls, 2u);
    EXPECT_EQ(CursorColumn(), 205);
    MoveCursorToColumn(1);
    EXPECT_EQ(sim::CursorRow(), 22);
    EXPECT_EQ(Row(22).substr(0, 5), "C:\\>z");
    // Its first row scrolls off the top: the columns still count from it.
    for (int i = 0; i < 23; ++i) ScreenScrollUp();
    screen.cursorRow = 1;  // the line's third row
    EXPECT_EQ(CursorColumn(), 161);
    MoveCursorToColumn(165);
    EXPECT_EQ(sim::CursorRow(), 1);
    EXPECT_EQ(CursorColumn1(), 5);
    MoveCursorToColumn(5);  // off the top: the nearest place on the screen
    EXPECT_EQ(sim::CursorRow(), 0);
    EXPECT_EQ(CursorColumn1(), 1);
}
