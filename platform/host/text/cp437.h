// CP437, the character set of the DOS screen, to and from Unicode.
#ifndef SHELL_PLATFORM_HOST_CP437_H
#define SHELL_PLATFORM_HOST_CP437_H

#include <stdint.h>

#include <stddef.h>

#include <string>

namespace host::text {

// The Unicode glyph of a CP437 code; 0 to 31 and 127 as their pictures.
// Inline: the frame asks it of every cell past ASCII.
extern const uint16_t kCp437Glyphs[256];
inline uint32_t Cp437ToUnicode(uint8_t code) { return kCp437Glyphs[code]; }
// The CP437 code of a Unicode character, or -1 when CP437 has none.
int UnicodeToCp437(uint32_t codepoint);
// The UTF-8 of `c` into `out`, which has room for kLongestUtf8 bytes;
// returns how many. It checks nothing: surrogates and values past U+10FFFF
// take the form the arithmetic gives them, as tests of faulty text want.
// Inline: the frame encodes every character a child wrote past ASCII.
constexpr size_t kLongestUtf8 = 4;
inline size_t EncodeUtf8(char* out, uint32_t c) {
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}
// The same appended to `out`. Inline too, so that a test's program can
// encode with it without the host's code.
inline void AppendUtf8(std::string& out, uint32_t codepoint) {
    char bytes[kLongestUtf8];
    out.append(bytes, EncodeUtf8(bytes, codepoint));
}

// Strict UTF-8, the host's one reading of it (the decoder below and both
// ways through the output filter): for a lead byte, how many bytes follow
// it, the range of the first of them (the rest are 0x80 to 0xBF) and the
// lead's bits of the value. No bytes follow a byte that starts no
// character: overlong leads, stray continuation bytes, leads past
// U+10FFFF. Inline: the filter reads it for every character past ASCII.
struct Utf8Lead {
    int following;
    unsigned char lowest, highest, valueBits;
};

inline Utf8Lead Utf8LeadOf(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF, 0x1F};
    if (byte >= 0xE0 && byte <= 0xEF)
        return {2, byte == 0xE0 ? (unsigned char)0xA0 : (unsigned char)0x80,  // overlong below U+0800
                byte == 0xED ? (unsigned char)0x9F : (unsigned char)0xBF,     // surrogates
                0x0F};
    if (byte >= 0xF0 && byte <= 0xF4)
        return {3, byte == 0xF0 ? (unsigned char)0x90 : (unsigned char)0x80,  // overlong below U+10000
                byte == 0xF4 ? (unsigned char)0x8F : (unsigned char)0xBF,     // past U+10FFFF
                0x07};
    return {0, 0, 0, 0};
}

// Decodes one UTF-8 character at `bytes` strictly: overlong forms, surrogates,
// code points past U+10FFFF, stray continuation bytes and cut sequences are
// invalid. Returns the code point or -1, and in `used` the bytes it stands
// for (an invalid sequence: its longest valid-looking start, at least 1), so
// that decoding goes on at the next character as whole-text decoders do.
int32_t DecodeUtf8(const uint8_t* bytes, size_t count, size_t& used);

// The texts of the system are Unicode code points: to and from the UTF-8
// of the host's file names, environment and children. False when `text`
// is no valid UTF-8 (`out` then holds what it decoded, '?' for each fault).
std::string Utf8OfCodePoints(const uint32_t* chars, size_t count);
bool CodePointsOfUtf8(const std::string& text, std::u32string& out);

// The child output's own texts in CP437; the host's file names, environment and
// children speak UTF-8. Bytes below 128 are the same in both.
std::string Cp437TextToUtf8(const uint8_t* bytes, size_t count);
// False when the text is no valid UTF-8 or holds a character CP437 lacks;
// such characters become '?'.
bool Utf8TextToCp437(const std::string& text, std::string& out);

}  // namespace host::text

#endif
