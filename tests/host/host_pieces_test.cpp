// The host platform's pure pieces: glyphs, colours, frame diff, output filter.
#include <errno.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/host/text/byte_runs.h"
#include "platform/host/process/child.h"
#include "platform/host/emulation/child_output.h"
#include "platform/host/text/cp437.h"
#include "platform/host/render/frame.h"
#include "platform/host/render/sgr.h"
#include "platform/memory_screen/text_screen.h"

namespace {

// Checks the parts of the host platform that can be tested by their results alone: code page
// conversion, byte scans, colour sequences, frame drawing, output filtering and exec error codes.
// Most tests call a function and compare its result with a fixed value or a simpler computation.
// The frame tests work differently: they change the shared screen, ask for a frame and examine the
// bytes that would bring a terminal up to date. They depend on the view remembering what earlier
// frames sent, so the order of changes and frames matters.
TEST(Cp437, EveryCodeIsAGlyphNeverAControl) {
    for (int code = 0; code < 256; ++code) {
        uint32_t glyph = Cp437ToUnicode(uint8_t(code));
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

// The word-at-a-time scans end where a byte-at-a-time one would: every
// byte at the edge of each class, at every place in and past a word.
TEST(ByteRuns, EndAtTheFirstByteOutsideTheirClass) {
    auto printable = [](unsigned char b) { return b >= 0x20 && b < 0x7F; };
    auto plainText = [&](unsigned char b) { return printable(b) || b == '\r' || b == '\n'; };
    auto asciiButEscape = [](unsigned char b) { return b < 0x80 && b != 0x1B; };
    // The slow scan that serves as the reference: it counts bytes until one fails the test or the
    // string ends, so it gives the full length when nothing stops it.
    auto byByte = [](const std::string& bytes, auto inClass) {
        size_t i = 0;
        while (i < bytes.size() && inClass(static_cast<unsigned char>(bytes[i]))) ++i;
        return i;
    };
    const unsigned char edges[] = {0x00, 0x01, 0x0A, 0x0D, 0x1B, 0x1F, 0x20, 0x21, 0x7E, 0x7F, 0x80, 0x9B, 0xC3, 0xFF};
    for (unsigned char edge : edges) {
        // Twenty places cover two words of 8 bytes and half of a third.
        for (size_t at = 0; at < 20; ++at) {
            // The edge byte comes last, or has eight bytes behind it, or stands in a string of
            // exactly three words.
            for (size_t length : {at + 1, at + 9, size_t(24)}) {
                std::string bytes(length, 'x');
                if (at < length) bytes[at] = char(edge);
                // This LF stops only the printable scan. With 0x21 at 5 in 14 bytes, that scan
                // gives 8 and the other two 14; with 0x80 there, all three give 5.
                if (length > at + 3) bytes[at + 3] = '\n';  // a second stop behind the first
                SCOPED_TRACE(testing::Message() << "byte " << int(edge) << " at " << at << " of " << length);
                EXPECT_EQ(host::PrintableRun(bytes.data(), bytes.size()), byByte(bytes, printable));
                EXPECT_EQ(host::PlainTextRun(bytes.data(), bytes.size()), byByte(bytes, plainText));
                EXPECT_EQ(host::AsciiRunWithoutEscape(bytes.data(), bytes.size()), byByte(bytes, asciiButEscape));
            }
        }
    }
}

// DOS has blue in bit 0 and red in bit 2, the reverse of the terminal's order, so 4 becomes 31 and
// 6 becomes 33. In 0x1F the low half, 15, gives 97 and the high half, 1, gives 44; bit 7 adds
// blink, as in 0x8E. Grey on black is left to the reset that starts each sequence, which also
// makes the result independent of the colours before.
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
        EXPECT_EQ(out, c.sgr) << int(c.attribute);
    }
}

class FrameTest : public ::testing::Test {
protected:
    // The first frame is drawn and thrown away here, so a test's own first frame holds only what
    // the test changed. The screen is shared by the tests and must be reset before the view is
    // fitted to it.
    void SetUp() override {
        ScreenReset(25);
        ResetView(view, screen, 25, 80);
        Frame();
    }
    std::string Frame() {
        std::string out;
        AppendFrame(out, view, screen, true);
        return out;
    }
    TerminalView view;
};

TEST_F(FrameTest, AnUnchangedScreenSendsNothing) { EXPECT_EQ(Frame(), ""); }

TEST_F(FrameTest, TypingAndBackspaceAtTheEndOfTheLineCostAFewBytes) {
    for (const char* text : {"C:\\>", "d", "i", "r"}) {
        for (const char* c = text; *c; ++c) ScreenPutCharacter(uint8_t(*c));
        // A frame after each piece, as if the user typed slowly; this also brings the view up to
        // date before the measured key.
        Frame();
    }
    ScreenPutCharacter('x');
    std::string typed = Frame();
    EXPECT_LE(typed.size(), 3u) << testing::PrintToString(typed);
    EXPECT_NE(typed.find('x'), std::string::npos);
    // Backspace, blank, backspace: how a console rubs out the last character.
    for (int c : {8, 32, 8}) ScreenPutCharacter(uint8_t(c));
    std::string erased = Frame();
    EXPECT_LE(erased.size(), 8u) << testing::PrintToString(erased);
}

TEST_F(FrameTest, AScrollIsSentAsARealScrollNotARepaint) {
    for (int row = 0; row < 25; ++row) {
        ScreenPutCharacter(uint8_t('a' + row));
        ScreenPutCharacter('\r');
        ScreenPutCharacter('\n');
    }
    // The 25th line feed has already scrolled once, so the screen holds b to y above an empty last
    // row.
    Frame();
    for (const char* c = "new"; *c; ++c) ScreenPutCharacter(uint8_t(*c));
    ScreenPutCharacter('\r');
    ScreenPutCharacter('\n');
    std::string out = Frame();
    EXPECT_NE(out.find('\n'), std::string::npos);
    EXPECT_EQ(out.find('b'), std::string::npos);  // rows that only moved are not sent again
    // Redrawing the 23 rows that stay, c to y, would take at least 69 bytes at a letter and a CR
    // LF each.
    EXPECT_LT(out.size(), 40u) << testing::PrintToString(out);
}

TEST_F(FrameTest, ControlCodesInCellsGoOutAsGlyphs) {
    uint16_t offset = CellOffset(0, 0);
    for (int c : {27, 7, 13, 0x9B}) {
        // Stored straight into video memory, because ScreenPutCharacter would carry out a CR
        // rather than store it. A cell is a character byte followed by an attribute byte, hence
        // the step of 2.
        screen.video[offset] = uint8_t(c);
        offset = uint16_t(offset + 2);
    }
    std::string out = Frame();
    EXPECT_EQ(out.find('\a'), std::string::npos);
    EXPECT_NE(out.find("\xe2\x99\xaa"), std::string::npos);  // CR as its note
    EXPECT_NE(out.find("\xe2\x86\x90"), std::string::npos);  // ESC as its arrow
    EXPECT_EQ(out.find("\x1b\x1b"), std::string::npos);
}

TEST_F(FrameTest, AForgottenCellIsDrawnWhateverItHolds) {
    uint16_t offset = CellOffset(2, 4);
    screen.video[offset] = 0xFF;  // with attribute 0xFF, every bit of a cell set
    screen.video[offset + 1] = 0xFF;
    screen.written[2] = 1;  // as every write through the model marks its row
    // The view must redraw this cell even though no value is left over that could stand for
    // "unknown". Code 0xFF goes out as a no-break space, the two bytes looked for below.
    ForgetCells(view);
    EXPECT_NE(Frame().find("\xc2\xa0"), std::string::npos);
}

TEST_F(FrameTest, TheCursorHiddenBeforeAResizeIsShownAgain) {
    std::string out;
    AppendFrame(out, view, screen, false);
    // A resize resets the view but not the terminal, whose cursor is still hidden, so the next
    // frame has to show it explicitly.
    ResetView(view, screen, 30, 80);
    out.clear();
    AppendFrame(out, view, screen, true);
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << testing::PrintToString(out);
}

TEST_F(FrameTest, TheNextRowIsReachedWithALineFeed) {
    for (const char* c = "C:\\>dir"; *c; ++c) ScreenPutCharacter(uint8_t(*c));
    Frame();
    ScreenPutCharacter('\r');
    ScreenPutCharacter('\n');
    ScreenPutCharacter('x');
    std::string out = Frame();
    EXPECT_EQ(out, "\r\nx") << testing::PrintToString(out);
}

TEST_F(FrameTest, ACharacterInsertedOrDeletedAtTheStartOfALineCostsAFewBytes) {
    std::string line = "C:\\>" + std::string("the quick brown fox jumps over the lazy dog and on and on and on");
    for (char c : line) ScreenPutCharacter(uint8_t(c));
    screen.cursorColumn = 4;  // Home, where the key goes
    Frame();
    auto rewrite = [&](const std::string& text) {
        screen.cursorColumn = 0;
        for (char c : text) ScreenPutCharacter(uint8_t(c));
        // Pads to 69 columns, one more than the original line. After the deletion the text is 68
        // long, and the one blank wipes the character left at the end.
        for (size_t i = text.size(); i < line.size() + 1; ++i) ScreenPutCharacter(' ');
        screen.cursorColumn = 4;
        return Frame();
    };
    std::string inserted = rewrite("C:\\>X" + line.substr(4));
    // Every cell from the X on has changed, so a redraw would cost over 60 bytes; 8 are enough
    // only if the terminal shifts the rest itself.
    EXPECT_LE(inserted.size(), 8u) << testing::PrintToString(inserted);
    std::string deleted = rewrite(line);
    EXPECT_LE(deleted.size(), 8u) << testing::PrintToString(deleted);
}

TEST_F(FrameTest, BlanksThatEndARowGoAsOneErase) {
    for (int i = 0; i < 70; ++i) ScreenPutCharacter('w');
    Frame();
    // Columns 0 and 1 keep their w, and the 68 after them turn blank.
    ScreenFillRow(0, 2, 0x07);  // as an erase to the end of the line leaves it
    std::string out = Frame();
    EXPECT_NE(out.find("\x1b[K"), std::string::npos) << testing::PrintToString(out);
    EXPECT_LT(out.size(), 16u) << testing::PrintToString(out);
    for (uint8_t row = 1; row < 25; ++row) {
        for (int i = 0; i < 78; ++i) ScreenPutCharacter('x');
        ScreenPutCharacter('\r');
        ScreenPutCharacter('\n');
    }
    Frame();
    for (uint8_t row = 0; row < 25; ++row) ScreenFillRow(row, 0, 0x07);  // a clear, as vim pages
    out = Frame();
    EXPECT_LT(out.size(), 25u * 12) << "a cursor move and an erase a row, not 2,000 blanks";
}

TEST_F(FrameTest, ANarrowTerminalIsDrawnClipped) {
    // Only the view is 40 columns wide. The screen still has 80, so the 60 letters share one row
    // and the last 20 are not sent.
    ResetView(view, screen, 25, 40);
    for (int i = 0; i < 60; ++i) ScreenPutCharacter('z');
    std::string out = Frame();
    EXPECT_EQ(std::count(out.begin(), out.end(), 'z'), 40);
}

TEST(OutputFilter, PrivateModesWithSeveralParametersAreSplit) {
    host::OutputFilter filter;
    std::string toEmulator, toTerminal;
    FilterChildOutput(filter, "a\x1b[?1049;1;25h", 14, toEmulator, toTerminal);
    EXPECT_EQ(toEmulator, "a\x1b[?1049h\x1b[?1h\x1b[?25h");
    EXPECT_EQ(toTerminal, "\x1b[?1h");  // cursor keys follow the child; the rest is the model's
}

TEST(OutputFilter, SequencesCutBetweenReadsAndOrdinaryCsiPassUnchanged) {
    host::OutputFilter filter;
    std::string toEmulator, toTerminal;
    // Nothing can be decided yet: 100 may be a whole number or, as here, the start of 1002.
    FilterChildOutput(filter, "\x1b[?100", 6, toEmulator, toTerminal);
    FilterChildOutput(filter, "2;1006h\x1b[31mx\x1b=", 15, toEmulator, toTerminal);
    EXPECT_EQ(toEmulator, "\x1b[?1002h\x1b[?1006h\x1b[31mx\x1b=");
    EXPECT_EQ(toTerminal, "\x1b[?1002h\x1b[?1006h\x1b=");
}

TEST(OutputFilter, CombiningMarksAreCappedPerCharacter) {
    host::OutputFilter filter;
    std::string input = "e";
    for (int i = 0; i < 50; ++i) input += "\xcc\x81";  // U+0301
    input += "x";
    std::string toEmulator, toTerminal;
    FilterChildOutput(filter, input.data(), input.size(), toEmulator, toTerminal);
    EXPECT_EQ(toEmulator, "e\xcc\x81\xcc\x81\xcc\x81\xcc\x81x");
}

TEST(ExecErrors, MapToDosCodes) {
    // ENOENT alone does not settle the code. The directory is checked too: /tmp exists, so the
    // file is missing (2), while /no/such/dir does not, so the path is (3).
    EXPECT_EQ(host::DosCodeForExecError(ENOENT, "/tmp/no-such-program"), 2);
    EXPECT_EQ(host::DosCodeForExecError(ENOENT, "/no/such/dir/COMMAND.COM"), 3);
    EXPECT_EQ(host::DosCodeForExecError(ENOTDIR, "/etc/passwd/x"), 3);
    EXPECT_EQ(host::DosCodeForExecError(EACCES, "/tmp"), 5);
    EXPECT_EQ(host::DosCodeForExecError(ENOEXEC, "/tmp/x"), 11);
    EXPECT_EQ(host::DosCodeForExecError(ENOMEM, "/tmp/x"), 8);
    EXPECT_EQ(host::DosCodeForExecError(EAGAIN, "/tmp/x"), 8);
    EXPECT_EQ(host::DosCodeForExecError(ELOOP, "/tmp/x"), 31);
}

}  // namespace

namespace {

TEST(Cp437Text, ConvertsAtTheHostsEdgesBothWays) {
    const uint8_t cafe[] = {'c', 'a', 'f', 0x82};
    // The array has no terminating zero, so its length is passed along.
    EXPECT_EQ(Cp437TextToUtf8(cafe, 4), "caf\xc3\xa9");
    std::string out;
    EXPECT_TRUE(Utf8TextToCp437("caf\xc3\xa9 \xe2\x96\x88", out));
    EXPECT_EQ(out, "caf\x82 \xdb");
    // A false result still fills the output, with one question mark for each character that has no
    // code, not for each of its bytes. The old contents of the string are replaced.
    EXPECT_FALSE(Utf8TextToCp437("\xe6\x97\xa5.txt", out));  // no CP437 for it
    EXPECT_EQ(out, "?.txt");
    // The stray 0xFF and the character cut off by the end of the text give one question mark each,
    // and the text between them is kept.
    EXPECT_FALSE(Utf8TextToCp437("bad \xff end \xc3", out));
    EXPECT_EQ(out, "bad ? end ?");
}

}  // namespace
