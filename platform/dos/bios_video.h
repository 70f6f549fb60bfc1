// The BIOS video services of display page 0 that the console is built on.
#ifndef SHELL_PLATFORM_DOS_BIOS_VIDEO_H
#define SHELL_PLATFORM_DOS_BIOS_VIDEO_H

#include <stdint.h>

#include "platform/logical_lines.h"

inline ScreenPoint ReadCursor() {
    uint16_t position;
    asm volatile("int $0x10" : "=d"(position) : "a"(uint16_t(0x0300)), "b"(uint16_t(0)) : "cx", "cc");
    return ScreenPoint{uint8_t(position >> 8), uint8_t(position)};
}

inline void SetCursor(ScreenPoint cursor) {
    asm volatile("int $0x10" : : "a"(uint16_t(0x0200)), "b"(uint16_t(0)), "d"(uint16_t(cursor.row << 8 | cursor.column)) : "cc");
}

// Writes `count` copies of c in the attribute at the cursor; the cursor stays.
inline void WriteCellsAtCursor(uint8_t c, uint8_t attribute, uint16_t count) {
    asm volatile("int $0x10" : : "a"(uint16_t(0x0900 | c)), "b"(uint16_t(attribute)), "c"(count) : "cc", "memory");
}

inline uint8_t AttributeAtCursor() {
    uint16_t cell;
    asm volatile("int $0x10" : "=a"(cell) : "a"(uint16_t(0x0800)), "b"(uint16_t(0)) : "cc");
    return uint8_t(cell >> 8);
}

// Scrolls rows 0 to lastRow up by one, the new row blank in the attribute.
inline void ScrollUpOneRow(uint8_t lastRow, uint8_t attribute) {
    asm volatile("int $0x10" : : "a"(uint16_t(0x0601)), "b"(uint16_t(attribute << 8)), "c"(uint16_t(0)),
                 "d"(uint16_t(lastRow << 8 | (ScreenColumns() - 1))) : "cc", "memory");
}

inline void TeletypeCharacter(uint8_t c) {
    asm volatile("int $0x10" : : "a"(uint16_t(0x0E00 | c)), "b"(uint16_t(0)) : "cc");
}

inline void SetBiosCursorShape(uint8_t startLine, uint8_t endLine) {
    asm volatile("int $0x10" : : "a"(uint16_t(0x0100)), "c"(uint16_t(startLine << 8 | endLine)) : "cc");
}

#endif
