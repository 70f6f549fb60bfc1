// Terminal bytes into PC key codes and mouse reports: every common encoding,
// the Esc timeout, sequences cut by reads, mouse bursts, hostile input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/key_codes.h"
#include "platform/host/input/input_decoder.h"

using namespace host::input;

namespace {

using host::input::InputDecoder;
using host::input::InputEvent;

constexpr long kAfterTimeout = 10000;

// Events as text, so that tables compare whole streams: "0,71" for a key,
// "m0@4,1" / "m0@4,1r" for a mouse press or release, "[paste" and "paste]",
// "?" for bytes that are no character.
std::string Render(const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& e : events) {
        if (!out.empty()) out += ' ';
        switch (e.kind) {
        case InputEvent::kKey:
            out += std::to_string(e.codes[0]);
            if (e.count == 2) out += "," + std::to_string(e.codes[1]);
            if (e.pasted) out += 'p';
            break;
        case InputEvent::kMouse:
            out += "m" + std::to_string(e.button) + "@" + std::to_string(e.column) + "," + std::to_string(e.row);
            if (e.release) out += 'r';
            break;
        case InputEvent::kPasteStart: out += "[paste"; break;
        case InputEvent::kPasteEnd: out += "paste]"; break;
        case InputEvent::kUnheldCharacter: out += e.pasted ? "?p" : "?"; break;
        }
    }
    return out;
}

void Feed(InputDecoder& d, const std::string& bytes, long now, std::vector<InputEvent>& events) {
    host::input::DecodeInputBytes(d, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now, events);
}

// The bytes in one read, then time enough for anything held to settle.
std::string Decode(const std::string& bytes, uint8_t erase = 0x7F) {
    InputDecoder d;
    d.erase = erase;
    std::vector<InputEvent> events;
    Feed(d, bytes, 0, events);
    host::input::SettleInputDecoder(d, kAfterTimeout, events);
    return Render(events);
}

std::string Codes(std::initializer_list<int> codes) {
    std::string out;
    for (int c : codes) out += (out.empty() ? "" : " ") + std::to_string(c);
    return out;
}
std::string Ext(uint8_t scan) { return "0," + std::to_string(scan); }

struct Case {
    std::string bytes;
    std::string events;
};

