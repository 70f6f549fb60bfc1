// The model's screen on fewer or more rows: a resize of the user's
// terminal, or the shell's screen coming back from a child's alternate
// screen after one.
#ifndef SHELL_PLATFORM_HOST_SCREEN_FIT_H
#define SHELL_PLATFORM_HOST_SCREEN_FIT_H

namespace host::model {

// The cursor's logical line (the edit line, when the editor waits) stays
// whole where the fewer rows hold it: the screen moves up until its last
// row is on them, but never takes its first row off the top for that, so
// the cursor still stands on the character it stood on. On more rows the
// rows the terminal's scrollback got last come back above, as a terminal
// that grows brings them back, while the cursor's row is the one it has.
void FitScreenToRows(int rows);

}  // namespace host::model

#endif
