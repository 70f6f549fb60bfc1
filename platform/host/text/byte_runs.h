// How far a run of one kind of byte goes, eight bytes a step: a fast child's
// output is mostly long runs of printable ASCII, and the filter, the
// emulator's tokens and the plain-text writer each look for the end of one.
#ifndef SHELL_PLATFORM_HOST_BYTE_RUNS_H
#define SHELL_PLATFORM_HOST_BYTE_RUNS_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace host::text {

namespace byte_runs {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

inline uint64_t Word(const char* bytes) {
    uint64_t word;
    memcpy(&word, bytes, sizeof word);
    return word;
}

// Nonzero when some byte of `word` is below `limit` (at most 0x80); exact
// as to whether there is one, not as to where.
inline uint64_t AnyBelow(uint64_t word, uint8_t limit) { return (word - kOnes * limit) & ~word & kHighBits; }

inline uint64_t AnyEqual(uint64_t word, uint8_t byte) { return AnyBelow(word ^ (kOnes * byte), 1); }

// Every byte of the word is printable ASCII (0x20 to 0x7E).
inline bool AllPrintable(uint64_t word) {
    return ((word & kHighBits) | AnyBelow(word, 0x20) | AnyEqual(word, 0x7F)) == 0;
}

// The run of bytes at `bytes` for which `one` holds, whole words first
// while `whole` says every byte of one does. A word that fails is gone
// through a byte at a time, and only then words again: a short run (text
// between characters past ASCII) costs one word's look, not one a byte.
template <typename Whole, typename One>
size_t Run(const char* bytes, size_t count, Whole whole, One one) {
    size_t i = 0;
    for (;;) {
        while (i + 8 <= count && whole(Word(bytes + i))) i += 8;
        size_t wordEnd = i + 8 < count ? i + 8 : count;
        while (i < wordEnd && one(static_cast<unsigned char>(bytes[i]))) ++i;
        if (i < wordEnd || i == count) return i;
    }
}

}  // namespace byte_runs

// Printable ASCII.
inline size_t PrintableRun(const char* bytes, size_t count) {
    return byte_runs::Run(bytes, count, byte_runs::AllPrintable,
                          [](unsigned char byte) { return byte >= 0x20 && byte < 0x7F; });
}

// Printable ASCII, CR and LF.
inline size_t PlainTextRun(const char* bytes, size_t count) {
    return byte_runs::Run(bytes, count, byte_runs::AllPrintable, [](unsigned char byte) {
        return (byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n';
    });
}

// ASCII but ESC: text and the controls that stand alone.
inline size_t AsciiRunWithoutEscape(const char* bytes, size_t count) {
    return byte_runs::Run(
        bytes, count, [](uint64_t word) { return ((word & byte_runs::kHighBits) | byte_runs::AnyEqual(word, 0x1B)) == 0; },
        [](unsigned char byte) { return byte < 0x80 && byte != 0x1B; });
}

}  // namespace host::text

#endif
