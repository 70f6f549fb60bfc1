// DOS attribute bytes and renditions as terminal SGR sequences, in what
// the terminal can show.
#ifndef SHELL_PLATFORM_HOST_SGR_H
#define SHELL_PLATFORM_HOST_SGR_H

#include <stdint.h>

#include <string>

#include "platform/host/text/dos_colours.h"
#include "platform/memory_screen/rendition.h"

namespace host::render {

// What the terminal shows of SGR, from its terminfo entry: the colours it
// has, whether it takes 24-bit ones, and which attributes it has. A
// terminal without one gets the nearest it has: RGB becomes one of 256,
// that one of 16, that one of 8; an attribute it lacks is left out.
struct SgrCapabilities {
    int colours = 256;
    bool rgb = true;
    uint8_t attributes = 0xFF;  // of kBold...
};

// The full SGR sequence for an attribute: light grey on black is the
// terminal's own default colours, so the shell's text blends in.
void AppendSgr(std::string& out, uint8_t attribute);
// The full SGR sequence for a cell in `attribute` showing `rendition`
// (kPlainRendition: as the attribute says, whatever the terminal).
void AppendSgr(std::string& out, uint8_t attribute, Rendition rendition, const SgrCapabilities& terminal);

}  // namespace host::render

#endif
