// The rig's resident feeder: serves INT 16h from the script in
// C:\RIG\SCRIPT.BIN, optionally plays a scripted mouse driver on INT 33h,
// and copies the screen on the script's snapshot steps. It never calls DOS
// from inside an interrupt.
#include "platform/dos/far_memory.h"
#include "tests/dos/rig_layout.h"

extern "C" void KeyboardEntry();
extern "C" void MouseEntry();
extern "C" void EmptyInterrupt();
// Segment in the high word and offset in the low one, as GetVector returns it. Both are filled in
// before the interrupts are hooked.
extern "C" uint32_t previousKeyboardVector;
extern "C" uint32_t previousMouseVector;
extern "C" char __stack_top[];

// The caller's registers in the order PUSHAD leaves them in memory, edi lowest. The handlers give
// back their results by writing here.
struct Registers {
    uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
};

namespace {

// What the handlers return: leave the call to the previous handler, or finish it with the zero
// flag clear or set. A BIOS keyboard poll reports "no key" with the flag set.
constexpr uint8_t kChain = 0, kZeroClear = 1, kZeroSet = 2;
// Ctrl+Backspace (code 127) ends the shell at once once the script is used up.
constexpr uint16_t kEndKey = 0x0E7F;

// DUMP finds this through the query in KeyboardInterrupt and copies it whole, so its layout must
// match in both programs.
RigFeederState rig;
// The scripted driver's reset says "no mouse" (status 0), as a driver without a mouse attached does.
bool resetFindsNoMouse = false;
// Used up in place: recordsUsed is the index of the head, and StepPasses counts down polls inside
// the record itself.
RigRecord* records;
RigSnapshot* snapshots;

// The position is stored as scripted and limited to the ranges only when it is read.
struct Mouse {
    uint16_t buttons, x, y;
    uint16_t xLeast, xGreatest, yLeast, yGreatest;
    // 0 means the pointer is shown, below 0 hidden.
    int16_t level;
} mouse;

uint16_t Clamp(uint16_t value, uint16_t least, uint16_t greatest) {
    return value < least ? least : (value > greatest ? greatest : value);
}

// With the room used up the snapshot is dropped, but its record is still consumed, so the script
// plays on.
void TakeSnapshot(uint16_t index) {
    if (rig.counters.snapshotCount >= rig.snapshotCapacity) return;
    RigSnapshot& shot = snapshots[rig.counters.snapshotCount++];
    for (uint16_t i = 0; i < kRigScreenBytes; ++i) shot.cells[i] = FarByte(kVideoSegment, i);
    // The BIOS data area holds the cursor position of page 0 at 50h, the cursor shape at 60h and
    // the keyboard flags at 17h.
    shot.cursorColumn = FarByte(kBiosDataSegment, 0x50);
    shot.cursorRow = FarByte(kBiosDataSegment, 0x51);
    shot.cursorEnd = FarByte(kBiosDataSegment, 0x60);
    shot.cursorStart = FarByte(kBiosDataSegment, 0x61);
    shot.keyboardFlags = FarByte(kBiosDataSegment, 0x17);
    shot.pointerShown = mouse.level == 0;
    shot.recordIndex = index;
}

bool ScriptLeft() { return rig.counters.recordsUsed < rig.counters.recordCount; }
// Valid only while ScriptLeft() is true.
RigRecord& Head() { return records[rig.counters.recordsUsed]; }

// Runs at the start of each key read and poll, when the program has drawn its answer to the
// previous input. Several snapshots in a row are taken at once.
void TakeDueSnapshots() {
    while (ScriptLeft() && Head().type == kRigSnapshot) {
        TakeSnapshot(rig.counters.recordsUsed);
        ++rig.counters.recordsUsed;
    }
}

void ApplyMouseStep(const RigRecord& step) {
    mouse.buttons = step.value;
    mouse.x = step.x;
    mouse.y = step.y;
}

// Counts one poll against the step at the head; true while it lasts.
bool StepPasses(RigRecordType type) {
    if (!ScriptLeft() || Head().type != type) return false;
    // A step with 3 polls goes 3, 2, 1 and is consumed on the third call; 0 lasts one call, just
    // like 1.
    if (Head().polls <= 1)
        ++rig.counters.recordsUsed;
    else
        --Head().polls;
    return true;
}

// Up, scripted as 48E0h, reaches a caller of function 00h or 01h as 4800h, while 10h and 11h get
// it unchanged.
uint16_t AsAskedFor(uint16_t key, uint8_t function) {
    // The original functions know no E0h prefix and no F11 or F12.
    if ((function == 0x00 || function == 0x01) && uint8_t(key) == 0xE0) return uint16_t(key & 0xFF00);
    return key;
}

// Does not wait: idle steps are passed over whole, whatever their polls, and mouse steps leave
// their state behind, until a key turns up.
uint8_t ReadKey(Registers& r, uint8_t function) {
    for (;;) {
        TakeDueSnapshots();
        if (!ScriptLeft()) {
            // Lets the host see that the program wanted more keys than the script gave.
            ++rig.counters.readsAfterEnd;
            r.eax = kEndKey;
            return kZeroClear;
        }
        RigRecord& head = Head();
        // Moves on first; head still refers to the record just taken.
        ++rig.counters.recordsUsed;
        if (head.type == kRigKey) {
            r.eax = AsAskedFor(head.value, function);
            return kZeroClear;
        }
        if (head.type == kRigMouse) ApplyMouseStep(head);
    }
}

// Reports the key at the head without consuming it, so the ReadKey that follows returns the same
// one.
uint8_t PeekKey(Registers& r, uint8_t function) {
    TakeDueSnapshots();
    if (StepPasses(kRigIdle)) return kZeroSet;
    if (!ScriptLeft()) {
        r.eax = kEndKey;
        return kZeroClear;
    }
    // A mouse step at the head holds back the keys behind it until function 3 of the mouse driver
    // has read it often enough, or a ReadKey passes over it.
    if (Head().type != kRigKey) return kZeroSet;
    r.eax = AsAskedFor(Head().value, function);
    return kZeroClear;
}

}  // namespace

