// A program of the rig that shows a marker on a clear screen until a key
// comes, then leaves the screen clear, all through the BIOS and video
// memory: a host that reads the emulated memory finds the screen by the
// marker, and no DOS console call is made.
#include <stdint.h>

#include "platform/dos/far_memory.h"
#include "tests/dos/dos_calls.h"

namespace {

const char kMarker[] = "RIG SCREEN MARK";

void ClearScreen() {
    for (uint16_t cell = 0; cell < 80 * 25; ++cell) {
        SetFarByte(kVideoSegment, uint16_t(cell * 2), ' ');
        SetFarByte(kVideoSegment, uint16_t(cell * 2 + 1), 0x07);
    }
    asm volatile("int $0x10" : : "a"(uint16_t(0x0200)), "b"(uint16_t(0)), "d"(uint16_t(0)) : "cc");
}

}  // namespace

extern "C" void DosMain() {
    ClearScreen();
    for (uint16_t i = 0; kMarker[i] != 0; ++i) SetFarByte(kVideoSegment, uint16_t(i * 2), uint8_t(kMarker[i]));
    uint16_t key = 0;
    asm volatile("int $0x16" : "+a"(key) : : "cc");
    ClearScreen();
    Exit(0);
}
