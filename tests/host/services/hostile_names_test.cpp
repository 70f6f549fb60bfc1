// Hostile names: file names, environment values and directories whose bytes
// could make the interpreter run something else or the screen lie.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "completion/file_completion.h"
#include "core/shell_globals.h"
#include "platform/host/text/cp437.h"
#include "platform/memory_screen/text_screen.h"

using namespace host::text;

namespace {

// Checks that the bytes of a file name or variable neither escape from the word sh reads nor turn
// into other text on the way. The first tests call the UTF-8 and CP437 conversions directly. The
// others work in a temporary directory filled with awkward names, complete a typed line there and
// compare what is appended; some finished words also go through a real sh, which must see exactly
// one word. Completion state and the current directory belong to the whole process, so the fixture
// sets both before each test.
std::string Str(const LineChar* chars, uint16_t length) { return host::text::Utf8OfCodePoints(chars, length); }
template <uint16_t N>
std::string Str(const CountedString<N>& text) {
    return Str(text.chars, text.Length());
}

// The number of question marks shows where decoding resumes. In "\xe0\x80\xaf" the second byte
// already rules the sequence out, so one byte is skipped and the two left over fail one by one,
// giving three marks. In "\xe2\x96z" both bytes are a proper beginning, so they go together as one
// mark and the "z" survives.
TEST(StrictUtf8, EveryMalformedFormIsRefusedAndDecodingGoesOnAfterIt) {
    struct Case {
        std::string bytes;
        std::string cp437;
        // False as soon as one character had to be replaced, including a well-formed one without a
        // CP437 glyph.
        bool exact;
    } cases[] = {
        {"caf\xc3\xa9", "caf\x82", true},
        {"\xe2\x96\x88\xc2\xa0", "\xdb\xff", true},
        {"ovl\xc0\xafx", "ovl??x", false},        // overlong '/'
        {"\xc0\x9b", "??", false},                // overlong ESC
        {"\xc0\x80", "??", false},                // overlong NUL
        {"\xc1\xbf", "??", false},
        {"\xe0\x80\xaf", "???", false},           // three-byte overlong '/'
        {"\xe0\x9f\xbf", "???", false},
        {"\xf0\x80\x80\xaf", "????", false},      // four-byte overlong '/'
        {"\xf0\x8f\xbf\xbf", "????", false},
        {"\xed\xa0\x80", "???", false},           // surrogate D800
        {"\xed\xbf\xbf", "???", false},           // surrogate DFFF
        {"\xf4\x90\x80\x80", "????", false},      // past U+10FFFF
        {"\xf5\x80\x80\x80", "????", false},
        {"\xff\xfe", "??", false},
        {"a\x80z", "a?z", false},                 // stray continuation byte
        {"\xc3", "?", false},                     // cut at the end
        {"\xe2\x96z", "?z", false},               // cut before a plain character
        {"\xf0\x9f\x98", "?", false},
        {"\xe6\x97\xa5", "?", false},             // valid, but CP437 has no glyph for it
        {"\xef\xbf\xbf", "?", false},
        {"\xf4\x8f\xbf\xbf", "?", false},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Utf8TextToCp437(c.bytes, out), c.exact) << testing::PrintToString(c.bytes);
        EXPECT_EQ(out, c.cp437) << testing::PrintToString(c.bytes);
    }
}

