#include "platform/memory_screen/text_screen.h"

#include <stddef.h>

#include "platform/memory_screen/background_line.h"

TextScreen screen;

static void FillRowCells(uint8_t row, uint16_t fromColumn, uint8_t attribute) {
    if (fromColumn < screen.columns) ScreenCellRewritten(row, fromColumn);
    for (uint16_t column = fromColumn; column < screen.columns; ++column) {
        screen.video[CellOffset(row, column)] = ' ';
        screen.video[CellOffset(row, column) + 1] = attribute;
        screen.shown[row][column] = 0;
        screen.renditions[row][column] = kPlainRendition;
    }
    if (fromColumn == 0) screen.looksPlain[row] = 1;
}

void ScreenCellRewritten(uint8_t row, uint16_t column) {
    RowCellRewritten(screen.video + CellOffset(row, 0), screen.shown[row], column, screen.columns);
}

void ScreenFillRow(uint8_t row, uint16_t fromColumn, uint8_t attribute) {
    FillRowCells(row, fromColumn, attribute);
    screen.written[row] = 1;
}

void ScreenForgetLogicalLines() { ForgetLogicalLines(screen.lines); }

static uint8_t RowsWithin(uint8_t rows) { return (rows >= 1 && rows <= kMaxVideoRows) ? rows : kDefaultScreenRows; }
static uint16_t ColumnsWithin(uint16_t columns) {
    return (columns >= 1 && columns <= kMaxScreenColumns) ? columns : kDefaultScreenColumns;
}

