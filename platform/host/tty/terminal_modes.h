// The modes the shell asks of the user's terminal while the line editor has
// it, and takes back while a child has it. Modes of the model: the next
// frame sends them.
#ifndef SHELL_PLATFORM_HOST_TTY_TERMINAL_MODES_H
#define SHELL_PLATFORM_HOST_TTY_TERMINAL_MODES_H

namespace host::tty {

// Bracketed paste, so that a paste is told from typing.
void SetPasteBracketing(bool on);
// Mouse reports, when the mouse driver is present; off drops the reports
// not shown yet.
void SetMouseReporting(bool on);

}  // namespace host::tty

#endif