TEST(StrictUtf8, TheBoundariesOfEachLengthDecodeExactly) {
    struct Case {
        std::string bytes;
        int32_t codepoint;
        // How many bytes the caller must step over, on failure too. It is at least 1, so a loop
        // over bad input still advances: 1 for "\xe0\x80\x80", 2 for the cut "\xe2\x96".
        size_t used;
    } cases[] = {
        {"\x7f", 0x7F, 1},           {"\xc2\x80", 0x80, 2},          {"\xdf\xbf", 0x7FF, 2},
        {"\xe0\xa0\x80", 0x800, 3},  {"\xed\x9f\xbf", 0xD7FF, 3},    {"\xee\x80\x80", 0xE000, 3},
        {"\xef\xbf\xbf", 0xFFFF, 3}, {"\xf0\x90\x80\x80", 0x10000, 4}, {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
        {"\xc0\xaf", -1, 1},         {"\xe0\x80\x80", -1, 1},        {"\xed\xa0\x80", -1, 1},
        {"\xf4\x90\x80\x80", -1, 1}, {"\xe2\x96", -1, 2},            {"\xf0\x9f\x98z", -1, 3},
        {"\xbf", -1, 1},
    };
    for (const Case& c : cases) {
        size_t used = 0;
        EXPECT_EQ(DecodeUtf8(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), used), c.codepoint)
            << testing::PrintToString(c.bytes);
        EXPECT_EQ(used, c.used) << testing::PrintToString(c.bytes);
    }
}

TEST(StrictUtf8, EveryCp437TextComesBackAsItself) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        uint8_t c = uint8_t(code);
        std::string back;
        // 0 to 31 and 127 are controls in both; the rest travel as their glyphs.
        EXPECT_TRUE(Utf8TextToCp437(Cp437TextToUtf8(&c, 1), back)) << code;
        EXPECT_EQ(back, std::string(1, char(c))) << code;
    }
}

class HostileNames : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/shell-names-XXXXXX";
        root = mkdtemp(name);
        // The words typed in the tests are relative, so they are completed from this directory.
        ASSERT_EQ(chdir(root.c_str()), 0);
        // With no search path, programs installed on the machine cannot appear among the matches.
        searchPath.Clear();
        completionRestart = true;
        completionActive = false;
        pathCursor = 0;
    }
    void TearDown() override {
        // Leaves the directory first, so the process does not stay in one that has been deleted.
        chdir("/");
        // Only the root's own path is on the command line. The names below it are found by rm
        // itself and are not parsed by sh.
        system(("rm -rf '" + root + "'").c_str());
    }
    void AddFile(const std::string& name) { std::ofstream(root + "/" + name) << "x"; }
    // Acts as a first Tab on the given line and returns only the appended text, not the whole
    // line. The restart keeps one case's matches from carrying over into the next.
    std::string Complete(const std::string& line) {
        LineText text;
        std::u32string chars;
        host::text::CodePointsOfUtf8(line, chars);
        text.AssignBytes(chars.data(), uint32_t(chars.size()));
        completionRestart = true;
        pathCursor = 0;
        return Str(CompleteFileName(text));
    }
    // How sh splits `words`: the count and the words, one per line.
    static std::string ShWords(const std::string& words) {
        // The process number keeps test processes running side by side from overwriting each
        // other's script.
        std::string script = "/tmp/shell-names-script-" + std::to_string(getpid());
        std::ofstream(script) << "set -- " << words << "\nprintf '%s' \"$#\"; printf '|%s' \"$@\"\n";
        FILE* pipe = popen(("sh " + script).c_str(), "r");
        std::string out;
        char buffer[256];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, count);
        // Waits for sh to finish, so the script is removed only after it has been read.
        pclose(pipe);
        unlink(script.c_str());
        return out;
    }
    std::string root;
};