std::vector<Case> KeyCases() {
    return {
        // Ordinary keys and the Ctrl letters.
        {"a", "97"}, {"\r", "13"}, {"\t", "9"}, {"\x03", "3"}, {"\x01", "1"}, {"\n", "10"},
        {"\x7f", "8"}, {"\x08", "127"}, {std::string(1, '\0'), Ext(kScanCtrlAt)}, {"\x1c", "28"},
        // UTF-8 into whole characters, in every script: one code each.
        {"\xc3\xa9", "233"}, {"\xe2\x96\x88", "9608"}, {"\xe2\x82\xac", "8364"}, {"\xf0\x9f\x98\x80", "128512"},
        // Alt as an ESC prefix.
        {"\x1bq", Ext(kScanAltQ)}, {"\x1bm", Ext(kScanAltM)}, {"\x1b" "a", Ext(kScanAltA)}, {"\x1bZ", Ext(kScanAltZ)},
        {"\x1b" "1", Ext(kScanAlt1)}, {"\x1b" "0", Ext(kScanAlt0)}, {"\x1b-", ""}, {"\x1b\xc3\xa9", ""},
        {"\x1bO", Ext(24)},  // ESC O alone is Alt+O
        // Home and End in every common form.
        {"\x1b[1~", Ext(kScanHome)}, {"\x1b[7~", Ext(kScanHome)}, {"\x1b[H", Ext(kScanHome)}, {"\x1bOH", Ext(kScanHome)},
        {"\x1b[4~", Ext(kScanEnd)}, {"\x1b[8~", Ext(kScanEnd)}, {"\x1b[F", Ext(kScanEnd)}, {"\x1bOF", Ext(kScanEnd)},
        {"\x1b[2~", Ext(kScanIns)}, {"\x1b[3~", Ext(kScanDel)}, {"\x1b[5~", Ext(kScanPgUp)}, {"\x1b[6~", Ext(kScanPgDn)},
        // Function keys: SS3, the VT220 numbers and the Linux console.
        {"\x1bOP", Ext(kScanF1)}, {"\x1bOQ", Ext(kScanF2)}, {"\x1bOR", Ext(kScanF3)}, {"\x1bOS", Ext(kScanF4)},
        {"\x1b[11~", Ext(kScanF1)}, {"\x1b[12~", Ext(kScanF2)}, {"\x1b[13~", Ext(kScanF3)}, {"\x1b[14~", Ext(kScanF4)},
        {"\x1b[[A", Ext(kScanF1)}, {"\x1b[[B", Ext(kScanF2)}, {"\x1b[[C", Ext(kScanF3)}, {"\x1b[[D", Ext(kScanF4)},
        {"\x1b[[E", Ext(kScanF5)}, {"\x1b[15~", Ext(kScanF5)}, {"\x1b[17~", Ext(kScanF6)}, {"\x1b[18~", Ext(kScanF7)},
        {"\x1b[19~", Ext(kScanF8)}, {"\x1b[20~", Ext(kScanF9)}, {"\x1b[21~", Ext(kScanF10)}, {"\x1b[23~", Ext(kScanF11)},
        {"\x1b[24~", Ext(kScanF12)},
        // Arrows in both cursor-key modes.
        {"\x1b[A", Ext(kScanUp)}, {"\x1b[B", Ext(kScanDown)}, {"\x1b[C", Ext(kScanRight)}, {"\x1b[D", Ext(kScanLeft)},
        {"\x1bOA", Ext(kScanUp)}, {"\x1bOB", Ext(kScanDown)}, {"\x1bOC", Ext(kScanRight)}, {"\x1bOD", Ext(kScanLeft)},
        // 8-bit CSI and SS3.
        {"\x9b" "A", Ext(kScanUp)}, {"\x9b" "3~", Ext(kScanDel)}, {"\x8fP", Ext(kScanF1)},
        // Modified forms are the plain key, except where the PC gives the key a code of its own.
        {"\x1b[1;5H", Ext(kScanHome)}, {"\x1b[1;2F", Ext(kScanEnd)}, {"\x1b[1;5A", Ext(kScanUp)},
        {"\x1b[1;3D", Ext(kScanLeft)}, {"\x1b[3;5~", Ext(kScanDel)}, {"\x1b[5;2~", Ext(kScanPgUp)},
        {"\x1bO5C", Ext(kScanRight)}, {"\x1b[1;2P", Ext(kScanF1)}, {"\x1b[13;5~", Ext(kScanF3)},
        {"\x1b[Z", Ext(kScanShiftTab)}, {"\x1b[1;3P", Ext(kScanAltF1)}, {"\x1b[1;3R", Ext(kScanAltF1 + 2)},
        {"\x1b[21;3~", Ext(kScanAltF10)}, {"\x1b[24;7~", Ext(kScanAltF12)}, {"\x1b[7^", Ext(kScanHome)},
        // The keypad in application mode.
        {"\x1bOM", "13"}, {"\x1bOp", "48"}, {"\x1bOy", "57"}, {"\x1bOk", "43"},
        // Two Escs, and Esc before a key.
        {"\x1b\x1b", "27 27"}, {"\x1b\x1b[A", "27 " + Ext(kScanUp)},
        // Sequences with no key: answers, unknown finals, intermediates, markers.
        {"\x1b[12;1R", ""}, {"\x1b[E", ""}, {"\x1b[99~", ""}, {"\x1b[?1;2c", ""}, {"\x1b[>0;95;0c", ""},
        {"\x1b[2 q", ""}, {"\x1b[1;5:1A", Ext(kScanUp)}, {"\x1b[M !!", ""}, {"\x1b[[Z", ""},
        // Backspace with its modifiers reported: only Ctrl alone (Caps or Num Lock aside) makes it Ctrl+Backspace.
        {"\x1b[127;5u", "127"}, {"\x1b[8;5u", "127"}, {"\x1b[27;5;127~", "127"}, {"\x1b[27;5;8~", "127"},
        {"\x1b[127;69u", "127"}, {"\x1b[127u", "8"}, {"\x1b[8u", "8"}, {"\x1b[127;2u", "8"}, {"\x1b[127;7u", "8"},
        {"\x1b[27;1;127~", "8"}, {"\x1b[97;5u", ""}, {"\x1b[27;5;97~", ""},
    };
}

