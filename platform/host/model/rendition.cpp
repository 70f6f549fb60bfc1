#include "platform/host/model/rendition.h"

#include "platform/host/text/colour_palette.h"
#include "platform/host/text/dos_colours.h"

namespace host::model {

namespace {

int DosColourOfAnsi(int ansi) { return text::AnsiToDosColour(ansi & 7) | (ansi & 8); }

int DosColour(Colour colour, int byDefault) {
    switch (colour.kind) {
    case kIndexedColour: return DosColourOfAnsi(text::Nearest16OfIndex(int(colour.value)));
    case kRgbColour: return DosColourOfAnsi(text::NearestOf16(text::RgbOfValue(colour.value)));
    default: return byDefault;
    }
}

uint8_t WorkOutDosAttribute(Rendition rendition) {
    int foreground = DosColour(rendition.Foreground(), 7);
    int background = DosColour(rendition.Background(), 0) & 7;
    uint8_t attributes = rendition.Attributes();
    if ((attributes & kBold) && foreground < 8) foreground |= 8;
    if (attributes & kReverse) {
        int swapped = foreground;
        foreground = background;
        background = swapped & 7;
    }
    return uint8_t(foreground | background << 4 | ((attributes & kBlink) ? 0x80 : 0));
}

}  // namespace

// Asked of each cell a frame draws with a rendition of its own, and of
// each colour change a child makes: the nearest colours are worked out
// once for each rendition of the last few hundred, kept by a hash of it.
uint8_t DosAttributeOf(Rendition rendition) {
    if (rendition.Plain()) return 0x07;
    constexpr int kHashBits = 12;  // a burst's part of a thousand rows of words in colours of their own
    static struct Known {
        Rendition rendition;
        uint8_t attribute;
    } known[1 << kHashBits];  // all plain to begin with: never asked of the table
    Known& slot = known[(rendition.bits * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits)];
    if (slot.rendition != rendition) slot = Known{rendition, WorkOutDosAttribute(rendition)};
    return slot.attribute;
}

namespace {

Rendition WorkOutRenditionOf(uint8_t attribute) {
    int foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
    Colour fore = foreground == 7 ? Colour{kDefaultColour, 0}
                                  : Colour{kIndexedColour, uint32_t(text::DosToAnsiColour(foreground) | (foreground & 8))};
    Colour back = background == 0 ? Colour{kDefaultColour, 0} : Colour{kIndexedColour, uint32_t(text::DosToAnsiColour(background))};
    return Rendition::Of(fore, back, (attribute & 0x80) ? kBlink : 0);
}

}  // namespace

// Worked out once for each of the 256: asked at every colour change a child makes.
Rendition RenditionOfDosAttribute(uint8_t attribute) {
    static const struct Table {
        Rendition of[256];
        Table() {
            for (int attribute = 0; attribute < 256; ++attribute) of[attribute] = WorkOutRenditionOf(uint8_t(attribute));
        }
    } table;
    return table.of[attribute];
}

}  // namespace host::model