TEST_F(HostileNames, ACompletedNameReachesShAsThatOneWord) {
    struct Case {
        const char* name;
        const char* typed;
        const char* appended;
    } cases[] = {
        {"semi;id", "se", "mi\\;id"},
        {"$(id)", "", "\\$\\(id\\)"},
        {"`id`", "", "\\`id\\`"},
        {"my documents", "my", "\\ documents"},
        {"it's \"q\"", "it", "\\'s\\ \\\"q\\\""},
        {"back\\slash", "ba", "ck\\\\slash"},
        {"a&b|c>d<e", "a", "\\&b\\|c\\>d\\<e"},
        {"*?[x]", "", "\\*\\?\\[x\\]"},
        {"~tilde #hash", "", "\\~tilde\\ \\#hash"},
        {"x=1", "x", "\\=1"},
        {"{a,b}!", "", "\\{a,b\\}\\!"},
        {"caf\xc3\xa9 au lait", "ca", "f\xc3\xa9\\ au\\ lait"},
        {"\xe6\x97\xa5\xe6\x9c\xac \xd0\xb6\xd1\x83\xd0\xba", "\xe6\x97\xa5", "\xe6\x9c\xac\\ \xd0\xb6\xd1\x83\xd0\xba"},
    };
    for (const Case& c : cases) {
        AddFile(c.name);
        std::string appended = Complete(std::string("cat ") + c.typed);
        EXPECT_EQ(appended, c.appended) << c.name;
        std::string word = std::string(c.typed) + appended;
        // The leading "1|" matters as much as the name: it shows that no part was split off or run
        // as a command of its own.
        EXPECT_EQ(ShWords(word), std::string("1|") + c.name) << c.name;
        // Several cases type nothing before Tab and so match whatever is there; each needs its
        // file to be the only one.
        unlink((root + "/" + c.name).c_str());
    }
}

// The last word found by sh's rules: escapes and open quotes belong to it,
// the completion goes on inside them and closes the quote it stands in.
TEST_F(HostileNames, TheLastWordIsReadAsShReadsItAndCompletedInsideItsQuotes) {
    for (const char* name : {"my documents", "it's", "a\"b", "q\\$z", "back\\slash", "semi;id"}) AddFile(name);
    struct Case {
        const char* typed;     // the last word as typed after "ls "
        const char* appended;  // what Tab appends, the closing quote too
        const char* name;
    } cases[] = {
        {"my", "\\ documents", "my documents"},
        {"my\\ d", "ocuments", "my documents"},
        {"my\\", " documents", "my documents"},
        {"\"my d", "ocuments\"", "my documents"},
        {"\"my", " documents\"", "my documents"},
        {"'my d", "ocuments'", "my documents"},
        {"m'y '\"do", "cuments\"", "my documents"},
        {"it", "\\'s", "it's"},
        {"\"it", "'s\"", "it's"},
        {"'it", "'\\''s'", "it's"},
        {"\"a", "\\\"b\"", "a\"b"},
        {"'a", "\"b'", "a\"b"},
        {"\"back\\", "slash\"", "back\\slash"},
        {"\"q\\", "\\\\$z\"", "q\\$z"},
        {"q\\\\", "\\$z", "q\\$z"},
        {"x;se", "mi\\;id", "semi;id"},
        {"x|\"se", "mi;id\"", "semi;id"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Complete(std::string("ls ") + c.typed), c.appended) << c.typed;
        std::string word = std::string(c.typed) + c.appended;
        // The operators before the word are sh's too: only the word itself is checked.
        size_t cut = word.find_first_of(";|");
        // Cuts at the first operator only: "x;semi\;id" becomes "semi\;id", whose own escaped
        // semicolon belongs to the word.
        if (cut != std::string::npos) word = word.substr(cut + 1);
        EXPECT_EQ(ShWords(word), std::string("1|") + c.name) << c.typed;
    }
}

