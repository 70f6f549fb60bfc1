// Pastes in a real terminal: bracketed while the editor waits, kept as text.
#include <gtest/gtest.h>

#include "terminal_session.h"

namespace {

TEST(PasteInATerminal, AThreeLinePasteRunsOnceOnEnterWithItsTabsAsText) {
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    EXPECT_NE(session.OutputTail().find("\x1b[?2004h"), std::string::npos);
    session.Type("\x1b[200~echo one\recho col1\tcol2\recho three\x1b[201~");
    // Shown as one line, its breaks and Tab as their glyphs; nothing has run.
    ASSERT_TRUE(session.WaitForText("/tmp>echo one\u25d9echo col1\u25cbcol2\u25d9echo three")) << session.ScreenText();
    session.Type("\r");
    int first = session.FindRow("/tmp>echo one");
    ASSERT_TRUE(session.WaitForRow(first + 3, "three")) << session.ScreenText();
    EXPECT_EQ(session.RowText(first + 1), "one");
    EXPECT_EQ(session.RowText(first + 2), "col1 col2");  // the interpreter split at the Tab; no completion took it
    // Typed before the prompt is back, the next command would go to the ending child as type-ahead.
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    // A child that did not ask for it gets no paste markers.
    session.Type("cat -v\r");
    ASSERT_TRUE(session.WaitUntil([&] {
        const std::string& tail = session.OutputTail();
        return tail.rfind("\x1b[?2004l") != std::string::npos && tail.rfind("\x1b[?2004l") > tail.rfind("\x1b[?2004h");
    }));
    session.Type("typed\r\x04");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    const std::string& tail = session.OutputTail();
    EXPECT_GT(tail.rfind("\x1b[?2004h"), tail.rfind("\x1b[?2004l"));  // on again at the prompt
}

// A paste in any script goes in as pasted. Bytes that are no UTF-8 would
// run a command that was never pasted if they were dropped: such a paste is
// refused with the bell, and such typed bytes ring and leave nothing.
TEST(PasteInATerminal, APasteInAnyScriptGoesInAndOneOfBadUtf8IsRefused) {
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    session.Type("echo \x1b[200~x\xe2\x82\xac\xe6\x97\xa5y\x1b[201~\x1b[200~bad\xff\x1b[201~z\xc3-.");
    ASSERT_TRUE(session.WaitForText("/tmp>echo x\xe2\x82\xac\xe6\x97\xa5yz-.")) << session.ScreenText();
    const std::string& tail = session.OutputTail();
    EXPECT_NE(tail.find('\a'), std::string::npos);
    session.Type("\r");
    ASSERT_TRUE(session.WaitForText("\nx\xe2\x82\xac\xe6\x97\xa5yz-.\n")) << session.ScreenText();
}

}  // namespace

namespace {

// A paste is never changed on its way to the command: its control
// characters and escape sequences are shown in the line as their glyphs,
// obeyed by nothing, and reach the command as they were pasted.
TEST(PasteInATerminal, ControlsAndSequencesInAPasteReachTheCommandAsPasted) {
    struct Case {
        std::string pasted, shown, od;
    } cases[] = {
        {"printf \"%s\" \"A\x1b[31mB\" | od -c", "printf \"%s\" \"A\u2190[31mB\" | od -c",
         "0000000   A 033   [   3   1   m   B"},
        {"echo x\x01y\x07z\x7fw | od -c", "echo x\u263ay\u2022z\u2302w | od -c",
         "0000000   x 001   y  \\a   z 177   w  \\n"},
    };
    for (const Case& c : cases) {
        TerminalSession session;
        session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
        ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
            << session.ScreenText();
        size_t before = session.OutputTail().size();
        session.Type("\x1b[200~" + c.pasted + "\x1b[201~");
        ASSERT_TRUE(session.WaitForText("/tmp>" + c.shown)) << session.ScreenText();
        EXPECT_EQ(session.OutputTail().find('\a', before), std::string::npos) << "a pasted BEL rang";
        session.Type("\r");
        EXPECT_TRUE(session.WaitForText("\n" + c.od + "\n")) << session.ScreenText();
    }
}

}  // namespace
