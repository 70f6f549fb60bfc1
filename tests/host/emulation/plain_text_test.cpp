// Plain text that goes round libvterm must leave the model, the rows kept
// for the scrollback and libvterm's own state as libvterm would: each case
// is fed with the shortcut and without it, then followed by each probe (a
// character after a wrap that may wait, a mark that may join the last
// character, a backspace, a line feed and an erase), and the two compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fuzz/plain_text_check.h"

namespace {

// Feeds terminal output to a model twice, with the plain-text shortcut on and off, and expects no
// difference between the outcomes. A case is a list of reads, and where one read ends is part of
// what it tests, since text, marks and modes may carry over from one to the next. Small helpers
// and lambdas build the longer streams while the tables are initialised. The test then adds a
// probe as a last read and leaves running and comparing to plain_text_check.
struct ShortcutCase {
    const char* what;
    std::vector<std::string> reads;
    int rows = 25;
    size_t limit = 10000;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// ShortcutCase. Without it a failure would not show the case's description.
void PrintTo(const ShortcutCase& c, std::ostream* out) { *out << c.what; }

// Every line gets the ending, the last one too, so the cursor finishes on a new line. Lines(40,
// 31) goes on where Lines(30) stops, with numbers 31 to 70.
std::string Lines(int count, int from = 1, const char* end = "\r\n") {
    std::string text;
    for (int i = from; i < from + count; ++i) text += "line number " + std::to_string(i) + end;
    return text;
}

// The letters repeat after 26, so neighbouring columns differ and text that lands one column off
// shows up. Columns(80) ends in "ab", as 80 is three alphabets and two letters.
std::string Columns(int count, char first = 'a') {
    std::string text;
    for (int i = 0; i < count; ++i) text += char(first + i % 26);
    return text;
}

// As wide as the rows these cases assume, 80 columns. It must be defined above kCases, which
// copies it during initialisation in the same order.
const std::string kFullRow = Columns(80);

const ShortcutCase kCases[] = {
    {"a burst of lines past the screen", {Lines(60)}},
    {"a burst split across reads mid-line", {Lines(30).substr(0, 97), Lines(30).substr(97), Lines(40, 31)}},
    {"lines that end in LF alone", {Lines(40, 1, "\n")}},
    {"a row filled to its last column, then CR LF", {kFullRow + "\r\nnext"}},
    {"a row filled to its last column, then LF at the bottom", {"\x1b[25;1H" + kFullRow + "\nafter"}},
    {"a row filled to its last column, then LF above the bottom", {kFullRow + "\nafter"}},
    {"a row filled to its last column, then more text", {kFullRow + "wrapped"}},
    {"a row filled at the bottom", {"\x1b[25;1H" + kFullRow}},
    {"long lines that wrap over several rows", {Columns(250) + "\r\n" + Columns(333) + "\r\n" + Columns(160)}},
    {"colours changing within lines", {"plain \x1b[31mred \x1b[1;44mbold on blue\x1b[0m back\r\n" + Lines(30)}},
    {"a background colour in force as lines scroll", {Lines(24) + "\x1b[42m" + Lines(5) + "\x1b[0m" + Lines(3)}},
    {"text after a double-width character at the last but one column", {"\x1b[1;79H\xe6\x97\xa5" "abcdefghij"}},
    {"text over a double-width character", {"\xe6\x97\xa5\xe6\x9c\xac\r\x1b[1C" "abcdefghij"}},
    {"a combining mark right after the text", {"plain text e", "\xcc\x81 and more text"}},
    {"insert mode, then off again", {"0123456789\r\x1b[4hinserted text", "\x1b[4l\roverwritten text"}},
    {"autowrap off", {"\x1b[?7l" + Columns(100) + "\r\n" + Columns(90), "\x1b[?7h" + Columns(100)}},
    {"a scroll region", {Lines(10) + "\x1b[5;10r\x1b[10;1H" + Lines(8) + "\x1b[r" + Lines(30)}},
    {"newline mode", {"\x1b[20hfirst line\nsecond line\n", "\x1b[20lthird line\nfourth"}},
    {"origin mode", {"\x1b[3;8r\x1b[?6h" + Lines(9) + "\x1b[?6l\x1b[r" + Lines(3)}},
    {"line drawing in G0", {"\x1b(0qqqqqqqqqqxxxx\x1b(Bplain again text"}},
    {"line drawing shifted in from G1", {"\x1b)0\x0eqqqqqqqqqq\x0fplain again text"}},
    {"a single shift", {"\x1b*0\x1bNqqqqqqqqqqqq plain"}},
    {"a double-width row", {"\x1b#6double width row text\r\n" + Lines(30)}},
    {"a reset, then text", {"\x1b[4h\x1b(0\x1b" "cplain text after the reset"}},
    {"a soft reset, then text", {"\x1b[!pplain text after it"}},
    {"the cursor addressed between texts", {"first text here\x1b[10;70Hsecond text here\x1b[H\x1b[2Jthird"}},
    {"a backspace and a tab within text", {"abcdefgh\bX\tafter the tab\r\n" + Lines(3)}},
    {"the alternate screen", {Lines(5), "\x1b[?1049h" + Lines(40) + "\x1b[?1049l" + Lines(3)}},
    {"a small scrollback limit", {Lines(100)}, 25, 7},
    {"no scrollback kept", {Lines(100)}, 25, 0},
    {"a model of one row", {Lines(10)}, 1},
    {"text filled to the last column of each row", {kFullRow + kFullRow + kFullRow + "\r\n" + Lines(30)}},
    {"lines of characters past ASCII, narrow and wide", {[] {
         std::string text;
         // The characters take two, three and four bytes and one or two columns. A line stays well
         // under 80 columns, so rows scroll here but do not wrap.
         for (int i = 0; i < 40; ++i) text += "w\xc3\xb6rld \xce\xb1\xce\xb2\xce\xb3 \xe2\x95\x90\xe2\x95\xac \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 \xe2\x9c\x93\r\n";
         return text;
     }()}},
    {"a double-width character that does not fit at the last column", {Columns(79) + "\xe6\x97\xa5" "after"}},
    {"a double-width character that ends at the last column", {Columns(78) + "\xe6\x97\xa5" "after"}},
    {"double-width characters over others", {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\r", "x\xe6\x97\xa5y\xe6\x9c\xac"}},
    {"a mark after a character past ASCII", {"some text \xce\xb3", "\xcc\x81 more", " and \xe6\x97\xa5\xcc\x81 done"}},
    {"a character of no width within text", {"zero\xe2\x80\x8bwidth and on"}},
    {"colours around characters past ASCII", {[] {
         std::string text;
         // The accented e closes each line, so its mark comes after a change of colour and just
         // before the CR LF.
         for (int i = 0; i < 30; ++i)
             text += "entry " + std::to_string(i) + " \x1b[31m\xce\xb1\xce\xb2\x1b[0m and \x1b[1;44m\xe6\x97\xa5\x1b[0m" "e\xcc\x81\r\n";
         return text;
     }()}},
    // Thousands of pieces in one read reach the model in several writes.
    {"more coloured lines in one read than one write to the model takes", {[] {
         std::string text;
         // Three renditions a line make 1,200 stretches of text. On 25 rows 376 lines scroll off,
         // more than the limit of 300, so old rows must also be given up within the same read.
         for (int i = 0; i < 400; ++i) text += "\x1b[31mred \x1b[32mgreen \x1b[0m" + Lines(1, i);
         return text;
     }()}, 25, 300},
    {"more coloured characters past ASCII in one read than one write takes", {[] {
         std::string text;
         // Widths run from 78 to 97 columns: 7 for the first characters, 70 to 89 letters and 1
         // for the last. With i % 20 at 2 the row is exactly full, and from 3 on it wraps.
         for (int i = 0; i < 600; ++i)
             text += "\x1b[3" + std::to_string(i % 8) + "m\xce\xb1\xce\xb2 \xe6\x97\xa5\xe6\x9c\xac" + Columns(70 + i % 20) +
                     "\x1b[0m\xc3\xa9\r\n";
         return text;
     }()}},
    // A piece ends within so many bytes, here inside a character or two.
    {"characters past ASCII in one colour, more of them in one read than one piece takes", {[] {
         std::string text;
         // Lines are 11 to 17 bytes long, since the letters at their end vary from none to six.
         // That shifts the characters against any fixed byte count, so a cut does not keep falling
         // in the same place.
         for (int i = 0; i < 400; ++i) text += "\xce\xb1\xe6\x97\xa5\xf0\x9f\x98\x80" + Columns(i % 7) + "\r\n";
         return text;
     }()}},
    {"256-colour and RGB text with attributes as lines scroll", {[] {
         std::string text;
         // The attributes add up until the reset: "hidden" is also italic, underlined, struck
         // through and dim. The indexed colour runs from 100 to 139 and the blue of the RGB one
         // from 0 to 39, so no two lines share their colours.
         for (int i = 0; i < 40; ++i)
             text += "\x1b[38;5;" + std::to_string(100 + i) + "mindexed \x1b[38;2;10;200;" + std::to_string(i) +
                     "mrgb \x1b[3mitalic \x1b[4munder \x1b[9mstrike \x1b[2mdim \x1b[8mhidden\x1b[0m plain\r\n";
         return text;
     }()}},
    // Each row the burst brings in held a rendition or a character of its own, or none.
    {"a burst of short lines over rows in colours and characters past ASCII", {[] {
         std::string text;
         // All four are wider than the short lines that follow in the second read, so any cell
         // left over from an old row would show to the right of the new text.
         const std::string kinds[] = {"\x1b[38;2;10;200;30m" + Columns(60) + "\x1b[0m", Columns(40) + "\xe6\x97\xa5\xce\xb1",
                                      Columns(30) + "\x1b[4munder\x1b[0m", Columns(70)};
         for (int i = 0; i < 25; ++i) text += kinds[i % 4] + "\r\n";
         return text;
     }(), Lines(60)}},
    {"rows of colours and characters of their own moved up a few at a time",
     {Lines(30), "\x1b[31m" + Lines(3, 31) + "\x1b[0m", Lines(2, 34), "\xe6\x97\xa5 wide\r\n" + Lines(2, 36),
      "\x1b[48;2;1;2;3m" + Lines(2, 38) + "\x1b[0m" + Lines(1, 40), Lines(4, 41), "e\xcc\x81\r\n" + Lines(3, 45),
      "\x1b[4h\x1b[1;1H\x1b[32minserted\x1b[0m\x1b[4l\x1b[25;1H\r\n" + Lines(5, 48), Lines(20, 53)}},
    {"an RGB background in force as lines scroll", {Lines(24) + "\x1b[48;2;1;2;3m" + Lines(5) + "\x1b[0m" + Lines(3)}},
    {"dim and invisible on and off between texts", {"\x1b[2mdim text here\x1b[22m normal text\x1b[8m hidden text",
                                                    "\x1b[28m shown text\x1b[2;8m both\x1b[m none of them"}},
    {"a reset between a dim pen and text", {"\x1b[2mdim text here", "\x1b" "c" "text after the reset"}},
    {"a reset fed late, then a colour", {"\x1b[2;3mdim italic text\x1b" "c" "text after the reset\x1b[38;5;208m\x1b[2Jmore text"}},
    {"two marks after a character at the last column", {Columns(79) + "e\xcc\x81\xcc\x81", Columns(10) + "\xcc\x81"}},
    {"a mark at the last column after G0 is made US-ASCII",
     {"\x1b(B", "e\xcc\x81" "e\xcc\x81" + Columns(77) + "e\xcc\x81", Columns(79) + "e\xcc\x81"}},
};

// The empty probe compares the state just as the case left it. Probes become std::string up to
// their first NUL, so none can contain one.
const char* const kProbes[] = {"", "Z", "\xcc\x81", "\bY", "\n\x1b[K", "\r\n"};

class PlainTextShortcut : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(PlainTextShortcut, LeavesWhatTheEmulatorLeaves) {
    const ShortcutCase& c = GetParam();
    for (const char* probe : kProbes) {
        // A copy for each probe, so that probes do not pile up. The probe is a read of its own and
        // arrives after the case's last read has been dealt with.
        std::vector<std::string> reads = c.reads;
        reads.push_back(probe);
        plain_text_check::Outcome with = plain_text_check::Run(reads, true, c.rows, c.limit);
        plain_text_check::Outcome without = plain_text_check::Run(reads, false, c.rows, c.limit);
        // Difference gives an empty string when the outcomes agree, and otherwise its text appears
        // in the failure. The probe is printed as a std::string so that its control bytes come out
        // escaped.
        EXPECT_EQ(plain_text_check::Difference(with, without), "") << "probe " << testing::PrintToString(std::string(probe));
    }
}

// With no name function the cases are named by their index, because the descriptions hold spaces.
// A case put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, PlainTextShortcut, ::testing::ValuesIn(kCases));

}  // namespace
