// The terminal input decoder on any bytes: the same keys, mouse reports and
// paste markers whether the bytes come whole, one at a time or in any
// pieces (all within the Esc timeout); every event well formed; nothing held
// once the time is up; with gaps between the pieces, no stall, and the same
// events from the bytes held with their times as from the bytes live; and
// a paste of the bytes' text comes out as it went in.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "editor/key_codes.h"
#include "fuzz_input.h"
#include "platform/host/input/input_decoder.h"
#include "platform/host/text/cp437.h"

using namespace host::input;

namespace {

using host::input::InputDecoder;
using host::input::InputEvent;

bool SameEvent(const InputEvent& a, const InputEvent& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == InputEvent::kKey)
        return a.count == b.count && a.pasted == b.pasted && memcmp(a.codes, b.codes, a.count) == 0;
    if (a.kind == InputEvent::kMouse)
        return a.button == b.button && a.column == b.column && a.row == b.row && a.release == b.release;
    if (a.kind == InputEvent::kUnheldCharacter) return a.pasted == b.pasted;
    return true;
}

bool SameEvents(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameEvent(a[i], b[i])) return false;
    return true;
}

// Lets the clock run on until the decoder holds nothing, as the input loop
// does when no more bytes come.
void SettleAll(InputDecoder& decoder, long& now, std::vector<InputEvent>& events) {
    for (int round = 0; round < 4 && host::input::InputDecoderDeadline(decoder) >= 0; ++round) {
        long deadline = host::input::InputDecoderDeadline(decoder);
        if (deadline > now) now = deadline;
        host::input::SettleInputDecoder(decoder, now, events);
    }
    Require(host::input::InputDecoderDeadline(decoder) < 0, "once the time is up nothing is held");
}

void RequireWellFormed(const std::vector<InputEvent>& events) {
    bool inPaste = false;
    for (const InputEvent& event : events) {
        switch (event.kind) {
        case InputEvent::kKey:
            Require(event.count == 1 || event.count == 2, "a key has one or two codes");
            if (event.count == 2) Require(event.codes[0] == kExtendedPrefix, "two codes are an extended key");
            if (event.count == 1) Require(event.codes[0] != kExtendedPrefix, "one code is never the prefix");
            if (event.count == 1)
                Require(event.codes[0] <= 0x10FFFF && !(event.codes[0] >= 0xD800 && event.codes[0] <= 0xDFFF),
                        "an ordinary key is one Unicode scalar value");
            Require(event.pasted == inPaste, "keys between the markers, and only those, are pasted");
            if (event.pasted)
                Require(event.count == 1 && event.codes[0] != '\r', "pasted text is characters, its line breaks LF");
            break;
        case InputEvent::kMouse:
            Require(event.column >= 0 && event.column <= host::input::kParameterLimit && event.row >= 0 &&
                        event.row <= host::input::kParameterLimit && event.button >= 0 &&
                        event.button <= host::input::kParameterLimit,
                    "a mouse report stays within the parameter limit");
            break;
        case InputEvent::kUnheldCharacter:
            Require(event.pasted == inPaste, "a character no line holds is pasted between the markers only");
            break;
        case InputEvent::kPasteStart:
            Require(!inPaste, "a paste does not start twice");
            inPaste = true;
            break;
        case InputEvent::kPasteEnd:
            Require(inPaste, "a paste ends only after it started");
            inPaste = false;
            break;
        }
    }
}

InputDecoder NewDecoder(uint8_t erase) {
    InputDecoder decoder;
    decoder.erase = erase;
    return decoder;
}

// Feeds `bytes` in pieces of the given lengths, all at the same moment.
std::vector<InputEvent> DecodeInPieces(uint8_t erase, const uint8_t* bytes, size_t size,
                                       const std::vector<size_t>& pieces) {
    InputDecoder decoder = NewDecoder(erase);
    std::vector<InputEvent> events;
    long now = 1000;
    size_t done = 0;
    for (size_t piece : pieces) {
        host::input::DecodeInputBytes(decoder, bytes + done, piece, now, events);
        done += piece;
    }
    host::input::DecodeInputBytes(decoder, bytes + done, size - done, now, events);
    SettleAll(decoder, now, events);
    return events;
}

// The bytes of the input that a paste holds as they are, each one character:
// no ESC or 8-bit CSI (the end marker's first bytes), no CR (a line break),
// no NUL and nothing of UTF-8.
std::string PlainPasteText(const uint8_t* bytes, size_t count, size_t limit) {
    std::string text;
    for (size_t i = 0; i < count && text.size() < limit; ++i)
        if (bytes[i] != 0 && bytes[i] < 0x80 && bytes[i] != 0x1B && bytes[i] != '\r') text += char(bytes[i]);
    return text;
}

