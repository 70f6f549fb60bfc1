#include "platform/host/input/input_decoder.h"

#include "editor/key_codes.h"
#include "platform/host/text/cp437.h"

namespace host::input {

namespace {

constexpr uint8_t kEscByte = 0x1B;
constexpr uint8_t kCsi8Bit = 0x9B;
constexpr uint8_t kSs38Bit = 0x8F;
constexpr int kAltBit = 2;  // in an xterm modifier parameter, less one

void EmitCodes(std::vector<InputEvent>& events, uint32_t first, uint32_t second, uint8_t count) {
    InputEvent event = {};
    event.kind = InputEvent::kKey;
    event.codes[0] = first;
    event.codes[1] = second;
    event.count = count;
    events.push_back(event);
}

void EmitOrdinary(std::vector<InputEvent>& events, uint32_t code) { EmitCodes(events, code, 0, 1); }

void EmitExtended(std::vector<InputEvent>& events, uint8_t scan) { EmitCodes(events, kExtendedPrefix, scan, 2); }

// Dropped without a word, such a character would change a pasted command
// and vanish unheard from a typed one.
void EmitUnheld(InputDecoder& d, std::vector<InputEvent>& events) {
    InputEvent event = {};
    event.kind = InputEvent::kUnheldCharacter;
    event.pasted = d.inPaste;
    events.push_back(event);
}

void EmitMarker(std::vector<InputEvent>& events, InputEvent::Kind kind) {
    InputEvent event = {};
    event.kind = kind;
    events.push_back(event);
}

void StartPaste(InputDecoder& d, std::vector<InputEvent>& events) {
    EmitMarker(events, InputEvent::kPasteStart);
    d.inPaste = true;
    d.pastedCount = 0;
    d.endMatched = 0;
    d.pastedCr = false;
}

void EndPaste(InputDecoder& d, std::vector<InputEvent>& events) {
    if (d.inPaste) EmitMarker(events, InputEvent::kPasteEnd);
    d.inPaste = false;
    d.pasteOverflow = false;
    d.endMatched = 0;
    d.pastedCr = false;
}

// Counts a pasted character. Past the limit the paste ends with a character
// no line holds, so that it is refused whole, and the rest of it is dropped.
bool PasteHasRoom(InputDecoder& d, std::vector<InputEvent>& events) {
    if (d.pastedCount < d.pasteLimit) {
        ++d.pastedCount;
        return true;
    }
    EmitUnheld(d, events);
    EmitMarker(events, InputEvent::kPasteEnd);
    d.inPaste = false;
    d.pasteOverflow = true;
    d.state = InputDecoder::kGround;
    return false;
}

void EmitPasted(InputDecoder& d, std::vector<InputEvent>& events, uint32_t code) {
    if (!PasteHasRoom(d, events)) return;
    InputEvent event = {};
    event.kind = InputEvent::kKey;
    event.codes[0] = code;
    event.count = 1;
    event.pasted = true;
    events.push_back(event);
}

void EmitUnheldCharacter(InputDecoder& d, std::vector<InputEvent>& events) {
    if (d.inPaste && !PasteHasRoom(d, events)) return;
    EmitUnheld(d, events);
}

// Scan codes of the letter keys, as the PC keyboard reports them with Alt.
uint8_t LetterScanCode(uint8_t lowerLetter) {
    static const uint8_t kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return kScan[lowerLetter - 'a'];
}

// Function key n (1 to 12), with Alt its own code as on the PC.
uint8_t FunctionKeyScan(int n, bool alt) {
    if (n <= 10) return uint8_t((alt ? kScanAltF1 : kScanF1) + n - 1);
    if (n == 11) return alt ? kScanAltF11 : kScanF11;
    return alt ? kScanAltF12 : kScanF12;
}

void StartSequence(InputDecoder& d, InputDecoder::State state) {
    d.state = state;
    d.length = 0;
    d.privateMarker = 0;
    d.intermediates = false;
    d.subParameters = false;
    d.parameterCount = 0;
    d.parameterStarted = false;
    for (int& p : d.parameters) p = 0;
}

// The parameter bytes of CSI and SS3: digits, ';' between parameters, ':'
// before sub-parameters (which no key of ours needs). Numbers saturate.
void AddParameterByte(InputDecoder& d, uint8_t b) {
    if (b == ';') {
        if (!d.parameterStarted) ++d.parameterCount;
        d.parameterStarted = false;
        d.subParameters = false;
        return;
    }
    if (b == ':') {
        if (!d.parameterStarted) ++d.parameterCount;
        d.parameterStarted = true;
        d.subParameters = true;
        return;
    }
    if (d.subParameters) return;
    if (!d.parameterStarted) {
        d.parameterStarted = true;
        ++d.parameterCount;
    }
    int index = d.parameterCount - 1;
    if (index >= kMaxParameters) return;
    int value = d.parameters[index] * 10 + (b - '0');
    d.parameters[index] = value > kParameterLimit ? kParameterLimit : value;
}

int Parameter(const InputDecoder& d, int index) {
    return index < d.parameterCount && index < kMaxParameters ? d.parameters[index] : 0;
}

bool AltModifier(const InputDecoder& d) {
    int modifiers = Parameter(d, 1);
    return modifiers > 1 && ((modifiers - 1) & kAltBit);
}

// The cursor keys' finals, common to CSI and SS3 forms.
bool EmitCursorKey(InputDecoder& d, std::vector<InputEvent>& events, uint8_t final) {
    switch (final) {
    case 'A': EmitExtended(events, kScanUp); return true;
    case 'B': EmitExtended(events, kScanDown); return true;
    case 'C': EmitExtended(events, kScanRight); return true;
    case 'D': EmitExtended(events, kScanLeft); return true;
    case 'H': EmitExtended(events, kScanHome); return true;
    case 'F': EmitExtended(events, kScanEnd); return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': EmitExtended(events, FunctionKeyScan(final - 'P' + 1, AltModifier(d))); return true;
    default: return false;
    }
}

// A terminal that reports modified keys (CSI key;modifiers u, or xterm's
// CSI 27;modifiers;key ~) tells Ctrl+Backspace from Backspace, whichever
// byte each sends.
void EmitReportedKey(std::vector<InputEvent>& events, int key, int modifiers) {
    if (key != 0x08 && key != 0x7F) return;
    constexpr int kCtrlBit = 4, kLockBits = 64 | 128;  // Caps Lock and Num Lock, which some add
    bool ctrlAlone = modifiers > 1 && ((modifiers - 1) & ~kLockBits) == kCtrlBit;
    EmitOrdinary(events, ctrlAlone ? kKeyCtrlBackspace : kKeyBackspace);
}

void EmitTildeKey(InputDecoder& d, std::vector<InputEvent>& events, int number) {
    switch (number) {
    case 1:
    case 7: EmitExtended(events, kScanHome); return;
    case 2: EmitExtended(events, kScanIns); return;
    case 3: EmitExtended(events, kScanDel); return;
    case 4:
    case 8: EmitExtended(events, kScanEnd); return;
    case 5: EmitExtended(events, kScanPgUp); return;
    case 6: EmitExtended(events, kScanPgDn); return;
    case 27: EmitReportedKey(events, Parameter(d, 2), Parameter(d, 1)); return;
    case 200: StartPaste(d, events); return;
    case 201: return;  // an end without a start: the paste ended already, or never began
    default: break;
    }
    // F1 to F12 as 11 to 15, 17 to 21, 23 and 24: the gaps are the VT220's.
    static const int kFunctionNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (int n = 0; n < 12; ++n)
        if (kFunctionNumbers[n] == number) EmitExtended(events, FunctionKeyScan(n + 1, AltModifier(d)));
}

void FinishCsi(InputDecoder& d, std::vector<InputEvent>& events, uint8_t final) {
    if (d.privateMarker == '<' && (final == 'M' || final == 'm')) {
        if (d.intermediates || d.parameterCount < 3) return;
        InputEvent event = {};
        event.kind = InputEvent::kMouse;
        event.button = Parameter(d, 0);
        event.column = Parameter(d, 1) > 0 ? Parameter(d, 1) - 1 : 0;
        event.row = Parameter(d, 2) > 0 ? Parameter(d, 2) - 1 : 0;
        event.release = final == 'm';
        events.push_back(event);
        return;
    }
    if (d.privateMarker || d.intermediates) return;
    int first = Parameter(d, 0);
    if (final == '~' || final == '^' || final == '@') {  // '^' and '@' are rxvt's Ctrl and Ctrl+Shift forms
        EmitTildeKey(d, events, first);
        return;
    }
    if (final == 'u') {
        EmitReportedKey(events, first, Parameter(d, 1));
        return;
    }
    // With a first parameter other than 1 these are answers, not keys
    // (CSI row;column R reports the cursor).
    if (first > 1) return;
    if (final == 'Z') {
        EmitExtended(events, kScanShiftTab);
        return;
    }
    EmitCursorKey(d, events, final);
}

void FinishSs3(InputDecoder& d, std::vector<InputEvent>& events, uint8_t final) {
    if (EmitCursorKey(d, events, final)) return;
    // The keypad in application mode.
    if (final == 'M') EmitOrdinary(events, kKeyEnter);
    if (final == 'X') EmitOrdinary(events, '=');
    if (final >= 'j' && final <= 'y') EmitOrdinary(events, uint8_t("*+,-./0123456789"[final - 'j']));
}

void GroundByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b);
void PasteByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b);

