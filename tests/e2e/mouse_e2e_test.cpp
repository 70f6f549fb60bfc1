// The mouse and the macro keys in a real terminal.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "terminal_session.h"

namespace {

// Builds a mouse report in the xterm SGR form. Cells are counted from 0 here and from 1 in the
// report, so Report(0, 4, 2) gives "\x1b[<0;5;3M"; a release differs only in its final letter, m
// for M.
std::string Report(int code, int column, int row, bool release = false) {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column + 1) + ";" + std::to_string(row + 1) +
           (release ? "m" : "M");
}

TEST(MouseInATerminal, ANameThatLsPrintedIsDraggedAndPastedIntoTheLine) {
    TemporaryDirectory directory;
    const std::string& root = directory.path;
    std::ofstream(root + "/picked-name.txt") << "x";
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, root);
    ASSERT_TRUE(session.WaitForText(root + ">")) << session.ScreenText();
    EXPECT_NE(session.FindRow("Mouse detected"), -1);
    session.Type("ls\r");
    // The name alone is not enough: with the prompt back on the cursor's row, ls has ended and the
    // next keys go to the editor.
    ASSERT_TRUE(session.WaitUntil([&] {
        return session.FindRow("picked-name.txt") != -1 && session.RowText(session.Cursor().row) == root + ">";
    })) << session.ScreenText();
    int row = session.FindRow("picked-name.txt");
    ASSERT_NE(row, -1) << session.ScreenText();
    // find counts bytes, which equal columns as long as the text before the name is ASCII.
    int column = int(session.RowText(row).find("picked-name.txt"));
    // One past the name's last character: from column 0, its 15 characters give 15.
    int end = column + int(std::string("picked-name.txt").size());
    session.Type("echo ");
    ASSERT_TRUE(session.WaitForText(root + ">echo"));
    // A press of the left button (0), two motions with it held (32 is the motion flag added to 0),
    // then the release at the same end cell.
    session.Type(Report(0, column, row) + Report(32, column + 4, row) + Report(32, end, row) +
                 Report(0, end, row, true));
    // The highlight shows at once, drawn from video memory.
    ASSERT_TRUE(session.WaitUntil([&] {
        // Read afresh at each poll; the index means something only once the colour is known to be
        // an indexed one.
        VTermScreenCell cell = session.Cell(row, column);
        return VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == 7;
    })) << session.ScreenText();
    // A right click far from the name: the text goes in at the line's cursor, not at the clicked
    // cell.
    session.Type(Report(2, 40, 20) + Report(2, 40, 20, true));
    ASSERT_TRUE(session.WaitForText(root + ">echo picked-name.txt")) << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] {
        // The name also stands in the listing and in the command, so only the row right below the
        // command proves that echo printed it.
        int prompt = session.FindRow(root + ">echo picked-name.txt");
        return prompt >= 0 && session.RowText(prompt + 1) == "picked-name.txt";
    })) << session.ScreenText();
}

// SHELL_NOMOUSE gives the terminal back its own wheel and selection: the
// shell then asks for no mouse reports and says so, as without a driver.
struct MouseSwitchCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::string> environment;
    const char* startUpLine;
    bool reportsAsked;
};

class MouseSwitch : public ::testing::TestWithParam<MouseSwitchCase> {};

TEST_P(MouseSwitch, StartUpLineAndTheTerminalsMouseMode) {
    const MouseSwitchCase& test = GetParam();
    std::vector<std::string> environment = {"KOMBA=" + SourcePath("komba")};
    environment.insert(environment.end(), test.environment.begin(), test.environment.end());
    TerminalSession session;
    session.Start({BinaryPath("shell")}, environment, "/tmp");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    // Rows count from 0: this is the third row, compared whole.
    EXPECT_EQ(session.RowText(2), test.startUpLine);
    // Asks the terminal which mode it was put in, so the start-up line cannot pass by merely
    // claiming it.
    EXPECT_EQ(session.MouseMode() != VTERM_PROP_MOUSE_NONE, test.reportsAsked);
    // The keys work the same either way.
    session.Type("echo keys work\r");
    ASSERT_TRUE(session.WaitForRow(4, "keys work")) << session.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MouseSwitch,
    ::testing::Values(MouseSwitchCase{"Unset", {}, "Mouse detected", true},
                      MouseSwitchCase{"One", {"SHELL_NOMOUSE=1"}, "Mouse not detected", false},
                      MouseSwitchCase{"AnyWordInTmux", {"SHELL_NOMOUSE=yes", "TERM=tmux-256color"},
                                      "Mouse not detected", false}),
    [](const ::testing::TestParamInfo<MouseSwitchCase>& info) { return std::string(info.param.name); });

// A child's mouse mode holds while it runs; after it the editor's own is back.
TEST(MouseInATerminal, AChildsMouseModeGivesWayToTheEditorsWhenItEnds) {
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }));
    EXPECT_EQ(session.MouseMode(), VTERM_PROP_MOUSE_DRAG);
    // Mode 1003 reports all motion, unlike the editor's 1002; the sleep keeps the child alive
    // while its mode is looked for.
    session.Type("printf '\\033[?1003h'; sleep 1\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.MouseMode() == VTERM_PROP_MOUSE_MOVE; }, 900));
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }));
    ASSERT_TRUE(session.WaitUntil([&] { return session.MouseMode() == VTERM_PROP_MOUSE_DRAG; }));
    // Ended as vim ends it: a reset of 1000 ends the terminal's 1002 too.
    session.Type("printf '\\033[?1000h\\033[?1002h'; sleep 0.2; printf '\\033[?1000l'\r");
    // Before the keys are echoed the old prompt still reads "/tmp>", so the cursor must also be
    // below the command's row.
    ASSERT_TRUE(session.WaitUntil([&] {
        int command = session.FindRow("sleep 0.2");
        return command >= 0 && session.Cursor().row > command && session.RowText(session.Cursor().row) == "/tmp>";
    })) << session.ScreenText();
    EXPECT_TRUE(session.WaitUntil([&] { return session.MouseMode() == VTERM_PROP_MOUSE_DRAG; }))
        << "the editor's mouse reporting is back at the prompt";
}

TEST(MacroKeysInATerminal, AltLetterRunsTheLettersBatchFileOfTheHomeDirectory) {
    TemporaryDirectory directory;
    const std::string& home = directory.path;
    // KOMBA points to the temporary directory in this test, so COMMAND.COM is linked into it.
    ASSERT_EQ(symlink(SourcePath("komba/COMMAND.COM").c_str(), (home + "/COMMAND.COM").c_str()), 0);
    // PWD is expanded when the batch file runs; "/tmp" in its output shows that it ran in the
    // shell's directory, not in the home.
    std::ofstream(home + "/SH_x.BAT") << "echo macro ran in \"$PWD\"\n";
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + home}, "/tmp");
    ASSERT_TRUE(session.WaitForText("/tmp>")) << session.ScreenText();
    // A terminal sends Alt with a letter as Escape and the letter; no Enter follows, so the key
    // alone must run the file.
    session.Type("\x1bx");
    ASSERT_TRUE(session.WaitForText("macro ran in /tmp")) << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }));
    session.Type("history\r");
    // A home other than C:\KOMBA: the macro command is recorded.
    ASSERT_TRUE(session.WaitForText(" 1 " + home + "/SH_x.BAT\n 2 history")) << session.ScreenText();
}

}  // namespace
