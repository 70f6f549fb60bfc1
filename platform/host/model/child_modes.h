// The modes a child may set that the user's terminal must follow while it
// runs, and what the model asks of the terminal besides its cells. One table
// for the filter that passes them on and the restore that switches them off.
#ifndef SHELL_PLATFORM_HOST_CHILD_MODES_H
#define SHELL_PLATFORM_HOST_CHILD_MODES_H

#include <stdint.h>

#include <string>

#include "platform/memory_screen/text_screen.h"

namespace host::model {

struct ChildMode {
    int number;  // the DEC private mode
    const char* on;
    const char* off;
};

// Cursor keys, the keypad (DECNKM, also set by ESC = and ESC >), mouse
// reporting and its encodings, bracketed paste.
constexpr ChildMode kChildModes[] = {
    {1, "\x1b[?1h", "\x1b[?1l"},          {66, "\x1b=", "\x1b>"},
    {1000, "\x1b[?1000h", "\x1b[?1000l"}, {1002, "\x1b[?1002h", "\x1b[?1002l"},
    {1003, "\x1b[?1003h", "\x1b[?1003l"}, {1005, "\x1b[?1005h", "\x1b[?1005l"},
    {1006, "\x1b[?1006h", "\x1b[?1006l"}, {1015, "\x1b[?1015h", "\x1b[?1015l"},
    {9, "\x1b[?9h", "\x1b[?9l"},          {2004, "\x1b[?2004h", "\x1b[?2004l"},
};
constexpr int kKeypadMode = 66;

// The entry of a mode, or nullptr when the terminal need not follow it.
const ChildMode* FindChildMode(int number);
// A set of modes: a bit for each entry of kChildModes, in its order.
uint32_t ChildModeBit(int number);
// Notes in `modes` the changes that a string of kChildModes' sequences makes.
void ApplyChildModes(const std::string& sequences, uint32_t& modes);
// Switches every one of them off.
std::string ChildModesOff();

// What the model asks of the terminal besides its cells.
constexpr int kShellCursorShape = -1;     // the editor's own, from the model's cursor lines
constexpr int kTerminalCursorShape = 0;  // DECSCUSR 0: the terminal's default
struct ScreenModes {
    uint32_t childModes = 0;  // set by the child that runs, gone when it ends
    uint32_t shellModes = 0;  // the editor's own: mouse reporting and bracketed paste
    bool cursorVisible = true;
    int cursorShape = kShellCursorShape;  // else the DECSCUSR value a child asked for
    bool alternate = false;               // a child has the alternate screen: the model is that screen
    const TextScreen* mainScreen = nullptr;  // then the shell's, as it was when the child left it
    // A child's clears of the main screen (ESC [2J) and of the scrollback
    // (ESC [3J), for the terminal to make too, as it would without the shell
    // between (many terminals keep a cleared screen in their scrollback):
    // how many so far, the model's scroll count at the last one, and
    // whether that one was of the scrollback.
    uint32_t screenClears = 0, scrollbackClears = 0;
    uint32_t scrollsAtLastClear = 0;
    bool scrollbackClearedLast = false;
    // The main screen as it was just before the last clear of it: what the
    // terminal shows when it clears (and may keep in its scrollback then).
    const TextScreen* screenBeforeClear = nullptr;
    // The window title a child set last (printable UTF-8), and how many it
    // set so far. The shell sets none of its own.
    std::string title;
    uint32_t titles = 0;
};
extern ScreenModes screenModes;

}  // namespace host::model

#endif