bool TakesPasteBytes(const InputDecoder& d) { return d.inPaste || d.pasteOverflow; }

// A byte that cannot continue the sequence in hand: the sequence is dropped
// and the byte read afresh, so a cut-off sequence never eats the next key.
void Abandon(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    d.state = InputDecoder::kGround;
    if (TakesPasteBytes(d))
        PasteByte(d, events, b);
    else
        GroundByte(d, events, b);
}

void ControlByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    if (b == 0) {
        EmitExtended(events, kScanCtrlAt);
    } else if (b == 0x7F || (b == 0x08 && d.erase != 0x7F)) {
        EmitOrdinary(events, kKeyBackspace);
    } else if (b == 0x08) {
        EmitOrdinary(events, kKeyCtrlBackspace);
    } else {
        EmitOrdinary(events, b);  // Tab, Enter and the Ctrl letters are their own codes
    }
}

void StartUtf8(InputDecoder& d, uint8_t b, bool alt) {
    d.state = InputDecoder::kUtf8;
    d.alt = alt;
    if (b < 0xE0) {
        d.continuations = 1;
        d.codepoint = b & 0x1Fu;
        d.least = 0x80;
    } else if (b < 0xF0) {
        d.continuations = 2;
        d.codepoint = b & 0x0Fu;
        d.least = 0x800;
    } else {
        d.continuations = 3;
        d.codepoint = b & 0x07u;
        d.least = 0x10000;
    }
}

