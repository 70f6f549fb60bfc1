// A child of the rig: writes the largest free memory block in bytes.
#include "tests/dos/dos_calls.h"

extern "C" void DosMain() {
    uint16_t paragraphs = 0xFFFF;
    uint16_t ax = 0x4800;
    asm volatile("int $0x21" : "+a"(ax), "+b"(paragraphs) : : "cc");
    Say("FREE ");
    SayNumber(uint32_t(paragraphs) * 16);
    Say(" BYTES\r\n");
    Exit(0);
}
