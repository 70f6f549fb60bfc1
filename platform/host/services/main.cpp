// The shell on a POSIX terminal.
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "core/shell.h"
#include "platform/host/input/keys.h"
#include "platform/host/tty/terminal.h"
#include "platform/host/tty/terminal_modes.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Arguments are joined by single spaces, so the bounds of an argument that holds a space
        // itself are lost: "a" and "b c" give "a b c".
        if (i > 1) host::tty::commandTail += ' ';
        host::tty::commandTail += argv[i];
    }
    if (!host::tty::OpenTerminal()) {
        const char message[] = "SHELL: needs a terminal\n";
        ssize_t ignored = write(1, message, sizeof message - 1);
        (void)ignored;
        return 1;
    }
    // Comes after OpenTerminal, which fills in `original` and `earlyInput`, and before the early
    // bytes are handed in, so that the queue is set up when they arrive.
    host::input::InitialiseKeyQueue(host::tty::terminal.original.c_cc[VERASE], kLineCapacity);
    host::tty::SetPasteBracketing(true);
    const std::string& early = host::tty::terminal.earlyInput;
    host::input::TakeTerminalBytes(early.data(), early.size());
    ProgramMain();
    return 0;
}
