// Child bytes in, the model out: each cell's attribute byte and the
// rendition kept beside it, through libvterm and through the plain-text
// path (text of eight bytes or more while the modes are a fresh screen's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/model/rendition.h"
#include "tests/host/emulation/child_output_fixture.h"

namespace {

// Feeds escape sequences and text to the emulator and compares chosen cells of the screen model
// with a table: the character, the attribute and the packed rendition. Each table entry is one
// parameterised test, and the fixture supplies the feeding and the screen. The last test scrolls
// rows off the top and looks at what their kept copies hold. A plain rendition in an expectation
// means that the attribute byte already says all there is to say about the cell.
constexpr Colour kDefault = {kDefaultColour, 0};
constexpr Colour Indexed(uint32_t index) { return Colour{kIndexedColour, index}; }
// Packed as 0xRRGGBB, so the parameters 10;200;30 are expected as 0x0AC81E.
constexpr Colour Rgb(uint32_t value) { return Colour{kRgbColour, value}; }
constexpr Rendition Look(Colour foreground, Colour background, uint8_t attributes = 0) {
    return Rendition::Of(foreground, background, attributes);
}

struct RenditionIs {
    int row, column;
    char character;
    // The low four bits are the foreground and the next three the background, in the PC's colour
    // order, with blink on top: red on blue, asked as 31;44, is 0x14, and blink on the default
    // 0x07 is 0x87.
    int attribute;
    Rendition rendition;
};

struct RenditionCase {
    const char* what;
    // Each string goes in as a read of its own, so a case can part a sequence from the text it
    // governs, as one dim case does.
    std::vector<std::string> reads;
    std::vector<RenditionIs> cells;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside the type; without it a
// failure would print the struct as raw bytes.
void PrintTo(const RenditionCase& c, std::ostream* out) { *out << c.what; }

// Colours beyond the sixteen still get a near attribute: 208 shows as 0x06 and its number stays in
// the rendition. An explicit 37 gives the same 0x07 as the default, so Indexed(7) tells them
// apart. Reverse swaps the halves of the attribute, 0x40 for 196 on the default, while the
// rendition keeps the colours unswapped beside kReverse. Literals such as "\x1b" "cB" are split
// because the hex escape would otherwise take the c as a digit.
const RenditionCase kCases[] = {
    {"sixteen colours need no rendition", {"\x1b[31;44mA\x1b[92mB"}, {{0, 0, 'A', 0x14, kPlainRendition}, {0, 1, 'B', 0x1A, kPlainRendition}}},
    {"blink alone is the attribute's bit", {"\x1b[5mA"}, {{0, 0, 'A', 0x87, kPlainRendition}}},
    {"a 256-colour foreground", {"\x1b[38;5;208mA"}, {{0, 0, 'A', 0x06, Look(Indexed(208), kDefault)}}},
    {"a 256-colour background", {"\x1b[48;5;21mA"}, {{0, 0, 'A', 0x17, Look(kDefault, Indexed(21))}}},
    {"an RGB foreground", {"\x1b[38;2;10;200;30mA"}, {{0, 0, 'A', 0x02, Look(Rgb(0x0AC81E), kDefault)}}},
    {"an RGB background", {"\x1b[48;2;200;0;0mA"}, {{0, 0, 'A', 0x47, Look(kDefault, Rgb(0xC80000))}}},
    {"colours in the colon form", {"\x1b[38:5:208mA\x1b[38:2:1:2:3mB"},
     {{0, 0, 'A', 0x06, Look(Indexed(208), kDefault)}, {0, 1, 'B', 0x00, Look(Rgb(0x010203), kDefault)}}},
    {"RGB colours with a colour space, as ITU T.416 writes them",
     {"\x1b[38:2::10:200:30mA\x1b[0;48:2:0:200:0:0mB\x1b[0;1;38:2::1:2:3:0:0;4mC"},
     {{0, 0, 'A', 0x02, Look(Rgb(0x0AC81E), kDefault)}, {0, 1, 'B', 0x47, Look(kDefault, Rgb(0xC80000))},
      {0, 2, 'C', 0x08, Look(Rgb(0x010203), kDefault, kBold | kUnderline)}}},
    {"the sixteen colours asked by their 256-colour numbers", {"\x1b[38;5;1mA\x1b[37mB"},
     {{0, 0, 'A', 0x04, kPlainRendition}, {0, 1, 'B', 0x07, Look(Indexed(7), kDefault)}}},
    {"bold, kept apart from a bright colour", {"\x1b[1mA\x1b[97mB"},
     {{0, 0, 'A', 0x0F, Look(kDefault, kDefault, kBold)}, {0, 1, 'B', 0x0F, Look(Indexed(15), kDefault, kBold)}}},
    {"italic, underline and strike", {"\x1b[3mA\x1b[23;4mB\x1b[24;9mC\x1b[29mD"},
     {{0, 0, 'A', 0x07, Look(kDefault, kDefault, kItalic)}, {0, 1, 'B', 0x07, Look(kDefault, kDefault, kUnderline)},
      {0, 2, 'C', 0x07, Look(kDefault, kDefault, kStrike)}, {0, 3, 'D', 0x07, kPlainRendition}}},
    {"double and curly underlines as underlines", {"\x1b[21mA\x1b[4:3mB"},
     {{0, 0, 'A', 0x07, Look(kDefault, kDefault, kUnderline)}, {0, 1, 'B', 0x07, Look(kDefault, kDefault, kUnderline)}}},
    {"dim and invisible, which libvterm drops", {"\x1b[2mA\x1b[22;8mB\x1b[28mC"},
     {{0, 0, 'A', 0x07, Look(kDefault, kDefault, kDim)}, {0, 1, 'B', 0x07, Look(kDefault, kDefault, kInvisible)},
      {0, 2, 'C', 0x07, kPlainRendition}}},
    {"22 ends bold and dim together", {"\x1b[1;2mA\x1b[22mB"},
     {{0, 0, 'A', 0x0F, Look(kDefault, kDefault, kBold | kDim)}, {0, 1, 'B', 0x07, kPlainRendition}}},
    {"a colour's parameters are not attributes", {"\x1b[38;5;2;2mA\x1b[0;48;2;2;8;2mB"},
     {{0, 0, 'A', 0x02, Look(Indexed(2), kDefault, kDim)}, {0, 1, 'B', 0x07, Look(kDefault, Rgb(0x020802))}}},
    {"a reset ends them all", {"\x1b[2;3;38;5;100mA\x1b[0mB\x1b[2;8mC\x1b[mD"},
     {{0, 1, 'B', 0x07, kPlainRendition}, {0, 3, 'D', 0x07, kPlainRendition}}},
    {"a full reset ends dim", {"\x1b[2mA\x1b" "cB"}, {{0, 0, 'B', 0x07, kPlainRendition}}},
    {"dim set in one read, text in the next", {"\x1b[2m", "A"}, {{0, 0, 'A', 0x07, Look(kDefault, kDefault, kDim)}}},
    {"reverse on a 256-colour pen", {"\x1b[7;38;5;196mA"}, {{0, 0, 'A', 0x40, Look(Indexed(196), kDefault, kReverse)}}},
    {"text round the emulator in a rendition", {"\x1b[3;38;5;208mitalic orange text\x1b[0m plain text"},
     {{0, 0, 'i', 0x06, Look(Indexed(208), kDefault, kItalic)}, {0, 17, 't', 0x06, Look(Indexed(208), kDefault, kItalic)},
      {0, 19, 'p', 0x07, kPlainRendition}}},
    {"dim text round the emulator", {"\x1b[2mdim text here\x1b[22m normal text"},
     {{0, 0, 'd', 0x07, Look(kDefault, kDefault, kDim)}, {0, 14, 'n', 0x07, kPlainRendition}}},
    {"a character past ASCII in a rendition", {"\x1b[3m\xc3\xa9\xe6\x97\xa5 and more text"},
     {{0, 0, char(0x82), 0x07, Look(kDefault, kDefault, kItalic)}, {0, 1, '?', 0x07, Look(kDefault, kDefault, kItalic)},
      {0, 2, ' ', 0x07, Look(kDefault, kDefault, kItalic)}}},
    {"erase in an RGB background", {"x\x1b[48;2;1;2;200m\x1b[2J"},
     {{0, 0, ' ', 0x17, Look(kDefault, Rgb(0x0102C8))}, {24, 79, ' ', 0x17, Look(kDefault, Rgb(0x0102C8))}}},
    {"erase takes the background alone", {"\x1b[3;4;38;5;100;48;5;100m\x1b[K"}, {{0, 5, ' ', 0x67, Look(kDefault, Indexed(100))}}},
    {"a line inserted moves the renditions", {"\x1b[3mA\x1b[0m\x1b[H\x1b[L"},
     {{0, 0, ' ', 0x07, kPlainRendition}, {1, 0, 'A', 0x07, Look(kDefault, kDefault, kItalic)}}},
    {"a character deleted moves the renditions", {"a\x1b[4mB\x1b[0mc\x1b[H\x1b[P"},
     {{0, 0, 'B', 0x07, Look(kDefault, kDefault, kUnderline)}, {0, 1, 'c', 0x07, kPlainRendition}}},
    {"a scroll at the bottom brings in the background", {"\x1b[25;1H\x1b[48;5;100m\n"}, {{24, 0, ' ', 0x67, Look(kDefault, Indexed(100))}}},
    {"text round the emulator scrolls in the background",
     {"\x1b[25;1H\x1b[48;5;100mline of text\r\nmore text"}, {{24, 20, ' ', 0x67, Look(kDefault, Indexed(100))}}},
};

class ChildOutputRendition : public ChildOutputFixture, public ::testing::WithParamInterface<RenditionCase> {};

TEST_P(ChildOutputRendition, BytesInCellsAndRenditionsOut) {
    const RenditionCase& c = GetParam();
    for (const std::string& read : c.reads) Feed(read);
    for (const RenditionIs& cell : c.cells) {
        SCOPED_TRACE("cell " + std::to_string(cell.row) + "," + std::to_string(cell.column));
        // Both sides are brought to char, or a code above 0x7F such as 0x82 could compare as 130
        // against -126 where char is signed.
        EXPECT_EQ(char(screen.video[CellOffset(uint8_t(cell.row), uint8_t(cell.column))]), cell.character);
        EXPECT_EQ(AttributeAt(cell.row, cell.column), cell.attribute);
        EXPECT_EQ(screen.renditions[cell.row][cell.column].bits, cell.rendition.bits);
    }
}

// GoogleTest wants names without spaces or punctuation and no two alike: "a full reset ends dim"
// becomes afullresetendsdim. Two descriptions that differ only in the characters dropped would
// clash.
std::string CaseName(const ::testing::TestParamInfo<RenditionCase>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        if (isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildOutputRendition, ::testing::ValuesIn(kCases), CaseName);

using KeptRenditions = ChildOutputFixture;

// Rows kept for the scrollback keep their renditions; rows of sixteen
// colours keep none, so that most output costs nothing more.
TEST_F(KeptRenditions, RowsThatScrollOffKeepTheirRenditions) {
    std::string lines;
    // Even lines are 208 in italics and odd ones plain red, so the parity of a kept row's index
    // tells which kind to expect. That holds while the oldest row comes first and none has been
    // dropped.
    for (int i = 0; i < 40; ++i) lines += (i % 2 ? "\x1b[31mred line\x1b[0m\r\n" : "\x1b[38;5;208;3morange line\x1b[0m\r\n");
    Feed(lines);
    // With 25 rows, 24 of the 40 line feeds only move the cursor down and the other 16 scroll; the
    // bound keeps the loop from passing on an empty list.
    ASSERT_GE(scrolledRows.rows.size(), 10u);
    for (size_t i = 0; i < scrolledRows.rows.size(); ++i) {
        const ScrolledRow& row = scrolledRows.rows[i];
        SCOPED_TRACE("kept row " + std::to_string(i));
        if (i % 2) {
            EXPECT_FALSE(row.HasRenditions());
            // Characters and attributes alternate in cells, so index 1 is the attribute of the
            // row's first character.
            EXPECT_EQ(row.cells[1], 0x04);
        } else {
            ASSERT_TRUE(row.HasRenditions());
            EXPECT_EQ(row.Renditions()[0].bits, Look(Indexed(208), kDefault, kItalic).bits);
            // The text fills columns 0 to 10, so column 20 is a blank that the italic orange pen
            // never touched.
            EXPECT_EQ(row.Renditions()[20].bits, kPlainRendition.bits);
        }
    }
}

}  // namespace
