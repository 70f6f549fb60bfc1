// A frame of the host's model, the screen and the rows that scrolled off
// it: the frame code draws it, and the rows it sent leave the model's ring.
#ifndef SHELL_PLATFORM_HOST_MODEL_FRAME_H
#define SHELL_PLATFORM_HOST_MODEL_FRAME_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/host/model/child_modes.h"
#include "platform/host/render/frame.h"
#include "platform/memory_screen/text_screen.h"

namespace host::tty {

// AppendFrame of `model` with the kept rows of the host's model and `modes`.
void AppendModelFrame(std::string& out, render::TerminalView& view, const TextScreen& model, const model::ScreenModes& modes,
                      size_t mostScrolledRows = SIZE_MAX);
// The same with the editor's own cursor shape; `cursorVisible` is what the model wants.
void AppendModelFrame(std::string& out, render::TerminalView& view, const TextScreen& model, bool cursorVisible);

}  // namespace host::tty

#endif
