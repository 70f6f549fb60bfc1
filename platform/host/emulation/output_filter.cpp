#include "platform/host/emulation/child_output.h"

#include "platform/host/text/byte_runs.h"
#include "platform/host/model/child_modes.h"
#include "platform/host/text/cp437.h"
#include "platform/host/text/csi_limits.h"

#include "platform/memory_screen/text_screen.h"

namespace host::emulation {

bool IsCombiningMark(uint32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

namespace {

constexpr size_t kLongestHeldSequence = 256;
constexpr int kCombiningMarksPerCell = 4;
// libvterm 0.1.4 multiplies parameters by ten without an overflow check, and
// a value that large means nothing on any screen the model has anyway.
constexpr long kLargestParameter = 9999;
const char kReplacementCharacter[] = "\xEF\xBF\xBD";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of the largest number a parameter passes with as written.
constexpr int DigitsOf(long value) { return value < 10 ? 1 : 1 + DigitsOf(value / 10); }
constexpr int kLargestParameterDigits = DigitsOf(kLargestParameter);

// REP, which the filter carries out itself (see ExpandRepeat).
constexpr char kRepeat = 'b';

bool IsCsiFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// libvterm 0.1.4 takes the width of a C1 control character to be -1 and
// moves its cursor backwards by it: written as UTF-8, one becomes U+FFFD.
bool IsC1Control(uint32_t c) { return c >= 0x80 && c < 0xA0; }

// A character that goes to the emulator as it came, with nothing for the
// filter to count: what the shortcuts may pass without a look of their own.
bool PassesUnchanged(uint32_t c) { return !IsC1Control(c) && !IsCombiningMark(c); }

// A CSI taken apart: ESC [ leader parameters intermediates final.
struct Csi {
    std::string leader, parameters, intermediates;
    char final = 0;
};

// Splits the held bytes; false for a sequence out of order (a leader byte
// after the parameters, a parameter after an intermediate) or with more
// parameters than libvterm can hold (such a list is dropped whole, never
// cut: a cut list means something else). The parameters come back with each
// number cut to kLargestParameter.
bool ParseCsi(const std::string& held, char final, Csi& csi) {
    size_t i = 2;  // after ESC [
    while (i < held.size() && held[i] >= 0x3C && held[i] <= 0x3F) csi.leader += held[i++];
    int count = 1;
    long value = -1;
    auto endNumber = [&] {
        if (value >= 0) csi.parameters += std::to_string(value);
        value = -1;
    };
    for (; i < held.size() && (IsDigit(held[i]) || held[i] == ';' || held[i] == ':'); ++i) {
        if (IsDigit(held[i])) {
            value = value < 0 ? 0 : value;
            value = value * 10 + (held[i] - '0');
            if (value > kLargestParameter) value = kLargestParameter;
            continue;
        }
        endNumber();
        csi.parameters += held[i];
        if (++count > text::kMostCsiParameters) return false;
    }
    endNumber();
    while (i < held.size() && held[i] >= 0x20 && held[i] <= 0x2F) csi.intermediates += held[i++];
    csi.final = final;
    return i == held.size();
}

bool IsDigitList(const std::string& parameters) {
    for (char c : parameters)
        if (!IsDigit(c) && c != ';') return false;
    return true;
}

void AppendCsi(std::string& out, const std::string& leader, const std::string& parameters,
               const std::string& intermediates, char final) {
    out += "\x1b[";
    out += leader;
    out += parameters;
    out += intermediates;
    out += final;
}

// Private modes go to the emulator one at a time, and those the user's
// terminal must follow go there too: only as plain digit lists, so that no
// odd byte a child wrote ever reaches the terminal.
void EmitPrivateModes(const Csi& csi, std::string& toEmulator, std::string& toTerminal) {
    if (!IsDigitList(csi.parameters) || !csi.intermediates.empty()) return;
    size_t i = 0;
    while (i <= csi.parameters.size()) {
        size_t end = csi.parameters.find(';', i);
        if (end == std::string::npos) end = csi.parameters.size();
        std::string parameter = csi.parameters.substr(i, end - i);
        i = end + 1;
        if (parameter.empty()) continue;
        std::string one;
        AppendCsi(one, "?", parameter, "", csi.final);
        toEmulator += one;
        if (const model::ChildMode* mode = model::FindChildMode(std::stoi(parameter))) toTerminal += csi.final == 'h' ? mode->on : mode->off;
    }
}

// libvterm 0.1.4 repeats its last glyph for REP and advances by that glyph's
// width until the count is reached: with no glyph yet, or after a lone
// combining mark, the width is 0 and it loops for ever. The filter repeats
// the last character itself, at most across one row of the widest screen, and never lets REP
// reach libvterm.
void ExpandRepeat(OutputFilter& filter, const Csi& csi, std::string& toEmulator) {
    if (filter.lastCharacter.empty()) return;
    long count = csi.parameters.empty() ? 1 : std::stol(csi.parameters);
    if (count < 1) count = 1;
    if (count > kMaxScreenColumns) count = kMaxScreenColumns;
    for (long i = 0; i < count; ++i) toEmulator.append(filter.lastCharacter.bytes, filter.lastCharacter.length);
}

// libvterm 0.1.4 reads an RGB colour in sub-parameters as 38:2:r:g:b, the
// three numbers straight after the 2. ITU T.416, and the terminals that
// follow it, put a colour space first: 38:2:space:r:g:b, mostly written
// 38:2::r:g:b. libvterm would take the space for red and shift the rest. The
// space, which no terminal makes anything of, is left out here.
std::string WithoutColourSpaces(const std::string& parameters) {
    std::string out;
    size_t start = 0;
    while (start <= parameters.size()) {
        size_t end = parameters.find(';', start);
        if (end == std::string::npos) end = parameters.size();
        std::string group = parameters.substr(start, end - start);
        std::string part[6];
        size_t parts = 0, from = 0;
        for (; parts < 6 && from <= group.size(); ++parts) {
            size_t colon = group.find(':', from);
            if (colon == std::string::npos) colon = group.size();
            part[parts] = group.substr(from, colon - from);
            from = colon + 1;
        }
        if (parts == 6 && (part[0] == "38" || part[0] == "48") && part[1] == "2")
            group = part[0] + ":2:" + part[3] + ":" + part[4] + ":" + part[5];
        out += group;
        if (end < parameters.size()) out += ';';
        start = end + 1;
    }
    return out;
}

void EmitCsi(OutputFilter& filter, char final, std::string& toEmulator, std::string& toTerminal) {
    Csi csi;
    if (!ParseCsi(filter.held, final, csi)) return;
    if (final == 'm' && csi.leader.empty() && csi.parameters.find(':') != std::string::npos)
        csi.parameters = WithoutColourSpaces(csi.parameters);
    if (csi.leader == "?" && (final == 'h' || final == 'l')) {
        EmitPrivateModes(csi, toEmulator, toTerminal);
        return;
    }
    if (final == kRepeat) {
        if (csi.leader.empty() && csi.intermediates.empty() && IsDigitList(csi.parameters) &&
            csi.parameters.find(';') == std::string::npos)
            ExpandRepeat(filter, csi, toEmulator);
        return;
    }
    AppendCsi(toEmulator, csi.leader, csi.parameters, csi.intermediates, final);
}

// A whole character `c`, as `bytes`.
void PassCharacter(OutputFilter& filter, uint32_t c, const char* bytes, size_t length, std::string& toEmulator) {
    if (IsC1Control(c)) {
        bytes = kReplacementCharacter;
        length = sizeof kReplacementCharacter - 1;
    }
    if (IsCombiningMark(c)) {
        if (++filter.combining > kCombiningMarksPerCell) return;
        if (!filter.lastCharacter.empty()) filter.lastCharacter.append(bytes, length);
    } else {
        filter.combining = 0;
        filter.lastCharacter.assign(bytes, length);
    }
    toEmulator.append(bytes, length);
}

void EndCharacter(OutputFilter& filter, std::string& toEmulator) {
    PassCharacter(filter, filter.utf8Value, filter.utf8Bytes.data(), filter.utf8Bytes.size(), toEmulator);
}

// A character cut short by a byte that cannot continue it.
void AbandonCharacter(OutputFilter& filter, std::string& toEmulator) {
    toEmulator += kReplacementCharacter;
    filter.lastCharacter.assign(kReplacementCharacter, sizeof kReplacementCharacter - 1);
    filter.combining = 0;
    filter.utf8Left = 0;
}

// Strict UTF-8: overlong forms, surrogates, code points past U+10FFFF and
// stray continuation bytes each become U+FFFD, so that libvterm only ever
// decodes well-formed text. A character is held until it is whole, also
// across reads.
void PassText(OutputFilter& filter, unsigned char byte, std::string& toEmulator) {
    if (filter.utf8Left > 0) {
        if (byte >= filter.utf8Lowest && byte <= filter.utf8Highest) {
            filter.utf8Value = (filter.utf8Value << 6) | (byte & 0x3F);
            filter.utf8Lowest = 0x80;
            filter.utf8Highest = 0xBF;
            filter.utf8Bytes += char(byte);
            if (--filter.utf8Left == 0) EndCharacter(filter, toEmulator);
            return;
        }
        AbandonCharacter(filter, toEmulator);
    }
    if (byte < 0x80) {
        toEmulator += char(byte);
        filter.combining = 0;
        if (byte >= 0x20 && byte < 0x7F) filter.lastCharacter.assign(reinterpret_cast<const char*>(&byte), 1);
        return;
    }
    text::Utf8Lead lead = text::Utf8LeadOf(byte);
    if (lead.following == 0) {
        AbandonCharacter(filter, toEmulator);
        return;
    }
    filter.utf8Left = lead.following;
    filter.utf8Value = byte & lead.valueBits;
    filter.utf8Lowest = lead.lowest;
    filter.utf8Highest = lead.highest;
    filter.utf8Bytes.assign(1, char(byte));
}

// A whole, well-formed character at `bytes` (as PassText would take it a
// byte at a time): its length, or 0. Inlined: most text past ASCII comes
// through here.
__attribute__((always_inline)) inline size_t WholeCharacter(const unsigned char* bytes, size_t count, uint32_t& value) {
    text::Utf8Lead lead = text::Utf8LeadOf(bytes[0]);
    size_t length = size_t(lead.following) + 1;
    if (lead.following == 0 || length > count) return 0;
    unsigned char lowest = lead.lowest, highest = lead.highest;
    value = bytes[0] & lead.valueBits;
    for (size_t i = 1; i < length; ++i) {
        if (bytes[i] < lowest || bytes[i] > highest) return 0;
        value = (value << 6) | (bytes[i] & 0x3F);
        lowest = 0x80;
        highest = 0xBF;
    }
    return length;
}

// A CSI that the filter would pass on byte for byte, whole in this read:
// numbers (no more digits than the largest parameter has, without leading
// zeros, so that none is cut) and ';' only,
// no more of them than libvterm holds, and a final byte that needs nothing
// of its own (REP does). Its length, or 0.
size_t PlainCsi(const char* bytes, size_t count) {
    if (count < 3 || bytes[1] != '[') return 0;
    int parameters = 1, digits = 0;
    for (size_t i = 2; i < count; ++i) {
        char c = bytes[i];
        if (IsDigit(c)) {
            if ((digits == 1 && bytes[i - 1] == '0') || ++digits > kLargestParameterDigits) return 0;
        } else if (c == ';') {
            if (++parameters > text::kMostCsiParameters) return 0;
            digits = 0;
        } else {
            return IsCsiFinal(static_cast<unsigned char>(c)) && c != kRepeat ? i + 1 : 0;
        }
    }
    return 0;
}

// What passes as it is needs no look at all: ASCII but ESC, whole
// characters past it other than C1 controls and marks (which have rules of
// their own), and the plain CSIs between them (colours, mostly) go on in
// one run. Its length; `last` and `lastLength` are the run's last
// character (printable ASCII or past it), for REP, else null; `text` is
// whether anything but CSIs was in it.
size_t PassingRun(const char* bytes, size_t count, const char*& last, size_t& lastLength, bool& text) {
    last = nullptr;
    text = false;
    size_t i = 0;
    for (;;) {
        size_t ascii = text::AsciiRunWithoutEscape(bytes + i, count - i);
        for (size_t j = i + ascii; j-- > i;) {
            if (bytes[j] >= 0x20 && bytes[j] < 0x7F) {
                last = bytes + j;
                lastLength = 1;
                break;
            }
        }
        text = text || ascii > 0;
        i += ascii;
        if (i == count) return i;
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1B) {
            size_t csi = PlainCsi(bytes + i, count - i);
            if (csi == 0) return i;
            i += csi;
            continue;
        }
        if (byte < 0xC2) return i;
        uint32_t value;
        size_t length = WholeCharacter(reinterpret_cast<const unsigned char*>(bytes) + i, count - i, value);
        if (length == 0 || !PassesUnchanged(value)) return i;
        last = bytes + i;
        lastLength = length;
        text = true;
        i += length;
    }
}

void StartEscape(OutputFilter& filter) {
    filter.state = OutputFilter::kEscape;
    filter.held.assign(1, '\x1b');
}

bool CancelsSequence(unsigned char byte) { return byte == 0x18 || byte == 0x1A; }  // CAN, SUB

// OSC 0 and 2 set the window title: "0;" or "2;", then the title, of
// which no more than fits a title of kLongestTitle characters is kept.
constexpr size_t kLongestTitleOsc = 2 + kLongestTitle * 4;

void StartOsc(OutputFilter& filter) {
    filter.inOsc = true;
    filter.osc.clear();
    filter.oscTooLong = false;
}

void KeepOscByte(OutputFilter& filter, unsigned char byte) {
    if (filter.osc.size() < kLongestTitleOsc)
        filter.osc += char(byte);
    else
        filter.oscTooLong = true;
}

// Printable UTF-8, strictly decoded, of at most kLongestTitle characters:
// no control character, C0, DEL or C1, can reach the terminal's title.
bool IsPrintableTitle(const std::string& title) {
    size_t characters = 0;
    for (size_t i = 0; i < title.size(); ++characters) {
        unsigned char lead = static_cast<unsigned char>(title[i]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F) return false;
            ++i;
            continue;
        }
        text::Utf8Lead form = text::Utf8LeadOf(lead);
        if (form.following == 0 || i + size_t(form.following) >= title.size()) return false;  // cut short
        uint32_t value = lead & form.valueBits;
        unsigned char lowest = form.lowest, highest = form.highest;
        for (int k = 1; k <= form.following; ++k) {
            unsigned char next = static_cast<unsigned char>(title[i + size_t(k)]);
            if (next < lowest || next > highest) return false;
            value = (value << 6) | (next & 0x3F);
            lowest = 0x80;
            highest = 0xBF;
        }
        if (IsC1Control(value)) return false;
        i += size_t(form.following) + 1;
    }
    return characters <= kLongestTitle;
}

// The string ended: a title the model is to take, or nothing.
void EndOsc(OutputFilter& filter) {
    if (!filter.inOsc) return;
    filter.inOsc = false;
    if (filter.oscTooLong || filter.osc.size() < 2 || (filter.osc[0] != '0' && filter.osc[0] != '2') || filter.osc[1] != ';')
        return;
    std::string title = filter.osc.substr(2);
    if (!IsPrintableTitle(title)) return;
    filter.title = title;
    filter.titleSet = true;
}

constexpr size_t kLongestEscape = 4;  // ESC and its intermediate bytes

bool IsIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }

