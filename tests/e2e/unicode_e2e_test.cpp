// The host's line in every script, in a real terminal: typed, completed,
// pasted, copied with the mouse, recalled and run as written.
#include <gtest/gtest.h>

#include <fstream>

#include "terminal_session.h"

namespace {

// Runs the built shell in a pseudo-terminal with text in several scripts and judges it by the rows
// and cursor the terminal ends up showing. StartIn brings the shell to its first prompt; each test
// then types bytes and waits, with AtPrompt for the line being edited and RowsShowing for what a
// run line printed. A command's output is waited for before the prompt after it, since the old
// prompt, still on screen, could satisfy AtPrompt at once. The sample text mixes characters of one
// to four bytes, some two columns wide, so counts of bytes, characters and columns all differ.
const std::string kWords = "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac "
                           "\xf0\x9f\x98\x80 \xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1";  // привет € 日本 😀 Ωμέγα
const std::string kUp = "\x1b[A", kLeft = "\x1b[D", kF8 = "\x1b[19~";

// An SGR mouse report from 0-based cells, which the protocol counts from 1: Report(0, 13, 4, true)
// gives ESC [<0;14;5m. The final letter alone tells a release (m) from a press or motion (M).
std::string Report(int code, int column, int row, bool release = false) {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column + 1) + ";" + std::to_string(row + 1) +
           (release ? "m" : "M");
}

class UnicodeInATerminal : public ::testing::Test {
protected:
    void StartIn(const std::string& directory) {
        session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "PATH=/usr/bin:/bin", "LANG=C.UTF-8"},
                      directory);
        // Set before AtPrompt, which compares against it.
        prompt = directory + ">";
        ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    }
    // Looks only at the cursor's row, so earlier prompts further up don't count. The row comes
    // right-trimmed: `line` must not end in a blank, and must fit on the row with the prompt.
    bool AtPrompt(const std::string& line = "") {
        return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == prompt + line; });
    }
    // The rows of the screen that show exactly `text`.
    int RowsShowing(const std::string& text) {
        int count = 0;
        // 25 is the session's default height. Only whole rows match, so the typed command, behind
        // its prompt, is not counted, nor is a row that has scrolled off.
        for (int row = 0; row < 25; ++row) count += session.RowText(row) == text;
        return count;
    }
    TerminalSession session;
    std::string prompt;
};

TEST_F(UnicodeInATerminal, ALineInEveryScriptRunsAsTypedAndComesBackFromTheHistory) {
    StartIn("/tmp");
    session.Type("echo " + kWords + "\r");
    ASSERT_TRUE(session.WaitUntil([&] { return RowsShowing(kWords) == 1; })) << session.ScreenText();
    ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    session.Type("history\r");
    ASSERT_TRUE(session.WaitForText(" 1 echo " + kWords)) << session.ScreenText();
    ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    // The first Up recalls "history", the second the echo before it.
    session.Type(kUp + kUp);
    ASSERT_TRUE(AtPrompt("echo " + kWords)) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return RowsShowing(kWords) == 2; })) << session.ScreenText();
    ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    session.Type("echo \xd0\xbf" + kF8);
    ASSERT_TRUE(AtPrompt("echo " + kWords)) << session.ScreenText();
    // Escape empties the recalled line; waiting for the bare prompt keeps the ESC byte apart from
    // the "!" typed next.
    session.Type("\x1b");
    ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    session.Type("!ec\r");
    ASSERT_TRUE(session.WaitUntil([&] { return RowsShowing(kWords) == 3; })) << session.ScreenText();
}

// The cursor stands where the terminal puts the next character: after two
// columns for each wide one; Backspace takes the character before it whole.
TEST_F(UnicodeInATerminal, KeysMoveOverWholeCharactersAsTheTerminalShowsThem) {
    StartIn("/tmp");
    session.Type("echo \xe6\x97\xa5\xe6\x9c\xac");
    ASSERT_TRUE(AtPrompt("echo \xe6\x97\xa5\xe6\x9c\xac")) << session.ScreenText();
    // Prompt 5, "echo " 5, two wide characters 4: column 14.
    EXPECT_TRUE(session.WaitUntil([&] { return session.Cursor().col == 5 + 5 + 4; }));
    // Left steps over the second character, so Backspace removes the first and leaves the cursor
    // at column 10.
    session.Type(kLeft + "\x7f");
    ASSERT_TRUE(AtPrompt("echo \xe6\x9c\xac")) << session.ScreenText();
    EXPECT_TRUE(session.WaitUntil([&] { return session.Cursor().col == 5 + 5; }));
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return RowsShowing("\xe6\x9c\xac") == 1; })) << session.ScreenText();
}

TEST_F(UnicodeInATerminal, TabCompletesNamesInAnyScript) {
    TemporaryDirectory directory;
    // Each file holds its own name, so the row cat prints shows which one Tab chose.
    for (const char* name : {"\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.txt", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt",
                             "\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1.txt", "na\xc3\xafve.txt"})
        std::ofstream(directory.path + "/" + name) << name << "\n";
    StartIn(directory.path);
    session.Type("cat \xd0\xbf\xd1\x80\xd0\xb8\t");  // при
    ASSERT_TRUE(AtPrompt("cat \xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.txt")) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return RowsShowing("\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.txt") == 1; }))
        << session.ScreenText();
    ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    // Tab and Enter go in one write, so the completion has to be in the line before Enter runs it.
    session.Type("cat \xe6\x97\xa5\t\r");  // 日
    ASSERT_TRUE(session.WaitUntil([&] { return RowsShowing("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt") == 1; }))
        << session.ScreenText();
}

TEST_F(UnicodeInATerminal, ABracketedPasteInEveryScriptRunsAsPasted) {
    StartIn("/tmp");
    // No line end inside the paste markers: the line stays at the prompt until Enter.
    session.Type("\x1b[200~echo " + kWords + "\x1b[201~");
    ASSERT_TRUE(AtPrompt("echo " + kWords)) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return RowsShowing(kWords) == 1; })) << session.ScreenText();
}

TEST_F(UnicodeInATerminal, TheMouseCopyTakesTheCharactersTheScreenShows) {
    const std::string picked = "pick-\xd0\x96\xd1\x83\xd0\xba-here";  // pick-Жук-here, 13 columns
    StartIn("/tmp");
    session.Type("echo " + picked + "\r");
    ASSERT_TRUE(session.WaitUntil([&] { return RowsShowing(picked) == 1; })) << session.ScreenText();
    ASSERT_TRUE(AtPrompt()) << session.ScreenText();
    int row = -1;
    for (int r = 0; r < 25; ++r)
        if (session.RowText(r) == picked) row = r;
    session.Type("echo ");
    ASSERT_TRUE(AtPrompt("echo")) << session.ScreenText();
    // Left press at column 0, two drags (32 marks motion) and release at column 13, just past the
    // text's last column, 12. The text has 16 bytes in 13 columns, so a copy that took columns for
    // bytes would differ.
    session.Type(Report(0, 0, row) + Report(32, 6, row) + Report(32, 13, row) + Report(0, 13, row, true));
    // A right click, away from the text, puts the copy at the cursor, after "echo ".
    session.Type(Report(2, 40, 20) + Report(2, 40, 20, true));
    ASSERT_TRUE(AtPrompt("echo " + picked)) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return RowsShowing(picked) == 2; })) << session.ScreenText();
}

}  // namespace