std::vector<Case> MouseCases() {
    return {
        {"\x1b[<0;5;2M", "m0@4,1"},
        {"\x1b[<0;5;2m", "m0@4,1r"},
        {"\x1b[<32;80;25M", "m32@79,24"},
        {"\x1b[<64;3;3M\x1b[<65;3;3M", "m64@2,2 m65@2,2"},  // the wheel, which the driver ignores
        {"\x1b[<0;5;2M\x1b[<32;6;2M\x1b[<0;7;2m", "m0@4,1 m32@5,1 m0@6,1r"},
        {"\x1b[<0;0;0M", "m0@0,0"},
        {"\x1b[<0;1;1", ""},       // cut off and never finished
        {"\x1b[<0;1M", ""},        // too few numbers
        {"ab\x1b[<2;9;9Mcd", "97 98 m2@8,8 99 100"},
    };
}

TEST(InputDecoder, EveryEncodingOfAKeyGivesItsPcCode) {
    for (const Case& c : KeyCases()) EXPECT_EQ(Decode(c.bytes), c.events) << testing::PrintToString(c.bytes);
}

TEST(InputDecoder, MouseReportsComeOutWithTheirCellsAndAmongKeys) {
    for (const Case& c : MouseCases()) EXPECT_EQ(Decode(c.bytes), c.events) << testing::PrintToString(c.bytes);
}

// Ctrl+Backspace ends the program at once: only a key that cannot be
// Backspace is taken for it, whatever the terminal's erase character.
TEST(InputDecoder, OnlyAKeyThatCannotBeBackspaceIsCtrlBackspace) {
    struct EraseCase {
        uint8_t erase;
        std::string bytes, events;
    } cases[] = {
        {0x7F, "\x7f", "8"}, {0x7F, "\x08", "127"},  // the common setting: Ctrl+Backspace sends ^H
        {0x08, "\x7f", "8"}, {0x08, "\x08", "8"},    // stty erase ^H: either byte may be Backspace
        {0x00, "\x7f", "8"}, {0x00, "\x08", "8"},    // no erase character at all
        {0x15, "\x7f", "8"}, {0x15, "\x08", "8"},
        {0x08, "\x1b[127;5u", "127"}, {0x08, "\x1b[8;5u", "127"}, {0x7F, "\x1b[127;5u", "127"},
    };
    for (const EraseCase& c : cases)
        EXPECT_EQ(Decode(c.bytes, c.erase), c.events) << testing::PrintToString(c.bytes) << " erase " << int(c.erase);
}

TEST(InputDecoder, ALoneEscIsTheEscKeyOnlyAfterTheTimeout) {
    InputDecoder d;
    std::vector<InputEvent> events;
    Feed(d, "\x1b", 100, events);
    EXPECT_EQ(host::input::InputDecoderDeadline(d), 100 + d.escapeTimeoutMs);
    host::input::SettleInputDecoder(d, 100 + d.escapeTimeoutMs - 1, events);
    EXPECT_EQ(Render(events), "");
    host::input::SettleInputDecoder(d, 100 + d.escapeTimeoutMs, events);
    EXPECT_EQ(Render(events), "27");
    EXPECT_EQ(host::input::InputDecoderDeadline(d), -1);
}

TEST(InputDecoder, AKeyAfterTheTimeoutIsNoLongerAltOrASequence) {
    for (const Case& c : std::vector<Case>{{"a", "27 97"}, {"[A", "27 91 65"}, {"OP", "27 79 80"}}) {
        InputDecoder d;
        std::vector<InputEvent> events;
        Feed(d, "\x1b", 0, events);
        host::input::SettleInputDecoder(d, d.escapeTimeoutMs, events);
        Feed(d, c.bytes, d.escapeTimeoutMs + 5, events);
        host::input::SettleInputDecoder(d, kAfterTimeout, events);
        EXPECT_EQ(Render(events), c.events) << c.bytes;
    }
}