extern "C" uint8_t KeyboardInterrupt(Registers* registers) {
    Registers& r = *registers;
    uint16_t ax = uint16_t(r.eax);
    // Compares the whole of AX, ahead of the split into function numbers, so the query is not
    // taken for a key request.
    if (ax == kRigQuery) {
        r.eax = kRigAnswer;
        r.ebx = ProgramSegment();
        r.ecx = uint16_t(uintptr_t(&rig));
        return kZeroClear;
    }
    uint8_t function = uint8_t(ax >> 8);
    if (function == 0x00 || function == 0x10) return ReadKey(r, function);
    if (function == 0x01 || function == 0x11) return PeekKey(r, function);
    // Other functions, such as the shift state in 02h, are not scripted.
    return kChain;
}

// Functions not listed leave the registers as they were.
extern "C" uint8_t MouseInterrupt(Registers* registers) {
    Registers& r = *registers;
    switch (uint16_t(r.eax)) {
    case 0:
        ++rig.counters.mouseResets;
        // A reset hides the pointer, centres it and opens the ranges to the full 640 by 200
        // screen.
        mouse = Mouse{0, 320, 100, 0, 639, 0, 199, -1};
        r.eax = resetFindsNoMouse ? 0 : 0xFFFF;
        r.ebx = 2;
        break;
    case 1:
        ++rig.counters.mouseShows;
        // Shows do not add up beyond 0, but hides do: after two hides the level is -2 and it takes
        // two shows to see the pointer again.
        if (mouse.level < 0) ++mouse.level;
        break;
    case 2:
        ++rig.counters.mouseHides;
        --mouse.level;
        break;
    case 3:
        ++rig.counters.mouseStateReads;
        if (ScriptLeft() && Head().type == kRigMouse) {
            // Applied before StepPasses, which may move the head to the next record. Once the step
            // is used up, its buttons and position stay in force for later reads.
            ApplyMouseStep(Head());
            StepPasses(kRigMouse);
        }
        r.ebx = mouse.buttons;
        r.ecx = Clamp(mouse.x, mouse.xLeast, mouse.xGreatest);
        r.edx = Clamp(mouse.y, mouse.yLeast, mouse.yGreatest);
        break;
    case 7:
        // CX and DX hold the least and greatest column here, and the rows in function 8.
        mouse.xLeast = uint16_t(r.ecx);
        mouse.xGreatest = uint16_t(r.edx);
        break;
    case 8:
        mouse.yLeast = uint16_t(r.ecx);
        mouse.yGreatest = uint16_t(r.edx);
        break;
    default:
        break;
    }
    return kZeroClear;
}

