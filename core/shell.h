// Program entry, start-up and the command loop.
#ifndef SHELL_CORE_SHELL_H
#define SHELL_CORE_SHELL_H

#include "core/shell_globals.h"

// Runs the whole program; ends through EndProgram and does not return.
void ProgramMain();
void StartUp();
void CommandLoop();
// Answers or refuses a command before it is run; true when it must not run.
bool ScreenCommand(const CommandText& command);
// True for a POSIX command that only sets, exports or unsets variables:
// "export NAME=...", "unset NAME", or nothing but NAME=value words.
bool OnlySetsVariables(const CommandText& command);
// True for a POSIX command that only ends its interpreter: "exit" or
// "logout", with or without arguments, and nothing else.
bool OnlyLeavesInterpreter(const CommandText& command);

#endif
