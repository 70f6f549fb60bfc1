// CP437, the character set of the DOS screen, to and from Unicode.
#ifndef SHELL_PLATFORM_HOST_CP437_H
#define SHELL_PLATFORM_HOST_CP437_H

#include <stdint.h>

#include <string>

// The Unicode glyph of a CP437 code; 0 to 31 and 127 as their pictures.
uint32_t Cp437ToUnicode(uint8_t code);
// The CP437 code of a Unicode character, or -1 when CP437 has none.
int UnicodeToCp437(uint32_t codepoint);
void AppendUtf8(std::string& out, uint32_t codepoint);

#endif
