// Children run in a pseudo-terminal of the model's size; their output goes
// through libvterm into the model, the user's keys go to them unchanged.
#ifndef SHELL_PLATFORM_HOST_CHILD_H
#define SHELL_PLATFORM_HOST_CHILD_H

#include <stdint.h>

#include <string>

namespace host::process {

// Runs the program with `argument` as its one argument and waits for it;
// 0 when it ran, else the DOS code of the reason it could not start.
uint8_t RunChild(const std::string& path, const std::string& argument);
// The DOS error code for an exec failure of `path`.
uint8_t DosCodeForExecError(int error, const std::string& path);
// Around each child: the terminal to the child, then back to the shell.
void HandTerminalToChild();
void TakeTerminalBack();
void ResizeChildTerminal();

}  // namespace host::process

#endif
