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
}

void ScreenAdoptAttributeUnderCursor() {
    screen.textAttribute = uint8_t(screen.video[CellOffset(screen.cursorRow, screen.cursorColumn) + 1] & 0x7F);
}

void ScreenScrollUp() {
    uint16_t lastRowStart = uint16_t((screen.rows - 1) * kRowBytes);
    ScreenRowScrolledOff(screen.video, screen.written[0] != 0);
    for (uint16_t i = 0; i < lastRowStart; ++i) screen.video[i] = screen.video[i + kRowBytes];
    for (uint8_t row = 0; row + 1 < screen.rows; ++row) screen.written[row] = screen.written[row + 1];
    ScreenFillRow(uint8_t(screen.rows - 1), 0, screen.textAttribute);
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
        if (screen.cursorColumn > 0) --screen.cursorColumn;
        return;
    case 10:
        NextRow();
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
    }
}
