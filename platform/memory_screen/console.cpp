// Console and BIOS video operations of the platforms that keep their screen
// in memory (the simulated machine and the POSIX host).
#include "platform/platform.h"
#include "platform/memory_screen/text_screen.h"

void WriteBytes(const uint8_t* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) ScreenPutCharacter(bytes[i]);
}

void WriteCharacter(uint8_t c) { ScreenPutCharacter(c); }

void WriteGlyphs(const uint8_t* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) ScreenPutGlyph(bytes[i]);
}

void ClearToEndOfLine() { ScreenClearToEndOfLogicalLine(); }

void SetTextColour(uint8_t colour) {
    uint8_t attribute = uint8_t((screen.textAttribute & 0x70) | (colour & 0x0F));
    if ((colour & 0xF0) != 0) attribute |= 0x80;
    screen.textAttribute = attribute;
}

uint16_t CursorColumn() { return ScreenLogicalColumn(); }

void MoveCursorToColumn(uint16_t column) { ScreenMoveToLogicalColumn(column); }

uint16_t ScreenLineSpan() { return uint16_t(screen.rows * kScreenColumns); }

void SetCursorShape(uint8_t startLine, uint8_t endLine) {
    screen.cursorStart = startLine;
    screen.cursorEnd = endLine;
}

bool CellShowsItsCharacter(uint16_t offset) {
    return offset < sizeof screen.video && screen.shown[offset / kRowBytes][offset % kRowBytes / 2] == 0;
}

uint8_t VideoByte(uint16_t offset) { return offset < sizeof screen.video ? screen.video[offset] : 0; }

void SetVideoByte(uint16_t offset, uint8_t value) {
    if (offset >= sizeof screen.video) return;
    // A new character shows as itself; an attribute (a highlight) keeps what the cell shows.
    if (offset % 2 == 0) ScreenCellRewritten(uint8_t(offset / kRowBytes), uint8_t(offset % kRowBytes / 2));
    screen.video[offset] = value;
    screen.written[offset / kRowBytes] = 1;
}
