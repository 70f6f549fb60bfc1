#include "platform/host/render/sgr.h"

namespace host::render {

namespace {

std::string SgrOf(uint8_t attribute) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    std::string sgr = "\x1b[0";
    if (foreground != 7) {
        int base = foreground >= 8 ? 90 : 30;
        sgr += ';';
        sgr += std::to_string(base + text::DosToAnsiColour(foreground));
    }
    if (background != 0) {
        sgr += ";4";
        sgr += char('0' + text::DosToAnsiColour(background));
    }
    if (attribute & 0x80) sgr += ";5";
    sgr += 'm';
    return sgr;
}

}  // namespace

// Worked out once for each of the 256 attributes: a frame of coloured
// output asks for one at every change of colour.
void AppendSgr(std::string& out, uint8_t attribute) {
    static const struct Table {
        std::string sgr[256];
        Table() {
            for (int attribute = 0; attribute < 256; ++attribute) sgr[attribute] = SgrOf(uint8_t(attribute));
        }
    } table;
    out += table.sgr[attribute];
}

}  // namespace host::render