void ScreenReset(uint8_t rows, uint16_t columns) {
    screen.rows = RowsWithin(rows);
    screen.columns = ColumnsWithin(columns);
    // Only the rows of video memory there are: a large screen's arrays stay untouched where unused.
    for (uint8_t row = 0; row < VideoRows(); ++row) {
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

// Each row's cells move to where a row of the new width has them: from the
// top down when rows get shorter, from the bottom up when they get longer,
// so that no row is written over before it has moved.
static void LayRowsOut(uint8_t rows, uint16_t from, uint16_t to) {
    size_t kept = (from < to ? from : to) * 2u;
    for (int i = 0; i < rows; ++i) {
        uint8_t row = uint8_t(from < to ? rows - 1 - i : i);
        __builtin_memmove(screen.video + size_t(row) * to * 2, screen.video + size_t(row) * from * 2, kept);
    }
}

// The cursor's logical line (the edit line, while the editor waits), taken
// out of its rows before a change of width and laid out again after it, so
// that its text and the cursor keep their logical columns.
struct HeldLine {
    bool held;
    uint8_t firstRow;
    uint32_t length;  // cells, up to the last that is not blank or the cursor's
    uint32_t cursor;  // the cursor's cell
    uint8_t cells[kMaxVideoRows * kMaxScreenColumns * 2];
    uint32_t shown[kMaxVideoRows * kMaxScreenColumns];
    Rendition renditions[kMaxVideoRows * kMaxScreenColumns];
};
static HeldLine heldLine;

static void HoldCursorLine() {
    heldLine.held = false;
    uint8_t first = LogicalLineStartRow(screen.lines, screen.cursorRow);
    // A line whose first rows left the top is no longer the screen's to move.
    if (first == 0 && screen.lines.continues[0]) return;
    uint8_t last = LogicalLineEndRow(screen.lines, screen.cursorRow, screen.rows);
    uint32_t length = 0, cell = 0;
    for (uint8_t row = first; row <= last; ++row)
        for (uint16_t column = 0; column < screen.columns; ++column, ++cell) {
            VideoOffset offset = CellOffset(row, column);
            heldLine.cells[cell * 2] = screen.video[offset];
            heldLine.cells[cell * 2 + 1] = screen.video[offset + 1];
            heldLine.shown[cell] = screen.shown[row][column];
            heldLine.renditions[cell] = screen.renditions[row][column];
            if (screen.video[offset] != ' ' || screen.shown[row][column] != 0) length = cell + 1;
        }
    heldLine.cursor = uint32_t(screen.cursorRow - first) * screen.columns + screen.cursorColumn;
    heldLine.length = length > heldLine.cursor + 1 ? length : heldLine.cursor + 1;
    heldLine.firstRow = first;
    heldLine.held = true;
    for (uint8_t row = first; row <= last; ++row) FillRowCells(row, 0, 0x07);
}

// Lays the held line out again from its first row at the new width, as far
// as the screen's rows reach; the cursor stands on the cell it stood on.
static void PlaceHeldLine() {
    if (!heldLine.held) return;
    ScreenForgetLogicalLines();
    // The screen moves up for a line that needs more rows below its first,
    // as far as that row reaches the top.
    uint32_t rowsNeeded = (heldLine.length + screen.columns - 1) / screen.columns;
    while (heldLine.firstRow > 0 && heldLine.firstRow + rowsNeeded > screen.rows) {
        ScreenScrollUp();
        --heldLine.firstRow;
    }
    uint8_t row = heldLine.firstRow;
    uint16_t column = 0;
    for (uint32_t cell = 0; cell < heldLine.length; ++cell) {
        if (cell == heldLine.cursor) {
            screen.cursorRow = row;
            screen.cursorColumn = column;
        }
        screen.video[CellOffset(row, column)] = heldLine.cells[cell * 2];
        screen.video[CellOffset(row, column) + 1] = heldLine.cells[cell * 2 + 1];
        screen.shown[row][column] = heldLine.shown[cell];
        screen.renditions[row][column] = heldLine.renditions[cell];
        screen.looksPlain[row] = 0;
        screen.written[row] = 1;
        if (++column < screen.columns) continue;
        if (row + 1 >= screen.rows) break;  // the rest would be below the screen
        column = 0;
        ++row;
        FillRowCells(row, 0, 0x07);
        RowContinues(screen.lines, row, true);
    }
    heldLine.held = false;
}

void ScreenResize(uint8_t rows, uint16_t columns, bool layOutCursorLine) {
    rows = RowsWithin(rows);
    columns = ColumnsWithin(columns);
    uint8_t oldVideoRows = VideoRows();
    uint16_t oldColumns = screen.columns;
    if (columns != oldColumns) {
        if (layOutCursorLine) HoldCursorLine();
        // A row's looks stay where they were, as its cells are laid out
        // again: a row that looked plain still does in fewer columns, and
        // more columns come in plain.
        LayRowsOut(oldVideoRows, oldColumns, columns);
        screen.columns = columns;
        for (uint8_t row = 0; row < oldVideoRows; ++row) {
            // A double-width character cut in half by the new edge goes whole.
            if (columns < oldColumns && screen.shown[row][columns] == kShownContinuation) {
                screen.video[CellOffset(row, uint16_t(columns - 1))] = ' ';
                screen.shown[row][columns - 1] = 0;
            }
            if (columns > oldColumns) FillRowCells(row, oldColumns, 0x07);
        }
        if (screen.cursorColumn >= columns) screen.cursorColumn = uint16_t(columns - 1);
        // Other rows that text wrapped onto no longer go on from a row's end.
        ScreenForgetLogicalLines();
    }
    screen.rows = rows;
    for (uint8_t row = oldVideoRows; row < VideoRows(); ++row) {
        FillRowCells(row, 0, 0x07);
        screen.written[row] = 0;
    }
    if (screen.cursorRow >= rows) screen.cursorRow = uint8_t(rows - 1);
    PlaceHeldLine();
}

void ScreenAdoptAttributeUnderCursor() {
    screen.textAttribute = uint8_t(screen.video[CellOffset(screen.cursorRow, screen.cursorColumn) + 1] & 0x7F);
}

void ScreenCopy(TextScreen& to, const TextScreen& from) {
    __builtin_memcpy(&to, &from, offsetof(TextScreen, video));
    size_t rows = from.rows;
    for (size_t row = rows; row < kMaxVideoRows; ++row) to.looksPlain[row] = 0;  // their arrays are not copied
    __builtin_memcpy(to.video, from.video, rows * from.columns * 2);
    for (size_t row = 0; row < rows; ++row) {
        __builtin_memcpy(to.shown[row], from.shown[row], sizeof from.shown[0][0] * from.columns);
        if (from.anyMarks) __builtin_memcpy(to.marks[row], from.marks[row], sizeof from.marks[0][0] * from.columns);
        __builtin_memcpy(to.renditions[row], from.renditions[row], sizeof from.renditions[0][0] * from.columns);
    }
}

void ScreenMoveRowsUp(TextScreen& of, int by, int staying) {
    size_t shownBytes = sizeof of.shown[0][0] * of.columns, marksBytes = sizeof of.marks[0][0] * of.columns;
    size_t renditionBytes = sizeof of.renditions[0][0] * of.columns;
    for (int row = 0; row < staying; ++row) {
        // A plain row's marks count nowhere: they need not move either.
        bool plain = of.looksPlain[row + by] != 0;
        if (!plain || !of.looksPlain[row]) {
            __builtin_memmove(of.shown[row], of.shown[row + by], shownBytes);
            __builtin_memmove(of.renditions[row], of.renditions[row + by], renditionBytes);
            if (of.anyMarks) __builtin_memmove(of.marks[row], of.marks[row + by], marksBytes);
        }
        of.looksPlain[row] = uint8_t(plain);
    }
}

// One move of each array a scroll, not a loop of bytes: a child's output
// scrolls the screen once a line.
void ScreenScrollUp() {
    uint8_t last = uint8_t(screen.rows - 1);
    size_t rowBytes = size_t(screen.columns) * 2;
    ScreenRowScrolledOff(screen.video, screen.written[0] != 0);
    __builtin_memmove(screen.video, screen.video + rowBytes, last * rowBytes);
    __builtin_memmove(screen.written, screen.written + 1, last);
    ScreenMoveRowsUp(screen, 1, last);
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

// One cell at the cursor, which then moves on, to the next row after the last column.
static void PutCellAtCursor(uint8_t code, uint32_t shownValue) {
    VideoOffset offset = CellOffset(screen.cursorRow, screen.cursorColumn);
    ScreenCellRewritten(screen.cursorRow, screen.cursorColumn);
    screen.video[offset] = code;
    screen.video[offset + 1] = screen.textAttribute;
    screen.shown[screen.cursorRow][screen.cursorColumn] = shownValue;
    screen.renditions[screen.cursorRow][screen.cursorColumn] = kPlainRendition;
    if (shownValue != 0) screen.looksPlain[screen.cursorRow] = 0;
    screen.written[screen.cursorRow] = 1;
    if (++screen.cursorColumn == screen.columns) {
        screen.cursorColumn = 0;
        NextRow();
        RowContinues(screen.lines, screen.cursorRow, true);
    }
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
        // A byte of the console's own text is the cell's CP437 glyph.
        PutCellAtCursor(c, 0);
        return;
    }
}

// A mark goes onto the character before the cursor, as a terminal shows it;
// with none before it on its line, or with four marks there, it shows nowhere.
static void PutMarkBeforeCursor(LineChar mark) {
    ScreenPoint cursor{screen.cursorRow, screen.cursorColumn};
    ScreenPoint before = PointBefore(screen.lines, cursor);
    if (before.row == cursor.row && before.column == cursor.column) return;
    uint32_t* shown = &screen.shown[before.row][before.column];
    if ((*shown & kShownCharacterBits) == kShownContinuation && before.column > 0) --shown, --before.column;
    uint32_t* marks = screen.marks[before.row][before.column];
    int kept = 0;
    if (*shown & kShownMarked)
        while (kept < kMarksPerCell && marks[kept] != 0) ++kept;
    if (kept == kMarksPerCell) return;
    marks[kept] = mark;
    for (int rest = kept + 1; rest < kMarksPerCell; ++rest) marks[rest] = 0;
    *shown |= kShownMarked;
    screen.looksPlain[before.row] = 0;
    screen.anyMarks = true;
}

// Characters that would act on the terminal's text rather than show: the
// C1 controls (shown as '?') and the format characters that reorder or
// hide text (not shown). The joiners and marks show on their character.
// They take the code point whole, so that on a byte platform the tests
// are not of a byte against values it cannot hold.
static bool IsC1Control(uint32_t c) { return c >= 0x80 && c <= 0x9F; }
static bool IsHiddenFormatCharacter(uint32_t c) {
    return (c >= 0x200B && c <= 0x200F && c != 0x200D) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || c == 0x061C || c == 0x180E ||
           (c >= 0xE0000 && c <= 0xE007F);
}

void ScreenPutGlyph(LineChar c) {
    if (!kCharactersHaveWidths) {
        PutCellAtCursor(uint8_t(c), 0);
        return;
    }
    // A character past ASCII keeps its code point in `shown`; its byte of
    // video memory only stands in for it.
    uint8_t columns = CharacterColumns(c);
    if (columns == 0) {
        if (!IsHiddenFormatCharacter(c)) PutMarkBeforeCursor(c);
        return;
    }
    uint8_t code = c < 0x80 ? uint8_t(c) : uint8_t('?');
    uint32_t shownValue = c < 0x80 || IsC1Control(c) ? 0 : uint32_t(c);
    if (columns == 1) {
        PutCellAtCursor(code, shownValue);
        return;
    }
    // A wide character never splits across two rows: from the last column it
    // goes to the next row, as terminals put it.
    if (screen.cursorColumn + 1 == screen.columns) PutCellAtCursor(' ', 0);
    uint8_t row = screen.cursorRow;
    uint16_t column = screen.cursorColumn;
    PutCellAtCursor(code, shownValue);
    RowCellRewritten(screen.video + CellOffset(row, 0), screen.shown[row], uint16_t(column + 1), screen.columns);
    PutCellAtCursor(' ', kShownContinuation);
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
