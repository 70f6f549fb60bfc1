// Hostile child output: bytes a child may write that libvterm 0.1.4 cannot
// take, or that must never reach the user's terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/host/process/child_input.h"
#include "platform/host/emulation/child_output.h"
#include "platform/host/render/frame.h"
#include "platform/host/tty/terminal.h"
#include "platform/memory_screen/text_screen.h"
#include "tests/host/emulation/child_output_fixture.h"

using namespace host::emulation;
using namespace host::process;
using namespace host::render;
using namespace host::tty;

namespace {

// Sends malformed or excessive child output through the emulation and checks what comes out. The
// first tests call the filter alone and compare its two outputs, one for the emulator and one for
// the terminal. The next group uses the fixture to run bytes through the emulator and into a
// frame, then checks the cursor, cells, answers or outgoing bytes. The last tests turn to the
// input side, where a shared log of what was written tells unread keys from the emulator's
// replies.
struct Filtered {
    std::string toEmulator, toTerminal;
};

Filtered Filter(const std::string& bytes) {
    host::emulation::OutputFilter filter;
    Filtered out;
    FilterForLibvterm(filter, bytes.data(), bytes.size(), out.toEmulator, out.toTerminal);
    return out;
}

std::string Parameters(int count) {
    std::string list = "1";
    for (int i = 1; i < count; ++i) list += ";1";
    return list;
}

const std::string kReplacement = "\xEF\xBF\xBD";

// A sequence over the limit vanishes whole, final byte included, and the text behind it stays: 16
// parameters pass, 17 leave only Y. REP is written out as copies, so ab with a count of 3 becomes
// abbbb, and marks are copied with their base. Its count is capped, which is why 9999 yields
// kMaxScreenColumns copies after the first x. A control inside a CSI goes out ahead of it, and the
// CSI follows in one piece.
TEST(HostileChildOutput, TheFilterMakesEverySequenceSafeForTheEmulator) {
    struct Case {
        const char* what;
        // Replacement characters are counted exactly: the overlong C0 AF gives one for each byte,
        // the cut-short E2 82 gives one for both, and a C1 code in valid two-byte form gives one.
        std::string bytes, toEmulator;
    } cases[] = {
        {"60 separators", "\x1b[" + std::string(60, ';') + "mX\n", "X\n"},
        {"16 parameters", "\x1b[" + Parameters(16) + "m", "\x1b[" + Parameters(16) + "m"},
        {"17 parameters", "\x1b[" + Parameters(17) + "mY", "Y"},
        {"sub-parameters count", "\x1b[" + std::string(20, ':') + "mZ", "Z"},
        {"longer than held", "\x1b[" + std::string(400, '1') + ";" + std::string(400, ';') + "mW", "W"},
        {"huge number", "\x1b[99999999999999999999999A", "\x1b[9999A"},
        {"REP first of all", "\x1b[b", ""},
        {"REP after a lone mark", "\xcc\x81\x1b[5b", "\xcc\x81"},
        {"REP repeats", "ab\x1b[3b", "abbbb"},
        {"REP with marks", "e\xcc\x81\x1b[2b", "e\xcc\x81" "e\xcc\x81" "e\xcc\x81"},
        {"REP within a row of the widest screen", "x\x1b[9999b", std::string(kMaxScreenColumns + 1, 'x')},
        {"REP after a line feed", "q\r\n\x1b[b", "q\r\nq"},
        {"status query", "\x1bP$qxy\x1b\\ok", "ok"},
        {"status query ended by BEL", "\x1bP$qm\x07ok", "ok"},
        {"title", "\x1b]0;title\x07ok", "ok"},
        {"APC PM SOS", "\x1b_a\x1b\\\x1b^b\x1b\\\x1bXc\x1b\\ok", "ok"},
        {"string cancelled", "\x1bPq#0\x18ok", "ok"},
        {"string cut by an escape", "\x1b]2;t\x1b[1mok", "\x1b[1mok"},
        {"control inside CSI", "\x1b[1\n;2H", "\n\x1b[1;2H"},
        {"CSI cancelled", "\x1b[12\x18ok", "ok"},
        {"CSI after an intermediate", "\x1b([" + std::string(19, ';') + "mok", std::string(19, ';') + "mok"},
        {"string after an intermediate", "\x1b(P$qm\x1b\\ok", "$qm\x1b\\ok"},
        {"charset designation", "\x1b(B\x1b)0ok", "\x1b(B\x1b)0ok"},
        {"CSI out of order", "\x1b[1?2hok", "ok"},
        {"odd private modes", "\x1b[?1:1049h\x1b[?1$h\x1b[? 1000h", ""},
        {"C1 as UTF-8", "a\xc2\x9b" "1m", "a" + kReplacement + "1m"},
        {"overlong slash", "\xc0\xaf", kReplacement + kReplacement},
        {"overlong three bytes", "\xe0\x80\xaf", kReplacement + kReplacement + kReplacement},
        {"surrogate", "\xed\xa0\x80", kReplacement + kReplacement + kReplacement},
        {"past U+10FFFF", "\xf4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        {"cut short", "\xe2\x82x", kReplacement + "x"},
        {"valid", "\xe2\x82\xac \xf0\x9f\x98\x80", "\xe2\x82\xac \xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(Filter(c.bytes).toEmulator, c.toEmulator) << c.what;
}

TEST(HostileChildOutput, OnlyPlainDigitListsOfModesReachTheTerminal) {
    // One odd character loses the whole sequence, not just the mode beside it: nothing is sent
    // even for the well-formed 1.
    EXPECT_EQ(Filter("\x1b[?1:1049h").toTerminal, "");
    EXPECT_EQ(Filter("\x1b[?1$h").toTerminal, "");
    EXPECT_EQ(Filter("\x1b[? 1000h").toTerminal, "");
    EXPECT_EQ(Filter("\x1b[?1000;1006h").toTerminal, "\x1b[?1000h\x1b[?1006h");
    EXPECT_EQ(Filter("\x1b[?00000000000000000001h").toTerminal, "\x1b[?1h");
    EXPECT_EQ(Filter("\x1b(=\x1b)>").toTerminal, "");  // character sets, not the keypad
}

TEST(HostileChildOutput, ACharacterSplitAcrossReadsIsKeptWhole) {
    host::emulation::OutputFilter filter;
    Filtered out;
    FilterForLibvterm(filter, "\xe2\x82", 2, out.toEmulator, out.toTerminal);
    // AC completes the character begun in the first read, and ESC [ is then held in its turn; the
    // 2b of the third read adds two copies, which makes three. All of this rests on the same
    // filter object being passed each time.
    FilterForLibvterm(filter, "\xac\x1b[", 3, out.toEmulator, out.toTerminal);
    FilterForLibvterm(filter, "2b", 2, out.toEmulator, out.toTerminal);
    EXPECT_EQ(out.toEmulator, "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac");
}

// The whole way: filter, libvterm, model, frame.
using HostileChildOutputPath = ChildOutputFixture;

TEST_F(HostileChildOutputPath, LongParameterListsNeitherCrashNorCorrupt) {
    Feed("\x1b[" + std::string(60, ';') + "mX\r\n");
    Feed("\x1b[" + Parameters(18) + "mY\r\n");
    Feed("\x1b[38:2:" + std::string(40, ':') + "mZ\r\n");
    Feed("\x1b([" + std::string(60, ';') + "mV\r\n");
    Feed("ok");
    Frame();
    ExpectCursorInModel();
    EXPECT_EQ(screen.video[CellOffset(screen.cursorRow, 0)], 'o');
}

TEST_F(HostileChildOutputPath, RepeatWithoutAPreviousCharacterDoesNotHang) {
    Feed("\x1b[b\xcc\x81\x1b[b\x1b[65535b");
    Feed("a\x1b[2b");
    // The a stands in column 0, so the earlier marks and repeats took no cell; with its two copies
    // it fills columns 0 to 2 and column 3 stays blank.
    EXPECT_EQ(screen.video[CellOffset(0, 0)], 'a');
    EXPECT_EQ(screen.video[CellOffset(0, 2)], 'a');
    EXPECT_EQ(screen.video[CellOffset(0, 3)], ' ');
    ExpectCursorInModel();
}

TEST_F(HostileChildOutputPath, AResizeBelowTheScrollRegionKeepsRectanglesInTheModel) {
    Feed("\x1b[5;20r\x1b[20;1Hbottom");
    host::tty::terminal.rows = 3;
    host::tty::FollowNewSize();
    // Takes its size from screen, so it comes after FollowNewSize has dealt with the terminal's
    // new one.
    host::emulation::ResizeEmulator(screen.rows, screen.columns);
    // Line feeds, insert and delete line, scroll up and down, reverse index and erase each move or
    // clear a rectangle, which a region left from the larger screen could put out of range.
    Feed("\n\n\n\x1b[L\x1b[M\x1b[S\x1b[T\x1bM\x1b[2Jend");
    Frame();
    ExpectCursorInModel();
    host::tty::terminal.rows = 25;
    host::tty::FollowNewSize();
    host::emulation::ResizeEmulator(screen.rows, screen.columns);
    Feed("\n\n\x1b[5;20r\x1b[20;1H\n\n\x1b[L");
    ExpectCursorInModel();
}

TEST_F(HostileChildOutputPath, AStatusQueryIsNotAnswered) {
    Feed("\x1bP$qxy\x1b\\\x1bP$qm\x1b\\");
    // With no answer the pipe is empty and a blocking read could wait for ever; this way it
    // returns at once with nothing read.
    fcntl(answers[0], F_SETFL, O_NONBLOCK);
    char reply[64];
    EXPECT_LE(read(answers[0], reply, sizeof reply), 0);
}

// Whatever a child writes, the terminal gets only the frame's own sequences,
// a few controls and well-formed UTF-8 without C1 codes.
void ExpectOnlySafeBytes(const std::string& out) {
    // Each branch moves i past one whole token. The ASSERTs return from this function alone, so
    // the caller carries on after a failure.
    for (size_t i = 0; i < out.size();) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c == 0x1B && i + 1 < out.size() && (out[i + 1] == '=' || out[i + 1] == '>')) {  // the keypad modes
            i += 2;
        } else if (c == 0x1B) {
            ASSERT_LT(i + 1, out.size());
            ASSERT_EQ(out[i + 1], '[') << "at " << i << ": " << testing::PrintToString(out.substr(i, 16));
            size_t j = i + 2;
            // A colon is not in the set, so a sub-parameter stops the scan and fails the
            // final-byte test below, 0x3A being under 0x40.
            while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';' || out[j] == '?' || out[j] == ' '))
                ++j;
            ASSERT_LT(j, out.size());
            ASSERT_TRUE(out[j] >= 0x40 && out[j] <= 0x7E) << testing::PrintToString(out.substr(i, 16));
            i = j + 1;
        } else if (c < 0x20 || c == 0x7F) {
            ASSERT_TRUE(c == '\r' || c == '\n' || c == '\b' || c == '\a') << "control " << int(c) << " at " << i;
            ++i;
        } else if (c < 0x80) {
            ++i;
        } else {
            int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            // Guards the length just chosen: a stray 0x80 to 0xBF would have been given length 2,
            // and C0 and C1 can only start overlong forms.
            ASSERT_TRUE(c >= 0xC2 && c <= 0xF4) << "byte " << int(c) << " at " << i;
            // Keeps the lead byte's payload: for E2 82 AC the mask is 0x7F >> 3 = 0x0F, leaving 2,
            // and the loop then makes 0x82 and 0x20AC.
            uint32_t codepoint = c & (0x7F >> length);
            for (int k = 1; k < length; ++k) {
                ASSERT_LT(i + k, out.size());
                unsigned char next = static_cast<unsigned char>(out[i + k]);
                ASSERT_EQ(next & 0xC0, 0x80) << "at " << i + k;
                codepoint = (codepoint << 6) | (next & 0x3F);
            }
            ASSERT_FALSE(codepoint >= 0x80 && codepoint < 0xA0) << "C1 at " << i;
            ASSERT_FALSE(codepoint >= 0xD800 && codepoint < 0xE000) << "surrogate at " << i;
            i += size_t(length);
        }
    }
}

