// Backspace and Ctrl+Backspace in a real terminal, under both erase
// characters a user's settings give (`stty erase ^?` and `stty erase ^H`):
// Backspace never ends the shell, whichever byte the terminal sends for it.
#include <gtest/gtest.h>

#include "terminal_session.h"

namespace {

struct EraseCase {
    const char* name;
    cc_t erase;
    std::string key;
    bool ends;
};

TEST(BackspaceInATerminal, OnlyAKeyThatCannotBeBackspaceEndsTheShell) {
    EraseCase cases[] = {
        // tmux and most terminals send DEL for Backspace, also where an old
        // profile set the erase character to ^H.
        {"DEL under erase ^H", 0x08, "\x7f", false},
        {"^H under erase ^H", 0x08, "\x08", false},
        {"DEL under erase DEL", 0x7F, "\x7f", false},
        {"^H under erase DEL: Ctrl+Backspace", 0x7F, "\x08", true},
        {"a reported Ctrl+Backspace under erase ^H", 0x08, "\x1b[127;5u", true},
        {"a reported Ctrl+Backspace under erase DEL", 0x7F, "\x1b[8;5u", true},
    };
    for (const EraseCase& c : cases) {
        TerminalSession session;
        session.SetEraseCharacter(c.erase);
        session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
        auto lineIs = [&](const std::string& typed) {
            return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>" + typed; });
        };
        ASSERT_TRUE(lineIs("")) << c.name << "\n" << session.ScreenText();
        session.Type("echo typo");
        ASSERT_TRUE(lineIs("echo typo")) << c.name << "\n" << session.ScreenText();
        session.Type(c.key);
        if (c.ends) {
            EXPECT_EQ(session.WaitForExit(), 0) << c.name << "\n" << session.ScreenText();
            continue;
        }
        ASSERT_TRUE(lineIs("echo typ")) << c.name << "\n" << session.ScreenText();
        session.Type("\r");
        EXPECT_TRUE(session.WaitForText("\ntyp\n")) << c.name << "\n" << session.ScreenText();
    }
}

}  // namespace
