// The console on the real screen: BIOS video services for the cursor and
// the cells, so that the cursor the BIOS keeps is the one the system sees.
// The logical lines are kept beside the screen, as only this console knows
// where its own text wrapped.
#include "platform/dos/bios_video.h"
#include "platform/dos/dos_program.h"
#include "platform/dos/far_memory.h"
#include "platform/logical_lines.h"
#include "platform/platform.h"

namespace {

uint8_t textAttribute = 0x07;
uint8_t screenRows = 25;
LogicalLines lines;

void NextRow(ScreenPoint& cursor) {
    if (cursor.row + 1 < screenRows) {
        ++cursor.row;
    } else {
        ScrollUpOneRow(uint8_t(screenRows - 1), textAttribute);
        LogicalLinesScrolledUp(lines, uint8_t(screenRows - 1));
    }
}

// Draws c whatever its code, as video memory holds every code as a glyph.
void PutGlyph(ScreenPoint& cursor, uint8_t c) {
    SetCursor(cursor);
    WriteCellsAtCursor(c, textAttribute, 1);
    if (++cursor.column == ScreenColumns()) {
        cursor.column = 0;
        NextRow(cursor);
        RowContinues(lines, cursor.row, true);
    }
}

// The character rules of every console write, on a cursor kept locally
// while a run of characters is written.
void PutCharacter(ScreenPoint& cursor, uint8_t c) {
    switch (c) {
    case 7:
        TeletypeCharacter(7);
        return;
    case 8:
        cursor = PointBefore(lines, cursor);
        return;
    case 10:
        NextRow(cursor);
        RowContinues(lines, cursor.row, false);
        return;
    case 13:
        cursor.column = 0;
        return;
    default:
        PutGlyph(cursor, c);
        return;
    }
}

}  // namespace

void InitialiseConsole() {
    // EGA and later keep the number of rows less one in the BIOS data area.
    uint8_t lastRow = FarByte(kBiosDataSegment, 0x84);
    screenRows = (lastRow >= 24 && lastRow < VideoRows()) ? uint8_t(lastRow + 1) : 25;
    textAttribute = uint8_t(AttributeAtCursor() & 0x7F);
    ForgetLogicalLines(lines);
}

void ForgetConsoleLines() { ForgetLogicalLines(lines); }

void WriteBytes(const uint8_t* bytes, uint16_t count) {
    ScreenPoint cursor = ReadCursor();
    for (uint16_t i = 0; i < count; ++i) PutCharacter(cursor, bytes[i]);
    SetCursor(cursor);
}

void WriteCharacter(uint8_t c) { WriteBytes(&c, 1); }

void WriteGlyphs(const LineChar* bytes, uint16_t count) {
    ScreenPoint cursor = ReadCursor();
    for (uint16_t i = 0; i < count; ++i) PutGlyph(cursor, bytes[i]);
    SetCursor(cursor);
}

void ClearToEndOfLine() {
    ScreenPoint cursor = ReadCursor();
    WriteCellsAtCursor(' ', textAttribute, uint16_t(ScreenColumns() - cursor.column));
    uint8_t last = DetachRowsAfter(lines, cursor.row, screenRows);
    for (uint8_t row = uint8_t(cursor.row + 1); row <= last; ++row) {
        SetCursor(ScreenPoint{row, 0});
        WriteCellsAtCursor(' ', textAttribute, ScreenColumns());
    }
    SetCursor(cursor);
}

void SetTextColour(uint8_t colour) {
    uint8_t attribute = uint8_t((textAttribute & 0x70) | (colour & 0x0F));
    if ((colour & 0xF0) != 0) attribute |= 0x80;
    textAttribute = attribute;
}

uint16_t CursorColumn() { return LogicalColumn(lines, ReadCursor()); }

void MoveCursorToColumn(uint16_t column) { SetCursor(PlaceOnLogicalColumn(lines, ReadCursor(), screenRows, column)); }

uint16_t ScreenLineSpan() { return uint16_t(screenRows * ScreenColumns()); }

void SetCursorShape(uint8_t startLine, uint8_t endLine) { SetBiosCursorShape(startLine, endLine); }

uint8_t CellCharacters(VideoOffset offset, LineChar* characters) {  // the screen shows its video memory
    characters[0] = VideoByte(offset);
    return 1;
}

uint8_t VideoByte(VideoOffset offset) { return offset < VideoRows() * RowBytes() ? FarByte(kVideoSegment, offset) : 0; }

void SetVideoByte(VideoOffset offset, uint8_t value) {
    if (offset < VideoRows() * RowBytes()) SetFarByte(kVideoSegment, offset, value);
}
