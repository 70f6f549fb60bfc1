// The shell's own globals: set at start-up or by the command loop, read elsewhere.
#ifndef SHELL_CORE_SHELL_GLOBALS_H
#define SHELL_CORE_SHELL_GLOBALS_H

#include "platform/platform.h"

typedef CountedString<kLineCapacity> CommandText;

extern PathText homeDir;
extern PathText searchPath;
extern uint8_t promptColour;
extern CommandText commandText;

#endif
