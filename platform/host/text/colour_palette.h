// The colours of the terminal's 256-colour palette as xterm defines them
// (the first 16 as the VGA text palette shows them), and the nearest of
// them to a colour: where a child's colour must become a DOS colour, or one
// that a terminal with fewer colours has.
#ifndef SHELL_PLATFORM_HOST_TEXT_COLOUR_PALETTE_H
#define SHELL_PLATFORM_HOST_TEXT_COLOUR_PALETTE_H

#include <stdint.h>

namespace host::text {

struct Rgb {
    uint8_t red, green, blue;
};

inline Rgb RgbOfValue(uint32_t value) { return Rgb{uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)}; }

// Of palette index 0..255: 0-15 the ANSI colours, 16-231 the 6x6x6 cube, 232-255 the greys.
Rgb RgbOfIndex(int index);
// The ANSI colour (0..15) nearest to `colour`.
int NearestOf16(Rgb colour);
// The index of the cube or the greys (16..255) nearest to `colour`; the
// first sixteen are left out, as terminals let users change them.
int NearestOf256(Rgb colour);
// The ANSI colour (0..15) nearest to palette index `index`: itself below 16.
int Nearest16OfIndex(int index);

}  // namespace host::text

#endif
