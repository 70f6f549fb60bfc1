// Text that runs past a row's last column goes on at column 1 of the next
// row, and the rows it wraps onto belong to the row it began on: one
// logical line, in which columns count on past the row's last (81 is
// column 1 of the second row of an 80-column screen). The
// console's column operations work on the logical line of the cursor, so a
// line longer than a row is edited with the same columns as a short one.
// Every console keeps this record beside its screen: the memory screens of
// sim and host, and the DOS console beside the real one.
#ifndef SHELL_PLATFORM_LOGICAL_LINES_H
#define SHELL_PLATFORM_LOGICAL_LINES_H

#include <stdint.h>

#include "platform/platform.h"

struct LogicalLines {
    bool continues[kMaxVideoRows];  // the row goes on with the text that wrapped from the row above
    uint16_t rowsAboveTop;       // rows of row 0's logical line that scrolled off the top
};

struct ScreenPoint {
    uint8_t row;              // from 0
    ScreenCoordinate column;  // from 0
};

// No row continues another: what others wrote (a child's output) made the rows theirs.
void ForgetLogicalLines(LogicalLines& lines);
// The screen moved up one row; `lastRow` is its bottom row, new and blank.
void LogicalLinesScrolledUp(LogicalLines& lines, uint8_t lastRow);
// The cursor reached `row` by wrapping (true) or by a line feed, which begins a line.
inline void RowContinues(LogicalLines& lines, uint8_t row, bool continues) { lines.continues[row] = continues; }
// Where character 8 takes the cursor: one column left, back over a wrap
// within the logical line; at its column 1 nowhere.
ScreenPoint PointBefore(const LogicalLines& lines, ScreenPoint cursor);
// The first and the last row on the screen of the logical line that `row` belongs to.
uint8_t LogicalLineStartRow(const LogicalLines& lines, uint8_t row);
uint8_t LogicalLineEndRow(const LogicalLines& lines, uint8_t row, uint8_t rows);
// The cursor's column in its logical line, from 1.
uint16_t LogicalColumn(const LogicalLines& lines, ScreenPoint cursor);
// Where `column` of the cursor's logical line is on a screen of `rows` rows;
// a column past the line's last row makes the rows up to it part of the line.
ScreenPoint PlaceOnLogicalColumn(LogicalLines& lines, ScreenPoint cursor, uint8_t rows, uint16_t column);
// The rows after `row` that belong to its logical line leave it; returns
// the last of them (`row` itself when there are none), to be blanked.
uint8_t DetachRowsAfter(LogicalLines& lines, uint8_t row, uint8_t rows);

#endif
