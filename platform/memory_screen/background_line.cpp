#include "platform/memory_screen/background_line.h"

#include "platform/memory_screen/text_screen.h"

static UnfinishedLine unfinished;

// Where the noted row is now, or -1 when it has scrolled off the top.
static int RowNow() {
    uint32_t scrolledSince = screen.scrolls - unfinished.scrolls;
    return scrolledSince > unfinished.row ? -1 : int(unfinished.row - scrolledSince);
}

static bool RowUnchanged(int row) {
    if (unfinished.columns != screen.columns) return false;
    const uint8_t* cells = screen.video + CellOffset(uint8_t(row), 0);
    for (uint32_t i = 0; i < RowBytes(); ++i)
        if (cells[i] != unfinished.cells[i]) return false;
    return true;
}

void ResumeUnfinishedLine() {
    if (!unfinished.open) return;
    unfinished.open = false;
    int row = RowNow();
    if (row < 0 || row + 1 != screen.cursorRow || screen.cursorColumn != 0 || !RowUnchanged(row)) return;
    screen.cursorRow = uint8_t(row);
    screen.cursorColumn = unfinished.column;
}

// A line feed leaves the cursor at the start of a row of its own: a blank
// one, which neither continues the row above nor shows anything yet. After
// a carriage return the cursor is at the start of a row that still shows
// the line.
static bool LineUnfinished() {
    if (screen.cursorColumn != 0 || screen.lines.continues[screen.cursorRow]) return true;
    uint8_t row = screen.cursorRow;
    for (uint16_t column = 0; column < screen.columns; ++column) {
        uint8_t character = screen.video[CellOffset(row, column)];
        if ((character != ' ' && character != 0) || screen.shown[row][column] != 0) return true;
    }
    return false;
}

void KeepUnfinishedLine() {
    if (screen.rows < 2 || !LineUnfinished()) return;
    unfinished.open = true;
    unfinished.column = screen.cursorColumn;
    ScreenPutCharacter('\r');
    ScreenPutCharacter('\n');
    unfinished.row = uint8_t(screen.cursorRow - 1);
    unfinished.scrolls = screen.scrolls;
    unfinished.columns = screen.columns;
    const uint8_t* cells = screen.video + CellOffset(unfinished.row, 0);
    for (uint32_t i = 0; i < RowBytes(); ++i) unfinished.cells[i] = cells[i];
}

void ForgetUnfinishedLine() { unfinished.open = false; }
