// A child of the rig that writes the command tail it was given: its length,
// whether a carriage return closes it, and its last character.
#include "platform/dos/far_memory.h"
#include "tests/dos/dos_calls.h"

extern "C" void DosMain() {
    uint8_t length = FarByte(ProgramSegment(), 0x80);
    Say("TAIL ");
    SayNumber(length);
    // The tail's 127 bytes end at the PSP's end, where a closing carriage return cannot be.
    bool closed = length < 127 && FarByte(ProgramSegment(), uint16_t(0x81 + length)) == 13;
    Say(closed ? " CR LAST " : " NOCR LAST ");
    if (length > 0) SayCharacter(FarByte(ProgramSegment(), uint16_t(0x80 + length)));
    Say("\r\n");
    Exit(0);
}
