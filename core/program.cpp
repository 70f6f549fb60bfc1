/*
 * Runs the shell from start-up through the command loop to exit.
 */
#include "core/shell.h"

void ProgramMain() {
    InitialiseConsole();
    StartUp();
    CommandLoop();
    WriteText("SHELL: Terminating");
    EndLine();
    EndProgram(0);
}
