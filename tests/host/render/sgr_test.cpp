// DOS attributes as SGR sequences.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/render/sgr.h"

using namespace host::render;

namespace {

// DOS counts blue as 1 and red as 4 where SGR counts red as 1 and blue as 4, so the two swap:
// 0x1F, bright white on blue, gives 97 and 44, and 0x04 gives 31. Foreground 7 and background 0
// add no parameter, which is why 0x07 is a bare reset and 0x47 has only 41. Bit 7 adds the blink,
// 5, after the colours.
TEST(Sgr, DosAttributesInTheTerminalsColourOrder) {
    struct Case {
        uint8_t attribute;
        const char* sgr;
    } cases[] = {
        {0x07, "\x1b[0m"},         {0x70, "\x1b[0;30;47m"}, {0x09, "\x1b[0;94m"}, {0x1F, "\x1b[0;97;44m"},
        {0x04, "\x1b[0;31m"},      {0x06, "\x1b[0;33m"},    {0x0E, "\x1b[0;93m"}, {0x8E, "\x1b[0;93;5m"},
        {0x47, "\x1b[0;41m"},      {0x30, "\x1b[0;30;46m"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendSgr(out, c.attribute);
        // The cast prints a failing attribute as a number; a uint8_t would print as a character.
        EXPECT_EQ(out, c.sgr) << int(c.attribute);
    }
}

}  // namespace

namespace {

// The number of colours, whether RGB can be sent as it is, and a mask of the attributes that may
// be sent; 0xFF lets all eight through.
constexpr SgrCapabilities kRgbTerminal = {256, true, 0xFF};
constexpr SgrCapabilities k256Terminal = {256, false, 0xFF};
constexpr SgrCapabilities k16Terminal = {16, false, 0xFF};
// With 8 colours a bright foreground needs bold to show, and a bright background falls back to its
// dark one.
constexpr SgrCapabilities k8Terminal = {8, false, 0xFF};
// As screen-256color: no italic, strike or invisible.
constexpr SgrCapabilities kWithoutSitm = {256, false, uint8_t(0xFF & ~(kItalic | kStrike | kInvisible))};

// A default colour adds no parameter, even where the DOS attribute beside it has a colour: 0x8F
// with both colours default sends no 97.
constexpr Colour kDefault = {kDefaultColour, 0};
// Packed as 0xRRGGBB, so 0x0AC81E is sent as 10;200;30.
constexpr Colour kGreen = {kRgbColour, 0x0AC81E}, kRed = {kRgbColour, 0xC80000}, kWhite = {kRgbColour, 0xFFFFFF};
constexpr Rendition Foreground(Colour colour, uint8_t attributes = 0) { return Rendition::Of(colour, kDefault, attributes); }
constexpr Rendition Background(Colour colour) { return Rendition::Of(kDefault, colour, 0); }

struct RenditionCase {
    const char* what;
    // In the rows for 16 and 8 colours this names the expected colour too, as 0x06 does for 33, so
    // keep it in step with the rendition.
    uint8_t attribute;
    Rendition rendition;
    SgrCapabilities terminal;
    const char* sgr;
};

// Parameters run reset, attributes, foreground, background, and a sequence holds at most sixteen.
// Reset, five attributes and two RGB colours of five each make exactly 1 + 5 + 10 = 16; a sixth
// attribute moves the whole background to a second sequence, which has no leading 0 because that
// would undo the first. For 256 colours, 0x0AC81E lands in the cube at 16 + 6 * 4 = 40.
const RenditionCase kRenditionCases[] = {
    {"256 colours as they are", 0x06, Foreground({kIndexedColour, 208}), k256Terminal, "\x1b[0;38;5;208m"},
    {"256 colours to the nearest of 16", 0x06, Foreground({kIndexedColour, 208}), k16Terminal, "\x1b[0;33m"},
    {"256 colours to the nearest of 8", 0x06, Foreground({kIndexedColour, 208}), k8Terminal, "\x1b[0;33m"},
    {"the first 16 by their own numbers", 0x0C, Foreground({kIndexedColour, 9}), k256Terminal, "\x1b[0;91m"},
    {"a bright colour on 8 as bold", 0x0C, Foreground({kIndexedColour, 9}), k8Terminal, "\x1b[0;31;1m"},
    {"a bright colour on 8 that is bold already", 0x0C, Foreground({kIndexedColour, 9}, kBold), k8Terminal, "\x1b[0;1;31m"},
    {"a bright background on 8 as the dark one", 0x47, Background({kIndexedColour, 9}), k8Terminal, "\x1b[0;41m"},
    {"RGB as it is", 0x02, Foreground({kRgbColour, 0x0AC81E}), kRgbTerminal, "\x1b[0;38;2;10;200;30m"},
    {"RGB to the nearest of 256", 0x02, Foreground({kRgbColour, 0x0AC81E}), k256Terminal, "\x1b[0;38;5;40m"},
    {"RGB grey to the greys", 0x08, Foreground({kRgbColour, 0x808080}), k256Terminal, "\x1b[0;38;5;244m"},
    {"RGB to the nearest of 16", 0x02, Foreground({kRgbColour, 0x0AC81E}), k16Terminal, "\x1b[0;32m"},
    {"an RGB background to the nearest of 8", 0x47, Background({kRgbColour, 0xC80000}), k8Terminal, "\x1b[0;41m"},
    {"an RGB background as it is", 0x47, Background({kRgbColour, 0xC80000}), kRgbTerminal, "\x1b[0;48;2;200;0;0m"},
    {"every attribute", 0x8F, Foreground(kDefault, 0xFF), kRgbTerminal, "\x1b[0;1;2;3;4;5;7;8;9m"},
    {"italic and strike left out without sitm and smxx", 0x07, Foreground(kDefault, kItalic | kStrike | kUnderline | kDim),
     kWithoutSitm, "\x1b[0;2;4m"},
    {"italic on an RGB colour", 0x02, Foreground({kRgbColour, 0x0AC81E}, kItalic), kRgbTerminal, "\x1b[0;3;38;2;10;200;30m"},
    {"a DOS attribute as before", 0x1F, kPlainRendition, kRgbTerminal, "\x1b[0;97;44m"},
    {"a DOS attribute on 8 colours as on any", 0x1F, kPlainRendition, k8Terminal, "\x1b[0;97;44m"},
    {"sixteen parameters in one sequence", 0x2A, Rendition::Of(kGreen, kRed, kBold | kDim | kItalic | kUnderline | kBlink),
     kRgbTerminal, "\x1b[0;1;2;3;4;5;38;2;10;200;30;48;2;200;0;0m"},
    {"a colour that would be the seventeenth begins a second sequence", 0x2A,
     Rendition::Of(kGreen, kRed, kBold | kDim | kItalic | kUnderline | kBlink | kReverse), kRgbTerminal,
     "\x1b[0;1;2;3;4;5;7;38;2;10;200;30m\x1b[48;2;200;0;0m"},
    {"every attribute and two RGB colours, the longest", 0x8F, Rendition::Of(kWhite, kWhite, 0xFF), kRgbTerminal,
     "\x1b[0;1;2;3;4;5;7;8;9;38;2;255;255;255m\x1b[48;2;255;255;255m"},
};

TEST(Sgr, RenditionsInWhatTheTerminalHas) {
    for (const RenditionCase& c : kRenditionCases) {
        std::string out;
        AppendSgr(out, c.attribute, c.rendition, c.terminal);
        // The whole string is compared, so the order of parameters counts as well. A mismatch
        // doesn't stop the loop, and the label tells which row failed.
        EXPECT_EQ(out, c.sgr) << c.what;
    }
}

}  // namespace