// Each context of sh that a line may end in: the name is written for it, the
// quote it stands in closed; where sh might read added characters otherwise,
// nothing is added although the name is there.
TEST_F(HostileNames, EachContextOfShGetsTheNameWrittenForItOrNothing) {
    AddFile("foo bar");
    // Two names begin with "$". "(" sorts before "H", so a quoted or escaped "$" completes to
    // "$(touch P)" first.
    AddFile("$HOME");
    AddFile("$(touch P)");
    AddFile("it's");
    AddFile("q\\z");
    // The blank in this directory's name matters when a variable holds it: sh would split the
    // unquoted value into two words, so a name is appended only inside double quotes.
    mkdir((root + "/sub dir").c_str(), 0755);
    std::ofstream(root + "/sub dir/inner file") << "x";
    mkdir((root + "/sub").c_str(), 0755);
    std::ofstream(root + "/sub/inner") << "x";
    setenv("SHELL_TEST_DIR", (root + "/sub").c_str(), 1);
    setenv("SHELL_TEST_BLANK", (root + "/sub dir").c_str(), 1);
    // Removes a value the test process may have inherited, so the variable is certain to be unset.
    unsetenv("SHELL_TEST_UNSET");
    struct Case {
        const char* line;
        const char* appended;  // "" where nothing may be added
    } cases[] = {
        {"cat fo", "o\\ bar"},
        {"cat 'fo", "o bar'"},
        {"cat \"fo", "o bar\""},
        {"cat `ls fo", "o\\\\ bar"},
        {"cat \"`ls fo", "o\\\\ bar"},
        {"cat \"`ls \\\"it", "'s\\\""},
        {"cat `ls \\`ls fo", ""},
        {"cat $(ls fo", "o\\ bar"},
        {"cat \"$(ls 'it", "'\\''s'"},
        {"cat ${u:-fo", "o\\ bar"},
        {"cat \"${u:-fo", "o bar"},
        {"cat \"${u:-q", "\\\\z"},
        {"cat \"${u:-it", ""},
        {"cat $'fo", "o bar'"},
        {"cat $'it", "'\\''s'"},
        {"cat $'q", "'\\\\'z'"},
        {"cat $\"fo", "o bar\""},
        {"cat --file=fo", "o\\ bar"},
        {"cat --file='fo", "o bar'"},
        {"cat $SHELL_TEST_DIR/in", "ner"},
        {"cat ${SHELL_TEST_DIR}/in", "ner"},
        {"cat \"$SHELL_TEST_DIR/in", "ner\""},
        {"cat \"$SHELL_TEST_BLANK/in", "ner file\""},
        {"cat $SHELL_TEST_BLANK/in", ""},
        {"cat $SHELL_TEST_UNSET/fo", ""},
        {"cat $shell_test_dir/in", ""},  // sh's names are case-sensitive: not SHELL_TEST_DIR's value
        {"cat $SHELL_TEST_DIR", ""},
        {"cat $SHELL_TEST_DIR\"/in", "ner\""},
        {"cat $", ""},
        {"cat \"$", ""},
        {"cat '$", "(touch P)'"},
        {"cat \\$", "\\(touch\\ P\\)"},
        {"cat $u$", ""},
        {"cat $(ls)fo", ""},
        {"cat `ls`fo", ""},
        {"cat f*", ""},
        {"cat 'f*", ""},
        {"cat ~", ""},
        {"cat '~", ""},
        {"cat # fo", ""},
        {"cat $''fo", "o\\ bar"},
        {"cat <<E\nfo", ""},
        {"cat $((1+fo", ""},
        {"(( x + fo", ""},
        {"echo $((1+(2))) ((1)) fo", "o\\ bar"},
        {"cat ${u#fo", ""},
        {"cat $(case x in fo", ""},
        {"cat $'\\tfo", ""},
        {"cat `ls \\", ""},
    };
    // Only the appended text is compared. Many of these lines leave a substitution or quote open,
    // so sh could not run them as they stand.
    for (const Case& c : cases) EXPECT_EQ(Complete(c.line), c.appended) << c.line;
    unsetenv("SHELL_TEST_DIR");
    unsetenv("SHELL_TEST_BLANK");
}

TEST_F(HostileNames, NamesWithControlsOrInvalidUtf8AreNotOffered) {
    // A Linux file name may hold any byte but "/" and NUL, so even the overlong forms of those two
    // can be created here as ordinary names.
    const char* names[] = {
        "q\ntouch PWN", "bs\bx", "cr\rx", "bel\ax", "tab\tx", "esc\x1b[31mred", "del\x7fx",
        "ovl\xc0\xafx", "\xc0\x9b", "\xc0\x80", "sur\xed\xa0\x80", "big\xf4\x90\x80\x80", "cut\xc3",
    };
    for (const char* name : names) AddFile(name);
    AddFile("zz-only-plain");
    // Every hostile name is left out, so the only name offered is the plain one.
    EXPECT_EQ(Complete("cat "), "zz-only-plain");
    // The typed letters match the readable beginning of a name that is left out; it is not offered
    // in part either.
    EXPECT_EQ(Complete("cat q"), "");
    EXPECT_EQ(Complete("cat ovl"), "");
}

