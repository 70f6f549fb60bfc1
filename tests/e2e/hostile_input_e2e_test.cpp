// Hostile input: key bytes that once crashed the decoder, keys in the forms
// other terminals send, mouse reports cut by a read, keys held while a
// command runs, a paste that never ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "terminal_session.h"

namespace {

class HostileInput : public ::testing::Test {
protected:
    void StartShell(const std::string& term = "xterm") {
        session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "TERM=" + term}, "/tmp");
        ASSERT_TRUE(WaitForLine("")) << session.ScreenText();
    }
    // Reads output for `ms`, as a hand would take that long to the next key.
    void Pause(int ms) {
        session.WaitUntil([] { return false; }, ms);
    }
    // The prompt row of the cursor holds the prompt and `typed`.
    bool WaitForLine(const std::string& typed) {
        return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>" + typed; });
    }
    TerminalSession session;
};

TEST_F(HostileInput, SequencesThatCrashedTheDecoderTypeNothing) {
    StartShell();
    session.Type("\x1b[%A\x9b%A\x1b[" + std::string(3000, '9') + "A");
    session.Type("echo alive");
    ASSERT_TRUE(WaitForLine("echo alive")) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitForText("\nalive\n")) << session.ScreenText();
}

TEST_F(HostileInput, HomeAndEndAsTmuxSendsThemUnderXterm256color) {
    StartShell("xterm-256color");
    session.Type("bc\x1b[1~\x1b[2~a\x1b[4~d");
    ASSERT_TRUE(WaitForLine("abcd")) << session.ScreenText();
    session.Type("\x1b[7~\x1b[3~\x1bOF\x1b[1;5D");
    ASSERT_TRUE(WaitForLine("bcd")) << session.ScreenText();
    EXPECT_EQ(session.Cursor().col, 5 + 2);  // Ctrl+Left moved one left of the end
}

// Types a right click (it pastes the empty clipboard) cut after `cut` and
// again, in the release, after the same bytes, with a short gap at each cut.
// True when both gaps were measured well inside the Esc timeout, so that the
// shell had to join the pieces: a gap stretched by the scheduler makes a real
// Esc key, and such a try proves nothing.
bool TypeCutClick(TerminalSession& session, const std::string& cut) {
    const std::string press = "\x1b[<2;5;2M", release = "\x1b[<2;5;2m";
    const std::string pieces[] = {cut, press.substr(cut.size()) + release.substr(0, cut.size()),
                                  release.substr(cut.size())};
    // Well below the 25 ms timeout, with room for the clock's millisecond steps.
    constexpr auto kLongestGap = std::chrono::milliseconds(15);
    auto before = std::chrono::steady_clock::now();
    bool inTime = true;
    for (const std::string& piece : pieces) {
        auto start = std::chrono::steady_clock::now();
        session.Type(piece);
        auto end = std::chrono::steady_clock::now();
        // From before the last piece was written to after this one was.
        if (end - before > kLongestGap) inTime = false;
        before = start;
        if (&piece != &pieces[2]) usleep(5 * 1000);  // a read in between, most likely
    }
    return inTime;
}

TEST_F(HostileInput, AMouseReportCutAfterEscOrCsiClicksAndTypesNothing) {
    StartShell();
    for (const std::string& cut : {"\x1b", "\x1b["}) {
        bool inTime = false;
        for (int attempt = 0; attempt < 50 && !inTime; ++attempt) {
            session.Type("x");
            ASSERT_TRUE(WaitForLine("x")) << session.ScreenText();
            inTime = TypeCutClick(session, cut);
            // A late try may have lost the release to an Esc key, and a
            // right button held down holds the editor: let it go.
            if (!inTime) session.Type("\x1b[<2;5;2m");
            // Everything typed before the marker has been decoded once it shows.
            session.Type("y");
            ASSERT_TRUE(session.WaitUntil([&] {
                const std::string row = session.RowText(session.Cursor().row);
                return row.size() > 5 && row.back() == 'y';
            })) << session.ScreenText();
            if (inTime) EXPECT_EQ(session.RowText(session.Cursor().row), "/tmp>xy") << testing::PrintToString(cut);
            session.Type("\x1b");  // an empty line for the next try
            ASSERT_TRUE(WaitForLine("")) << session.ScreenText();
        }
        EXPECT_TRUE(inTime) << "no try came inside the Esc timeout: " << testing::PrintToString(cut);
    }
}

// Keys typed while a command runs wait for the next prompt, and there keep
// the time they came: an Esc typed long before a letter is the Esc key, not
// Alt with the letter (which would run a macro and lose the letter).
TEST_F(HostileInput, AnEscTypedWhileACommandRunsIsTheEscKeyAtTheNextPrompt) {
    StartShell();
    session.Type("sleep 2\r");
    // The child has the terminal once the paste bracketing is off.
    ASSERT_TRUE(session.WaitUntil([&] {
        const std::string& tail = session.OutputTail();
        return tail.rfind("\x1b[?2004l") != std::string::npos;
    })) << session.ScreenText();
    Pause(300);
    session.Type("\x1b");
    Pause(300);
    session.Type("echo typed\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow("/tmp>echo typed") >= 0; })) << session.ScreenText();
    int row = session.FindRow("/tmp>echo typed");
    ASSERT_TRUE(session.WaitForRow(row + 1, "typed")) << session.ScreenText();
    EXPECT_EQ(session.FindRow("Bad command"), -1) << session.ScreenText();
    EXPECT_EQ(session.FindRow("cho: "), -1) << session.ScreenText();  // what was left of the line after an Alt+E
}

// A paste start with no end (a terminal's stray report, a cut paste) ends
// at the first pause: what it held is shown in the line, and the keys typed
// after it act as keys again.
TEST_F(HostileInput, AStrayPasteStartEndsAtThePauseAndKeysActAgain) {
    StartShell();
    // Each key well after the last, as a hand types, and none waiting for
    // the screen: as long as the paste lasted, they would all be its text.
    session.Type("\x1b[200~echo ab");
    Pause(300);
    session.Type("\x1b");  // clears the line
    Pause(300);
    session.Type("echo typed\r");
    ASSERT_TRUE(session.WaitForText("/tmp>echo typed\ntyped\n")) << session.ScreenText();
    // What the paste held went into the line as a paste does, and stayed there until the Esc.
    session.Type("\x1b[200~echo pasted");
    ASSERT_TRUE(WaitForLine("echo pasted")) << session.ScreenText();
    Pause(300);
    session.Type("\r");
    ASSERT_TRUE(session.WaitForText("/tmp>echo pasted\npasted\n")) << session.ScreenText();
}

}  // namespace
