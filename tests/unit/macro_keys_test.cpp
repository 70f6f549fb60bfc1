/*
 * Checks that Alt with a letter replaces the edit line with the path of a batch file in the home
 * directory, such as C:\KOMBA\SH_q.BAT, and ends the edit at once. Keys and mouse steps are queued
 * first and consumed by RunShell or Edit, so the home directory has to be set before that call.
 * Tests of the whole shell give it through the KOMBA variable, while those that call Edit or
 * BuildMacroCommand directly fill homeDir themselves.
 */
#include "mouse/mouse_select.h"
#include "sim_session.h"

class MacroKeysTest : public SimTest {};

TEST_F(MacroKeysTest, AltLetterRunsTheHomeDirectorysBatchFileOutsideTheHistory) {
    sim::TypeKeys("typed text");
    sim::TypeExtended(kScanAltQ);
    sim::TypeKeys("history\rbye\r");
    sim::RunShell();
    ASSERT_GE(sim::Runs().size(), 1u);
    EXPECT_EQ(sim::Runs()[0].tail, "/C C:\\KOMBA\\SH_q.BAT");
    EXPECT_EQ(Row(3), "C:\\>typed text");  // the screen shows what was typed, not the command
    EXPECT_EQ(Row(4), "C:\\>history");
    // The list numbers its own command 1, so the macro run before it took no entry.
    EXPECT_EQ(Row(5), " 1 history");
}

TEST_F(MacroKeysTest, AnotherHomeDirectoryIsRecorded) {
    sim::SetEnvironment({"KOMBA=D:\\TOOLS"});
    sim::TypeExtended(kScanAltM);
    sim::TypeKeys("bye\r");
    sim::RunShell();
    ASSERT_EQ(sim::Runs().size(), 1u);
    EXPECT_EQ(sim::Runs()[0].tail, "/C D:\\TOOLS\\SH_m.BAT");
    EXPECT_EQ(Str(history[1]), "D:\\TOOLS\\SH_m.BAT");
}

TEST_F(MacroKeysTest, EveryLetterKeyAndOnlyThose) {
    homeDir.Assign("H:");
    // Indexed by scan code from Alt+Q on; an exclamation mark stands for a code between the letter
    // rows that is no macro key. Index 14 gives a.
    const std::string letters = "qwertyuiop!!!!asdfghjkl!!!!!zxcvbnm";
    for (int scan = kScanAltQ; scan <= kScanAltM; ++scan) {
        sim::Reset();
        sim::TypeKeys("x");
        sim::TypeExtended(uint8_t(scan));
        char letter = letters[size_t(scan - kScanAltQ)];
        if (letter == '!') {
            // Such a key leaves the line alone and the edit open, so Enter is needed here but not
            // for a letter.
            EXPECT_EQ(Edit("\r"), "x") << scan;
        } else {
            EXPECT_EQ(Edit(), std::string("H:\\SH_") + letter + ".BAT") << scan;
        }
    }
    for (uint8_t scan : {kScanAlt1, kScanAlt0, kScanAltF1, kScanAltF10, kScanF11}) {
        sim::Reset();
        sim::TypeExtended(scan);
        EXPECT_EQ(Edit("y\r"), "y") << int(scan);
    }
}

TEST_F(MacroKeysTest, TheKeyEndsTheEditWithoutTheEnterActions) {
    homeDir.Assign("C:\\KOMBA");
    sim::InstallMouseDriver();
    MouseReset();
    MouseShow();
    WriteText("some text on the screen");
    EndLine();
    sim::MouseStep(1, 1, 0, 2);
    sim::MouseStep(1, 5, 0, 2);
    sim::MouseStep(0, 5, 0, 1);
    sim::TypeExtended(kScanIns);
    sim::TypeKeys("ab");
    sim::TypeExtended(kScanAltQ);
    EXPECT_EQ(Edit(), "C:\\KOMBA\\SH_q.BAT");
    EXPECT_EQ(sim::CursorRow(), 1);  // no new line
    // The cursor stays after the prompt's four columns and ab: 4 + 2 + 1 = 7.
    EXPECT_EQ(CursorColumn1(), 7);
    EXPECT_EQ(sim::AttributeAt(0, 1), kHighlightAttribute);  // the highlight stays
    EXPECT_TRUE(sim::MousePointerVisible());
}

TEST_F(MacroKeysTest, AHomeDirectoryNamingShellAndDelGetsEveryMacroRefused) {
    sim::SetEnvironment({"KOMBA=C:\\SHELL\\DELUXE"});
    sim::TypeExtended(kScanAltQ);
    sim::TypeKeys("bye\r");
    sim::RunShell();
    EXPECT_TRUE(sim::Runs().empty());
    // The message follows the prompt on its own row because the macro key starts no new line. DEL
    // is matched inside DELUXE.
    EXPECT_EQ(Row(3), "C:\\>SHELL: Access denied");
}

TEST_F(MacroKeysTest, TheCursorEndsAfterTheCommandWhereverItWas) {
    homeDir.Assign("C:\\K");
    EditorState state = {};
    state.line.Assign("a line longer than the macro command");
    state.cursor = 30;
    state.lastKey = kScanAltQ;
    BuildMacroCommand(state);
    EXPECT_EQ(Str(state.line), "C:\\K\\SH_q.BAT");
    // The cursor counts from 1 and stands one past the end: 13 characters give 14, not the old 30.
    EXPECT_EQ(state.cursor, state.line.Length() + 1);
}
