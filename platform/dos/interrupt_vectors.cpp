// The interrupt vectors that a child must run with as they were before the
// shell started: saved at start, exchanged around each child, put back at the end.
// While the shell's own are in force, Ctrl-Break (INT 1Bh, from the BIOS
// keyboard handler) and Ctrl-C (INT 23h, from DOS) end nothing, and a break
// that DOS holds (noted while the shell waited, or left by the last child)
// is acted on under them before DOS's own come back, so that it can end
// neither the next child nor the program the shell returns to.
#include "platform/dos/dos_program.h"
#include "platform/platform.h"

extern "C" void IgnoreBreak();
extern "C" void FailCriticalError();

namespace {

constexpr uint8_t kSwappedVectors[] = {0x00, 0x02, 0x1B, 0x21, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37, 0x38,
                                       0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};
constexpr uint8_t kVectorCount = sizeof kSwappedVectors;

struct FarAddress {
    uint16_t offset;
    uint16_t segment;
};

FarAddress otherVectors[kVectorCount];
bool childVectorsInForce = false;

FarAddress GetVector(uint8_t number) {
    uint16_t offset, segment;
    asm volatile("int $0x21\n\tmovw %%es, %1\n\tpushw %%ds\n\tpopw %%es"
                 : "=b"(offset), "=r"(segment)
                 : "a"(uint16_t(0x3500 | number))
                 : "cc");
    return FarAddress{offset, segment};
}

void SetVector(uint8_t number, FarAddress address) {
    asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(uint16_t(0x2500 | number)), "d"(address.offset), "r"(address.segment)
                 : "cc", "memory");
}

uint16_t NearOffset(void (*handler)()) { return uint16_t(reinterpret_cast<uintptr_t>(handler)); }

}  // namespace

void SaveInterruptVectors() {
    for (uint8_t i = 0; i < kVectorCount; ++i) otherVectors[i] = GetVector(kSwappedVectors[i]);
    SetVector(0x1B, FarAddress{NearOffset(IgnoreBreak), ProgramSegment()});
    SetVector(0x23, FarAddress{NearOffset(IgnoreBreak), ProgramSegment()});
    SetVector(0x24, FarAddress{NearOffset(FailCriticalError), ProgramSegment()});
}

void SwapInterruptVectors() {
    if (!childVectorsInForce) ConsumeHeldBreak();
    for (uint8_t i = 0; i < kVectorCount; ++i) {
        FarAddress current = GetVector(kSwappedVectors[i]);
        SetVector(kSwappedVectors[i], otherVectors[i]);
        otherVectors[i] = current;
    }
    childVectorsInForce = !childVectorsInForce;
}

void RestoreInterruptVectors() {
    if (!childVectorsInForce) SwapInterruptVectors();
}
