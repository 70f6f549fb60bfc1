// The host's conversions between CP437 and UTF-8, on any bytes: CP437 text
// survives the round trip, and only strict UTF-8 is ever accepted as exact.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz_input.h"
#include "platform/host/cp437.h"

namespace {

// The length of the well-formed UTF-8 character at `i`, or 0: no overlong
// forms, no surrogates, nothing past U+10FFFF, no stray continuation bytes.
size_t StrictCharacterLength(const std::string& text, size_t i) {
    auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    unsigned lead = byte(i);
    if (lead < 0x80) return 1;
    auto continuation = [&](size_t k, unsigned least, unsigned greatest) {
        return byte(k) >= least && byte(k) <= greatest;
    };
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(i + 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        unsigned least = lead == 0xE0 ? 0xA0 : 0x80, greatest = lead == 0xED ? 0x9F : 0xBF;
        return continuation(i + 1, least, greatest) && continuation(i + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        unsigned least = lead == 0xF0 ? 0x90 : 0x80, greatest = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(i + 1, least, greatest) && continuation(i + 2, 0x80, 0xBF) &&
                       continuation(i + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

bool IsStrictUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        size_t length = StrictCharacterLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes as CP437 text: every code has a glyph, so the way back is exact.
    std::string utf8 = Cp437TextToUtf8(data, size);
    Require(IsStrictUtf8(utf8), "CP437 text becomes well-formed UTF-8");
    std::string back;
    Require(Utf8TextToCp437(utf8, back), "CP437 text comes back exactly");
    Require(back == std::string(reinterpret_cast<const char*>(data), size), "CP437 text comes back unchanged");

    // The bytes as UTF-8 from outside: exact only when strictly well formed,
    // and then what comes out goes back to the same bytes.
    std::string outside(reinterpret_cast<const char*>(data), size);
    std::string cp437;
    bool exact = Utf8TextToCp437(outside, cp437);
    if (!IsStrictUtf8(outside)) Require(!exact, "ill-formed UTF-8 is never taken as exact");
    if (exact) Require(Cp437TextToUtf8(reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size()) == outside, "exact UTF-8 goes back to the same bytes");
    // Never more characters than bytes, and every ASCII character out (but the
    // '?' of a bad one) was that very byte in: no '/', NUL or ESC made of a longer form.
    Require(cp437.size() <= size, "no more characters than bytes");
    size_t asciiIn[128] = {}, asciiOut[128] = {};
    for (unsigned char c : outside)
        if (c < 128) ++asciiIn[c];
    for (unsigned char c : cp437)
        if (c < 128) ++asciiOut[c];
    for (int c = 0; c < 128; ++c)
        if (c != '?') Require(asciiIn[c] == asciiOut[c], "ASCII comes only from those very bytes");
    return 0;
}