void FilterEscape(OutputFilter& filter, unsigned char byte, std::string& toEmulator, std::string& toTerminal) {
    bool intermediates = filter.held.size() > 1;
    if (IsIntermediate(byte)) {
        if (filter.held.size() < kLongestEscape) filter.held += char(byte);
        return;
    }
    // libvterm 0.1.4 starts a CSI or a string on '[', 'P' or ']' even after
    // intermediates (ESC ( [), where the filter would see a finished escape
    // and let the parameters that follow through unchecked. No such
    // sequence means anything: it is dropped.
    if (intermediates && (byte == '[' || byte == 'P' || byte == 'X' || byte == ']' || byte == '^' || byte == '_')) {
        filter.state = OutputFilter::kGround;
        return;
    }
    switch (byte) {
    case '[':
        filter.state = OutputFilter::kCsi;
        filter.held += char(byte);
        return;
    // DCS, SOS, OSC, PM, APC: nothing in them changes the screen. libvterm
    // 0.1.4 answers an unknown status query (DCS $ q) from a bad pointer, and
    // the rest it has no use for here, so every string is dropped whole,
    // never passed on; only a window title is kept (StartOsc), for the model.
    case 'P': case 'X': case ']': case '^': case '_':
        filter.state = OutputFilter::kString;
        if (byte == ']') StartOsc(filter);
        return;
    case 0x1B:
        StartEscape(filter);
        return;
    default: break;
    }
    if (CancelsSequence(byte)) {
        filter.state = OutputFilter::kGround;
        return;
    }
    if (byte < 0x20) {  // executed in the middle of the sequence, as a terminal does
        toEmulator += char(byte);
        return;
    }
    filter.state = OutputFilter::kGround;
    if (byte >= 0x7F) {  // no escape sequence: the ESC goes, the byte is text
        PassText(filter, byte, toEmulator);
        return;
    }
    if (!intermediates && (byte == '=' || byte == '>')) {  // with intermediates, a character set
        const model::ChildMode* keypad = model::FindChildMode(model::kKeypadMode);
        toTerminal += byte == '=' ? keypad->on : keypad->off;
    }
    toEmulator += filter.held;
    toEmulator += char(byte);
}

