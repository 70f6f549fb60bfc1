// Entry of the DOS programs, called by the start-up code.
#include "core/shell.h"
#include "platform/dos/dos_program.h"

extern "C" void DosMain() {
    SaveCommandTail();
    SaveInterruptVectors();
    ProgramMain();
}
