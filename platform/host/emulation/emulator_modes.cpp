/*
 * Keeps a small picture of the emulator's modes by reading the same sequences it is fed.
 * EmulatorTokenLength cuts the stream into tokens, FollowToken applies each one to an
 * EmulatorModes that the caller holds, and TakesPlainText and DecodesTextAsUtf8 read the result.
 * Tokens must be followed in the order the emulator gets them, since each builds on the state
 * before it. Where the effect of a sequence is uncertain, the flags it may touch go false, which
 * sends text through the emulator.
 */
#include "platform/host/emulation/emulator_modes.h"

#include "platform/host/text/byte_runs.h"

namespace host::emulation {

namespace {

bool IsPlainTextByte(unsigned char byte) { return (byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n'; }

// A character for the emulator to show, as opposed to controls alone.
bool HoldsCharacter(const char* token, size_t length) {
    // "\r\n" alone gives false and leaves a single shift waiting, while "\r\nA" gives true at the
    // 'A'. An escape gives false at once, so the letters inside it don't count as text.
    for (size_t i = 0; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(token[i]);
        if (byte == 0x1B) return false;
        if ((byte >= 0x20 && byte < 0x7F) || byte >= 0xC0) return true;
    }
    return false;
}

// Takes bytes[0] to be the ESC. For ESC [ 3 1 m the scan starts at index 2, stops on the 'm' at
// index 4 and returns 5. A sequence with no final byte yields `count`, never more.
size_t EscapeLength(const char* bytes, size_t count) {
    size_t i = 1;
    if (i < count && bytes[i] == '[') {
        for (++i; i < count && bytes[i] >= 0x20 && bytes[i] <= 0x3F; ++i) {}
    } else {
        for (; i < count && bytes[i] >= 0x20 && bytes[i] <= 0x2F; ++i) {}
    }
    return i < count ? i + 1 : count;  // with its final byte
}

// A CSI's parts: leader, parameters, intermediates; the final byte ends it.
struct CsiParts {
    const char* leader;
    size_t leaderLength = 0;
    const char* parameters;
    size_t parameterLength = 0;
    const char* intermediates;
    size_t intermediateLength = 0;
    char final;
    bool subParameters = false;  // a ':' among the parameters
};

// The parts point into `token` and own nothing, so they last only as long as it does. ESC [ ? 7 l
// splits into leader "?", parameters "7", no intermediates and final 'l'.
CsiParts SplitCsi(const char* token, size_t length) {
    CsiParts csi;
    size_t i = 2, end = length - 1;
    csi.leader = token + i;
    while (i < end && token[i] >= 0x3C && token[i] <= 0x3F) ++i, ++csi.leaderLength;
    csi.parameters = token + i;
    while (i < end && token[i] >= 0x30 && token[i] <= 0x3B) {
        if (token[i] == ':') csi.subParameters = true;
        ++i, ++csi.parameterLength;
    }
    csi.intermediates = token + i;
    csi.intermediateLength = end - i;
    csi.final = token[end];
    return csi;
}

// The parameters one at a time: -1 for one left out.
struct Parameters {
    const char* next;
    const char* end;
    // `<=` rather than `<`, so an empty list still gives one left-out parameter and "4;" gives 4,
    // then -1. Take ends one past `end` after the last.
    bool More() const { return next <= end; }
    long Take() {
        long value = -1;
        for (; next < end && *next != ';'; ++next) {
            if (*next < '0' || *next > '9') continue;
            if (value < 0) value = 0;
            // Digits stop counting once the value has six of them, so it stays at or below 999999
            // and cannot overflow.
            if (value < 100000) value = value * 10 + (*next - '0');
        }
        ++next;  // past the ';', or past the end
        return value;
    }
};

Parameters ParametersOf(const CsiParts& csi) {
    return Parameters{csi.parameters, csi.parameters + csi.parameterLength};
}

void FollowAnsiModes(EmulatorModes& modes, const CsiParts& csi) {
    bool reset = csi.final == 'l';
    if (csi.subParameters) {  // not a list this follows: the modes it may touch are unknown
        modes.insertOff = modes.newlineOff = false;
        return;
    }
    for (Parameters list = ParametersOf(csi); list.More();) {
        long mode = list.Take();
        if (mode == 4) modes.insertOff = reset;
        if (mode == 20) modes.newlineOff = reset;
    }
}

void FollowDecModes(EmulatorModes& modes, const CsiParts& csi) {
    bool reset = csi.final == 'l';
    if (csi.subParameters) {
        modes.originOff = modes.autowrapOn = modes.marginsOff = false;
        return;
    }
    for (Parameters list = ParametersOf(csi); list.More();) {
        long mode = list.Take();
        if (mode == 6) modes.originOff = reset;
        // Negated, unlike its neighbours: this field is true when the mode is set, the others when
        // it is reset.
        if (mode == 7) modes.autowrapOn = !reset;
        if (mode == 69) modes.marginsOff = reset;
    }
}

// DECSTBM as libvterm 0.1.4 takes it: a region that is the whole screen,
// or one that ends before it starts, leaves the whole screen scrolling.
void FollowScrollRegion(EmulatorModes& modes, const CsiParts& csi, int rows) {
    // With 24 rows, no parameters give top 0 and bottom 24, the whole screen; "5;10" gives 4 and
    // 10, a partial region; "10;5" gives 9 and 5, which counts as whole.
    if (csi.subParameters) {
        modes.wholeScreenRegion = false;
        return;
    }
    Parameters list = ParametersOf(csi);
    long first = list.Take();
    long second = list.More() ? list.Take() : -1;
    long top = (first < 0 ? 1 : first) - 1;
    if (top < 0) top = 0;
    if (top > rows) top = rows;
    long bottom = second < 0 ? rows : second > rows ? rows : second;
    modes.wholeScreenRegion = (top == 0 && bottom == rows) || bottom <= top;
}

void FollowCsi(EmulatorModes& modes, const char* token, size_t length, int rows) {
    CsiParts csi = SplitCsi(token, length);
    bool leader = csi.leaderLength > 0, intermediates = csi.intermediateLength > 0;
    if (csi.intermediateLength == 1 && csi.intermediates[0] == '!' && csi.final == 'p') {
        // DECSTR: whether this emulator carries it out, and how far, is not for this code to guess.
        modes = EmulatorModes();
        modes.insertOff = modes.newlineOff = modes.autowrapOn = modes.originOff = modes.marginsOff = false;
        modes.wholeScreenRegion = false;
        // -1 makes TakesPlainText and DecodesTextAsUtf8 both false until SI, SO, LS2, LS3 or RIS
        // names a set again.
        modes.shiftedIn = -1;
        return;
    }
    // An intermediate byte makes a different function of the same final, so 'h', 'l' or 'r' must
    // not be read as a mode or region here.
    if (intermediates) return;
    if (!leader && (csi.final == 'h' || csi.final == 'l')) FollowAnsiModes(modes, csi);
    bool dec = csi.leaderLength == 1 && csi.leader[0] == '?';
    if (dec && (csi.final == 'h' || csi.final == 'l')) FollowDecModes(modes, csi);
    if (!leader && csi.final == 'r') FollowScrollRegion(modes, csi, rows);
}

void FollowEscape(EmulatorModes& modes, const char* token, size_t length) {
    if (length == 2) {
        switch (token[1]) {
        case 'c': modes = EmulatorModes(); break;  // RIS
        case 'n': modes.shiftedIn = 2; break;      // LS2
        case 'o': modes.shiftedIn = 3; break;      // LS3
        case 'N': case 'O': modes.singleShift = true; break;  // SS2, SS3
        default: break;
        }
        return;
    }
    if (length != 3) return;
    char intermediate = token[1], final = token[2];
    if (intermediate >= '(' && intermediate <= '+') {  // SCS: a final it does not know leaves the set as it was
        // '(' to '+' are consecutive codes, so ESC ) 0 gives set 1 and matters to text only while
        // set 1 is shifted in.
        int set = intermediate - '(';
        if (final == 'B') modes.asciiSet[set] = true;
        if (final == '0' || final == 'A') modes.asciiSet[set] = false;
        // Even 'B' clears this: the set holds ASCII again, but no longer through the decoder of a
        // reset.
        if (final == 'B' || final == '0' || final == 'A') modes.utf8Set[set] = false;
    }
    // One flag stands for all rows, so a single such row sends text on every row through the
    // emulator.
    if (intermediate == '#' && final >= '3' && final <= '6') modes.singleWidthRows = false;
}

}  // namespace

size_t EmulatorTokenLength(const char* bytes, size_t count) {
    if (count == 0) return 0;
    unsigned char byte = static_cast<unsigned char>(bytes[0]);
    if (IsPlainTextByte(byte)) return text::PlainTextRun(bytes, count);
    if (byte == 0x1B) return EscapeLength(bytes, count);
    if (byte >= 0xC0) {
        // The lead byte alone decides the length, cut to what is left in `bytes`.
        size_t length = Utf8Length(byte);
        return length < count ? length : count;
    }
    return 1;
}

bool StartsPlainText(const char* bytes, size_t count) {
    return count > 0 && IsPlainTextByte(static_cast<unsigned char>(bytes[0]));
}

void FollowToken(EmulatorModes& modes, const char* token, size_t length, int rows) {
    if (length == 0) return;
    unsigned char byte = static_cast<unsigned char>(token[0]);
    if (byte == 0x0E) modes.shiftedIn = 1;  // SO
    if (byte == 0x0F) modes.shiftedIn = 0;  // SI
    // A token clears the shift as a whole, though only its first character takes it, so
    // TakesPlainText has to be asked before the token is followed.
    if (modes.singleShift && HoldsCharacter(token, length)) modes.singleShift = false;  // it took the shift
    if (byte != 0x1B || length < 2) return;
    if (token[1] == '[')
        FollowCsi(modes, token, length, rows);
    else
        FollowEscape(modes, token, length);
}

bool TakesPlainText(const EmulatorModes& modes) {
    // The test on shiftedIn must come before the lookup, as -1 is no index into asciiSet.
    return modes.insertOff && modes.newlineOff && modes.autowrapOn && modes.originOff && modes.marginsOff &&
           modes.wholeScreenRegion && modes.singleWidthRows && !modes.singleShift && modes.shiftedIn >= 0 &&
           modes.asciiSet[modes.shiftedIn];
}

bool DecodesTextAsUtf8(const EmulatorModes& modes) { return modes.shiftedIn >= 0 && modes.utf8Set[modes.shiftedIn]; }

}  // namespace host::emulation
