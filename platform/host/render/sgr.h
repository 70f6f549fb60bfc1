// DOS attribute bytes as terminal SGR sequences.
#ifndef SHELL_PLATFORM_HOST_SGR_H
#define SHELL_PLATFORM_HOST_SGR_H

#include <stdint.h>

#include <string>

#include "platform/host/text/dos_colours.h"

namespace host::render {

// The full SGR sequence for an attribute: light grey on black is the
// terminal's own default colours, so the shell's text blends in.
void AppendSgr(std::string& out, uint8_t attribute);

}  // namespace host::render

#endif