TEST(InputDecoder, ASequenceCutAtAnyByteDecodesAsWhole) {
    std::vector<Case> cases = KeyCases();
    for (const Case& c : MouseCases()) cases.push_back(c);
    for (const Case& c : cases) {
        std::string whole = Decode(c.bytes);
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            InputDecoder d;
            std::vector<InputEvent> events;
            Feed(d, c.bytes.substr(0, cut), 0, events);
            Feed(d, c.bytes.substr(cut), d.escapeTimeoutMs - 1, events);
            host::input::SettleInputDecoder(d, kAfterTimeout, events);
            EXPECT_EQ(Render(events), whole) << testing::PrintToString(c.bytes) << " cut at " << cut;
        }
        InputDecoder d;
        std::vector<InputEvent> events;
        for (size_t i = 0; i < c.bytes.size(); ++i) Feed(d, c.bytes.substr(i, 1), long(i) * 20, events);
        host::input::SettleInputDecoder(d, kAfterTimeout, events);
        EXPECT_EQ(Render(events), whole) << testing::PrintToString(c.bytes) << " a byte every 20 ms";
    }
}

TEST(InputDecoder, AMouseReportCutAfterEscOrCsiStillClicksAndTypesNothing) {
    for (size_t cut : {1, 2, 3, 6}) {
        std::string report = "\x1b[<0;12;5M";
        InputDecoder d;
        std::vector<InputEvent> events;
        Feed(d, report.substr(0, cut), 0, events);
        Feed(d, report.substr(cut), 20, events);
        EXPECT_EQ(Render(events), "m0@11,4") << cut;
    }
}

TEST(InputDecoder, HostileBytesGiveNothingHarmful) {
    std::string digits(5000, '7');
    struct Hostile {
        std::string bytes;
        std::string events;
    } cases[] = {
        {"\x1b[%Ax", "120"},
        {"\x9b%Ax", "120"},
        {"\x1b[" + digits + "Ax", "120"},                           // overlong: read to its end, dropped
        {"\x1b[<0;123456789012;99999999999M", "m0@9998,9998"},  // numbers saturate, never overflow
        {"\x1b[<" + digits + ";1;1M", ""},
        {"\x1b[<-1;-5;3M", ""},
        {"\x1b[1\rx", "13 120"},   // a control inside a sequence ends it
        {"\x1b[1\x1b[Bx", Ext(kScanDown) + " 120"},
        {"\x1b[[\x1b[Ax", Ext(kScanUp) + " 120"},
        {"\x1b[M!\x1b[Ax", Ext(kScanUp) + " 120"},  // a cut old-style mouse report
        // Invalid UTF-8: overlong forms, surrogates, past U+10FFFF, stray and missing continuations.
        // Each is a character no line holds: a byte that begins none, or a whole or cut form.
        {"\xc0\xaf" "x", "? ? 120"}, {"\xe0\x80\xaf" "x", "? 120"}, {"\xc0\x9b" "A", "? " + Ext(kScanUp)},
        {"\xc0\x80" "x", "? ? 120"}, {"\xed\xa0\x80x", "? 120"}, {"\xf4\x90\x80\x80x", "? 120"},
        {"\xf8\x88\x80\x80\x80x", "? ? ? ? ? 120"}, {"\x80\xbfx", "? ? 120"}, {"\xc3x", "? 120"},
        {"\xe2\x82x", "? 120"}, {"\xc3\x1b[A", "? " + Ext(kScanUp)}, {"\xff\xfe", "? ?"},
        {"\x1b\xe2\x82\xac", ""}, {"\x1b\xc3x", "120"},  // Alt with a character is no key at all
    };
    for (const Hostile& c : cases) EXPECT_EQ(Decode(c.bytes), c.events) << testing::PrintToString(c.bytes.substr(0, 40));
}

