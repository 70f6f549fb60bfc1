// CP437 glyphs, and the conversion at the host's edges.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/text/cp437.h"

using namespace host::text;

namespace {

// Checks the mapping of single codes in both directions, then whole strings between CP437 bytes
// and UTF-8, including input that has no CP437 form.
TEST(Cp437, EveryCodeIsAGlyphNeverAControl) {
    for (int code = 0; code < 256; ++code) {
        uint32_t glyph = Cp437ToUnicode(uint8_t(code));
        // Shuts out the controls below 0x20, DEL, and the second control range 0x80 to 0x9F.
        EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0)) << code;
    }
    EXPECT_EQ(Cp437ToUnicode(1), 0x263Au);
    EXPECT_EQ(Cp437ToUnicode(27), 0x2190u);
    EXPECT_EQ(Cp437ToUnicode(127), 0x2302u);
    EXPECT_EQ(Cp437ToUnicode(0xDB), 0x2588u);
    EXPECT_EQ(UnicodeToCp437(0xE9), 0x82);
    EXPECT_EQ(UnicodeToCp437(0x2588), 0xDB);
    EXPECT_EQ(UnicodeToCp437(0x20AC), -1);
    EXPECT_EQ(UnicodeToCp437(0x263A), -1);  // typing a picture never gives a control code
}

TEST(Cp437Text, ConvertsAtTheHostsEdgesBothWays) {
    const uint8_t cafe[] = {'c', 'a', 'f', 0x82};
    EXPECT_EQ(Cp437TextToUtf8(cafe, 4), "caf\xc3\xa9");
    std::string out;
    EXPECT_TRUE(Utf8TextToCp437("caf\xc3\xa9 \xe2\x96\x88", out));
    EXPECT_EQ(out, "caf\x82 \xdb");
    // One character of three bytes becomes one question mark; the false result still leaves the
    // converted text in `out`.
    EXPECT_FALSE(Utf8TextToCp437("\xe6\x97\xa5.txt", out));  // no CP437 for it
    EXPECT_EQ(out, "?.txt");
    // 0xFF never occurs in UTF-8, and 0xC3 lacks its second byte.
    EXPECT_FALSE(Utf8TextToCp437("bad \xff end \xc3", out));
    EXPECT_EQ(out, "bad ? end ?");
}

}  // namespace
