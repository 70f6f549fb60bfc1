// Reads and writes of memory outside the program's segment (video memory,
// the BIOS data area, the environment block, the interrupt table). FS is
// the compiler's to never touch, so the accessors load it and leave ES alone.
#ifndef SHELL_PLATFORM_DOS_FAR_MEMORY_H
#define SHELL_PLATFORM_DOS_FAR_MEMORY_H

#include <stdint.h>

constexpr uint16_t kVideoSegment = 0xB800;
constexpr uint16_t kBiosDataSegment = 0x0040;

inline uint8_t FarByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0" : "=q"(value) : "r"(segment), "r"(uint32_t(offset)) : "memory");
    return value;
}

inline uint16_t FarWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0" : "=r"(value) : "r"(segment), "r"(uint32_t(offset)) : "memory");
    return value;
}

inline void SetFarByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%k1)" : : "r"(segment), "r"(uint32_t(offset)), "q"(value) : "memory");
}

// This program's own segment (CS = DS = SS in the tiny model).
inline uint16_t ProgramSegment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

#endif