// --- loading, before going resident (DOS may be called here) -----------------

namespace {

// DOS returns the handler in ES:BX. ES is then set back to DS, since the compiled code expects the
// two to be equal.
uint32_t GetVector(uint8_t number) {
    uint16_t offset, segment;
    asm volatile("int $0x21\n\tmovw %%es, %1\n\tpushw %%ds\n\tpopw %%es" : "=b"(offset), "=r"(segment) : "a"(uint16_t(0x3500 | number)) : "cc");
    return uint32_t(segment) << 16 | offset;
}

// The handler is in this program's own segment, which DS already holds, so the offset is enough.
void SetVector(uint8_t number, void (*handler)()) {
    asm volatile("int $0x21" : : "a"(uint16_t(0x2500 | number)), "d"(uint16_t(uintptr_t(handler))) : "cc", "memory");
}

void SetFarVector(uint8_t number, uint16_t segment, uint16_t offset) {
    asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : : "a"(uint16_t(0x2500 | number)), "d"(offset), "r"(segment) : "cc", "memory");
}

// Prints one character per call, so the text ends at its zero byte and may contain '$'.
void Say(const char* text) {
    while (*text) asm volatile("int $0x21" : : "a"(uint16_t(0x0200)), "d"(uint16_t(uint8_t(*text++))) : "cc");
}

// The command tail has its length at 80h and its text from 81h. The loop stops one short so that
// the letter after '/' is still inside the tail; setting bit 20h makes it lower case, so `letter`
// must be too.
bool TailHas(char letter) {
    uint8_t length = FarByte(ProgramSegment(), 0x80);
    for (uint8_t i = 0; i + 1 < length; ++i)
        if (FarByte(ProgramSegment(), uint16_t(0x81 + i)) == '/' && (FarByte(ProgramSegment(), uint16_t(0x82 + i)) | 0x20) == letter)
            return true;
    return false;
}

// Reads the script to `at`; returns the number of records, or -1.
int16_t LoadScript(RigRecord* at) {
    static const char kName[] = "C:\\RIG\\SCRIPT.BIN";
    uint16_t ax = 0x3D00;
    uint8_t failed;
    asm volatile("int $0x21\n\tsetc %1" : "+a"(ax), "=q"(failed) : "d"(kName) : "cc", "memory");
    if (failed) return -1;
    uint16_t handle = ax;
    // Asks for the largest script; a shorter file just returns fewer bytes, and the count comes
    // from those.
    ax = 0x3F00;
    asm volatile("int $0x21\n\tsetc %1" : "+a"(ax), "=q"(failed)
                 : "b"(handle), "c"(uint16_t(kRigMaxRecords * sizeof(RigRecord))), "d"(at) : "cc", "memory");
    asm volatile("int $0x21" : : "a"(uint16_t(0x3E00)), "b"(handle) : "cc");
    return failed ? -1 : int16_t(ax / sizeof(RigRecord));
}

}  // namespace

