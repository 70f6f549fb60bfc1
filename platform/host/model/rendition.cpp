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
// each colour change a child makes: the cells of a word share one, and the
// one asked last is kept.
uint8_t DosAttributeOf(Rendition rendition) {
    static Rendition last = kPlainRendition;
    static uint8_t lastAttribute = 0x07;
    if (rendition != last) {
        last = rendition;
        lastAttribute = WorkOutDosAttribute(rendition);
    }
    return lastAttribute;
}

Rendition RenditionOfDosAttribute(uint8_t attribute) {
    int foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
    Colour fore = foreground == 7 ? Colour{kDefaultColour, 0}
                                  : Colour{kIndexedColour, uint32_t(text::DosToAnsiColour(foreground) | (foreground & 8))};
    Colour back = background == 0 ? Colour{kDefaultColour, 0} : Colour{kIndexedColour, uint32_t(text::DosToAnsiColour(background))};
    return Rendition::Of(fore, back, (attribute & 0x80) ? kBlink : 0);
}

}  // namespace host::model
