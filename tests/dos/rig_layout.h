// What the DOS test rig's resident feeder, its dump program and the host-side
// driver agree on: the script records and the layout of the dump file.
#ifndef SHELL_TESTS_DOS_RIG_LAYOUT_H
#define SHELL_TESTS_DOS_RIG_LAYOUT_H

#include <stdint.h>

// One step of the script. Keys are served to INT 16h reads in order. A mouse
// state holds for `polls` reads of the mouse state (the shell's selection
// loop reads only the mouse); an idle step for `polls` keyboard polls. No key
// is waiting during either. A snapshot copies the screen when a keyboard
// poll or read reaches it.
enum RigRecordType : uint8_t { kRigKey = 1, kRigMouse = 2, kRigSnapshot = 3, kRigIdle = 4 };

struct __attribute__((packed)) RigRecord {
    uint8_t type;
    uint8_t polls;
    uint16_t value;  // the key's AX (0000h is Ctrl-Break), or the mouse buttons
    uint16_t x;
    uint16_t y;
};

// The feeder holds this many records at most.
constexpr uint16_t kRigMaxRecords = 1024;

constexpr uint16_t kRigScreenBytes = 80 * 25 * 2;

struct __attribute__((packed)) RigSnapshot {
    uint8_t cells[kRigScreenBytes];
    uint8_t cursorRow;
    uint8_t cursorColumn;
    uint8_t cursorStart;
    uint8_t cursorEnd;
    uint8_t keyboardFlags;
    uint8_t pointerShown;
    uint16_t recordIndex;  // the script position at which it was taken
};

// The head of the dump file; the snapshots follow it.
struct __attribute__((packed)) RigDumpHeader {
    uint16_t recordCount;
    uint16_t recordsUsed;
    uint16_t snapshotCount;
    uint16_t readsAfterEnd;  // reads that found the script used up
    uint16_t mouseResets;
    uint16_t mouseShows;
    uint16_t mouseHides;
    uint16_t mouseStateReads;
};

// Asked through INT 16h, the feeder answers with its segment and state.
constexpr uint16_t kRigQuery = 0x5AFE;
constexpr uint16_t kRigAnswer = 0xFE5A;

// The feeder's resident state, found through kRigQuery (segment in BX,
// offset in CX); the dump program reads it there.
struct __attribute__((packed)) RigFeederState {
    RigDumpHeader counters;
    uint16_t recordsOffset;
    uint16_t snapshotsOffset;
    uint16_t snapshotCapacity;
    uint16_t oldKeyboardOffset, oldKeyboardSegment;
    uint16_t oldMouseOffset, oldMouseSegment;
    uint8_t mouseHooked;
};

// Feeder switches, in its command tail: /M scripted mouse; /R the scripted
// mouse with a reset that reports no mouse (status 0); no mouse driver
// with /N (vector 33h at an IRET) or /Z (vector 33h 0000:0000).

#endif
