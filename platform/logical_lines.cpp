#include "platform/logical_lines.h"

uint8_t LogicalLineStartRow(const LogicalLines& lines, uint8_t row) {
    while (row > 0 && lines.continues[row]) --row;
    return row;
}

uint8_t LogicalLineEndRow(const LogicalLines& lines, uint8_t row, uint8_t rows) {
    while (row + 1 < rows && lines.continues[row + 1]) ++row;
    return row;
}

namespace {

// Rows of the logical line above `startRow`, off the top of the screen.
uint16_t RowsOffScreen(const LogicalLines& lines, uint8_t startRow) {
    return (startRow == 0 && lines.continues[0]) ? lines.rowsAboveTop : 0;
}

}  // namespace

void ForgetLogicalLines(LogicalLines& lines) {
    for (bool& flag : lines.continues) flag = false;
    lines.rowsAboveTop = 0;
}

void LogicalLinesScrolledUp(LogicalLines& lines, uint8_t lastRow) {
    // The logical line of the new top row keeps count of its rows that left the
    // screen, so that its columns still count from where it began.
    if (lastRow >= 1 && lines.continues[1])
        lines.rowsAboveTop = uint16_t((lines.continues[0] ? lines.rowsAboveTop : 0) + 1);
    else
        lines.rowsAboveTop = 0;
    for (uint8_t row = 0; row < lastRow; ++row) lines.continues[row] = lines.continues[row + 1];
    lines.continues[lastRow] = false;
}

ScreenPoint PointBefore(const LogicalLines& lines, ScreenPoint cursor) {
    if (cursor.column > 0) return ScreenPoint{cursor.row, ScreenCoordinate(cursor.column - 1)};
    if (cursor.row > 0 && lines.continues[cursor.row]) return ScreenPoint{uint8_t(cursor.row - 1), ScreenCoordinate(ScreenColumns() - 1)};
    return cursor;
}

uint16_t LogicalColumn(const LogicalLines& lines, ScreenPoint cursor) {
    uint8_t start = LogicalLineStartRow(lines, cursor.row);
    uint32_t rowsBefore = uint32_t(cursor.row - start) + RowsOffScreen(lines, start);
    uint32_t column = rowsBefore * ScreenColumns() + cursor.column + 1;
    return column > 0xFFFF ? 0xFFFF : uint16_t(column);
}

ScreenPoint PlaceOnLogicalColumn(LogicalLines& lines, ScreenPoint cursor, uint8_t rows, uint16_t column) {
    if (column < 1) column = 1;
    uint8_t start = LogicalLineStartRow(lines, cursor.row);
    int32_t row = int32_t(start) - int32_t(RowsOffScreen(lines, start)) + int32_t((column - 1) / ScreenColumns());
    ScreenCoordinate columnInRow = ScreenCoordinate((column - 1) % ScreenColumns());
    // The cursor cannot leave the screen: a column above its top or below its
    // bottom row stands at the nearest end.
    if (row < 0) {
        row = 0;
        columnInRow = 0;
    } else if (row >= rows) {
        row = rows - 1;
        columnInRow = ScreenCoordinate(ScreenColumns() - 1);
    }
    for (int32_t r = start + 1; r <= row; ++r) lines.continues[r] = true;
    return ScreenPoint{uint8_t(row), columnInRow};
}

uint8_t DetachRowsAfter(LogicalLines& lines, uint8_t row, uint8_t rows) {
    uint8_t last = row;
    while (last + 1 < rows && lines.continues[last + 1]) lines.continues[++last] = false;
    return last;
}
