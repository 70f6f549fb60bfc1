#include "platform/memory_screen/text_screen.h"

TextScreen screen;

static void FillRowCells(uint8_t row, uint8_t fromColumn, uint8_t attribute) {
    for (uint8_t column = fromColumn; column < kScreenColumns; ++column) {
        screen.video[CellOffset(row, column)] = ' ';
        screen.video[CellOffset(row, column) + 1] = attribute;
    }
}

void ScreenFillRow(uint8_t row, uint8_t fromColumn, uint8_t attribute) {
    FillRowCells(row, fromColumn, attribute);
    screen.written[row] = 1;
}

void ScreenForgetLogicalLines() {
    for (bool& flag : screen.continues) flag = false;
    screen.rowsAboveTop = 0;
}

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
    ScreenForgetLogicalLines();
}

void ScreenAdoptAttributeUnderCursor() {
    screen.textAttribute = uint8_t(screen.video[CellOffset(screen.cursorRow, screen.cursorColumn) + 1] & 0x7F);
}

void ScreenScrollUp() {
    uint8_t last = uint8_t(screen.rows - 1);
    uint16_t lastRowStart = uint16_t(last * kRowBytes);
    ScreenRowScrolledOff(screen.video, screen.written[0] != 0);
    for (uint16_t i = 0; i < lastRowStart; ++i) screen.video[i] = screen.video[i + kRowBytes];
    for (uint8_t row = 0; row + 1 < screen.rows; ++row) screen.written[row] = screen.written[row + 1];
    ScreenFillRow(last, 0, screen.textAttribute);
    // The logical line of the new top row keeps count of its rows that left the
    // screen, so that its columns still count from where it began.
    if (last >= 1 && screen.continues[1])
        screen.rowsAboveTop = uint16_t((screen.continues[0] ? screen.rowsAboveTop : 0) + 1);
    else
        screen.rowsAboveTop = 0;
    for (uint8_t row = 0; row < last; ++row) screen.continues[row] = screen.continues[row + 1];
    screen.continues[last] = false;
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
    case 8:
        // Back over a wrap within the logical line; at its column 1 nothing happens.
        if (screen.cursorColumn > 0) {
            --screen.cursorColumn;
        } else if (screen.cursorRow > 0 && screen.continues[screen.cursorRow]) {
            --screen.cursorRow;
            screen.cursorColumn = kScreenColumns - 1;
        }
        return;
    case 10:
        NextRow();
        screen.continues[screen.cursorRow] = false;  // a line feed begins a line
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
    screen.video[offset] = c;
    screen.video[offset + 1] = screen.textAttribute;
    screen.written[screen.cursorRow] = 1;
    if (++screen.cursorColumn == kScreenColumns) {
        screen.cursorColumn = 0;
        NextRow();
        screen.continues[screen.cursorRow] = true;
    }
}

static uint8_t LogicalLineStartRow() {
    uint8_t row = screen.cursorRow;
    while (row > 0 && screen.continues[row]) --row;
    return row;
}

// Rows of the cursor's logical line above `startRow`, off the top of the screen.
static uint16_t RowsOffScreen(uint8_t startRow) {
    return (startRow == 0 && screen.continues[0]) ? screen.rowsAboveTop : 0;
}

uint16_t ScreenLogicalColumn() {
    uint8_t start = LogicalLineStartRow();
    uint32_t rowsBefore = uint32_t(screen.cursorRow - start) + RowsOffScreen(start);
    uint32_t column = rowsBefore * kScreenColumns + screen.cursorColumn + 1;
    return column > 0xFFFF ? 0xFFFF : uint16_t(column);
}

void ScreenMoveToLogicalColumn(uint16_t column) {
    if (column < 1) column = 1;
    uint8_t start = LogicalLineStartRow();
    int32_t row = int32_t(start) - int32_t(RowsOffScreen(start)) + int32_t((column - 1) / kScreenColumns);
    uint8_t columnInRow = uint8_t((column - 1) % kScreenColumns);
    // The cursor cannot leave the screen: a column above its top or below its
    // bottom row stands at the nearest end.
    if (row < 0) {
        row = 0;
        columnInRow = 0;
    } else if (row >= screen.rows) {
        row = screen.rows - 1;
        columnInRow = kScreenColumns - 1;
    }
    for (int32_t r = start + 1; r <= row; ++r) screen.continues[r] = true;
    screen.cursorRow = uint8_t(row);
    screen.cursorColumn = columnInRow;
}

void ScreenClearToEndOfLogicalLine() {
    ScreenFillRow(screen.cursorRow, screen.cursorColumn, screen.textAttribute);
    for (uint8_t row = uint8_t(screen.cursorRow + 1); row < screen.rows && screen.continues[row]; ++row) {
        ScreenFillRow(row, 0, screen.textAttribute);
        screen.continues[row] = false;
    }
}
