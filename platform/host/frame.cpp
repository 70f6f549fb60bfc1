/*
 * Brings a terminal up to date with the text-screen model by appending to a string only the
 * control sequences and characters that the differences call for. The view records what the
 * terminal has been sent: its cells, cursor, colours and the counters last seen. ResetView must
 * fill that record before the first AppendFrame, which replays scrolls, redraws changed cells and
 * then settles the cursor and bell. Each step updates the record along with its output, since
 * later steps compare against it.
 */
#include "platform/host/frame.h"

#include <string.h>

#include "platform/host/cp437.h"
#include "platform/host/sgr.h"

namespace {

constexpr uint32_t kBlankCell = ' ' | (0x07 << 8);

// Character in the low byte, attribute in the high one: 'A' in 0x07 gives 0x0741, the layout that
// kBlankCell and the view's cells share.
uint16_t ModelCell(const TextScreen& model, int row, int column) {
    uint16_t offset = CellOffset(uint8_t(row), uint8_t(column));
    return uint16_t(model.video[offset] | (model.video[offset + 1] << 8));
}

int VisibleColumns(const TerminalView& view) { return view.columns < kScreenColumns ? view.columns : kScreenColumns; }

// A cursorRow of -1 means the position is unknown and forces the absolute form, which counts from
// 1. Within a row, going from column 5 to 9 sends "\x1b[4C", and from 5 to 4 a backspace.
void MoveTo(std::string& out, TerminalView& view, int row, int column) {
    if (view.cursorRow == row && view.cursorColumn == column) return;
    if (view.cursorRow == row && view.cursorColumn >= 0) {
        int delta = column - view.cursorColumn;
        if (column == 0) {
            out += '\r';
        } else if (delta == -1) {
            out += '\b';
        } else if (delta > 0) {
            out += "\x1b[" + (delta == 1 ? std::string() : std::to_string(delta)) + "C";
        } else {
            out += "\x1b[" + std::to_string(-delta) + "D";
        }
    } else {
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    }
    view.cursorRow = row;
    view.cursorColumn = column;
}

// Sends the scrolls the model made since the last frame as line feeds at its
// bottom row, so that the rows leaving the top go to the terminal's scrollback.
void ReplayScrolls(std::string& out, TerminalView& view, const TextScreen& model) {
    // Unsigned subtraction stays right when the counter wraps: 2 - 0xFFFFFFFF is 3.
    uint32_t pending = model.scrolls - view.scrolls;
    view.scrolls = model.scrolls;
    if (pending == 0) return;
    int count = pending > model.rows ? model.rows : int(pending);
    bool region = model.rows < view.rows;
    // On a taller terminal a line feed at the model's bottom row would only move down, so the
    // margins are narrowed for the scroll. Setting margins moves the cursor, hence the forgotten
    // position.
    if (region) {
        out += "\x1b[1;" + std::to_string(model.rows) + "r";
        view.cursorRow = -1;
    }
    // Terminals may fill incoming rows with the current background, and the record below takes
    // them as blanks in 0x07.
    if (view.attribute != 0x07) {
        AppendSgr(out, 0x07);
        view.attribute = 0x07;
    }
    MoveTo(out, view, model.rows - 1, 0);
    out.append(size_t(count), '\n');
    if (region) {
        out += "\x1b[r";
        view.cursorRow = -1;
    }
    // The record shifts as the terminal did, so text that merely moved up is not redrawn.
    memmove(view.cells[0], view.cells[count], sizeof view.cells[0] * size_t(model.rows - count));
    for (int row = model.rows - count; row < model.rows; ++row)
        for (int column = 0; column < kScreenColumns; ++column) view.cells[row][column] = kBlankCell;
}

void DrawChangedCells(std::string& out, TerminalView& view, const TextScreen& model) {
    int columns = VisibleColumns(view);
    for (int row = 0; row < model.rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            uint16_t cell = ModelCell(model, row, column);
            if (view.cells[row][column] == cell) continue;
            MoveTo(out, view, row, column);
            uint8_t attribute = uint8_t(cell >> 8);
            if (view.attribute != attribute) {
                AppendSgr(out, attribute);
                view.attribute = attribute;
            }
            AppendUtf8(out, Cp437ToUnicode(uint8_t(cell & 0xFF)));
            view.cells[row][column] = cell;
            // After the last column the terminal waits to wrap: its position is uncertain.
            if (column + 1 >= view.columns)
                view.cursorRow = -1;
            else
                ++view.cursorColumn;
        }
    }
}

// Insert mode's tall cursor as a block, overwrite mode's low one as an underline.
int CursorShapeOf(const TextScreen& model) { return model.cursorStart <= 2 ? 2 : 4; }

}  // namespace

// The terminal must already show blanks in 0x07, because cells matching that are not sent. The -1
// values match no real state, so the first frame sends each setting it needs.
void ResetView(TerminalView& view, const TextScreen& model, int rows, int columns) {
    for (auto& row : view.cells)
        for (uint32_t& cell : row) cell = kBlankCell;
    view.scrolls = model.scrolls;
    view.bells = model.bells;
    view.cursorRow = -1;
    view.cursorColumn = -1;
    view.attribute = -1;
    view.cursorShape = -1;
    view.cursorVisible = -1;
    view.rows = rows;
    view.columns = columns;
}

void ForgetCells(TerminalView& view) {
    for (auto& row : view.cells)
        for (uint32_t& cell : row) cell = kUnknownCell;
}

void AppendFrame(std::string& out, TerminalView& view, const TextScreen& model, bool cursorVisible) {
    ReplayScrolls(out, view, model);
    DrawChangedCells(out, view, model);
    // A cursor beyond the visible columns is held at the last one: with 60 visible, column 70
    // becomes 59.
    int column = model.cursorColumn < VisibleColumns(view) ? model.cursorColumn : VisibleColumns(view) - 1;
    MoveTo(out, view, model.cursorRow, column);
    int shape = CursorShapeOf(model);
    if (view.cursorShape != shape) {
        out += "\x1b[" + std::to_string(shape) + " q";
        view.cursorShape = shape;
    }
    if (view.cursorVisible != int(cursorVisible)) {
        out += cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
        view.cursorVisible = cursorVisible;
    }
    // However many bells the model counted since the last frame, one is sent.
    if (view.bells != model.bells) {
        out += '\a';
        view.bells = model.bells;
    }
}
