// A cell's rendition against its DOS attribute byte: the byte derived from
// a child's rendition, the rendition a DOS attribute shows as, and which of
// the two a cell shows.
#ifndef SHELL_PLATFORM_HOST_MODEL_RENDITION_H
#define SHELL_PLATFORM_HOST_MODEL_RENDITION_H

#include <stdint.h>

#include "platform/memory_screen/rendition.h"

namespace host::model {

// The DOS attribute byte that stands for a rendition: its colours as the
// nearest DOS ones, bold as a bright foreground, reverse as the two
// swapped, blink as bit 7; the attributes DOS has no bits for are left out.
uint8_t DosAttributeOf(Rendition rendition);
// A DOS attribute as the terminal shows one: light grey on black as the
// terminal's own default colours, bright colours as ANSI's bright ones.
Rendition RenditionOfDosAttribute(uint8_t attribute);
// What the model keeps of a child's pen whose attribute byte is
// `attribute`: kPlainRendition where that byte says the same, as for most
// text in sixteen colours.
inline Rendition KeptRendition(Rendition pen, uint8_t attribute) {
    return pen == RenditionOfDosAttribute(attribute) ? kPlainRendition : pen;
}
// What a cell shows: its rendition while its attribute byte is the one
// derived from it; once the system has put another there (a highlight),
// that attribute, until the byte is put back.
inline Rendition ShownRendition(uint8_t attribute, Rendition rendition) {
    return rendition.Plain() || DosAttributeOf(rendition) != attribute ? kPlainRendition : rendition;
}

}  // namespace host::model

#endif
