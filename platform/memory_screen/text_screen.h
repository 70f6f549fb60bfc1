// A colour text screen kept in memory, laid out as DOS video memory at
// B800h: the simulated machine and the POSIX host both keep one, so the
// console character rules are written once, here.
// Lines longer than a row are kept as logical lines (platform/logical_lines.h).
#ifndef SHELL_PLATFORM_TEXT_SCREEN_H
#define SHELL_PLATFORM_TEXT_SCREEN_H

#include <stdint.h>

#include "platform/logical_lines.h"
#include "platform/platform.h"

constexpr uint32_t kShownContinuation = 0x110000;  // past every code point
constexpr uint32_t kShownCharacterBits = 0x1FFFFF;  // the code point, or kShownContinuation
// With the character: the cell's combining marks are in TextScreen::marks.
constexpr uint32_t kShownMarked = 0x800000;
// The child-output filter lets no more than these through after a base character.
constexpr int kMarksPerCell = 4;

struct TextScreen {
    uint8_t video[kVideoRows * kRowBytes];
    uint8_t rows;          // rows in use: the cursor stays on them, the last one scrolls
    uint8_t cursorRow;     // 0-based
    uint8_t cursorColumn;  // 0-based
    uint8_t textAttribute;
    uint8_t cursorStart;
    uint8_t cursorEnd;
    uint32_t scrolls;  // whole-screen scrolls so far, so that a terminal can replay them
    uint32_t bells;
    // Rows written since the reset: the others still show, on a terminal,
    // whatever it showed before the system started.
    uint8_t written[kVideoRows];
    // For display only: the character a child wrote where CP437 has none, or
    // kShownContinuation on the right half of a double-width one; 0 shows
    // the cell's own CP437 character. The system reads only `video`.
    uint32_t shown[kVideoRows][kScreenColumns];
    // The combining marks a child wrote on a cell, ended by 0 unless there
    // are four; they count only where the cell's `shown` has kShownMarked.
    uint32_t marks[kVideoRows][kScreenColumns][kMarksPerCell];
    bool anyMarks;  // some cell was given marks since the reset: scrolls must move them
    LogicalLines lines;
};

extern TextScreen screen;

// Blank rows in attribute 7, cursor at the top left, 25 rows unless told.
void ScreenReset(uint8_t rows);
// Takes textAttribute from the cell under the cursor, as DOS does at start.
void ScreenAdoptAttributeUnderCursor();
void ScreenPutCharacter(uint8_t c);
// Draws `c` whatever its code, as video memory holds every code as a glyph.
void ScreenPutGlyph(uint8_t c);
void ScreenScrollUp();
// Each platform that keeps this screen decides what becomes of the top row
// as a scroll takes it off: the host keeps it for the terminal's scrollback.
void ScreenRowScrolledOff(const uint8_t* cells, bool written);
void ScreenFillRow(uint8_t row, uint8_t fromColumn, uint8_t attribute);
// A cell is written: a double-width character it was half of is gone whole,
// as a terminal clears the other half.
void ScreenCellRewritten(uint8_t row, uint8_t column);
// The same on any row of cells laid out as a row of video memory, with what
// its cells show (a row kept for the scrollback, say).
// Inline, as is RowPutCell: a fast child's text past ASCII comes through
// them a cell at a time.
inline void RowCellRewritten(uint8_t* cells, uint32_t* shown, uint8_t column) {
    if (shown[column] == kShownContinuation && column > 0) {
        cells[(column - 1) * 2] = ' ';
        shown[column - 1] = 0;
    }
    if (column + 1 < kScreenColumns && shown[column + 1] == kShownContinuation) {
        cells[(column + 1) * 2] = ' ';
        shown[column + 1] = 0;
    }
    shown[column] = 0;
}
// Writes a cell of such a row as a child's output writes it: `shownValue` is
// what it shows (see TextScreen::shown). The right half of a double-width
// character (kShownContinuation) goes with its left, which made room.
inline void RowPutCell(uint8_t* cells, uint32_t* shown, uint8_t column, uint8_t character, uint8_t attribute,
                       uint32_t shownValue) {
    // Only a cell that is, or is next to, half of a double-width character needs more.
    bool plainNeighbours = shown[column] == 0 && (column + 1 == kScreenColumns || shown[column + 1] == 0);
    if (shownValue != kShownContinuation && !plainNeighbours) RowCellRewritten(cells, shown, column);
    cells[column * 2] = character;
    cells[column * 2 + 1] = attribute;
    shown[column] = shownValue;
}
inline uint16_t CellOffset(uint8_t row, uint8_t column) { return uint16_t(row * kRowBytes + column * 2); }

// The cursor's column in its logical line, from 1.
uint16_t ScreenLogicalColumn();
// Puts the cursor on `column` of its logical line; a column past the line's
// last row makes the rows up to it part of the line, within the screen.
void ScreenMoveToLogicalColumn(uint16_t column);
// Blanks from the cursor to the end of its logical line; the rows blanked
// whole no longer belong to it.
void ScreenClearToEndOfLogicalLine();
// No row continues another: what others wrote (a child's output) made the rows theirs.
void ScreenForgetLogicalLines();

#endif
