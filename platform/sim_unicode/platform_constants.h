// The simulated DOS machine with the characters of a Unicode terminal: a
// line of Unicode characters, wide ones and combining marks among them, so
// that the shared logic is tested with characters of every width.
#ifndef SHELL_PLATFORM_CONSTANTS_H
#define SHELL_PLATFORM_CONSTANTS_H

#include <stdint.h>

// A character of the line and of every text: a Unicode scalar value, taking
// the columns that a terminal gives it.
typedef uint32_t LineChar;
constexpr bool kCharactersHaveWidths = true;
#include "platform/character_width.h"
inline uint8_t CharacterColumns(LineChar c) { return UnicodeCharacterColumns(c); }

#include "platform/sim/simulated_dos.h"

#endif