TEST_F(HostileChildOutputPath, NoRawControlC1OrBadUtf8ReachesTheTerminal) {
    std::string hostile = "\x9b" "31m\x1b]0;t\x9c\x90\xc2\x9b" "2J\xc2\x85\x1b[?1:1049h\x1b[?1$h\x1b[? 1000h";
    // ESC is left out because it would join with the byte after it into a sequence; NUL is
    // included, which is why these are appended one at a time.
    for (int c = 0; c < 0x20; ++c)
        if (c != 0x1B) hostile += char(c);
    hostile += "\x7f\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xff\xfe\x1b#8\x1b(0lqk\x1b(B\xe2\x80\xae rtl \x1b[?1000;2004h";
    // Repeated so that the state one round leaves behind meets the same bytes again.
    for (int round = 0; round < 3; ++round) {
        Feed(hostile);
        std::string out = host::tty::terminal.pending + Frame();
        host::tty::terminal.pending.clear();
        ExpectOnlySafeBytes(out);
        ExpectCursorInModel();
    }
}

}  // namespace

namespace {

// Only bytes the user typed may come back as type-ahead.
TEST(HostileChildOutput, TheEmulatorsAnswersNeverComeBackAsKeys) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    auto write = [&](const std::string& bytes, host::process::InputOrigin origin) {
        host::process::WriteChildInput(pipeEnds[1], bytes.data(), bytes.size(), origin);
    };
    auto typedPart = [](const std::string& unread) { return host::process::TypedPartOfUnread(unread, true).bytes; };
    // The log outlives a test, so what earlier ones wrote is dropped first.
    host::process::ForgetChildInput();
    write("ls\r", host::process::InputOrigin::kTyped);
    write("\x1b[12;1R", host::process::InputOrigin::kAnswer);
    EXPECT_EQ(typedPart("\x1b[12;1R"), "");
    write("dir\r", host::process::InputOrigin::kTyped);
    // The typed ls is not among the unread bytes, so it is not given back. The newline comes back
    // as the CR that was typed.
    EXPECT_EQ(typedPart("\x1b[12;1Rdir\n"), "dir\r");
    EXPECT_EQ(typedPart("r\n"), "r\r");
    // After the line discipline's own editing the answers are taken out whole.
    EXPECT_EQ(typedPart("\x1b[12;1Rdi\n"), "di\r");
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// Keys that wait for the next prompt keep the times they came, so that it
// tells an Esc key from an Alt prefix as it would have live: in the log's
// own tail, and where the line discipline erased some of them.
TEST(HostileChildOutput, KeysTakenBackKeepTheTimesTheyArrived) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    host::process::ForgetChildInput();
    host::process::TimedKeys keys;
    host::process::AppendKeys(keys, "\x1b", 1, 100);
    host::process::AppendKeys(keys, "dx\x7fir\r", 6, 700);
    host::process::WriteTypedKeys(pipeEnds[1], keys);
    // Writing empties keys, so the e added below goes out alone and not behind the earlier bytes
    // again.
    EXPECT_TRUE(keys.bytes.empty());
    EXPECT_TRUE(keys.arrivals.empty());
    const char answer[] = "\x1b[1;1R";
    host::process::WriteChildInput(pipeEnds[1], answer, sizeof answer - 1, host::process::InputOrigin::kAnswer);
    host::process::AppendKeys(keys, "e", 1, 900);
    host::process::WriteTypedKeys(pipeEnds[1], keys);
    struct Case {
        std::string unread, keys;
        // One time for each byte of keys: in the first case Esc has 100, the six bytes from d to
        // CR have 700 and e has 900. The answer's bytes take no entry.
        std::vector<long> arrivals;
    } cases[] = {
        {"\x1b" "dx\x7fir\n\x1b[1;1Re", "\x1b" "dx\x7fir\re", {100, 700, 700, 700, 700, 700, 700, 900}},
        {"\x1b" "dir\n\x1b[1;1Re", "\x1b" "dir\re", {100, 700, 700, 700, 700, 900}},  // x erased
        {"ir\ne", "ir\re", {700, 700, 700, 900}},  // the child read the rest
    };
    // The cases all ask about the same log, so a lookup must not use it up.
    for (const Case& c : cases) {
        host::process::TimedKeys typed = host::process::TypedPartOfUnread(c.unread, true);
        EXPECT_EQ(typed.bytes, c.keys) << testing::PrintToString(c.unread);
        EXPECT_EQ(typed.arrivals, c.arrivals) << testing::PrintToString(c.unread);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

}  // namespace
