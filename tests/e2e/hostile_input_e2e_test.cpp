// Hostile input: key bytes that once crashed the decoder, keys in the forms
// other terminals send, mouse reports cut by a read.
#include <gtest/gtest.h>
#include <unistd.h>

#include "terminal_session.h"

namespace {

class HostileInput : public ::testing::Test {
protected:
    void StartShell(const std::string& term = "xterm") {
        session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "TERM=" + term}, "/tmp");
        ASSERT_TRUE(WaitForLine("")) << session.ScreenText();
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

TEST_F(HostileInput, AMouseReportCutAfterEscOrCsiClicksAndTypesNothing) {
    StartShell();
    session.Type("x");
    ASSERT_TRUE(WaitForLine("x"));
    // A right click pastes the (empty) clipboard; the halves come 5 ms apart.
    for (const std::string& cut : {"\x1b", "\x1b["}) {
        std::string press = "\x1b[<2;5;2M", release = "\x1b[<2;5;2m";
        session.Type(cut);
        usleep(5 * 1000);
        session.Type(press.substr(cut.size()) + release.substr(0, cut.size()));
        usleep(5 * 1000);
        session.Type(release.substr(cut.size()));
    }
    session.Type("y");
    ASSERT_TRUE(WaitForLine("xy")) << session.ScreenText();
}

}  // namespace
