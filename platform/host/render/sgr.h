// DOS attribute bytes as terminal SGR sequences.
#ifndef SHELL_PLATFORM_HOST_SGR_H
#define SHELL_PLATFORM_HOST_SGR_H

#include <stdint.h>

#include <string>

// ANSI colour number of a DOS colour (0..7): DOS counts blue first, ANSI
// red. The map is its own inverse. Inline: a child's every colour change
// comes through it.
inline int DosToAnsiColour(int dosColour) {
    static const int kDosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kDosToAnsi[dosColour & 7];
}
inline int AnsiToDosColour(int ansiColour) { return DosToAnsiColour(ansiColour); }
// The full SGR sequence for an attribute: light grey on black is the
// terminal's own default colours, so the shell's text blends in.
void AppendSgr(std::string& out, uint8_t attribute);

#endif
