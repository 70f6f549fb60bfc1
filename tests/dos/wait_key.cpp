// A child of the rig that asks DOS for nothing while it waits: says that it
// waits, then waits for one key from the BIOS and ends. A break that comes
// meanwhile is left to DOS, which looks for one only at a DOS call.
#include <stdint.h>

#include "tests/dos/dos_calls.h"

extern "C" void DosMain() {
    Say("waiting for a key\r\n");
    uint16_t key = 0;
    asm volatile("int $0x16" : "+a"(key) : : "cc");
    Exit(0);
}
