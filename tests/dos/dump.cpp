// Run after the shell: writes the feeder's snapshots, how much of the script
// was used and the screen as it is now to SNAPS.BIN, and puts back the
// vectors the feeder hooked.
#include "platform/dos/far_memory.h"
#include "tests/dos/dos_calls.h"
#include "tests/dos/rig_layout.h"

namespace {

// The 16-bit offset wraps within the segment, so a range must not run past its end.
void FarCopy(uint16_t segment, uint16_t offset, uint8_t* to, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) to[i] = FarByte(segment, uint16_t(offset + i));
}

// Static, as is finalScreen, which keeps these blocks off the stack.
uint8_t buffer[512];
RigSnapshot finalScreen;

// The screen as the shell left it, taken here rather than in an interrupt.
void TakeFinalSnapshot(const RigFeederState& state) {
    FarCopy(kVideoSegment, 0, finalScreen.cells, kRigScreenBytes);
    finalScreen.cursorColumn = FarByte(kBiosDataSegment, 0x50);
    finalScreen.cursorRow = FarByte(kBiosDataSegment, 0x51);
    finalScreen.cursorEnd = FarByte(kBiosDataSegment, 0x60);
    finalScreen.cursorStart = FarByte(kBiosDataSegment, 0x61);
    finalScreen.keyboardFlags = FarByte(kBiosDataSegment, 0x17);
    // Tells how far into the script the program got.
    finalScreen.recordIndex = state.counters.recordsUsed;
}

// DOS reports a full disk as a short count with carry clear, so the count is compared as well as
// the flag.
bool Write(uint16_t handle, const uint8_t* bytes, uint16_t count) {
    uint16_t ax = 0x4000;
    uint8_t failed;
    asm volatile("int $0x21\n\tsetc %1" : "+a"(ax), "=q"(failed) : "b"(handle), "c"(count), "d"(bytes) : "cc", "memory");
    return !failed && ax == count;
}

// DOS takes the handler's address in DS:DX, so DS is switched for the call alone and restored
// before other data is touched.
void SetVector(uint8_t number, uint16_t segment, uint16_t offset) {
    asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : : "a"(uint16_t(0x2500 | number)), "d"(offset), "r"(segment) : "cc", "memory");
}

}  // namespace

extern "C" void DosMain() {
    // The feeder answers this query with its segment in BX and the offset of its state in CX; a
    // BIOS without the feeder does not return kRigAnswer.
    uint16_t ax = kRigQuery, segment = 0, offset = 0;
    asm volatile("int $0x16" : "+a"(ax), "+b"(segment), "+c"(offset) : : "dx", "cc", "memory");
    if (ax != kRigAnswer) {
        Say("DUMP: no feeder\r\n");
        Exit(1);
    }
    RigFeederState state;
    FarCopy(segment, offset, reinterpret_cast<uint8_t*>(&state), sizeof state);
    // Both vectors change with interrupts off, and before the file work, so a failure there still
    // leaves them restored.
    asm volatile("cli");
    SetVector(0x16, state.oldKeyboardSegment, state.oldKeyboardOffset);
    // With no mouse switch the feeder left vector 33h alone, and so does this.
    if (state.mouseHooked) SetVector(0x33, state.oldMouseSegment, state.oldMouseOffset);
    asm volatile("sti");

    static const char kName[] = "C:\\RIG\\SNAPS.BIN";
    ax = 0x3C00;
    uint8_t failed;
    asm volatile("int $0x21\n\tsetc %1" : "+a"(ax), "=q"(failed) : "c"(uint16_t(0)), "d"(kName) : "cc", "memory");
    if (failed) {
        Say("DUMP: cannot create SNAPS.BIN\r\n");
        Exit(1);
    }
    uint16_t handle = ax;
    // Taken before any later error message can alter the screen.
    TakeFinalSnapshot(state);
    uint16_t taken = state.counters.snapshotCount;
    // The header must count the final screen too, while taken keeps the number held in the
    // feeder's memory.
    ++state.counters.snapshotCount;
    bool written = Write(handle, reinterpret_cast<const uint8_t*>(&state.counters), sizeof state.counters);
    uint32_t total = uint32_t(taken) * sizeof(RigSnapshot);
    // The snapshots lie in the feeder's segment, but Write passes an address in this program's, so
    // they go through the buffer: 1300 bytes would go as 512, 512 and 276.
    for (uint32_t done = 0; written && done < total;) {
        uint16_t chunk = uint16_t(total - done < sizeof buffer ? total - done : sizeof buffer);
        FarCopy(segment, uint16_t(state.snapshotsOffset + done), buffer, chunk);
        written = Write(handle, buffer, chunk);
        done += chunk;
    }
    // Goes last, which is why the host's Outcome::Final takes the last snapshot.
    if (written) written = Write(handle, reinterpret_cast<const uint8_t*>(&finalScreen), sizeof finalScreen);
    asm volatile("int $0x21" : : "a"(uint16_t(0x3E00)), "b"(handle) : "cc");
    if (!written) {
        Say("DUMP: write failed\r\n");
        Exit(1);
    }
    Exit(0);
}
