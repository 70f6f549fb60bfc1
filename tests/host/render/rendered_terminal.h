// A terminal that frames are written to, read back through libvterm with
// its scrollback, for the tests of what reaches the user's terminal.
#ifndef SHELL_TESTS_HOST_RENDERED_TERMINAL_H
#define SHELL_TESTS_HOST_RENDERED_TERMINAL_H

#include <vterm.h>

#include <string>
#include <vector>

#include "platform/host/text/cp437.h"

using namespace host::text;

class RenderedTerminal {
public:
    explicit RenderedTerminal(int rows) : rows(rows) {
        vt = vterm_new(rows, 80);
        vterm_set_utf8(vt, 1);
        vtScreen = vterm_obtain_screen(vt);
        static VTermScreenCallbacks callbacks;
        callbacks.sb_pushline = OnPushLine;
        vterm_screen_set_callbacks(vtScreen, &callbacks, this);
        vterm_screen_reset(vtScreen, 1);
    }
    ~RenderedTerminal() { vterm_free(vt); }
    void Write(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    std::string Row(int row) const {
        std::string text;
        for (int column = 0; column < 80; ++column) {
            VTermScreenCell cell;
            vterm_screen_get_cell(vtScreen, VTermPos{row, column}, &cell);
            AppendUtf8(text, cell.chars[0] ? cell.chars[0] : ' ');
        }
        return Trimmed(text);
    }
    // The row with every character of each cell, its combining marks
    // included, and the right half of a double-width character left out.
    std::string RowWithMarks(int row) const {
        std::vector<VTermScreenCell> cells(80);
        for (int column = 0; column < 80; ++column) vterm_screen_get_cell(vtScreen, VTermPos{row, column}, &cells[size_t(column)]);
        return TextWithMarks(cells.data(), 80);
    }
    // The scrollback, then the screen: every row the terminal has, oldest first.
    std::vector<std::string> AllRows() const {
        std::vector<std::string> all = scrollback;
        for (int row = 0; row < rows; ++row) all.push_back(Row(row));
        return all;
    }
    std::vector<std::string> scrollback;
    std::vector<VTermColor> scrollbackColours;  // of each row's first cell
    std::vector<std::string> scrollbackCells;   // each cell's character, width and colours
    std::vector<std::string> scrollbackWithMarks;  // each row as RowWithMarks reads it

private:
    static std::string Trimmed(std::string text) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    static std::string TextWithMarks(const VTermScreenCell* cells, int columns) {
        std::string text;
        for (int column = 0; column < columns; ++column) {
            if (column > 0 && cells[column - 1].width == 2) continue;  // the right half
            if (cells[column].chars[0] == 0) text += ' ';
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cells[column].chars[i]; ++i) AppendUtf8(text, cells[column].chars[i]);
        }
        return Trimmed(text);
    }
    static int OnPushLine(int columns, const VTermScreenCell* cells, void* user) {
        auto* self = static_cast<RenderedTerminal*>(user);
        self->scrollbackWithMarks.push_back(TextWithMarks(cells, columns));
        std::string text;
        for (int column = 0; column < columns; ++column) AppendUtf8(text, cells[column].chars[0] ? cells[column].chars[0] : ' ');
        self->scrollback.push_back(Trimmed(text));
        self->scrollbackColours.push_back(cells[0].fg);
        std::string each;
        for (int column = 0; column < columns; ++column) {
            const VTermScreenCell& cell = cells[column];
            each += std::to_string(cell.chars[0]) + "/" + std::to_string(cell.width) + "/" +
                    std::to_string(VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : 255) + "/" +
                    std::to_string(VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : 255) + " ";
        }
        self->scrollbackCells.push_back(each);
        return 1;
    }
    int rows;
    VTerm* vt;
    VTermScreen* vtScreen;
};

#endif