void RequirePastedAsItWent(uint8_t erase, const std::string& text) {
    std::string bytes = "\x1b[200~" + text + "\x1b[201~";
    std::vector<InputEvent> events = DecodeInPieces(erase, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
    Require(events.size() == text.size() + 2, "a paste gives one event a character and its two markers");
    Require(events.front().kind == InputEvent::kPasteStart && events.back().kind == InputEvent::kPasteEnd,
            "a paste is between its markers");
    for (size_t i = 0; i < text.size(); ++i) {
        const InputEvent& event = events[i + 1];
        Require(event.kind == InputEvent::kKey && event.pasted && event.codes[0] == uint8_t(text[i]),
                "every pasted character comes out as it went in");
    }
}

// Characters from U+00A0 on, in every plane, made from the
// input two bytes a character: typed or pasted, each comes out whole, as
// the one code of its key.
std::u32string UnicodeText(const uint8_t* bytes, size_t count) {
    std::u32string text;
    for (size_t i = 0; i + 1 < count && text.size() < 64; i += 2) {
        uint32_t c = 0xA0 + (uint32_t(bytes[i]) << 8 | bytes[i + 1]) * 17 % (0x110000 - 0xA0);
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        text.push_back(char32_t(c));
    }
    return text;
}

void RequireUnicodeAsItWent(uint8_t erase, const std::u32string& text, bool pasted) {
    std::string bytes = pasted ? "\x1b[200~" : "";
    for (char32_t c : text) host::text::AppendUtf8(bytes, c);
    if (pasted) bytes += "\x1b[201~";
    std::vector<InputEvent> events = DecodeInPieces(erase, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
    size_t first = pasted ? 1 : 0;
    Require(events.size() == text.size() + 2 * first, "one event a character, in any script");
    for (size_t i = 0; i < text.size(); ++i) {
        const InputEvent& event = events[i + first];
        Require(event.kind == InputEvent::kKey && event.count == 1 && event.codes[0] == text[i] && event.pasted == pasted,
                "every character comes out whole as it went in");
    }
}

}  // namespace

// The first byte picks the erase character and the way to cut the rest.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t erase = (data[0] & 1) ? 0x08 : 0x7F;
    uint32_t seed = data[0] >> 1;
    const uint8_t* bytes = data + 1;
    size_t count = size - 1;

    std::vector<InputEvent> whole = DecodeInPieces(erase, bytes, count, {});
    RequireWellFormed(whole);
    std::u32string unicode = UnicodeText(bytes, count);
    RequireUnicodeAsItWent(erase, unicode, false);
    RequireUnicodeAsItWent(erase, unicode, true);
    Require(SameEvents(whole, DecodeInPieces(erase, bytes, count, std::vector<size_t>(count, 1))),
            "one byte at a time decodes as whole");
    std::vector<size_t> pieces;
    for (size_t done = 0; done < count;) {
        seed = seed * 1103515245u + 12345u;
        size_t piece = 1 + (seed >> 16) % 7;
        if (piece > count - done) piece = count - done;
        pieces.push_back(piece);
        done += piece;
    }
    Require(SameEvents(whole, DecodeInPieces(erase, bytes, count, pieces)), "any pieces decode as whole");
    if (count <= 64) {
        for (size_t cut = 1; cut < count; ++cut)
            Require(SameEvents(whole, DecodeInPieces(erase, bytes, count, {cut})), "a cut anywhere decodes as whole");
    }

    // The same pieces with the time running between them, as the input loop
    // reads them: whatever they mean then, the events are well formed and
    // the decoder settles.
    InputDecoder decoder = NewDecoder(erase);
    std::vector<InputEvent> events;
    std::vector<long> arrivals;
    long now = 1000;
    size_t done = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        host::input::DecodeInputBytes(decoder, bytes + done, pieces[i], now, events);
        arrivals.insert(arrivals.end(), pieces[i], now);
        done += pieces[i];
        now += long(pieces[i] * 9);  // sometimes past the Esc timeout, sometimes not
        long deadline = host::input::InputDecoderDeadline(decoder);
        if (deadline >= 0 && deadline <= now) host::input::SettleInputDecoder(decoder, now, events);
    }
    long end = now;
    SettleAll(decoder, now, events);
    RequireWellFormed(events);

    // Held while a command ran and decoded after it, the same bytes with the
    // same times give the same events.
    InputDecoder held = NewDecoder(erase);
    std::vector<InputEvent> heldEvents;
    host::input::DecodeHeldInputBytes(held, bytes, arrivals.data(), count, heldEvents);
    host::input::SettleInputDecoder(held, end, heldEvents);
    SettleAll(held, end, heldEvents);
    Require(SameEvents(events, heldEvents), "held bytes decode as the same bytes live");

    RequirePastedAsItWent(erase, PlainPasteText(bytes, count, decoder.pasteLimit));
    return 0;
}
