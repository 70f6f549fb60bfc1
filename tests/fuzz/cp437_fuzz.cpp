// The host's conversions between CP437 and UTF-8, on any bytes: CP437 text
// survives the round trip, and only strict UTF-8 is ever accepted as exact.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz_input.h"
#include "utf8_reference.h"
#include "platform/host/text/cp437.h"

using namespace host::text;

namespace {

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
