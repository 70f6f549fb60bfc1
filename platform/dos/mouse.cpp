// The mouse driver (INT 33h). Without a driver, or when its reset finds no
// mouse (status 0), every call does nothing and the state has no button down.
#include "platform/dos/far_memory.h"
#include "platform/platform.h"

namespace {

bool driverPresent = false;

// Calling INT 33h through an empty or IRET vector would crash or lie.
bool DriverInstalled() {
    uint16_t offset = FarWord(0, 0x33 * 4);
    uint16_t segment = FarWord(0, 0x33 * 4 + 2);
    if (offset == 0 && segment == 0) return false;
    return FarByte(segment, offset) != 0xCF;
}

void MouseCall(uint16_t function, uint16_t cx, uint16_t dx) {
    if (driverPresent) asm volatile("int $0x33" : "+a"(function), "+c"(cx), "+d"(dx) : : "bx", "cc", "memory");
}

}  // namespace

uint16_t MouseReset() {
    driverPresent = false;
    if (!DriverInstalled()) return 0;
    uint16_t status = 0;
    asm volatile("int $0x33" : "+a"(status) : : "bx", "cc", "memory");
    driverPresent = status != 0;
    return status;
}

void MouseShow() { MouseCall(1, 0, 0); }
void MouseHide() { MouseCall(2, 0, 0); }

void MouseState(uint16_t& buttons, uint16_t& x, uint16_t& y) {
    buttons = x = y = 0;
    if (!driverPresent) return;
    uint16_t function = 3, b, cx, dx;
    asm volatile("int $0x33" : "+a"(function), "=b"(b), "=c"(cx), "=d"(dx) : : "cc", "memory");
    buttons = b;
    x = cx;
    y = dx;
}

void MouseHorizontalRange(uint16_t least, uint16_t greatest) { MouseCall(7, least, greatest); }
void MouseVerticalRange(uint16_t least, uint16_t greatest) { MouseCall(8, least, greatest); }