void FilterCsi(OutputFilter& filter, unsigned char byte, std::string& toEmulator, std::string& toTerminal) {
    if (IsCsiFinal(byte)) {
        if (filter.state == OutputFilter::kCsi) EmitCsi(filter, char(byte), toEmulator, toTerminal);
        filter.state = OutputFilter::kGround;
    } else if (byte >= 0x20 && byte <= 0x3F) {
        if (filter.held.size() < kLongestHeldSequence)
            filter.held += char(byte);
        else
            filter.state = OutputFilter::kCsiTooLong;  // dropped when it ends
    } else if (byte == 0x1B) {
        StartEscape(filter);
    } else if (CancelsSequence(byte)) {
        filter.state = OutputFilter::kGround;
    } else if (byte < 0x20) {
        toEmulator += char(byte);
    } else if (byte >= 0x80) {  // no CSI: it is dropped, the byte is text
        filter.state = OutputFilter::kGround;
        PassText(filter, byte, toEmulator);
    }
}

// Inside a string: it ends with ST (ESC \) or BEL, CAN or SUB cancel it, and
// any other escape cuts it short and starts anew.
void FilterString(OutputFilter& filter, unsigned char byte, std::string& toEmulator, std::string& toTerminal) {
    if (filter.state == OutputFilter::kStringEscape) {
        filter.state = OutputFilter::kGround;
        if (byte == '\\') {
            EndOsc(filter);
            return;
        }
        filter.inOsc = false;
        StartEscape(filter);
        FilterEscape(filter, byte, toEmulator, toTerminal);
        return;
    }
    if (byte == 0x1B) {
        filter.state = OutputFilter::kStringEscape;
    } else if (byte == 0x07) {
        filter.state = OutputFilter::kGround;
        EndOsc(filter);
    } else if (CancelsSequence(byte)) {
        filter.state = OutputFilter::kGround;
        filter.inOsc = false;
    } else if (filter.inOsc) {
        KeepOscByte(filter, byte);
    }
}

