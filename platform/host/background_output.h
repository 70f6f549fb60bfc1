// Output that jobs left running by earlier commands write while the shell
// waits for a command. It is held here until the line editor shows it, above
// its prompt, so that it never lands inside the line being edited.
#ifndef SHELL_PLATFORM_HOST_BACKGROUND_OUTPUT_H
#define SHELL_PLATFORM_HOST_BACKGROUND_OUTPUT_H

namespace host {

// Reads what such jobs have written so far; called from the wait for input.
void ServeBackgroundOutput();
// The descriptor to wait on for more of it, or -1 while there is none or no room.
int BackgroundOutputSource();
// Output held when a command starts comes first in that command's output.
void FeedHeldBackgroundOutput();

}  // namespace host

#endif