extern "C" void DosMain() {
    // The records start at the first 16-byte boundary above the stack: a stack top of 2341h gives
    // 2350h.
    uint16_t base = uint16_t((uintptr_t(__stack_top) + 15) & ~15u);
    records = reinterpret_cast<RigRecord*>(base);
    // Grow the block (the start-up code shrank it) to hold the script at its largest.
    uint16_t paragraphs = uint16_t((base + kRigMaxRecords * sizeof(RigRecord)) / 16);
    asm volatile("int $0x21" : : "a"(uint16_t(0x4A00)), "b"(paragraphs) : "cc");
    // Must follow the resize above, since the records land beyond the block's former end.
    int16_t count = LoadScript(records);
    if (count < 0) {
        Say("FEEDER: no SCRIPT.BIN\r\n");
        return;
    }
    rig.counters.recordCount = uint16_t(count);
    uint16_t snapshotsWanted = 0;
    for (int16_t i = 0; i < count; ++i)
        if (records[i].type == kRigSnapshot) ++snapshotsWanted;
    // The snapshots start right behind the records really loaded, reusing what the largest script
    // would have taken.
    uint16_t snapshotBase = uint16_t((base + count * sizeof(RigRecord) + 15) & ~15u);
    // Keeps the snapshots below offset FFF0h, so that 16-bit offsets reach all of them here and in
    // DUMP.
    uint16_t room = uint16_t((0xFFF0u - snapshotBase) / sizeof(RigSnapshot));
    rig.snapshotCapacity = snapshotsWanted < room ? snapshotsWanted : room;
    snapshots = reinterpret_cast<RigSnapshot*>(snapshotBase);
    // Worked out in 32 bits, then rounded up to the paragraphs that the block is resized to and
    // that stay resident.
    uint32_t end = snapshotBase + uint32_t(rig.snapshotCapacity) * sizeof(RigSnapshot);
    paragraphs = uint16_t((end + 15) / 16);
    uint16_t ax = 0x4A00;
    uint8_t failed;
    asm volatile("int $0x21\n\tsetc %1" : "+a"(ax), "=q"(failed) : "b"(paragraphs) : "cc");
    // No vector has been changed yet, so returning leaves no hook behind.
    if (failed) {
        Say("FEEDER: not enough memory\r\n");
        return;
    }
    rig.recordsOffset = base;
    rig.snapshotsOffset = snapshotBase;
    // Read before the hooks go in; afterwards these calls would return the feeder's own handlers.
    // DUMP restores from the copies in rig.
    previousKeyboardVector = GetVector(0x16);
    previousMouseVector = GetVector(0x33);
    rig.oldKeyboardOffset = uint16_t(previousKeyboardVector);
    rig.oldKeyboardSegment = uint16_t(previousKeyboardVector >> 16);
    rig.oldMouseOffset = uint16_t(previousMouseVector);
    rig.oldMouseSegment = uint16_t(previousMouseVector >> 16);
    // /M and /R share the scripted driver and differ only in what its reset answers.
    if (TailHas('m') || TailHas('r')) {
        SetVector(0x33, MouseEntry);
        rig.mouseHooked = 1;
        resetFindsNoMouse = TailHas('r');
    } else if (TailHas('n')) {
        SetVector(0x33, EmptyInterrupt);
        rig.mouseHooked = 1;
    } else if (TailHas('z')) {
        // Gives a program that checks for a null vector before calling the driver something to
        // find.
        SetFarVector(0x33, 0, 0);
        rig.mouseHooked = 1;
    }
    // The same state as after a reset, for a program that reads the mouse without one.
    mouse = Mouse{0, 320, 100, 0, 639, 0, 199, -1};
    // Caps Lock, Num Lock and Scroll Lock on, so that a program that clears them is seen to.
    SetFarByte(kBiosDataSegment, 0x17, 0x70);
    // Hooked only when the script, the snapshot area and the saved vector are ready, because from
    // here on key requests use up the script.
    SetVector(0x16, KeyboardEntry);
    // The environment block is not needed while resident.
    uint16_t environment = FarWord(ProgramSegment(), 0x2C);
    // DOS wants the block to free in ES, which is set back to DS afterwards as in GetVector.
    asm volatile("movw %w0, %%es\n\tint $0x21\n\tpushw %%ds\n\tpopw %%es" : : "r"(environment), "a"(uint16_t(0x4900)) : "cc");
    // Stay resident with the block as it is now.
    asm volatile("int $0x21" : : "a"(uint16_t(0x3100)), "d"(paragraphs));
}
