#include "platform/host/model/screen_fit.h"

#include <stdint.h>
#include <string.h>

#include "platform/host/model/scrolled_rows.h"
#include "platform/memory_screen/text_screen.h"

namespace host::model {

namespace {

// The model on `rows` rows, its rows moved `count` down; the rows that
// come in at the top are those the terminal's scrollback got last, newest
// lowest.
void TakeBackRowsAbove(int count, int rows) {
    int staying = screen.rows;
    ScreenResize(uint8_t(rows), screen.columns);
    if (count <= 0) return;
    size_t rowBytes = size_t(screen.columns) * 2;
    memmove(screen.video + size_t(count) * rowBytes, screen.video, size_t(staying) * rowBytes);
    memmove(screen.written + count, screen.written, size_t(staying));
    memmove(screen.looksPlain + count, screen.looksPlain, size_t(staying));
    size_t shownBytes = sizeof screen.shown[0][0] * screen.columns, marksBytes = sizeof screen.marks[0][0] * screen.columns;
    for (int row = staying - 1; row >= 0; --row) {
        memmove(screen.shown[row + count], screen.shown[row], shownBytes);
        memmove(screen.renditions[row + count], screen.renditions[row], sizeof screen.renditions[0][0] * screen.columns);
        if (screen.anyMarks) memmove(screen.marks[row + count], screen.marks[row], marksBytes);
    }
    memmove(screen.lines.continues + count, screen.lines.continues, sizeof screen.lines.continues[0] * size_t(staying));
    for (int row = count - 1; row >= 0; --row) {
        TakeBackRowAboveTheScreen(screen.video + CellOffset(uint8_t(row), 0), screen.shown[row], screen.renditions[row],
                                  screen.columns);
        screen.written[row] = 1;
        screen.looksPlain[row] = 0;
        screen.lines.continues[row] = false;
    }
    // Rows of the top row's line that had gone are back on the screen, in it.
    if (screen.lines.continues[count]) {
        int gone = screen.lines.rowsAboveTop;
        for (int row = count - 1; row > count - gone && row > 0; --row) screen.lines.continues[row] = true;
        screen.lines.continues[0] = gone > count;
        screen.lines.rowsAboveTop = uint16_t(gone > count ? gone - count : 0);
    }
    screen.cursorRow = uint8_t(screen.cursorRow + count);
}

}  // namespace

void FitScreenToRows(int rows) {
    int first = LogicalLineStartRow(screen.lines, screen.cursorRow);
    int last = LogicalLineEndRow(screen.lines, screen.cursorRow, screen.rows);
    while (screen.cursorRow >= rows || (last >= rows && first > 0)) {
        ScreenScrollUp();
        --screen.cursorRow;
        --last;
        if (first > 0) --first;
    }
    // Only once the terminal has every row that left: those not sent yet are newer.
    int more = rows - screen.rows;
    if (more > 0 && ScrolledRowsKept() && scrolledRows.rows.empty()) {
        size_t above = RowsAboveTheScreen();
        TakeBackRowsAbove(size_t(more) < above ? more : int(above), rows);
    } else {
        ScreenResize(uint8_t(rows), screen.columns);
    }
}

}  // namespace host::model
