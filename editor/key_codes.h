// The PC keyboard's codes as ReadKeyCode hands them out: an ordinary key is
// its character code; an extended key is kExtendedPrefix followed by its
// scan code. Named once here so that the editor, the history and macro keys,
// the mouse code, the host's key decoder and the tests cannot drift apart.
#ifndef SHELL_EDITOR_KEY_CODES_H
#define SHELL_EDITOR_KEY_CODES_H

#include <stdint.h>

// Ordinary codes.
constexpr uint8_t kExtendedPrefix = 0;
constexpr uint8_t kKeyCtrlC = 3;  // Ctrl+Break arrives as this too
constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyTab = 9;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kKeyCtrlBackspace = 127;

// Extended scan codes.
constexpr uint8_t kScanCtrlAt = 3;  // Ctrl+@, whose character would be 0
constexpr uint8_t kScanShiftTab = 15;
// Alt with the letters of the three letter rows, in keyboard order.
constexpr uint8_t kScanAltQ = 16;
constexpr uint8_t kScanAltP = 25;
constexpr uint8_t kScanAltA = 30;
constexpr uint8_t kScanAltL = 38;
constexpr uint8_t kScanAltZ = 44;
constexpr uint8_t kScanAltM = 50;
constexpr uint8_t kScanF1 = 59;
constexpr uint8_t kScanF2 = 60;
constexpr uint8_t kScanF3 = 61;
constexpr uint8_t kScanF4 = 62;
constexpr uint8_t kScanF5 = 63;
constexpr uint8_t kScanF6 = 64;
constexpr uint8_t kScanF7 = 65;
constexpr uint8_t kScanF8 = 66;
constexpr uint8_t kScanF9 = 67;
constexpr uint8_t kScanF10 = 68;
constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanPgUp = 73;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanPgDn = 81;
constexpr uint8_t kScanIns = 82;
constexpr uint8_t kScanDel = 83;
constexpr uint8_t kScanAltF1 = 104;
constexpr uint8_t kScanAltF10 = 113;
constexpr uint8_t kScanAlt1 = 120;   // Alt+1 to Alt+9 follow on
constexpr uint8_t kScanAlt0 = 129;
constexpr uint8_t kScanF11 = 133;
constexpr uint8_t kScanF12 = 134;
constexpr uint8_t kScanAltF11 = 139;
constexpr uint8_t kScanAltF12 = 140;
// No PC key has these: the host brackets pasted text with them, so that
// the editor takes every code between them as text.
constexpr uint8_t kScanPasteStart = 0xF0;
constexpr uint8_t kScanPasteEnd = 0xF1;
// A character the terminal sent that the line cannot hold: typed, it rings
// the bell; pasted, the paste is refused, as it would run another command.
constexpr uint8_t kScanUnheldCharacter = 0xF2;

inline bool IsAltLetterScan(uint8_t scan) {
    return (scan >= kScanAltQ && scan <= kScanAltP) || (scan >= kScanAltA && scan <= kScanAltL) ||
           (scan >= kScanAltZ && scan <= kScanAltM);
}

#endif
