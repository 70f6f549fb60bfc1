#include "platform/host/render/sgr.h"

#include <string.h>

#include <initializer_list>

#include "platform/host/text/colour_palette.h"
#include "platform/host/text/csi_limits.h"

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

void AppendNumber(std::string& out, uint32_t number) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number);
    while (count) out += digits[--count];
}

// A rendition's SGR parameters, each setting (an attribute, a colour's
// 38;2;r;g;b) whole in one sequence. One with every attribute and two RGB
// colours needs 19 parameters, more than libvterm holds
// (text::kMostCsiParameters): a setting that would not fit in the sequence
// begins another. SGR adds to the pen, so the two set what one would.
class SgrParameters {
public:
    explicit SgrParameters(std::string& out) : out(out) { out += "\x1b[0"; }
    void Add(std::initializer_list<uint32_t> setting) {
        if (count + int(setting.size()) > text::kMostCsiParameters) {
            out += "m\x1b[";
            count = 0;
        }
        for (uint32_t parameter : setting) {
            if (count++ > 0) out += ';';
            AppendNumber(out, parameter);
        }
    }
    void End() { out += 'm'; }

private:
    std::string& out;
    int count = 1;  // the 0 that resets the pen first
};

// One of the sixteen ANSI colours: the bright ones as 90-97 (100-107), or
// on a terminal of eight colours as the dark ones, a foreground in bold.
void AppendAnsiColour(SgrParameters& out, int ansi, bool foreground, const SgrCapabilities& terminal, bool& bold) {
    if (ansi >= 8 && terminal.colours < 16) {
        ansi -= 8;
        if (foreground) bold = true;
    }
    if (ansi >= 8)
        out.Add({uint32_t((foreground ? 90 : 100) + ansi - 8)});
    else
        out.Add({uint32_t((foreground ? 30 : 40) + ansi)});
}

void AppendColour(SgrParameters& out, Colour colour, bool foreground, const SgrCapabilities& terminal, bool& bold) {
    uint32_t introducer = foreground ? 38 : 48;
    switch (colour.kind) {
    case kIndexedColour:
        if (colour.value < 16 || terminal.colours < 256) {
            AppendAnsiColour(out, text::Nearest16OfIndex(int(colour.value)), foreground, terminal, bold);
            return;
        }
        out.Add({introducer, 5, colour.value});
        return;
    case kRgbColour: {
        text::Rgb rgb = text::RgbOfValue(colour.value);
        if (terminal.rgb)
            out.Add({introducer, 2, rgb.red, rgb.green, rgb.blue});
        else if (terminal.colours >= 256)
            out.Add({introducer, 5, uint32_t(text::NearestOf256(rgb))});
        else
            AppendAnsiColour(out, text::NearestOf16(rgb), foreground, terminal, bold);
        return;
    }
    default: return;
    }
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

static void AppendRenditionSgr(std::string& out, Rendition rendition, const SgrCapabilities& terminal);

// Worked out once for each rendition of the last few hundred, kept by a
// hash of it, for the terminal they were worked out for: a frame of a
// child's colours asks for one at every change of colour.
void AppendSgr(std::string& out, uint8_t attribute, Rendition rendition, const SgrCapabilities& terminal) {
    constexpr int kHashBits = 8;
    struct Known {
        Rendition rendition;
        uint8_t length;
        char sgr[56];  // "ESC[0;1;2;3;4;5;7;8;9;38;2;255;255;255m" "ESC[48;2;255;255;255m" at the longest
    };
    static Known known[1 << kHashBits];  // all plain to begin with: never asked of the table
    static SgrCapabilities knownFor;
    // The system's own colours are written as they always were: bright
    // ones as 90-97 even where terminfo counts eight colours, as nearly
    // every terminal has them.
    if (rendition.Plain()) {
        AppendSgr(out, attribute);
        return;
    }
    if (knownFor.colours != terminal.colours || knownFor.rgb != terminal.rgb || knownFor.attributes != terminal.attributes) {
        for (Known& each : known) each.rendition = kPlainRendition;
        knownFor = terminal;
    }
    Known& slot = known[(rendition.bits * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits)];
    if (slot.rendition == rendition) {
        out.append(slot.sgr, slot.length);
        return;
    }
    size_t start = out.size();  // worked out where it goes, then kept
    AppendRenditionSgr(out, rendition, terminal);
    size_t length = out.size() - start;
    if (length > sizeof slot.sgr) return;
    slot.rendition = rendition;
    slot.length = uint8_t(length);
    memcpy(slot.sgr, out.data() + start, length);
}

static void AppendRenditionSgr(std::string& out, Rendition rendition, const SgrCapabilities& terminal) {
    uint8_t attributes = uint8_t(rendition.Attributes() & terminal.attributes);
    static const uint8_t kParameters[8] = {1, 2, 3, 4, 5, 7, 8, 9};  // kBold, kDim, ... in their bits' order
    SgrParameters sgr(out);
    for (int bit = 0; bit < 8; ++bit)
        if (attributes & (1 << bit)) sgr.Add({kParameters[bit]});
    bool bold = false;  // a bright foreground asks for it on a terminal of eight colours
    AppendColour(sgr, rendition.Foreground(), true, terminal, bold);
    AppendColour(sgr, rendition.Background(), false, terminal, bold);
    if (bold && !(attributes & kBold) && (terminal.attributes & kBold)) sgr.Add({1});  // SGR's order does not matter
    sgr.End();
}

}  // namespace host::render
