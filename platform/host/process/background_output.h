// Output that jobs left running by earlier commands write while the shell
// waits for a command. It is held here until the line editor shows it, above
// its prompt, so that it never lands inside the line being edited.
#ifndef SHELL_PLATFORM_HOST_BACKGROUND_OUTPUT_H
#define SHELL_PLATFORM_HOST_BACKGROUND_OUTPUT_H

#include <stddef.h>

namespace host::process {

// Reads what such jobs have written so far, once what was read before has
// been shown; called from the wait for input.
void ReadJobOutput();
// The same from `fd`, which is non-blocking.
void ReadBackgroundOutput(int fd);
// The descriptor to wait on for more of it, or -1 while there is none or
// what was read is not shown yet.
int BackgroundOutputSource();
// Output held when a command starts comes first in that command's output:
// feeds up to `most` bytes of it, as a read of the command's output would,
// and gives the count.
size_t ShowHeldJobOutput(size_t most);
// Some of what was read is not shown yet.
bool BackgroundOutputHeld();

}  // namespace host::process

#endif
