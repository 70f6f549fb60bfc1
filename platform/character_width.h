// The columns a Unicode character takes on a terminal: 0 for the marks and
// joiners that go with the character before them, 2 for East Asian wide and
// fullwidth characters and emoji, 1 for every other (unassigned and private
// use ones too). One table, generated from the Unicode data files.
#ifndef SHELL_PLATFORM_CHARACTER_WIDTH_H
#define SHELL_PLATFORM_CHARACTER_WIDTH_H

#include <stdint.h>

uint8_t LookUpCharacterColumns(uint32_t c);

// Inline for the characters below the first mark, most of any line.
inline uint8_t UnicodeCharacterColumns(uint32_t c) { return c < 0x300 ? 1 : LookUpCharacterColumns(c); }

#endif
