// What the user's terminal shows, and the bytes that bring it up to date
// with the screen model: only changed cells, model scrolls as real scrolls.
#ifndef SHELL_PLATFORM_HOST_FRAME_H
#define SHELL_PLATFORM_HOST_FRAME_H

#include <stdint.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/host/model/child_modes.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/host/render/sgr.h"
#include "platform/memory_screen/text_screen.h"

namespace host::render {

// A cell as the terminal shows it: the character shown (a Unicode code
// point) | attribute << 24, and beside it the rendition it shows
// (kPlainRendition: as the attribute says).
constexpr uint32_t kUnknownCell = 0xFFFFFFFF;  // no code point reaches 0xFFFFFF: never a real cell

// Rows of `columns` cells of `kPerCell` values of T each, laid out one
// after the other for the terminal's size only: a copy of the view costs
// what the terminal shows, not the largest screen. grid[row] is the row's
// first cell, a T* where a cell is one value.
template <typename T, int kPerCell = 1>
class CellGrid {
public:
    using Row = std::conditional_t<kPerCell == 1, T*, T (*)[kPerCell]>;
    using ConstRow = std::conditional_t<kPerCell == 1, const T*, const T (*)[kPerCell]>;
    void Resize(int rows, int columns, T value) {
        width = columns;
        values.assign(RowStart(rows), value);
    }
    void Fill(T value) { values.assign(values.size(), value); }
    Row operator[](int row) { return reinterpret_cast<Row>(values.data() + RowStart(row)); }
    ConstRow operator[](int row) const { return reinterpret_cast<ConstRow>(values.data() + RowStart(row)); }
    int Columns() const { return width; }
    int Rows() const { return width ? int(values.size() / kPerCell / size_t(width)) : 0; }
    bool Empty() const { return values.empty(); }
    // Moves rows `from` to `from + count - 1` up to `to`.
    void MoveRows(int to, int from, int count) {
        memmove(values.data() + RowStart(to), values.data() + RowStart(from), sizeof(T) * RowStart(count));
    }

private:
    size_t RowStart(int row) const { return size_t(row) * size_t(width) * kPerCell; }
    std::vector<T> values;
    int width = 0;
};

struct TerminalView {
    // What each cell of the terminal shows, for the columns the model has.
    CellGrid<uint32_t> cells;
    CellGrid<Rendition> renditions;
    // The marks drawn on the cells whose view cell has kShownMarked: none
    // until the first are drawn.
    CellGrid<uint32_t, kMarksPerCell> marks;
    // ResetView sets the rest but the modes and the screen shown, which a
    // resize leaves as they are: a view starts with none of them in force.
    bool anyMarks = false;                       // some were drawn: line feeds must move them
    uint32_t scrolls = 0;                        // model scrolls already replayed
    uint32_t bells = 0;
    int cursorRow = -1, cursorColumn = -1;       // -1: unknown
    bool wrapPending = false;                    // the cursor's row was written to its end: CR or an address next
    // The terminal's row goes on from the one above: the frame let the
    // terminal wrap into it, which makes the two one line to the terminal.
    bool joined[kMaxVideoRows] = {};
    int softWrapRow = -1, softWrapFrom = -1;     // while a row is drawn: it goes on from the row the terminal waits at the end of
    int attribute = -1;                          // SGR in force, -1: unknown
    Rendition rendition = kPlainRendition;       // with the attribute, when that is known
    int cursorShape = -1;                        // DECSCUSR value in force, -1: unknown
    int cursorVisible = -1;                      // 1 shown, 0 hidden, -1: unknown
    int rows = 0, columns = 0;                   // the terminal's size
    int modelColumns = 0;                        // the model's, when the view was reset: no more than `columns`
    uint32_t modes = 0;                          // of kChildModes, in force
    bool modesKnown = false;
    bool alternate = false;                      // the terminal shows its alternate screen
    bool mainScreenLost = false;                 // its main screen is not as the view of it says: drawn anew
    uint32_t screenClears = 0, scrollbackClears = 0;  // of the child's (ScreenModes), made already
    uint32_t titles = 0;                         // of the child's titles, sent already
    // What goes before and after a window title (terminfo's tsl and fsl):
    // none, and the terminal gets no title.
    std::string titleStart, titleEnd;
    std::string enterAlternate, exitAlternate;   // the terminal's sequences for it
    SgrCapabilities sgr;                         // what the terminal shows of SGR
};

// The view of a terminal showing blanks in its own colours, cursor where the model's is.
void ResetView(TerminalView& view, const TextScreen& model, int rows, int columns);
// What the terminal shows is not known: the next frame draws every row the
// model has written, whole, and leaves the others as the terminal has them.
void ForgetCells(TerminalView& view);
// The terminal's rows are not the model's any more (a resize moved them,
// or whatever ran during a stop wrote over them): the next frame writes
// every row of the model over them in place, blanks too (an erase to the
// end of a row where that pays), and never clears the screen, which many
// terminals copy into their scrollback first.
void RedrawInPlace(TerminalView& view);
// The terminal's modes are not known (after a stop, or at the start): the
// next frame sets every one of them.
void ForgetModes(TerminalView& view);
// Appends the bytes of one frame: `modes` is what the model asks besides its
// cells. The rows that scrolled off the model since the last frame go first,
// to the terminal's scrollback, from `scrolled`. Of more than
// `mostScrolledRows` rows the rest wait, and so does the rest of the frame:
// the next one goes on with them. Reads the model and writes only `out` and
// the view; returns how many of the oldest rows of `scrolled` the terminal
// has now been sent (or will never need), for the model to let go of.
size_t AppendFrame(std::string& out, TerminalView& view, const TextScreen& model, const model::ScrolledRows& scrolled,
                   const model::ScreenModes& modes, size_t mostScrolledRows = SIZE_MAX);

}  // namespace host::render

#endif
