// How a child asked a cell to look, for display: colours of 256 or of 24
// bits, and the attributes that the DOS attribute byte has no bits for.
// Eight bytes, compared as one word, beside each cell. All zeros, what the
// system's own writes leave, stands for "as the cell's attribute byte says";
// the system reads only that byte, which is derived from the rendition.
#ifndef SHELL_PLATFORM_RENDITION_H
#define SHELL_PLATFORM_RENDITION_H

#include <stdint.h>

enum ColourKind : uint8_t { kDefaultColour = 0, kIndexedColour = 1, kRgbColour = 2 };

struct Colour {
    ColourKind kind;
    uint32_t value;  // the index, or 0xRRGGBB
};

// The attributes, as bits.
constexpr uint8_t kBold = 0x01, kDim = 0x02, kItalic = 0x04, kUnderline = 0x08, kBlink = 0x10, kReverse = 0x20,
                  kInvisible = 0x40, kStrike = 0x80;

// Bits 0-23 the foreground's value, 24-47 the background's, 48-55 the
// attributes, 56-59 the foreground's kind, 60-63 the background's.
struct Rendition {
    uint64_t bits;

    static constexpr Rendition Of(Colour foreground, Colour background, uint8_t attributes) {
        return Rendition{uint64_t(foreground.value & 0xFFFFFF) | uint64_t(background.value & 0xFFFFFF) << 24 |
                         uint64_t(attributes) << 48 | uint64_t(foreground.kind & 0xF) << 56 |
                         uint64_t(background.kind & 0xF) << 60};
    }
    constexpr Colour Foreground() const { return Colour{ColourKind((bits >> 56) & 0xF), uint32_t(bits & 0xFFFFFF)}; }
    constexpr Colour Background() const { return Colour{ColourKind(bits >> 60), uint32_t((bits >> 24) & 0xFFFFFF)}; }
    constexpr uint8_t Attributes() const { return uint8_t(bits >> 48); }
    // As the attribute byte says.
    constexpr bool Plain() const { return bits == 0; }
    constexpr bool operator==(Rendition other) const { return bits == other.bits; }
    constexpr bool operator!=(Rendition other) const { return bits != other.bits; }
};

constexpr Rendition kPlainRendition = {0};

#endif
