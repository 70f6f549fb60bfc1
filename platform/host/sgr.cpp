/*
 * Turns DOS text attributes into SGR sequences that count on nothing sent before: each starts with
 * a reset, so grey on black needs no colour parameters.
 */
#include "platform/host/sgr.h"

static const int kDosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int DosToAnsiColour(int dosColour) { return kDosToAnsi[dosColour & 7]; }
int AnsiToDosColour(int ansiColour) { return kDosToAnsi[ansiColour & 7]; }  // the map is its own inverse

void AppendSgr(std::string& out, uint8_t attribute) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    out += "\x1b[0";
    if (foreground != 7) {
        // Attribute 0x1E: foreground 14 gives 90 + 3, background 1 gives 44, so "\x1b[0;93;44m".
        int base = foreground >= 8 ? 90 : 30;
        out += ';';
        out += std::to_string(base + DosToAnsiColour(foreground));
    }
    if (background != 0) {
        out += ";4";
        out += char('0' + DosToAnsiColour(background));
    }
    if (attribute & 0x80) out += ";5";
    out += 'm';
}