bool IsUtf8Lead(uint8_t b) { return b >= 0xC2 && b <= 0xF4; }  // C0, C1 and F5 up only begin invalid forms

void GroundByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    if (b == kEscByte) {
        d.state = InputDecoder::kEscape;
    } else if (b < 0x20 || b == 0x7F) {
        ControlByte(d, events, b);
    } else if (b < 0x80) {
        EmitOrdinary(events, b);
    } else if (IsUtf8Lead(b)) {
        StartUtf8(d, b, false);
    } else if (b == kCsi8Bit) {
        // Cannot be part of a character here: a stray continuation byte is
        // no text, so the terminal's 8-bit CSI is read as one.
        StartSequence(d, InputDecoder::kCsi);
    } else if (b == kSs38Bit) {
        StartSequence(d, InputDecoder::kSs3);
        d.alt = false;
    } else {
        EmitUnheldCharacter(d, events);  // no valid UTF-8
    }
}

void Utf8Byte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    if ((b & 0xC0) != 0x80) {
        if (!d.alt) EmitUnheldCharacter(d, events);  // a cut character
        Abandon(d, events, b);
        return;
    }
    d.codepoint = (d.codepoint << 6) | (b & 0x3Fu);
    if (--d.continuations > 0) return;
    d.state = InputDecoder::kGround;
    uint32_t c = d.codepoint;
    bool valid = c >= d.least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (d.alt) return;  // Alt with a character has no PC code
    // A whole character, whatever its script: only bytes that are none ring.
    if (!valid)
        EmitUnheldCharacter(d, events);
    else if (d.inPaste)
        EmitPasted(d, events, c);
    else
        EmitOrdinary(events, c);
}