// One byte the long way: every rule of the filter is in here, and the
// shortcuts only skip what this would pass on unchanged.
void FilterByte(OutputFilter& filter, unsigned char byte, std::string& toEmulator, std::string& toTerminal) {
    switch (filter.state) {
    case OutputFilter::kGround:
        if (byte == 0x1B) {
            if (filter.utf8Left > 0) AbandonCharacter(filter, toEmulator);
            StartEscape(filter);
        } else {
            PassText(filter, byte, toEmulator);
        }
        break;
    case OutputFilter::kEscape: FilterEscape(filter, byte, toEmulator, toTerminal); break;
    case OutputFilter::kCsi:
    case OutputFilter::kCsiTooLong: FilterCsi(filter, byte, toEmulator, toTerminal); break;
    case OutputFilter::kString:
    case OutputFilter::kStringEscape: FilterString(filter, byte, toEmulator, toTerminal); break;
    }
}

}  // namespace

void FilterForLibvtermByteByByte(OutputFilter& filter, const char* bytes, size_t count, std::string& toEmulator,
                                 std::string& toTerminal) {
    for (size_t i = 0; i < count; ++i) FilterByte(filter, static_cast<unsigned char>(bytes[i]), toEmulator, toTerminal);
}

void FilterForLibvterm(OutputFilter& filter, const char* bytes, size_t count, std::string& toEmulator,
                       std::string& toTerminal) {
    toEmulator.reserve(toEmulator.size() + count + 16);
    for (size_t i = 0; i < count; ++i) {
        if (filter.state == OutputFilter::kGround && filter.utf8Left == 0) {
            const char* last;
            size_t lastLength = 0;
            bool text;
            size_t run = PassingRun(bytes + i, count - i, last, lastLength, text);
            if (run > 0) {
                toEmulator.append(bytes + i, run);
                if (text) filter.combining = 0;
                if (last) filter.lastCharacter.assign(last, lastLength);
                i += run;
                if (i == count) break;
            }
        }
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (filter.state == OutputFilter::kGround && filter.utf8Left == 0 && byte >= 0xC2) {
            // A whole character in this read, in one step rather than a byte at a time.
            uint32_t value;
            size_t length = WholeCharacter(reinterpret_cast<const unsigned char*>(bytes) + i, count - i, value);
            if (length > 0) {
                PassCharacter(filter, value, bytes + i, length, toEmulator);
                i += length - 1;
                continue;
            }
        }
        FilterByte(filter, byte, toEmulator, toTerminal);
    }
}

}  // namespace host::emulation
