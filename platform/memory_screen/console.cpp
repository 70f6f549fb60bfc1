// Console and BIOS video operations of the platforms that keep their screen
// in memory (the simulated machine and the POSIX host).
#include "platform/platform.h"
#include "platform/memory_screen/text_screen.h"

// Bytes 7, 8, 10 and 13 act here (bell, back, next row, first column), while WriteGlyphs draws
// those codes.
void WriteBytes(const uint8_t* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) ScreenPutCharacter(bytes[i]);
}

void WriteCharacter(uint8_t c) { ScreenPutCharacter(c); }

void WriteGlyphs(const LineChar* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) ScreenPutGlyph(bytes[i]);
}

void ClearToEndOfLine() { ScreenClearToEndOfLogicalLine(); }

// Keeps the background bits 4 to 6 and replaces the rest. Any bit in the high half of `colour`
// sets only bit 7: on attribute 0x17, colour 0x8E gives 0x9E.
void SetTextColour(uint8_t colour) {
    uint8_t attribute = uint8_t((screen.textAttribute & 0x70) | (colour & 0x0F));
    if ((colour & 0xF0) != 0) attribute |= 0x80;
    screen.textAttribute = attribute;
}

uint16_t CursorColumn() { return ScreenLogicalColumn(); }

void MoveCursorToColumn(uint16_t column) { ScreenMoveToLogicalColumn(column); }

uint16_t ScreenLineSpan() {
    // Multiplied in 32 bits, then capped, so that a large screen cannot wrap to a small span.
    uint32_t span = uint32_t(screen.rows) * screen.columns;
    return span > 0xFFFF ? 0xFFFF : uint16_t(span);
}

ScreenCoordinate ScreenColumns() { return screen.columns; }

VideoOffset RowBytes() { return VideoOffset(screen.columns * 2); }

// The video memory there is: within the arrays, whatever the platform says.
static bool InVideoMemory(VideoOffset offset) {
    uint32_t rows = VideoRows() < kMaxVideoRows ? VideoRows() : kMaxVideoRows;
    // 25 rows of 80 columns admit offsets 0 to 3999. The callers check this before they divide the
    // offset into indexes.
    return offset < rows * RowBytes();
}

void SetCursorShape(uint8_t startLine, uint8_t endLine) {
    screen.cursorStart = startLine;
    screen.cursorEnd = endLine;
}

// `characters` needs room for kMostCellCharacters: the character and up to four marks.
uint8_t CellCharacters(VideoOffset offset, LineChar* characters) {
    if (!InVideoMemory(offset)) return 0;
    // Both bytes of a cell lead to it: with 80 columns, offset 325 is row 2, column 2, counted
    // from 0.
    uint8_t row = uint8_t(offset / RowBytes());
    uint16_t column = uint16_t(offset % RowBytes() / 2);
    uint32_t shown = screen.shown[row][column];
    uint32_t own = shown & kShownCharacterBits;
    if (own == kShownContinuation) return 0;
    // An odd offset is the attribute's, so it steps back to the character.
    characters[0] = own != 0 ? LineChar(own) : LineChar(screen.video[offset - offset % 2]);
    uint8_t count = 1;
    // Without this bit the cell's marks may be left over from earlier text.
    if (shown & kShownMarked)
        for (int mark = 0; mark < kMarksPerCell && screen.marks[row][column][mark] != 0; ++mark)
            characters[count++] = LineChar(screen.marks[row][column][mark]);
    return count;
}

uint8_t VideoByte(VideoOffset offset) { return InVideoMemory(offset) ? screen.video[offset] : 0; }

void SetVideoByte(VideoOffset offset, uint8_t value) {
    if (!InVideoMemory(offset)) return;
    // A new character shows as itself; an attribute (a highlight) keeps what the cell shows.
    if (offset % 2 == 0) ScreenCellRewritten(uint8_t(offset / RowBytes()), uint16_t(offset % RowBytes() / 2));
    screen.video[offset] = value;
    // An attribute alone also makes the row count as written.
    screen.written[offset / RowBytes()] = 1;
}
