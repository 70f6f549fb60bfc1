// A colour text screen kept in memory, laid out as DOS video memory at
// B800h: the simulated machine and the POSIX host both keep one, so the
// console character rules are written once, here.
// Lines longer than a row are kept as logical lines (platform/logical_lines.h).
#ifndef SHELL_PLATFORM_TEXT_SCREEN_H
#define SHELL_PLATFORM_TEXT_SCREEN_H

#include <stdint.h>

#include "platform/logical_lines.h"
#include "platform/memory_screen/rendition.h"
#include "platform/platform.h"

constexpr uint32_t kShownContinuation = 0x110000;  // past every code point
constexpr uint32_t kShownCharacterBits = 0x1FFFFF;  // the code point, or kShownContinuation
// With the character: the cell's combining marks are in TextScreen::marks.
constexpr uint32_t kShownMarked = 0x800000;
// The child-output filter lets no more than these through after a base character.
constexpr int kMarksPerCell = 4;

// A text screen as a PC starts, for a platform or a test that names no size.
constexpr uint16_t kDefaultScreenColumns = 80;
constexpr uint8_t kDefaultScreenRows = 25;

struct TextScreen {
    uint8_t rows;          // rows in use: the cursor stays on them, the last one scrolls
    uint16_t columns;      // of every row
    uint8_t cursorRow;     // 0-based
    uint16_t cursorColumn;  // 0-based
    uint8_t textAttribute;
    uint8_t cursorStart;
    uint8_t cursorEnd;
    uint32_t scrolls;  // whole-screen scrolls so far, so that a terminal can replay them
    uint32_t bells;
    // Rows written since the reset: the others still show, on a terminal,
    // whatever it showed before the system started.
    uint8_t written[kMaxVideoRows];
    bool anyMarks;  // some cell was given marks since the reset: scrolls must move them
    // Rows known to show each cell's own glyph in its attribute's colours:
    // `shown` 0 (so no marks either) and kPlainRendition in every column in
    // use. A scroll or a blanking then leaves those two arrays alone, which
    // on a wide screen are most of a row's bytes. 0 where not known: a
    // write of a character or a rendition of a cell's own clears its row's.
    uint8_t looksPlain[kMaxVideoRows];
    LogicalLines lines;
    // The cells, last: they are sized for the largest screen, and only the
    // first `columns` of the rows in use count. The rest are never touched,
    // so that a smaller screen costs only the memory it uses, and ScreenCopy
    // copies what is before them whole and of them the part in use (an
    // array of cells added here is copied there too).
    // Rows of 2 * `columns` bytes, one after the other, as in video memory.
    uint8_t video[kMaxVideoRows * kMaxScreenColumns * 2];
    // For display only: the character a child wrote where CP437 has none, or
    // kShownContinuation on the right half of a double-width one; 0 shows
    // the cell's own CP437 character. The system reads only `video`.
    uint32_t shown[kMaxVideoRows][kMaxScreenColumns];
    // The combining marks a child wrote on a cell, ended by 0 unless there
    // are four; they count only where the cell's `shown` has kShownMarked.
    uint32_t marks[kMaxVideoRows][kMaxScreenColumns][kMarksPerCell];
    // For display only: how a child asked each cell to look. It shows while
    // the cell's attribute byte is the one derived from it; the system's
    // writes of glyphs and blanks leave kPlainRendition.
    Rendition renditions[kMaxVideoRows][kMaxScreenColumns];
};

extern TextScreen screen;

// Blank rows in attribute 7, cursor at the top left; `rows` and `columns`
// within 1 and the maxima of the platform (25 rows and 80 columns outside).
void ScreenReset(uint8_t rows, uint16_t columns = kDefaultScreenColumns);
// The screen takes `rows` and `columns` (within the same bounds), keeping
// what it shows: each row keeps its cells up to the new width, and cells and
// rows that come into use are blank in attribute 7. With
// `layOutCursorLine`, the cursor's logical line (the edit line, or the line
// a child writes on its main screen) is laid out again at a new width, its
// cursor on the same character, the screen moving up if it needs more
// rows, as a terminal that reflows its lines does. Fewer rows scroll
// nothing: the caller moves the screen up first when the cursor must stay
// on it.
void ScreenResize(uint8_t rows, uint16_t columns, bool layOutCursorLine = true);
// Takes textAttribute from the cell under the cursor, as DOS does at start.
void ScreenAdoptAttributeUnderCursor();
// A byte of the console's text: 7, 8, 10 and 13 act, any other is the
// cell's CP437 glyph.
void ScreenPutCharacter(uint8_t c);
// Draws `c` whatever its code, as video memory holds every code as a glyph.
void ScreenPutGlyph(LineChar c);
void ScreenScrollUp();
// `to` becomes `from`, copying of the cells only the rows and columns in use.
void ScreenCopy(TextScreen& to, const TextScreen& from);
// What each cell shows (its marks, when any, and its rendition) moves up `by` rows, for
// the `staying` rows below them: a row at a time, only its columns in use,
// and only where the row or the one it lands on does not look plain.
void ScreenMoveRowsUp(TextScreen& of, int by, int staying);
// Each platform that keeps this screen decides what becomes of the top row
// as a scroll takes it off: the host keeps it for the terminal's scrollback.
void ScreenRowScrolledOff(const uint8_t* cells, bool written);
void ScreenFillRow(uint8_t row, uint16_t fromColumn, uint8_t attribute);
// A cell is written: a double-width character it was half of is gone whole,
// as a terminal clears the other half.
void ScreenCellRewritten(uint8_t row, uint16_t column);
// The same on any row of cells laid out as a row of video memory, with what
// its cells show (a row kept for the scrollback, say).
// Inline, as is RowPutCell: a fast child's text past ASCII comes through
// them a cell at a time.
// `columns` is the row's width.
inline void RowCellRewritten(uint8_t* cells, uint32_t* shown, uint16_t column, uint16_t columns) {
    if (shown[column] == kShownContinuation && column > 0) {
        cells[(column - 1) * 2] = ' ';
        shown[column - 1] = 0;
    }
    if (column + 1 < columns && shown[column + 1] == kShownContinuation) {
        cells[(column + 1) * 2] = ' ';
        shown[column + 1] = 0;
    }
    shown[column] = 0;
}
// Writes a cell of such a row as a child's output writes it: `shownValue` is
// what it shows (see TextScreen::shown). The right half of a double-width
// character (kShownContinuation) goes with its left, which made room.
inline void RowPutCell(uint8_t* cells, uint32_t* shown, uint16_t column, uint16_t columns, uint8_t character,
                       uint8_t attribute, uint32_t shownValue) {
    // Only a cell that is, or is next to, half of a double-width character needs more.
    bool plainNeighbours = shown[column] == 0 && (column + 1 == columns || shown[column + 1] == 0);
    if (shownValue != kShownContinuation && !plainNeighbours) RowCellRewritten(cells, shown, column, columns);
    cells[column * 2] = character;
    cells[column * 2 + 1] = attribute;
    shown[column] = shownValue;
}
// Where a cell's character is in the video memory of `of`, of the screen unless told.
inline VideoOffset CellOffset(const TextScreen& of, uint8_t row, uint16_t column) {
    return VideoOffset((size_t(row) * of.columns + column) * 2);
}
inline VideoOffset CellOffset(uint8_t row, uint16_t column) { return CellOffset(screen, row, column); }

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
