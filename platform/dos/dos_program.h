// What the DOS platform's files share: the program's segment, its PSP and
// the steps of its start and end.
#ifndef SHELL_PLATFORM_DOS_DOS_PROGRAM_H
#define SHELL_PLATFORM_DOS_DOS_PROGRAM_H

#include <stdint.h>

#include "platform/dos/far_memory.h"

void SaveInterruptVectors();
void RestoreInterruptVectors();
void SaveCommandTail();
// Lets DOS act on a Ctrl-C or Ctrl-Break it holds, while the shell's INT 23h
// is in force and so ends nothing.
void ConsumeHeldBreak();
// A child writes to the screen on its own: none of the rows goes on with the shell's lines.
void ForgetConsoleLines();

#endif
