#include "platform/host/input_decoder.h"

#include "editor/key_codes.h"
#include "platform/host/cp437.h"

namespace host {

namespace {

constexpr uint8_t kEscByte = 0x1B;
constexpr uint8_t kCsi8Bit = 0x9B;
constexpr uint8_t kSs38Bit = 0x8F;
constexpr int kAltBit = 2;  // in an xterm modifier parameter, less one

// `typed` tells a character the terminal passed through from a key that only
// a control sequence can name: inside a paste only the former count.
void EmitCodes(InputDecoder& d, std::vector<InputEvent>& events, uint8_t first, uint8_t second, uint8_t count,
               bool typed) {
    if (d.inPaste && !typed) return;
    InputEvent event = {};
    event.kind = InputEvent::kKey;
    event.codes[0] = first;
    event.codes[1] = second;
    event.count = count;
    event.pasted = d.inPaste;
    events.push_back(event);
}

void EmitOrdinary(InputDecoder& d, std::vector<InputEvent>& events, uint8_t code, bool typed) {
    EmitCodes(d, events, code, 0, 1, typed);
}

void EmitExtended(InputDecoder& d, std::vector<InputEvent>& events, uint8_t scan) {
    EmitCodes(d, events, kExtendedPrefix, scan, 2, false);
}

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
    case 'A': EmitExtended(d, events, kScanUp); return true;
    case 'B': EmitExtended(d, events, kScanDown); return true;
    case 'C': EmitExtended(d, events, kScanRight); return true;
    case 'D': EmitExtended(d, events, kScanLeft); return true;
    case 'H': EmitExtended(d, events, kScanHome); return true;
    case 'F': EmitExtended(d, events, kScanEnd); return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': EmitExtended(d, events, FunctionKeyScan(final - 'P' + 1, AltModifier(d))); return true;
    default: return false;
    }
}

void EmitTildeKey(InputDecoder& d, std::vector<InputEvent>& events, int number) {
    switch (number) {
    case 1:
    case 7: EmitExtended(d, events, kScanHome); return;
    case 2: EmitExtended(d, events, kScanIns); return;
    case 3: EmitExtended(d, events, kScanDel); return;
    case 4:
    case 8: EmitExtended(d, events, kScanEnd); return;
    case 5: EmitExtended(d, events, kScanPgUp); return;
    case 6: EmitExtended(d, events, kScanPgDn); return;
    case 200:
        if (!d.inPaste) {
            EmitMarker(events, InputEvent::kPasteStart);
            d.inPaste = true;
        }
        return;
    case 201:
        if (d.inPaste) {
            d.inPaste = false;
            EmitMarker(events, InputEvent::kPasteEnd);
        }
        return;
    default: break;
    }
    // F1 to F12 as 11 to 15, 17 to 21, 23 and 24: the gaps are the VT220's.
    static const int kFunctionNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (int n = 0; n < 12; ++n)
        if (kFunctionNumbers[n] == number) EmitExtended(d, events, FunctionKeyScan(n + 1, AltModifier(d)));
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
    // With a first parameter other than 1 these are answers, not keys
    // (CSI row;column R reports the cursor).
    if (first > 1) return;
    if (final == 'Z') {
        EmitExtended(d, events, kScanShiftTab);
        return;
    }
    EmitCursorKey(d, events, final);
}

void FinishSs3(InputDecoder& d, std::vector<InputEvent>& events, uint8_t final) {
    if (EmitCursorKey(d, events, final)) return;
    // The keypad in application mode.
    if (final == 'M') EmitOrdinary(d, events, kKeyEnter, false);
    if (final == 'X') EmitOrdinary(d, events, '=', false);
    if (final >= 'j' && final <= 'y') EmitOrdinary(d, events, uint8_t("*+,-./0123456789"[final - 'j']), false);
}

void GroundByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b);

// A byte that cannot continue the sequence in hand: the sequence is dropped
// and the byte read afresh, so a cut-off sequence never eats the next key.
void Abandon(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    d.state = InputDecoder::kGround;
    GroundByte(d, events, b);
}

void ControlByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    if (d.inPaste) {
        // Pasted text keeps its Tabs and line breaks and nothing that could act
        // as a key. A line break, whichever form the terminal sends (CR, LF or
        // CR LF), is the interpreter's LF.
        if (b == '\r') d.pastedCr = true;
        if (b == '\t') EmitOrdinary(d, events, b, true);
        if (b == '\r' || b == '\n') EmitOrdinary(d, events, '\n', true);
        return;
    }
    if (b == 0) {
        EmitExtended(d, events, kScanCtrlAt);
    } else if (b == 0x08 || b == 0x7F) {
        EmitOrdinary(d, events, b == d.erase ? kKeyBackspace : kKeyCtrlBackspace, true);
    } else {
        EmitOrdinary(d, events, b, true);  // Tab, Enter and the Ctrl letters are their own codes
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
        EmitOrdinary(d, events, b, true);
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
        EmitUnheld(d, events);  // no valid UTF-8
    }
}

void Utf8Byte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    if ((b & 0xC0) != 0x80) {
        if (!d.alt) EmitUnheld(d, events);  // a cut character
        Abandon(d, events, b);
        return;
    }
    d.codepoint = (d.codepoint << 6) | (b & 0x3Fu);
    if (--d.continuations > 0) return;
    d.state = InputDecoder::kGround;
    uint32_t c = d.codepoint;
    bool valid = c >= d.least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (d.alt) return;  // Alt with a character has no PC code
    int code = valid ? UnicodeToCp437(c) : -1;
    if (code >= 0)
        EmitOrdinary(d, events, uint8_t(code), true);
    else
        EmitUnheld(d, events);
}

void EscapeByte(InputDecoder& d, std::vector<InputEvent>& events, uint8_t b) {
    d.state = InputDecoder::kGround;
    // In a paste only a CSI (its end marker) follows an ESC: before anything
    // else the ESC is a control of the pasted text, dropped as the others are,
    // and what follows it is text again rather than an Alt key lost with it.
    if (d.inPaste && b != '[') {
        GroundByte(d, events, b);
        return;
    }
    if (b == '[') {
        StartSequence(d, InputDecoder::kCsi);
    } else if (b == 'O') {
        StartSequence(d, InputDecoder::kSs3);
        d.alt = true;  // alone, ESC O is Alt+O
    } else if (b == kEscByte) {
        EmitOrdinary(d, events, kKeyEsc, false);
        d.state = InputDecoder::kEscape;
    } else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
        EmitExtended(d, events, LetterScanCode(uint8_t(b | 0x20)));
    } else if (b >= '1' && b <= '9') {
        EmitExtended(d, events, uint8_t(kScanAlt1 + (b - '1')));
    } else if (b == '0') {
        EmitExtended(d, events, kScanAlt0);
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
    if (b >= 'A' && b <= 'E') EmitExtended(d, events, FunctionKeyScan(b - 'A' + 1, false));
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
    bool crBefore = d.pastedCr;
    d.pastedCr = false;
    if (crBefore && b == '\n' && d.state == InputDecoder::kGround) return;  // CR LF is one line break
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

void FeedInput(InputDecoder& decoder, const uint8_t* bytes, size_t count, long now, std::vector<InputEvent>& events) {
    if (count == 0) return;
    for (size_t i = 0; i < count; ++i) DecodeByte(decoder, events, bytes[i]);
    decoder.lastByteTime = now;
}

long InputDeadline(const InputDecoder& decoder) {
    if (HoldsSequence(decoder)) return decoder.lastByteTime + decoder.escapeTimeoutMs;
    if (decoder.inPaste) return decoder.lastByteTime + decoder.pasteIdleMs;
    return -1;
}

void ExpireInput(InputDecoder& d, long now, std::vector<InputEvent>& events) {
    if (HoldsSequence(d) && now >= d.lastByteTime + d.escapeTimeoutMs) {
        InputDecoder::State state = d.state;
        d.state = InputDecoder::kGround;
        if (state == InputDecoder::kEscape) EmitOrdinary(d, events, kKeyEsc, false);
        if (state == InputDecoder::kSs3 && d.alt && d.length == 0) EmitExtended(d, events, LetterScanCode('o'));
    }
    if (d.inPaste && !HoldsSequence(d) && now >= d.lastByteTime + d.pasteIdleMs) {
        d.inPaste = false;
        EmitMarker(events, InputEvent::kPasteEnd);
    }
}

}  // namespace host
