// Plain text that goes round libvterm against libvterm itself: the input
// picks pieces of output (text, line ends, and the sequences that change
// what text does or where it goes) and where the reads end; the model must
// come out the same with the shortcut and without it.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "fuzz_input.h"
#include "plain_text_check.h"

namespace {

const char* const kPieces[] = {
    "\r\n", "\n", "\r", "\b", "\t", " ", "e\xcc\x81", "\xcc\x81", "\xe6\x97\xa5", "\xc3\xa9", "\x1b[K", "\x1b[2J",
    "\x1b[H", "\x1b[25;1H", "\x1b[1;79H", "\x1b[1;80H", "\x1b[A", "\x1b[5C", "\x1b[31m", "\x1b[44m", "\x1b[0m",
    "\x1b[1;7m", "\x1b[4h", "\x1b[4l", "\x1b[20h", "\x1b[20l", "\x1b[?7l", "\x1b[?7h", "\x1b[?6h", "\x1b[?6l",
    "\x1b[3;7r", "\x1b[r", "\x1b[0;0r", "\x1b(0", "\x1b(B", "\x1b)0", "\x0e", "\x0f", "\x1bN", "\x1b#6", "\x1b#5",
    "\x1b" "c", "\x1b[!p", "\x1b" "7", "\x1b" "8", "\x1bM", "\x1b" "D", "\x1b" "E", "\x1b[2L", "\x1b[2M", "\x1b[3@",
    "\x1b[3P", "\x1b[?1049h", "\x1b[?1049l", "\x1b[?69h", "\x1b[?69l", "\x1b[6n", "\a", "\xce\xb3", "\xe2\x95\x90",
    "\xf0\x9f\x98\x80", "\xe2\x80\x8b", "\xe6\x97\xa5\xe6\x9c\xac", "\x1b[38;5;208m", "\x1b[48;2;10;200;30m",
    "\x1b[2;3;4;9m", "\x1b[8m", "\x1b[22;28m", "\x1b[38;5;2;2m",
};
constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

// Text of 1 to 128 printable characters.
std::string Text(ByteReader& input) {
    size_t length = 1 + input.Take() % 128;
    std::string text;
    uint8_t seed = input.Take();
    for (size_t i = 0; i < length; ++i) text += char(' ' + (seed + i * 7) % 95);
    return text;
}

}  // namespace

// The first bytes choose the model's rows and the scrollback's limit; then
// each byte is a piece: even ones text, odd ones a piece of the table, and
// 0xFF ends a read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader input{data, size};
    int rows = 1 + input.Take() % 30;
    size_t limit = input.Take() % 4 == 0 ? input.Take() % 40 : 10000;
    std::vector<std::string> reads(1);
    while (!input.Done()) {
        uint8_t choice = input.Take();
        if (choice == 0xFF)
            reads.emplace_back();
        else if (choice % 2 == 0)
            reads.back() += Text(input);
        else
            reads.back() += kPieces[(choice / 2) % kPieceCount];
    }
    plain_text_check::Outcome with = plain_text_check::Run(reads, true, rows, limit);
    plain_text_check::Outcome without = plain_text_check::Run(reads, false, rows, limit);
    std::string difference = plain_text_check::Difference(with, without);
    if (!difference.empty()) fprintf(stderr, "%s\n", difference.c_str());
    Require(difference.empty(), "plain text round the emulator leaves what the emulator leaves");
    return 0;
}
