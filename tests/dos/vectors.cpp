// A child of the rig: writes the interrupt vectors that the shell exchanges
// around its children, so that a run can compare them with DOS's own.
#include "tests/dos/dos_calls.h"

namespace {

void SayHex(uint16_t value) {
    for (int shift = 12; shift >= 0; shift -= 4) SayCharacter(uint8_t("0123456789ABCDEF"[(value >> shift) & 15]));
}

}  // namespace

extern "C" void DosMain() {
    static const uint8_t kVectors[] = {0x00, 0x02, 0x1B, 0x21, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37,
                                       0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};
    for (uint8_t number : kVectors) {
        uint16_t offset, segment;
        asm volatile("int $0x21\n\tmovw %%es, %1\n\tpushw %%ds\n\tpopw %%es"
                     : "=b"(offset), "=r"(segment) : "a"(uint16_t(0x3500 | number)) : "cc");
        SayHex(number);
        SayCharacter('=');
        SayHex(segment);
        SayCharacter(':');
        SayHex(offset);
        Say("\r\n");
    }
    Exit(0);
}