// Streams built from the bytes that sequences are made of: cut anywhere, fed
// a byte at a time or whole, they give the same events.
TEST(InputDecoder, RandomStreamsDecodeTheSameHoweverTheyAreCut) {
    const std::string alphabet = std::string("\x1b\x1b\x1b[[[O<;;;0123456789~MmAHPR%\r\t\x7f\x08a\x9b\x8f\xc3\xa9\xe2\x82\xf0\x80") +
                                 std::string(1, '\0');
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        int length = 1 + int(next() % 40);
        for (int i = 0; i < length; ++i) bytes += alphabet[next() % alphabet.size()];
        std::string whole = Decode(bytes);
        InputDecoder d;
        std::vector<InputEvent> events;
        size_t at = 0;
        while (at < bytes.size()) {
            size_t part = 1 + next() % 5;
            Feed(d, bytes.substr(at, part), 0, events);
            at += part;
        }
        host::input::SettleInputDecoder(d, kAfterTimeout, events);
        EXPECT_EQ(Render(events), whole) << testing::PrintToString(bytes);
        EXPECT_EQ(host::input::InputDecoderDeadline(d), -1);  // nothing is held once every timeout has passed
    }
}

// A paste is never changed: every byte of it is a character, controls and
// sequences too, and only its end marker is not.
TEST(InputDecoder, APasteIsEveryByteAsItCame) {
    const std::string start = "\x1b[200~", end = "\x1b[201~";
    Case cases[] = {
        {start + "a\xc3\xa9\t\x1b[A\x1b\x03\x7f\x08" "b" + end + "c", "[paste 97p 233p 9p 27p 91p 65p 27p 3p 127p 8p 98p paste] 99"},
        {start + "x\x01y\x07z\x7fw" + end, "[paste 120p 1p 121p 7p 122p 127p 119p paste]"},
        {start + "\"A\x1b[31mB\"" + end, "[paste 34p 65p 27p 91p 51p 49p 109p 66p 34p paste]"},
        // Every form of line break is one LF.
        {start + "a\rb\nc\r\nd\r\re" + end, "[paste 97p 10p 98p 10p 99p 10p 100p 10p 10p 101p paste]"},
        {start + "a\r" + end + "\n", "[paste 97p 10p paste] 10"},
        {"\x1b[201~x", "120"},  // an end without a start is nothing
        // What only looks like the end marker is text.
        {start + "a\x1b" "bc\x1bOk\x1b" + end, "[paste 97p 27p 98p 99p 27p 79p 107p 27p paste]"},
        {start + "\x1b[20x\x1b[201\x1b[200~" + end, "[paste 27p 91p 50p 48p 120p 27p 91p 50p 48p 49p 27p 91p 50p 48p 48p 126p paste]"},
        {start + "\x1b[<0;5;2M\x1bq" + end, "[paste 27p 91p 60p 48p 59p 53p 59p 50p 77p 27p 113p paste]"},
        {start + "ab\x9b" "201~c", "[paste 97p 98p paste] 99"},  // the 8-bit end marker
        // A character that no line holds is said, so that the paste can be refused.
        {start + "a\xe2\x82\xac\xff" + end, "[paste 97p 8364p ?p paste]"},
        {start + "a" + std::string(1, '\0') + "b" + end, "[paste 97p ?p 98p paste]"},  // NUL would end the command
        {start + "\x9bx" + end, "[paste ?p 120p paste]"},
        {start + "\xc3" + end, "[paste ?p paste]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.events) << testing::PrintToString(c.bytes);
}

// A paste with no end marker ends at the first pause, or when it holds more
// than a line: what follows is typing again, or, after an overlong paste,
// still the paste until the input rests.
TEST(InputDecoder, APasteWithoutItsEndEndsAtAPauseOrPastTheLimit) {
    struct Step {
        std::string bytes;
        long at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string events;
    };
    const long idle = InputDecoder().pasteIdleMs, overflowIdle = InputDecoder().overflowIdleMs;
    Case cases[] = {
        {"keys at a hand's pace after a stray start",
         {{"\x1b[200~ab", 0}, {"c", 200}, {"\x1b", 400}, {"\r", 600}}, "[paste 97p 98p paste] 99 27 13"},
        {"a paste that comes in parts", {{"\x1b[200~ab", 0}, {"cd", idle - 1}, {"\x1b[201~", 2 * idle - 2}},
         "[paste 97p 98p 99p 100p paste]"},
        {"a marker cut by the pause is text", {{"\x1b[200~\x1b[20", 0}, {"1~", 2 * idle}},
         "[paste 27p 91p 50p 48p paste] 49 126"},
        {"a character cut by the pause", {{"\x1b[200~a\xc3", 0}, {"b", 2 * idle}}, "[paste 97p ?p paste] 98"},
        {"past the limit the rest is dropped up to the end marker",
         {{"\x1b[200~abcdefg", 0}, {"h\x1b[201~i", 10}}, "[paste 97p 98p 99p 100p ?p paste] 105"},
        {"or until the input rests",
         {{"\x1b[200~abcdef", 0}, {"g", overflowIdle - 1}, {"h", 2 * overflowIdle}}, "[paste 97p 98p 99p 100p ?p paste] 104"},
        {"four characters fit", {{"\x1b[200~abcd\x1b[201~e", 0}}, "[paste 97p 98p 99p 100p paste] 101"},
    };
    for (const Case& c : cases) {
        InputDecoder d;
        d.pasteLimit = 4;
        std::vector<InputEvent> events;
        for (const Step& step : c.steps) {
            if (host::input::InputDecoderDeadline(d) >= 0 && host::input::InputDecoderDeadline(d) <= step.at) host::input::SettleInputDecoder(d, step.at, events);
            Feed(d, step.bytes, step.at, events);
        }
        host::input::SettleInputDecoder(d, 10 * overflowIdle, events);
        EXPECT_EQ(Render(events), c.events) << c.name;
        EXPECT_EQ(host::input::InputDecoderDeadline(d), -1) << c.name;
    }
}

// Keys that waited while a command ran are decoded with the times they came:
// an Esc long before a letter is the Esc key, one just before it Alt.
TEST(InputDecoder, HeldBytesAreDecodedAsTheyWouldHaveBeenWhenTheyCame) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<long> arrivals;
        std::string events;
    } cases[] = {
        {"Esc, then a command", "\x1b" "dir\r", {500, 1100, 1100, 1100, 1100}, "27 100 105 114 13"},
        {"Alt+D", "\x1b" "dir\r", {500, 505, 1100, 1100, 1100}, Ext(32) + " 105 114 13"},
        {"Esc as the last key", "ab\x1b", {500, 500, 600}, "97 98 27"},
        {"a sequence in one arrival", "\x1b[A", {500, 500, 500}, Ext(kScanUp)},
        {"a stray paste start, then keys", "\x1b[200~ab\rc", {500, 500, 500, 500, 500, 500, 500, 500, 900, 1300},
         "[paste 97p 98p paste] 13 99"},
    };
    for (const Case& c : cases) {
        InputDecoder d;
        std::vector<InputEvent> events;
        host::input::DecodeHeldInputBytes(d, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.arrivals.data(), c.bytes.size(),
                                 events);
        host::input::SettleInputDecoder(d, kAfterTimeout, events);
        EXPECT_EQ(Render(events), c.events) << c.name;
    }
}

TEST(InputDecoder, APasteThatNeverEndsEndsWhenInputPauses) {
    InputDecoder d;
    std::vector<InputEvent> events;
    Feed(d, "\x1b[200~ab", 0, events);
    EXPECT_EQ(host::input::InputDecoderDeadline(d), d.pasteIdleMs);
    host::input::SettleInputDecoder(d, d.pasteIdleMs - 1, events);
    Feed(d, "c", d.pasteIdleMs - 1, events);
    host::input::SettleInputDecoder(d, 2 * d.pasteIdleMs - 1, events);
    EXPECT_EQ(Render(events), "[paste 97p 98p 99p paste]");
    Feed(d, "\r", 3 * d.pasteIdleMs, events);
    EXPECT_EQ(Render(events), "[paste 97p 98p 99p paste] 13");
}

}  // namespace
