// Keys through the BIOS (INT 16h, enhanced functions for F11, F12 and the
// grey keys), the keyboard flags and DOS's break check.
#include "platform/dos/bios_video.h"
#include "platform/dos/dos_program.h"
#include "platform/dos/far_memory.h"
#include "platform/platform.h"

namespace {

bool scanCodePending = false;
uint8_t pendingScanCode = 0;

bool BiosKeyReady() {
    uint8_t ready;
    asm volatile("int $0x16\n\tsetnz %0" : "=q"(ready) : "a"(uint16_t(0x1100)) : "cc");
    return ready != 0;
}

uint16_t BiosReadKey() {
    uint16_t key;
    asm volatile("int $0x16" : "=a"(key) : "a"(uint16_t(0x1000)) : "cc");
    return key;
}

}  // namespace

bool KeyWaiting() { return scanCodePending || BiosKeyReady(); }

// The editor spins: the keyboard and the mouse driver answer its polls from
// what their interrupts keep.
void WaitWhileIdle() {}

LineChar ReadKeyCode() {
    if (scanCodePending) {
        scanCodePending = false;
        return pendingScanCode;
    }
    uint16_t key = BiosReadKey();
    // The BIOS stores Ctrl-Break as the empty key 0000h.
    if (key == 0) return 3;
    uint8_t character = uint8_t(key);
    uint8_t scanCode = uint8_t(key >> 8);
    // Grey cursor keys come with E0h; a typed E0h character has scan code 0.
    if (character == 0 || (character == 0xE0 && scanCode != 0)) {
        pendingScanCode = scanCode;
        scanCodePending = true;
        return 0;
    }
    return character;
}

void SetBreakCheck(bool on) {
    asm volatile("int $0x21" : : "a"(uint16_t(0x3301)), "d"(uint16_t(on ? 1 : 0)) : "cc");
}

// The shell reads keys and writes through the BIOS, so DOS sees no console
// call of the shell's while it waits, and a break it noted meanwhile waits
// for the next one: a child's first would end it. DOS looks for a break at
// every console call (and some DOS kernels only at a console write), so one
// carriage return is written through DOS and the cursor put back.
void ConsumeHeldBreak() {
    ScreenPoint cursor = ReadCursor();
    uint16_t ax = 0x0200;
    asm volatile("int $0x21" : "+a"(ax) : "d"(uint16_t(13)) : "cc", "memory");
    SetCursor(cursor);
}

void SetKeyboardFlags(uint8_t flags) { SetFarByte(kBiosDataSegment, 0x17, flags); }
