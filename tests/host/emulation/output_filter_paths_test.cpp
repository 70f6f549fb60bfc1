// The filter's two ways through a child's output: the shortcuts for runs
// that pass unchanged and the rules taken a byte at a time. The shortcuts
// must give what the rules give, byte for byte and state for state, so that
// each rule holds whichever way the bytes went.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/emulation/child_output.h"
#include "platform/host/text/cp437.h"

using namespace host::emulation;

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

// UTF-8 as written, without a check: surrogates and values past U+10FFFF
// come out in the form a careless encoder gives them.
std::string Encode(uint32_t c) {
    std::string out;
    host::text::AppendUtf8(out, c);
    return out;
}

struct Outcome {
    std::string toEmulator, toTerminal;
    host::emulation::OutputFilter filter;
};

Outcome Shortcuts(const std::string& bytes) {
    Outcome out;
    host::emulation::FilterForLibvterm(out.filter, bytes.data(), bytes.size(), out.toEmulator, out.toTerminal);
    return out;
}

Outcome ByteByByte(const std::string& bytes) {
    Outcome out;
    host::emulation::FilterForLibvtermByteByByte(out.filter, bytes.data(), bytes.size(), out.toEmulator, out.toTerminal);
    return out;
}

std::string Shown(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            shown += char(c);
        } else {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 15];
        }
    }
    return shown;
}

// What the filter keeps that later bytes depend on; the rest is scratch.
std::string StateOf(const host::emulation::OutputFilter& filter) {
    std::string state = std::to_string(filter.state) + "/" + std::to_string(filter.combining) + "/" +
                        std::string(filter.lastCharacter.bytes, filter.lastCharacter.length) + "/" +
                        std::to_string(filter.utf8Left) + "/" + std::to_string(filter.titleSet) + filter.title;
    if (filter.state != host::emulation::OutputFilter::kGround) state += "/" + filter.held;
    if (filter.utf8Left > 0)
        state += "/" + filter.utf8Bytes + "/" + std::to_string(filter.utf8Value) + "/" +
                 std::to_string(filter.utf8Lowest) + "/" + std::to_string(filter.utf8Highest);
    return state;
}

void ExpectSamePaths(const std::string& bytes) {
    Outcome fast = Shortcuts(bytes), slow = ByteByByte(bytes);
    ASSERT_EQ(Shown(fast.toEmulator), Shown(slow.toEmulator)) << "for " << Shown(bytes);
    ASSERT_EQ(Shown(fast.toTerminal), Shown(slow.toTerminal)) << "for " << Shown(bytes);
    ASSERT_EQ(Shown(StateOf(fast.filter)), Shown(StateOf(slow.filter))) << "for " << Shown(bytes);
    // What the state holds shows in what follows: a REP, a mark, more text.
    for (const char* after : {"\x1b[3b", "\xcc\x81", "z"}) {
        std::string fastMore, slowMore, modes;
        host::emulation::FilterForLibvterm(fast.filter, after, strlen(after), fastMore, modes);
        host::emulation::FilterForLibvtermByteByByte(slow.filter, after, strlen(after), slowMore, modes);
        ASSERT_EQ(Shown(fastMore), Shown(slowMore)) << "for " << Shown(bytes) << " then " << Shown(after);
    }
}

// The places in a run where a byte can stand: alone, inside text, after an
// escape, inside a CSI, inside a string, after a character cut short.
std::vector<std::string> InEveryPlace(const std::string& bytes) {
    return {bytes,
            "ab" + bytes + "cd",
            "\xc3\xa9" + bytes + "\xc3\xa9",
            "\x1b" + bytes + "x",
            "\x1b[1;2" + bytes + "m",
            "\x1b[?25" + bytes + "h",
            "\x1b]0;t" + bytes + "\x07z",
            "\xe2\x82" + bytes + "q",
            bytes + bytes + bytes,
            "\x1b[31m" + bytes + "\x1b[0m"};
}

TEST(FilterPaths, EveryByteValueGoesTheSameWayBothWays) {
    for (int value = 0; value < 256; ++value)
        for (const std::string& bytes : InEveryPlace(std::string(1, char(value)))) ExpectSamePaths(bytes);
}

TEST(FilterPaths, EveryCodePointGoesTheSameWayBothWays) {
    for (uint32_t c = 0; c <= 0x10FFFF; c += c < 0x10000 ? 1 : 0xFF) {
        std::string text = "a" + Encode(c) + "b";
        ExpectSamePaths(text);
    }
}

TEST(FilterPaths, EveryUtf8BoundaryGoesTheSameWayBothWays) {
    const uint32_t boundaries[] = {0x7F,   0x80,   0x9F,    0xA0,    0x7FF,    0x800,    0xD7FF,  0xD800,
                                   0xDFFF, 0xE000, 0xFFFD,  0xFFFF,  0x10000,  0x10FFFF, 0x110000, 0x300,
                                   0x36F,  0x370,  0x1AB0,  0x20D0,  0xFE20,   0xFE2F,   0xFE30};
    for (uint32_t c : boundaries) {
        std::string character = Encode(c);
        for (const std::string& bytes : InEveryPlace(character)) ExpectSamePaths(bytes);
        // The character cut short at each of its bytes, and its bytes one too many.
        for (size_t cut = 1; cut < character.size(); ++cut)
            for (const std::string& bytes : InEveryPlace(character.substr(0, cut))) ExpectSamePaths(bytes);
        for (const std::string& bytes : InEveryPlace(character + "\x80")) ExpectSamePaths(bytes);
    }
    // Overlong forms of '/' and of U+07FF, U+FFFF.
    for (const char* overlong : {"\xc0\xaf", "\xe0\x80\xaf", "\xf0\x80\x80\xaf", "\xe0\x9f\xbf", "\xf0\x8f\xbf\xbf"})
        for (const std::string& bytes : InEveryPlace(overlong)) ExpectSamePaths(bytes);
}

TEST(FilterPaths, EveryCsiShapeGoesTheSameWayBothWays) {
    std::string sixteen = "1", seventeen;
    for (int i = 1; i < 16; ++i) sixteen += ";1";
    seventeen = sixteen + ";1";
    const std::string parameters[] = {"",     "0",     "1",     "01",    "9999",  "10000", "00000000001",
                                      ";",    "1;",    ";;",    "1:2",   sixteen, seventeen,
                                      "?1",   ">1",    "1 ",    "1$",    "99999999999999999999"};
    for (const std::string& list : parameters)
        for (int final = 0x40; final <= 0x7E; ++final)
            for (const std::string& bytes : {"x\x1b[" + list + char(final) + "y", "\x1b[" + list + char(final)})
                ExpectSamePaths(bytes);
}

// The C1 rule, in both ways: a C1 control written as a whole character in
// one read (the shortcuts' case) and a byte at a time.
TEST(FilterPaths, EveryC1ControlBecomesTheReplacementCharacter) {
    for (uint32_t c = 0x80; c < 0xA0; ++c) {
        std::string text = "abc" + Encode(c) + "de";
        EXPECT_EQ(Shown(Shortcuts(text).toEmulator), Shown("abc" + kReplacement + "de")) << std::hex << c;
        EXPECT_EQ(Shown(ByteByByte(text).toEmulator), Shown("abc" + kReplacement + "de")) << std::hex << c;
    }
    for (uint32_t c : {0x7Fu, 0xA0u}) EXPECT_EQ(Shortcuts("a" + Encode(c)).toEmulator, "a" + Encode(c));
}

}  // namespace
