// The one string a child's output may get past the filter: a window title,
// OSC 0 or 2 of printable UTF-8 and no longer than a title may be, which
// the model takes; every other string, and any title that is not so, is
// dropped whole, as it came in one read or in several.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/emulation/child_output.h"

namespace {

// Runs a table of byte streams through the output filter and checks whether a window title came
// out. Each entry lists its reads, whether a title must be set and which one; the test feeds the
// reads in order to one filter, then looks at the filter's title fields and at both output
// streams. The table is walked twice over, once for each of two filter functions that must agree.
struct TitleCase {
    const char* name;
    std::vector<std::string> reads;
    bool set;
    std::string title;
};

std::string Repeated(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

class OutputFilterTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(OutputFilterTitle, IsTakenOrDropped) {
    const TitleCase& test = GetParam();
    for (bool byteByByte : {false, true}) {
        // A new filter for each pass, since titleSet and title stay on it and would carry a result
        // from the first function over to the second.
        host::emulation::OutputFilter filter;
        std::string toEmulator, toTerminal;
        for (const std::string& read : test.reads) {
            if (byteByByte)
                host::emulation::FilterForLibvtermByteByByte(filter, read.data(), read.size(), toEmulator, toTerminal);
            else
                host::emulation::FilterForLibvterm(filter, read.data(), read.size(), toEmulator, toTerminal);
        }
        // The flag is checked apart from the text because an empty title is still a title: OSC 2
        // with nothing after the semicolon sets it to "".
        EXPECT_EQ(filter.titleSet, test.set) << (byteByByte ? "byte by byte" : "shortcuts");
        if (test.set) EXPECT_EQ(filter.title, test.title);
        EXPECT_EQ(toEmulator.find("\x1b]"), std::string::npos) << "no string reaches libvterm";
        EXPECT_EQ(toTerminal, "") << "nor the terminal";
    }
}

// LongestTitle repeats a character of two bytes, so the limit counts characters: twice
// kLongestTitle bytes still pass, while one more character than the limit drops the title instead
// of cutting it short.
const TitleCase kTitleCases[] = {
    {"OscTwoEndedByBel", {"\x1b]2;my-title\a"}, true, "my-title"},
    {"OscZeroEndedBySt", {"\x1b]0;both\x1b\\"}, true, "both"},
    {"AcrossReads", {"\x1b]", "2;sp", "lit\a"}, true, "split"},
    {"Utf8", {"\x1b]2;\xe2\x82\xac \xc3\xa9t\xc3\xa9\a"}, true, "\xe2\x82\xac \xc3\xa9t\xc3\xa9"},
    {"Empty", {"\x1b]2;\a"}, true, ""},
    {"LongestTitle", {"\x1b]2;" + Repeated("\xc3\xa9", host::emulation::kLongestTitle) + "\a"}, true,
     Repeated("\xc3\xa9", host::emulation::kLongestTitle)},
    {"OneCharacterTooLong", {"\x1b]2;" + Repeated("x", host::emulation::kLongestTitle + 1) + "\a"}, false, ""},
    {"FarTooLong", {"\x1b]2;" + Repeated("x", 5000) + "\a"}, false, ""},
    {"IconNameOnly", {"\x1b]1;icon\a"}, false, ""},
    {"Clipboard", {"\x1b]52;c;aGVsbG8=\a"}, false, ""},
    {"OtherOsc", {"\x1b]4;1;rgb:ff/00/00\a\x1b]8;;http://x\a"}, false, ""},
    {"NoSemicolon", {"\x1b]2\a"}, false, ""},
    {"ControlCharacter", {"\x1b]2;a\x01z\a"}, false, ""},
    {"Delete", {"\x1b]2;a\x7fz\a"}, false, ""},
    {"C1Control", {"\x1b]2;a\xc2\x9bz\a"}, false, ""},
    {"RawC1Byte", {"\x1b]2;a\x9c" "z\a"}, false, ""},
    {"BadUtf8", {"\x1b]2;\xff\a"}, false, ""},
    {"CutCharacter", {"\x1b]2;\xe2\x82\a"}, false, ""},
    {"Surrogate", {"\x1b]2;\xed\xa0\x80\a"}, false, ""},
    {"Overlong", {"\x1b]2;\xc0\xaf\a"}, false, ""},
    {"Cancelled", {"\x1b]2;gone\x18"}, false, ""},
    {"CutByAnEscape", {"\x1b]2;gone\x1b[31m"}, false, ""},
    {"NotEnded", {"\x1b]2;waiting"}, false, ""},
    {"DcsIsNoTitle", {"\x1bP2;nope\x1b\\"}, false, ""},
    {"TheLastOneCounts", {"\x1b]2;first\a\x1b]2;second\a"}, true, "second"},
};

// GoogleTest builds test names from these, so each must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, OutputFilterTitle, ::testing::ValuesIn(kTitleCases),
                         [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

}  // namespace
