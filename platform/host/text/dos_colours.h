// The DOS colour numbers against the terminal's ANSI ones, read both where
// a child's colours become attributes and where attributes become SGR.
#ifndef SHELL_PLATFORM_HOST_TEXT_DOS_COLOURS_H
#define SHELL_PLATFORM_HOST_TEXT_DOS_COLOURS_H

namespace host::text {

// ANSI colour number of a DOS colour (0..7): DOS counts blue first, ANSI
// red. The map is its own inverse. Inline: a child's every colour change
// comes through it.
inline int DosToAnsiColour(int dosColour) {
    static const int kDosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kDosToAnsi[dosColour & 7];
}
inline int AnsiToDosColour(int ansiColour) { return DosToAnsiColour(ansiColour); }

}  // namespace host::text

#endif