// The paste's end marker, CSI 201 ~, in its 7-bit and 8-bit forms.
const char kPasteEndMarker[] = "\x1b[201~";
const char kPasteEndMarker8Bit[] = "\x9b" "201~";

const char* PasteEndMarker(const InputDecoder& d) { return d.endEightBit ? kPasteEndMarker8Bit : kPasteEndMarker; }

// Pasted text is every byte as it came, as characters; a line break,
// whichever form the terminal sends (CR, LF or CR LF), is the interpreter's LF.
void PasteTextByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    bool crBefore = d.pastedCr;
    d.pastedCr = false;
    if (d.pasteOverflow) return;
    if (b == '\r') {
        d.pastedCr = true;
        EmitPasted(d, events, '\n');
    } else if (b == '\n') {
        if (!crBefore) EmitPasted(d, events, '\n');
    } else if (b == 0) {
        EmitUnheldCharacter(d, events);  // the command would end there
    } else if (b < 0x80) {
        EmitPasted(d, events, b);  // controls, ESC and DEL too: shown as their glyphs
    } else if (IsUtf8Lead(b)) {
        StartUtf8(d, b, false);
    } else {
        EmitUnheldCharacter(d, events);  // no valid UTF-8
    }
}

// The bytes of the end marker held so far were text after all.
void ReleaseMarkerPrefix(InputDecoder& d, std::vector<InputEvent>& events) {
    uint8_t matched = d.endMatched;
    d.endMatched = 0;
    const char* marker = PasteEndMarker(d);
    for (uint8_t i = 0; i < matched; ++i) PasteTextByte(d, events, uint8_t(marker[i]));
}

// Between the paste markers nothing is a key: every byte is text but those
// of the end marker.
void PasteByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    if (d.state == InputDecoder::kUtf8) {
        Utf8Byte(d, events, b);
        return;
    }
    if (d.endMatched > 0) {
        const char* marker = PasteEndMarker(d);
        if (b == uint8_t(marker[d.endMatched])) {
            if (marker[++d.endMatched] == 0) EndPaste(d, events);
            return;
        }
        ReleaseMarkerPrefix(d, events);
    }
    if (b == kEscByte || b == kCsi8Bit) {
        d.endMatched = 1;
        d.endEightBit = b == kCsi8Bit;
        return;
    }
    PasteTextByte(d, events, b);
}

void EscapeByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    d.state = InputDecoder::kGround;
    if (b == '[') {
        StartSequence(d, InputDecoder::kCsi);
    } else if (b == 'O') {
        StartSequence(d, InputDecoder::kSs3);
        d.alt = true;  // alone, ESC O is Alt+O
    } else if (b == kEscByte) {
        EmitOrdinary(events, kKeyEsc);
        d.state = InputDecoder::kEscape;
    } else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
        EmitExtended(events, LetterScanCode(uint8_t(b | 0x20)));
    } else if (b >= '1' && b <= '9') {
        EmitExtended(events, uint8_t(kScanAlt1 + (b - '1')));
    } else if (b == '0') {
        EmitExtended(events, kScanAlt0);
    } else if (IsUtf8Lead(b)) {
        StartUtf8(d, b, true);
    } else if (b >= 0x80) {
        GroundByte(d, events, b);
    }
    // Alt with a control or a punctuation key has no code the system knows.
}

// CSI and SS3 bodies, and CSI bodies too long to keep (kDiscard), which are
// read to their final byte like any other.
void SequenceByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    if (b == kEscByte) {
        d.state = InputDecoder::kEscape;
        return;
    }
    if (b < 0x20 || b >= 0x7F) {
        Abandon(d, events, b);
        return;
    }
    ++d.length;
    if (d.length > kMaxSequenceBytes) d.state = InputDecoder::kDiscard;
    if (b >= 0x40) {  // the final byte
        InputDecoder::State state = d.state;
        d.state = InputDecoder::kGround;
        if (state == InputDecoder::kSs3) {
            FinishSs3(d, events, b);
        } else if (state == InputDecoder::kCsi) {
            bool bare = d.length == 1;
            if (bare && b == '[') {
                d.state = InputDecoder::kLinuxFunction;
            } else if (bare && b == 'M') {
                d.state = InputDecoder::kX10Mouse;  // three raw bytes follow
                d.length = 0;
            } else {
                FinishCsi(d, events, b);
            }
        }
        return;
    }
    if (d.state == InputDecoder::kDiscard) return;
    if (b >= 0x30 && b <= 0x3B) {
        AddParameterByte(d, b);
    } else if (b >= 0x3C && b <= 0x3F) {
        if (d.length == 1)
            d.privateMarker = b;
        else
            d.intermediates = true;  // a marker out of place: no key has it
    } else {
        d.intermediates = true;
    }
}

void LinuxFunctionByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    if (b == kEscByte || b < 0x20 || b >= 0x7F) {
        Abandon(d, events, b);
        return;
    }
    d.state = InputDecoder::kGround;
    if (b >= 'A' && b <= 'E') EmitExtended(events, FunctionKeyScan(b - 'A' + 1, false));
}

// The old mouse report, which SGR reporting replaces: its three bytes are
// dropped rather than typed. They are never controls, so a control ends it.
void X10MouseByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    if (b < 0x20) {
        Abandon(d, events, b);
        return;
    }
    if (++d.length == 3) d.state = InputDecoder::kGround;
}

void DecodeByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    if (TakesPasteBytes(d)) {
        PasteByte(d, events, b);
        return;
    }
    switch (d.state) {
    case InputDecoder::kGround: GroundByte(d, events, b); break;
    case InputDecoder::kUtf8: Utf8Byte(d, events, b); break;
    case InputDecoder::kEscape: EscapeByte(d, events, b); break;
    case InputDecoder::kCsi:
    case InputDecoder::kSs3:
    case InputDecoder::kDiscard: SequenceByte(d, events, b); break;
    case InputDecoder::kLinuxFunction: LinuxFunctionByte(d, events, b); break;
    case InputDecoder::kX10Mouse: X10MouseByte(d, events, b); break;
    }
}

bool HoldsSequence(const InputDecoder& d) {
    return d.state != InputDecoder::kGround && d.state != InputDecoder::kUtf8;
}

}  // namespace

void DecodeInputBytes(InputDecoder& decoder, const uint8_t* bytes, size_t count, long now, std::vector<InputEvent>& events) {
    if (count == 0) return;
    for (size_t i = 0; i < count; ++i) DecodeByte(decoder, events, bytes[i]);
    decoder.lastByteTime = now;
}

long InputDecoderDeadline(const InputDecoder& decoder) {
    if (HoldsSequence(decoder)) return decoder.lastByteTime + decoder.escapeTimeoutMs;
    if (decoder.inPaste) return decoder.lastByteTime + decoder.pasteIdleMs;
    if (decoder.pasteOverflow) return decoder.lastByteTime + decoder.overflowIdleMs;
    return -1;
}

void SettleInputDecoder(InputDecoder& d, long now, std::vector<InputEvent>& events) {
    if (HoldsSequence(d) && now >= d.lastByteTime + d.escapeTimeoutMs) {
        InputDecoder::State state = d.state;
        d.state = InputDecoder::kGround;
        if (state == InputDecoder::kEscape) EmitOrdinary(events, kKeyEsc);
        if (state == InputDecoder::kSs3 && d.alt && d.length == 0) EmitExtended(events, LetterScanCode('o'));
    }
    long pasteDeadline = d.lastByteTime + (d.inPaste ? d.pasteIdleMs : d.overflowIdleMs);
    if (TakesPasteBytes(d) && now >= pasteDeadline) {
        ReleaseMarkerPrefix(d, events);  // a cut marker is text
        if (d.state == InputDecoder::kUtf8) {
            d.state = InputDecoder::kGround;
            EmitUnheldCharacter(d, events);  // a cut character
        }
        EndPaste(d, events);
    }
}

void DecodeHeldInputBytes(InputDecoder& decoder, const uint8_t* bytes, const long* arrivals, size_t count,
                        std::vector<InputEvent>& events) {
    for (size_t start = 0, end; start < count; start = end) {
        for (end = start + 1; end < count && arrivals[end] == arrivals[start];) ++end;
        SettleInputDecoder(decoder, arrivals[start], events);
        DecodeInputBytes(decoder, bytes + start, end - start, arrivals[start], events);
    }
}

}  // namespace host::input
