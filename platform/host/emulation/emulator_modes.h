// What libvterm's state must be for plain text to go straight into the
// model: kept from the sequences the emulator is fed, one at a time. Only
// the states that change what printable ASCII, CR and LF do are followed;
// a state this cannot be sure of counts as one where text must go through
// libvterm, until a sequence sets it again.
#ifndef SHELL_PLATFORM_HOST_EMULATOR_MODES_H
#define SHELL_PLATFORM_HOST_EMULATOR_MODES_H

#include <stddef.h>

namespace host::emulation {

struct EmulatorModes {
    // Each true while the emulator is known to be in its first state for it.
    bool insertOff = true;         // IRM
    bool newlineOff = true;        // LNM: a line feed that also returns
    bool autowrapOn = true;        // DECAWM
    bool originOff = true;         // DECOM
    bool marginsOff = true;        // DECLRMM
    bool wholeScreenRegion = true;  // DECSTBM
    bool singleWidthRows = true;   // DECDWL, DECDHL
    bool asciiSet[4] = {true, true, true, true};  // G0 to G3 hold ASCII (or UTF-8)
    bool utf8Set[4] = {true, true, true, true};   // and are still the UTF-8 decoder of a reset
    int shiftedIn = 0;             // the set that GL shows, -1 unknown
    bool singleShift = false;      // SS2 or SS3 waits for the next character
};

// The length of the UTF-8 character that `lead` starts (a lead byte, 0xC0 on).
inline size_t Utf8Length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2; }

// The length of the sequence, character or control that starts `bytes`,
// as the output filter passes them on (each whole). A run of printable
// ASCII, CR and LF counts as one.
size_t EmulatorTokenLength(const char* bytes, size_t count);
// True when `bytes` starts such a run.
bool StartsPlainText(const char* bytes, size_t count);

// Follows what one token (from EmulatorTokenLength) does to the modes, on a
// screen of `rows`.
void FollowToken(EmulatorModes& modes, const char* token, size_t length, int rows);

// Printable ASCII, CR and LF do in this state what they do on a fresh screen.
bool TakesPlainText(const EmulatorModes& modes);
// libvterm 0.1.4 decodes a stretch of text that starts with ASCII in the GL
// set's own decoder; once that is US-ASCII (ESC ( B) rather than the UTF-8
// decoder of a reset, the stretch is taken in pieces at each character past
// ASCII, and a mark after a character at the last column then joins it or
// not by where the stretch began. Text with such characters is then left
// to libvterm whole.
bool DecodesTextAsUtf8(const EmulatorModes& modes);

}  // namespace host::emulation

#endif
