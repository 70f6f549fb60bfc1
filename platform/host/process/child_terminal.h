// The one pseudo-terminal that serves every child, so that keys a child did
// not read can be taken back for the next prompt; jobs left running write to
// it too.
#ifndef SHELL_PLATFORM_HOST_PROCESS_CHILD_TERMINAL_H
#define SHELL_PLATFORM_HOST_PROCESS_CHILD_TERMINAL_H

namespace host::process {

// Opens it the first time; true while it is open.
bool OpenChildTerminal();
// The shell's side of the children's pseudo-terminal; -1 before the first child.
int ChildTerminalMaster();
// The children's side; -1 before the first child.
int ChildTerminalSlave();
// Throws away what waits to be read on the children's side: between commands
// that is only the emulator's answers to a background job, which cannot read them.
void DiscardChildTerminalInput();

}  // namespace host::process

#endif
