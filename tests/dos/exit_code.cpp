// A child of the rig: ends with the exit code given as its first word.
#include "platform/dos/far_memory.h"
#include "tests/dos/dos_calls.h"

extern "C" void DosMain() {
    uint8_t length = FarByte(ProgramSegment(), 0x80);
    uint8_t code = 0;
    for (uint8_t i = 0; i < length; ++i) {
        uint8_t c = FarByte(ProgramSegment(), uint16_t(0x81 + i));
        if (c >= '0' && c <= '9') code = uint8_t(code * 10 + (c - '0'));
    }
    Exit(code);
}
