/*
 * Draws the model into `out` and drops the scrolled rows that the frame took.
 */
#include "platform/host/tty/model_frame.h"

#include "platform/host/model/scrolled_rows.h"

namespace host::tty {

void AppendModelFrame(std::string& out, render::TerminalView& view, const TextScreen& model, const model::ScreenModes& modes,
                      size_t mostScrolledRows) {
    // AppendFrame's result says what was sent, so rows past `mostScrolledRows` stay for a later
    // frame.
    model::LetGoOfSentRows(render::AppendFrame(out, view, model, model::scrolledRows, modes, mostScrolledRows));
}

void AppendModelFrame(std::string& out, render::TerminalView& view, const TextScreen& model, bool cursorVisible) {
    // All other modes keep their defaults.
    model::ScreenModes modes;
    modes.cursorVisible = cursorVisible;
    AppendModelFrame(out, view, model, modes);
}

}  // namespace host::tty