TEST_F(HostileNames, TheNextTabRemovesExactlyTheEscapedTextItAppended) {
    AddFile("semi;id");
    AddFile("semi;it's");
    ScreenReset(25);
    EditorState state = {};
    state.promptWidth = 3;
    state.line.Assign("cat se");
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) {
        // Unlike Complete, this keeps one editor state across all Tabs, so each press has to take
        // back what the one before it added.
        CompleteAtEndOfLine(state);
        lines.push_back(Str(state.line));
    }
    // The first Tab appends the six characters of "mi\;id", though the name itself has only five
    // left. Taking back five would leave "cat sem" in front of the next name.
    EXPECT_EQ(lines, (std::vector<std::string>{"cat semi\\;id", "cat semi\\;it\\'s", "cat semi\\;id"}));
    EXPECT_EQ(Str(state.lastCompletion), "mi\\;id");
}

// Cut, a written name could end inside its own quoting: it goes in whole or
// not at all, and the bell says so.
TEST_F(HostileNames, ANameThatDoesNotFitWholeIsNotAddedAtAll) {
    AddFile("long name");
    ScreenReset(25);
    EditorState state = {};
    state.promptWidth = 3;
    // 1015 + 4 typed characters and the 8 of "ng name'" make 1027, which is too long. The second
    // line comes to 1022 and fits.
    std::string typed = std::string(1015, 'x') + " 'lo";
    state.line.Assign(typed.c_str());
    CompleteAtEndOfLine(state);
    EXPECT_EQ(Str(state.line), typed);
    // An empty record of the last completion matches the unchanged line, leaving no added text to
    // take back.
    EXPECT_EQ(state.lastCompletion.Length(), 0);
    typed = std::string(1010, 'x') + " 'lo";
    state.line.Assign(typed.c_str());
    // The line was replaced by hand, so the completion begun on the old one is dropped before the
    // next Tab.
    completionActive = false;
    completionRestart = true;
    CompleteAtEndOfLine(state);
    EXPECT_EQ(Str(state.line), typed + "ng name'");
}

TEST_F(HostileNames, EnvironmentValuesThatAreNoValidUtf8ReadAsAbsent) {
    setenv("SHELL_TEST_GOOD", "/home/caf\xc3\xa9", 1);
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the "e" of "etc" would be read as part of "\xaf".
    setenv("SHELL_TEST_OVERLONG", "/tmp\xc0\xaf" "etc", 1);
    setenv("SHELL_TEST_UNSHOWN", "/home/\xe6\x97\xa5", 1);
    EXPECT_EQ(Str(EnvironmentValue("SHELL_TEST_GOOD")), "/home/caf\xc3\xa9");
    EXPECT_EQ(Str(EnvironmentValue("SHELL_TEST_OVERLONG")), "");
    EXPECT_EQ(Str(EnvironmentValue("SHELL_TEST_UNSHOWN")), "/home/\xe6\x97\xa5");  // any script
    unsetenv("SHELL_TEST_GOOD");
    unsetenv("SHELL_TEST_OVERLONG");
    unsetenv("SHELL_TEST_UNSHOWN");
}

TEST_F(HostileNames, ACurrentDirectoryThatIsNoExactTextShowsQuestionMarks) {
    std::string directory = root + "/ovl\xc0\xafx";
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    std::string shown = Str(CurrentDirectory());
    // Each of the two bad bytes becomes one mark, which makes the ending six characters long. Only
    // the ending is compared, as the root's name differs on each run.
    EXPECT_EQ(shown.substr(shown.size() - 6), "ovl??x");
}

}  // namespace
