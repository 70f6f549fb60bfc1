/*
 * Keeps copies of rows leaving the top of the screen in a queue, oldest dropped first, bounded by
 * a limit from the environment.
 */
#include "platform/host/scrolled_rows.h"

#include <stdlib.h>
#include <string.h>

ScrolledRows scrolledRows;

void ReadScrollbackLimit() {
    const char* value = getenv(kScrollbackVariable);
    if (!value || !*value) return;
    char* end;
    unsigned long limit = strtoul(value, &end, 10);
    // "500x" or 1000001 leaves the limit unchanged; 0 is accepted and stops rows being kept.
    if (*end == '\0' && limit <= 1000000) scrolledRows.limit = limit;
}

void ScreenRowScrolledOff(const uint8_t* cells, bool written) {
    if (!scrolledRows.keeping || scrolledRows.limit == 0) return;
    if (scrolledRows.rows.size() >= scrolledRows.limit) scrolledRows.rows.pop_front();
    scrolledRows.rows.emplace_back();
    memcpy(scrolledRows.rows.back().cells, cells, kRowBytes);
    scrolledRows.rows.back().written = written;
    ScrolledRow& row = scrolledRows.rows.back();
    // Row 0 must not have been overwritten yet.
    memcpy(row.shown, screen.shown[0], sizeof screen.shown[0]);  // the row that leaves
    // One marked cell copies the whole row's marks; otherwise they stay empty.
    for (uint32_t shown : screen.shown[0]) {
        if (!(shown & kShownMarked)) continue;
        row.marks.assign(&screen.marks[0][0][0], &screen.marks[0][0][0] + kScreenColumns * kMarksPerCell);
        break;
    }
}
