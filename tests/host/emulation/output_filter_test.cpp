// The output filter's rewriting of private modes, cut sequences and marks.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/emulation/child_output.h"

using namespace host::emulation;

namespace {

// Feeds the output filter raw bytes in one or two reads and compares the two streams it appends
// to, one for the emulator and one for the terminal. An unfinished sequence is carried in the
// filter, so the reads of one test must share a filter.
TEST(OutputFilter, PrivateModesWithSeveralParametersAreSplit) {
    host::emulation::OutputFilter filter;
    std::string toEmulator, toTerminal;
    FilterForLibvterm(filter, "a\x1b[?1049;1;25h", 14, toEmulator, toTerminal);
    EXPECT_EQ(toEmulator, "a\x1b[?1049h\x1b[?1h\x1b[?25h");
    EXPECT_EQ(toTerminal, "\x1b[?1h");  // cursor keys follow the child; the rest is the model's
}

TEST(OutputFilter, SequencesCutBetweenReadsAndOrdinaryCsiPassUnchanged) {
    host::emulation::OutputFilter filter;
    std::string toEmulator, toTerminal;
    FilterForLibvterm(filter, "\x1b[?100", 6, toEmulator, toTerminal);
    // The first read ended in ESC [ ?100; the 2 that opens this one completes mode 1002.
    FilterForLibvterm(filter, "2;1006h\x1b[31mx\x1b=", 15, toEmulator, toTerminal);
    EXPECT_EQ(toEmulator, "\x1b[?1002h\x1b[?1006h\x1b[31mx\x1b=");
    EXPECT_EQ(toTerminal, "\x1b[?1002h\x1b[?1006h\x1b=");
}

TEST(OutputFilter, CombiningMarksAreCappedPerCharacter) {
    host::emulation::OutputFilter filter;
    std::string input = "e";
    for (int i = 0; i < 50; ++i) input += "\xcc\x81";  // U+0301
    input += "x";
    std::string toEmulator, toTerminal;
    FilterForLibvterm(filter, input.data(), input.size(), toEmulator, toTerminal);
    // Four of the 50 marks, 8 bytes, stay on the e.
    EXPECT_EQ(toEmulator, "e\xcc\x81\xcc\x81\xcc\x81\xcc\x81x");
}

}  // namespace
