// The simulated DOS machine with the characters of its screen (CP437).
#ifndef SHELL_PLATFORM_CONSTANTS_H
#define SHELL_PLATFORM_CONSTANTS_H

#include <stdint.h>

// A character of the line and of every text: the screen's CP437 byte, one
// column wide, each one a character of the screen by itself.
typedef uint8_t LineChar;
constexpr bool kCharactersHaveWidths = false;
inline uint8_t CharacterColumns(LineChar) { return 1; }

#include "platform/sim/simulated_dos.h"

#endif
