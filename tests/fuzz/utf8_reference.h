// A plain reading of well-formed UTF-8, written apart from the host's own
// decoder so that the fuzz targets check that decoder against it.
#ifndef SHELL_TESTS_FUZZ_UTF8_REFERENCE_H
#define SHELL_TESTS_FUZZ_UTF8_REFERENCE_H

#include <stddef.h>

#include <string>

// The length of the well-formed UTF-8 character at `i`, or 0: no overlong
// forms, no surrogates, nothing past U+10FFFF, no stray continuation bytes.
inline size_t StrictCharacterLength(const std::string& text, size_t i) {
    auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    auto in = [&](size_t k, unsigned least, unsigned greatest) { return byte(k) >= least && byte(k) <= greatest; };
    unsigned lead = byte(i);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return in(i + 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        unsigned least = lead == 0xE0 ? 0xA0 : 0x80, greatest = lead == 0xED ? 0x9F : 0xBF;
        return in(i + 1, least, greatest) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        unsigned least = lead == 0xF0 ? 0x90 : 0x80, greatest = lead == 0xF4 ? 0x8F : 0xBF;
        return in(i + 1, least, greatest) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

#endif
