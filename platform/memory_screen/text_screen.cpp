#include "platform/memory_screen/text_screen.h"

#include "platform/memory_screen/background_line.h"

TextScreen screen;

static void FillRowCells(uint8_t row, uint8_t fromColumn, uint8_t attribute) {
    if (fromColumn < kScreenColumns) ScreenCellRewritten(row, fromColumn);
    for (uint8_t column = fromColumn; column < kScreenColumns; ++column) {
        screen.video[CellOffset(row, column)] = ' ';
        screen.video[CellOffset(row, column) + 1] = attribute;
        screen.shown[row][column] = 0;
    }
}

void ScreenCellRewritten(uint8_t row, uint8_t column) {
    RowCellRewritten(screen.video + CellOffset(row, 0), screen.shown[row], column);
}

void ScreenFillRow(uint8_t row, uint8_t fromColumn, uint8_t attribute) {
    FillRowCells(row, fromColumn, attribute);
    screen.written[row] = 1;
}

void ScreenForgetLogicalLines() { ForgetLogicalLines(screen.lines); }

void ScreenReset(uint8_t rows) {
    screen.rows = (rows >= 1 && rows <= kVideoRows) ? rows : 25;
    for (uint8_t row = 0; row < kVideoRows; ++row) {
        FillRowCells(row, 0, 0x07);
        screen.written[row] = 0;
    }
    screen.cursorRow = 0;
    screen.cursorColumn = 0;
    screen.textAttribute = 0x07;
    screen.cursorStart = 6;
    screen.cursorEnd = 7;
    screen.scrolls = 0;
    screen.bells = 0;
    screen.anyMarks = false;
    ScreenForgetLogicalLines();
    ForgetUnfinishedLine();
}

void ScreenAdoptAttributeUnderCursor() {
    screen.textAttribute = uint8_t(screen.video[CellOffset(screen.cursorRow, screen.cursorColumn) + 1] & 0x7F);
}

// One move of each array a scroll, not a loop of bytes: a child's output
// scrolls the screen once a line.
void ScreenScrollUp() {
    uint8_t last = uint8_t(screen.rows - 1);
    ScreenRowScrolledOff(screen.video, screen.written[0] != 0);
    __builtin_memmove(screen.video, screen.video + kRowBytes, size_t(last) * kRowBytes);
    __builtin_memmove(screen.written, screen.written + 1, last);
    __builtin_memmove(screen.shown[0], screen.shown[1], sizeof screen.shown[0] * last);
    if (screen.anyMarks) __builtin_memmove(screen.marks[0], screen.marks[1], sizeof screen.marks[0] * last);
    ScreenFillRow(last, 0, screen.textAttribute);
    LogicalLinesScrolledUp(screen.lines, last);
    ++screen.scrolls;
}

static void NextRow() {
    if (screen.cursorRow + 1 < screen.rows)
        ++screen.cursorRow;
    else
        ScreenScrollUp();
}

void ScreenPutCharacter(uint8_t c) {
    switch (c) {
    case 7:
        ++screen.bells;
        return;
    case 8: {
        ScreenPoint before = PointBefore(screen.lines, ScreenPoint{screen.cursorRow, screen.cursorColumn});
        screen.cursorRow = before.row;
        screen.cursorColumn = before.column;
        return;
    }
    case 10:
        NextRow();
        RowContinues(screen.lines, screen.cursorRow, false);
        return;
    case 13:
        screen.cursorColumn = 0;
        return;
    default:
        ScreenPutGlyph(c);
        return;
    }
}

void ScreenPutGlyph(uint8_t c) {
    uint16_t offset = CellOffset(screen.cursorRow, screen.cursorColumn);
    ScreenCellRewritten(screen.cursorRow, screen.cursorColumn);
    screen.video[offset] = c;
    screen.video[offset + 1] = screen.textAttribute;
    screen.written[screen.cursorRow] = 1;
    if (++screen.cursorColumn == kScreenColumns) {
        screen.cursorColumn = 0;
        NextRow();
        RowContinues(screen.lines, screen.cursorRow, true);
    }
}

uint16_t ScreenLogicalColumn() { return LogicalColumn(screen.lines, ScreenPoint{screen.cursorRow, screen.cursorColumn}); }

void ScreenMoveToLogicalColumn(uint16_t column) {
    ScreenPoint place = PlaceOnLogicalColumn(screen.lines, ScreenPoint{screen.cursorRow, screen.cursorColumn}, screen.rows, column);
    screen.cursorRow = place.row;
    screen.cursorColumn = place.column;
}

void ScreenClearToEndOfLogicalLine() {
    ScreenFillRow(screen.cursorRow, screen.cursorColumn, screen.textAttribute);
    uint8_t last = DetachRowsAfter(screen.lines, screen.cursorRow, screen.rows);
    for (uint8_t row = uint8_t(screen.cursorRow + 1); row <= last; ++row) ScreenFillRow(row, 0, screen.textAttribute);
}
