/*
 * Splits a child's output into what the emulator gets and what the user's terminal must also
 * follow. FilterChildOutput runs a small state machine: text goes through PassText, an escape is
 * held back until its kind is known, and a complete control sequence goes to EmitCsi. The state
 * and the held bytes live in the OutputFilter, so a sequence cut off at the end of one buffer goes
 * on in the next. Both strings are appended to, not cleared.
 */
#include "platform/host/child_output.h"

#include <stdlib.h>

namespace host {

namespace {

// Bounds what a child can make the filter hold: at this length the next parameter byte sends the
// held bytes on to the emulator and ends the sequence.
constexpr size_t kLongestHeldSequence = 256;
constexpr int kCombiningMarksPerCell = 4;

// Modes the user's terminal must follow while a child runs: cursor keys,
// mouse reporting and its encodings, bracketed paste.
bool IsForwardedMode(long mode) {
    switch (mode) {
    case 1: case 9: case 1000: case 1002: case 1003: case 1005: case 1006: case 1015: case 2004: return true;
    default: return false;
    }
}

bool IsCombiningMark(uint32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Private mode switches are split into one sequence per mode, so that the terminal gets just those
// it must follow. ESC [?1;25h becomes ESC [?1h and ESC [?25h for the emulator, and only the first
// goes to the terminal. Other sequences reach the emulator whole.
void EmitCsi(OutputFilter& filter, char final, std::string& toEmulator, std::string& toTerminal) {
    const std::string& held = filter.held;  // ESC [ parameters (no final byte yet)
    if (held.size() > 2 && held[2] == '?' && (final == 'h' || final == 'l')) {
        size_t i = 3;
        // Reaching held.size() itself lets an empty last parameter through, so ESC [?h still gets
        // to the emulator.
        while (i <= held.size()) {
            size_t end = held.find(';', i);
            if (end == std::string::npos) end = held.size();
            std::string parameter = held.substr(i, end - i);
            std::string one = "\x1b[?" + parameter + final;
            toEmulator += one;
            if (!parameter.empty() && IsForwardedMode(strtol(parameter.c_str(), nullptr, 10))) toTerminal += one;
            i = end + 1;
        }
        return;
    }
    toEmulator += held;
    toEmulator += final;
}

// Passes text through, dropping combining marks beyond a few per character.
void PassText(OutputFilter& filter, unsigned char byte, std::string& toEmulator) {
    // The value is gathered only to recognise combining marks; the bytes themselves are passed on
    // as they come.
    if (filter.utf8Left > 0 && (byte & 0xC0) == 0x80) {
        filter.utf8Value = (filter.utf8Value << 6) | (byte & 0x3F);
        toEmulator += char(byte);
        if (--filter.utf8Left == 0) {
            if (IsCombiningMark(filter.utf8Value)) {
                // The fifth mark in a row is cut off again from where its first byte was put,
                // which removes the whole character and not just its last byte.
                if (++filter.combining > kCombiningMarksPerCell) toEmulator.resize(filter.utf8Start);
            } else {
                filter.combining = 0;
            }
        }
        return;
    }
    // A byte that does not continue the character abandons it; the bytes already passed stay in
    // the output.
    filter.utf8Left = 0;
    if (byte >= 0xC0 && byte < 0xF8) {
        filter.utf8Left = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        // Keeps the lead byte's value bits. For CC 81, one byte is left and the mask is 1F, giving
        // 0C; the next byte makes it 301, a combining mark.
        filter.utf8Value = byte & (0x3F >> filter.utf8Left);
        filter.utf8Start = toEmulator.size();
    } else {
        filter.combining = 0;
    }
    toEmulator += char(byte);
}

}  // namespace

// Plain ASCII text needs no look at all: pass runs of it whole.
static size_t PlainRun(const char* bytes, size_t count) {
    size_t i = 0;
    while (i < count && static_cast<unsigned char>(bytes[i]) < 0x80 && bytes[i] != 0x1B) ++i;
    return i;
}

void FilterChildOutput(OutputFilter& filter, const char* bytes, size_t count, std::string& toEmulator,
                       std::string& toTerminal) {
    toEmulator.reserve(toEmulator.size() + count + 16);
    for (size_t i = 0; i < count; ++i) {
        // An unfinished character keeps the fast path off, so that PassText sees the next byte and
        // ends or completes it.
        if (filter.state == OutputFilter::kGround && filter.utf8Left == 0) {
            size_t run = PlainRun(bytes + i, count - i);
            if (run > 0) {
                toEmulator.append(bytes + i, run);
                filter.combining = 0;
                i += run;
                // Otherwise `i` now stands on the byte that ended the run, and the switch below
                // handles it.
                if (i == count) break;
            }
        }
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        switch (filter.state) {
        case OutputFilter::kGround:
            if (byte == 0x1B) {
                filter.state = OutputFilter::kEscape;
                // Replaces whatever the previous sequence left in `held`, which is not cleared
                // when that one is done.
                filter.held.assign(1, char(byte));
            } else {
                PassText(filter, byte, toEmulator);
            }
            break;
        case OutputFilter::kEscape:
            if (byte == '[') {
                filter.state = OutputFilter::kCsi;
                filter.held += char(byte);
                break;
            }
            // The keypad modes go with the cursor-key mode.
            if (byte == '=' || byte == '>') toTerminal += std::string("\x1b") + char(byte);
            // Not a control sequence, so the held ESC is released first to keep the bytes in
            // order. If this byte is itself an ESC, it is held in turn as a possible new start.
            toEmulator += filter.held;
            filter.state = OutputFilter::kGround;
            if (byte == 0x1B) {
                filter.state = OutputFilter::kEscape;
                filter.held.assign(1, char(byte));
            } else {
                toEmulator += char(byte);
            }
            break;
        case OutputFilter::kCsi:
            // A final byte ends the sequence. It is not added to `held`, as EmitCsi puts it after
            // each mode it splits off.
            if (byte >= 0x40 && byte <= 0x7E) {
                EmitCsi(filter, char(byte), toEmulator, toTerminal);
                filter.state = OutputFilter::kGround;
            } else if (byte >= 0x20 && byte <= 0x3F && filter.held.size() < kLongestHeldSequence) {
                filter.held += char(byte);
            } else {
                // Not a sequence this filter understands: libvterm shall judge it.
                toEmulator += filter.held;
                toEmulator += char(byte);
                filter.state = OutputFilter::kGround;
            }
            break;
        }
    }
}

}  // namespace host
