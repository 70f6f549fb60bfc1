// The one table of character widths, at the edges of its ranges.
#include <gtest/gtest.h>

#include "platform/character_width.h"

namespace {

// Looks up single code points with UnicodeCharacterColumns and compares the answer with the
// expected 0, 1 or 2 columns. The cases stand in a table that one loop walks, so a new case is one
// more row; `what` serves only the failure message.
struct WidthCase {
    uint32_t c;
    int columns;
    const char* what;
};

// Neighbours on both sides of a boundary catch a range that is off by one: 0x02FF takes 1 column
// and 0x0300 takes 0, while 0x115F takes 2 and 0x1160 takes 0.
const WidthCase kWidthCases[] = {
    {'a', 1, "ASCII"},
    {0x00AD, 1, "the soft hyphen, a format character that shows"},
    {0x02FF, 1, "the last before the marks"},
    {0x0300, 0, "the first combining mark"},
    {0x036F, 0, "the last of that block"},
    {0x0370, 1, "Greek after it"},
    {0x0378, 1, "unassigned"},
    {0x0416, 1, "Cyrillic"},
    {0x10FF, 1, "before Hangul"},
    {0x1100, 2, "the first Hangul leading jamo"},
    {0x115F, 2, "the last of them"},
    {0x1160, 0, "a Hangul vowel jamo joins the syllable before it"},
    {0x11FF, 0, "the last final jamo"},
    {0x200B, 0, "zero width space"},
    {0x200D, 0, "zero width joiner"},
    {0x20AC, 1, "the euro sign"},
    {0x231A, 2, "a watch, emoji by default"},
    {0x2600, 1, "the sun, text by default"},
    {0x2E7F, 1, "before the CJK radicals"},
    {0x3000, 2, "ideographic space"},
    {0x303F, 1, "half-fill space, narrow among the wide"},
    {0x4E00, 2, "the first unified ideograph"},
    {0x9FFF, 2, "the last of that block"},
    {0xA4D0, 1, "Lisu, after Yi"},
    {0xAC00, 2, "the first Hangul syllable"},
    {0xD7A3, 2, "the last"},
    {0xE000, 1, "private use"},
    {0xFE0F, 0, "the emoji variation selector"},
    {0xFF01, 2, "a fullwidth form"},
    {0xFF61, 1, "a halfwidth form"},
    {0x1F1E6, 2, "a regional indicator"},
    {0x1F600, 2, "a grinning face"},
    {0x1F3FB, 2, "a skin tone, wide in itself"},
    {0x20000, 2, "the supplementary ideographs"},
    {0x3FFFD, 2, "their last plane's end"},
    {0xE0001, 0, "the language tag"},
    {0xF0000, 1, "supplementary private use"},
    {0x10FFFD, 1, "the last private-use code point"},
};

TEST(CharacterWidth, EachRangeEndsWhereTheUnicodeDataSays) {
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
    // wrong code point.
    for (const WidthCase& c : kWidthCases)
        EXPECT_EQ(UnicodeCharacterColumns(c.c), c.columns) << std::hex << c.c << " " << c.what;
}

}  // namespace
