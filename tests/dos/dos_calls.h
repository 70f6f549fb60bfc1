// The few DOS calls the rig's small programs make.
#ifndef SHELL_TESTS_DOS_DOS_CALLS_H
#define SHELL_TESTS_DOS_DOS_CALLS_H

#include <stdint.h>

inline void SayCharacter(uint8_t c) { asm volatile("int $0x21" : : "a"(uint16_t(0x0200)), "d"(uint16_t(c)) : "cc"); }

inline void Say(const char* text) {
    while (*text) SayCharacter(uint8_t(*text++));
}

inline void SayNumber(uint32_t n) {
    // A uint32_t has at most 10 decimal digits. They come lowest first, so 120 is stored as 0, 2,
    // 1 and said from the end; the do loop makes 0 one digit.
    char digits[11];
    uint8_t count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0) SayCharacter(uint8_t(digits[--count]));
}

[[noreturn]] inline void Exit(uint8_t code) {
    // Function 4Ch takes the code in AL: code 7 gives 0x4C07.
    asm volatile("int $0x21" : : "a"(uint16_t(0x4C00 | code)));
    __builtin_unreachable();
}

#endif
