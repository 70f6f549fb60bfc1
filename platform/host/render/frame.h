// What the user's terminal shows, and the bytes that bring it up to date
// with the screen model: only changed cells, model scrolls as real scrolls.
#ifndef SHELL_PLATFORM_HOST_FRAME_H
#define SHELL_PLATFORM_HOST_FRAME_H

#include <stdint.h>

#include <string>

#include "platform/host/model/child_modes.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/memory_screen/text_screen.h"

namespace host::render {

// A cell as the terminal shows it: the character shown (a Unicode code
// point) | attribute << 24.
constexpr uint32_t kUnknownCell = 0xFFFFFFFF;  // no code point reaches 0xFFFFFF: never a real cell

struct TerminalView {
    uint32_t cells[kVideoRows][kScreenColumns];
    // The marks drawn on the cells whose view cell has kShownMarked.
    uint32_t marks[kVideoRows][kScreenColumns][kMarksPerCell];
    // ResetView sets the rest but the modes and the screen shown, which a
    // resize leaves as they are: a view starts with none of them in force.
    bool anyMarks = false;                       // some were drawn: line feeds must move them
    uint32_t scrolls = 0;                        // model scrolls already replayed
    uint32_t bells = 0;
    int cursorRow = -1, cursorColumn = -1;       // -1: unknown
    bool wrapPending = false;                    // the cursor's row was written to its end: CR or an address next
    int attribute = -1;                          // SGR in force, -1: unknown
    int cursorShape = -1;                        // DECSCUSR value in force, -1: unknown
    int cursorVisible = -1;                      // 1 shown, 0 hidden, -1: unknown
    int rows = 0, columns = 0;                   // the terminal's size
    uint32_t modes = 0;                          // of kChildModes, in force
    bool modesKnown = false;
    bool alternate = false;                      // the terminal shows its alternate screen
    std::string enterAlternate, exitAlternate;   // the terminal's sequences for it
};

// The view of a terminal showing blanks in its own colours, cursor where the model's is.
void ResetView(TerminalView& view, const TextScreen& model, int rows, int columns);
// What the terminal shows is not known: the next frame draws every row the
// model has written, whole, and leaves the others as the terminal has them.
void ForgetCells(TerminalView& view);
// The terminal's modes are not known (after a stop, or at the start): the
// next frame sets every one of them.
void ForgetModes(TerminalView& view);
// Appends the bytes of one frame: `modes` is what the model asks besides its
// cells. The rows that scrolled off the model since the last frame go first,
// to the terminal's scrollback; the frame takes them out of `scrolled`. Of
// more than `mostScrolledRows` rows the rest wait in `scrolled`, and so does
// the rest of the frame: the next one goes on with them.
void AppendFrame(std::string& out, TerminalView& view, const TextScreen& model, model::ScrolledRows& scrolled,
                 const model::ScreenModes& modes, size_t mostScrolledRows = SIZE_MAX);
// The same with the rows the host's model scrolled off and the editor's own
// cursor shape; `cursorVisible` is what the model wants.
void AppendFrame(std::string& out, TerminalView& view, const TextScreen& model, bool cursorVisible);

}  // namespace host::render

#endif
