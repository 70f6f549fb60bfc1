// The shell as a real DOS program in DOSBox: the platform's BIOS, mouse
// driver and DOS services under the behaviour the rest of the system needs.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/dos/dosbox_session.h"

using namespace dosbox;

namespace {

// Z: is DOSBox's built-in drive. NUL swallows the message of the copy.
const char kCommandCopy[] = "copy Z:\\COMMAND.COM C:\\KOMBA\\COMMAND.COM >NUL";

// The parameter changes only the variable's value; the directory made and the copy in it are
// always those of C:\KOMBA. The variable is set before the copy is made, and both come before the
// shell starts.
Machine MachineWithKomba(const std::string& komba = "C:\\KOMBA") {
    Machine setup;
    setup.directories = {"KOMBA"};
    setup.before = {"set KOMBA=" + komba, kCommandCopy};
    return setup;
}

// The list of snapshots holds one screen more than the script asked for, so a script without any
// passes 0. The counters show that the shell took the whole script and did not read beyond it. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectRan(const Outcome& run, size_t snapshots) {
    ASSERT_TRUE(run.finished) << run.log;
    ASSERT_TRUE(run.dumped) << run.log;
    ASSERT_EQ(run.snapshots.size(), snapshots + 1);
    EXPECT_EQ(run.counters.recordsUsed, run.counters.recordCount) << run.Final().Text();
    EXPECT_EQ(run.counters.readsAfterEnd, 0) << run.Final().Text();
}

}  // namespace

TEST(DosShell, WithoutKombaOnlyTheMessageIsWrittenAndTheExitCodeIsZero) {
    Machine setup;
    // The script is empty, so the run passes only if the shell ends without asking for a key. No
    // mouse reset means that the variable is checked before the mouse is set up.
    Outcome run = RunInDosBox(setup, Script());
    ExpectRan(run, 0);
    const Screen& screen = run.Final();
    EXPECT_EQ(screen.Row(0), "SHELL: invalid KOMBA environment variable") << screen.Text();
    EXPECT_EQ(screen.Row(1), "");
    EXPECT_TRUE(run.exitCodeZero);
    EXPECT_EQ(run.counters.mouseResets, 0);
}

TEST(DosShell, BannerMouseLineAndPromptInColourNine) {
    // A missing driver and an empty vector must look the same to the user.
    for (MouseDriver driver : {MouseDriver::kScripted, MouseDriver::kNone, MouseDriver::kEmptyVector}) {
        Machine setup = MachineWithKomba();
        setup.mouse = driver;
        Outcome run = RunInDosBox(setup, Script().Snapshot().Type("bye\r"));
        ExpectRan(run, 1);
        const Screen& screen = run.snapshots[0];
        EXPECT_EQ(screen.Row(0), "SHELL V1.62") << screen.Text();
        EXPECT_EQ(screen.Row(1), "Type \"bye\" to escape to DOS");
        EXPECT_EQ(screen.Row(2), driver == MouseDriver::kScripted ? "Mouse detected" : "Mouse not detected");
        EXPECT_EQ(screen.Row(3), "C:\\>");
        for (int column = 1; column <= 4; ++column) EXPECT_EQ(screen.Attribute(3, column), 0x09) << column;
        EXPECT_EQ(screen.raw.cursorRow, 3);
        // Counted from 0, while Attribute counts columns from 1: the prompt fills columns 1 to 4
        // and the cursor stands just after it.
        EXPECT_EQ(screen.raw.cursorColumn, 4);
        // Overwrite mode's cursor shape, and the keyboard flags cleared at the prompt.
        EXPECT_EQ(screen.raw.cursorStart, 4);
        EXPECT_EQ(screen.raw.cursorEnd, 5);
        EXPECT_EQ(screen.raw.keyboardFlags, 0);
        EXPECT_EQ(screen.raw.pointerShown, driver == MouseDriver::kScripted);
        EXPECT_EQ(run.Final().Row(4), "SHELL: Terminating") << run.Final().Text();
        EXPECT_TRUE(run.exitCodeZero);
    }
}

TEST(DosShell, CommandsRunThroughTheInterpreterAndCdChangesTheNextPrompt) {
    Machine setup = MachineWithKomba();
    // CD needs a directory that exists, or the prompt would not change.
    setup.directories.push_back("SUB");
    Outcome run = RunInDosBox(setup, Script().Type("echo hello there\r").Snapshot().Type("CD \\SUB\r").Snapshot().Type("bye\r"));
    ExpectRan(run, 2);
    const Screen& first = run.snapshots[0];
    int row = first.FindRow("C:\\>echo hello there");
    ASSERT_GE(row, 0) << first.Text();
    // The output on the very next row and the prompt right after it show that no blank row slips
    // in on either side of a child.
    EXPECT_EQ(first.Row(row + 1), "hello there");
    EXPECT_EQ(first.Row(row + 2), "C:\\>");
    const Screen& second = run.snapshots[1];
    EXPECT_EQ(second.Row(second.raw.cursorRow), "C:\\SUB>") << second.Text();
}

TEST(DosShell, AWrongKombaReportsTheMissingInterpreter) {
    Machine setup;
    setup.directories = {"EMPTY"};
    // The directory exists but holds no interpreter. The shell therefore starts as usual, and the
    // message comes only when a command is run, unlike the case of no KOMBA at all.
    setup.before = {"set KOMBA=C:\\EMPTY"};
    Outcome run = RunInDosBox(setup, Script().Type("echo hi\r").Snapshot().Type("bye\r"));
    ExpectRan(run, 1);
    const Screen& screen = run.snapshots[0];
    int row = screen.FindRow("C:\\>echo hi");
    ASSERT_GE(row, 0) << screen.Text();
    EXPECT_EQ(screen.Row(row + 1), "SHELL: Command interpreter missing");
    EXPECT_EQ(screen.Row(row + 2), "C:\\>");
}

TEST(DosShell, HistoryListsTheCommandsAndReferencesRunThem) {
    Outcome run = RunInDosBox(MachineWithKomba(),
                              Script().Type("echo one\r").Type("echo two\r").Type("history\r").Snapshot()
                                      .Type("!1\r").Snapshot().Type("!ec\r").Snapshot().Type("bye\r"));
    ExpectRan(run, 3);
    const Screen& list = run.snapshots[0];
    int row = list.FindRow("C:\\>history");
    ASSERT_GE(row, 0) << list.Text();
    EXPECT_EQ(list.Row(row + 1), " 1 echo one");
    EXPECT_EQ(list.Row(row + 2), " 2 echo two");
    // The list includes the command that asked for it, so a line is recorded before it is carried
    // out.
    EXPECT_EQ(list.Row(row + 3), " 3 history");
    const Screen& byNumber = run.snapshots[1];
    row = byNumber.FindRow("C:\\>!1");
    ASSERT_GE(row, 0) << byNumber.Text();
    EXPECT_EQ(byNumber.Row(row + 1), "one");
    // A prefix names the newest entry that begins with it: "echo one", just recorded again.
    const Screen& byPrefix = run.snapshots[2];
    row = byPrefix.FindRow("C:\\>!ec");
    ASSERT_GE(row, 0) << byPrefix.Text();
    // Had "!1" not been recorded as the command it stands for, the newest match would be "echo
    // two" and this row would read "two".
    EXPECT_EQ(byPrefix.Row(row + 1), "one");
}

TEST(DosShell, RecallKeysBringEntriesBack) {
    Script script;
    script.Type("echo alpha\r").Type("echo beta\r");
    // Escape empties the line and also starts the recall afresh: the two Ups of the next line
    // reach "echo alpha" only if the first of them gives "echo beta" again.
    script.Extended(kUp).Snapshot().Type("\x1b");
    script.Extended(kUp).Extended(kUp).Snapshot().Type("\x1b");
    script.Extended(kF1).Extended(kF1).Snapshot().Type("\x1b");
    script.Type("xy").Extended(kF3).Snapshot().Type("\x1b");
    script.Type("echo a").Extended(kF8).Snapshot().Type("\x1b");
    script.Type("bye\r");
    Outcome run = RunInDosBox(MachineWithKomba(), script);
    ExpectRan(run, 5);
    // F1 brings one character of the last command each time, so two give "ec". F3 brings the rest
    // from the cursor on: after "xy" the first two characters of "echo beta" are passed over,
    // leaving "ho beta". F8 looks for the newest entry that begins with what is typed, so "echo a"
    // passes over "echo beta".
    const char* expected[] = {"C:\\>echo beta", "C:\\>echo alpha", "C:\\>ec", "C:\\>xyho beta", "C:\\>echo alpha"};
    for (int i = 0; i < 5; ++i) {
        const Screen& screen = run.snapshots[i];
        EXPECT_EQ(screen.Row(screen.raw.cursorRow), expected[i]) << i << "\n" << screen.Text();
    }
    // Four columns of prompt and the nine characters of "echo beta".
    EXPECT_EQ(run.snapshots[0].raw.cursorColumn, 13);
}

TEST(DosShell, TabWalksTheOwnDirectoryThenBothPathDirectories) {
    Machine machine = MachineWithKomba();
    machine.directories.insert(machine.directories.end(), {"WORK", "BIN1", "BIN2"});
    // One name beginning with "re" in each of the three directories, so each Tab has to move on to
    // the next directory.
    machine.files = {{"WORK/README.TXT", "x"}, {"BIN1/RECOVER.EXE", "x"}, {"BIN2/REPAIR.COM", "x"}};
    machine.before.insert(machine.before.end(), {"set PATH=C:\\BIN1;C:\\BIN2", "cd \\WORK"});
    Script script;
    // A child first: DOSBox leaves the search area at the ended child's PSP.
    script.Type("echo x\r").Type("type re");
    // Three Tabs use up the matches; the other two show the walk starting over.
    for (int i = 0; i < 5; ++i) script.Type("\t").Snapshot();
    script.Type("\x1b").Type("bye\r");
    Outcome run = RunInDosBox(machine, script);
    ExpectRan(run, 5);
    // Past the last directory the walk begins again at the word's own directory.
    const char* expected[] = {"readme.txt", "recover.exe", "repair.com", "readme.txt", "recover.exe"};
    for (int i = 0; i < 5; ++i) {
        const Screen& screen = run.snapshots[i];
        EXPECT_EQ(screen.Row(screen.raw.cursorRow), std::string("C:\\WORK>type ") + expected[i]) << i << "\n" << screen.Text();
    }
}

TEST(DosShell, DragCopiesFromARowAndRightClickPastesIntoTheLine) {
    Script script;
    script.Type("echo 0123456789abcdef\r").Snapshot();
    // The output is on row 4, under the banner and the command.
    script.Mouse(1, 5, 4, 2).Mouse(1, 10, 4, 2).Mouse(0, 10, 4, 3).Snapshot();
    // The click is far from the prompt, as the text goes in at the line's cursor and not where the
    // pointer is.
    script.Mouse(2, 40, 10, 2).Mouse(0, 40, 10, 1).Snapshot();
    script.Type("\x1b").Type("bye\r");
    Outcome run = RunInDosBox(MachineWithKomba(), script);
    ExpectRan(run, 3);
    ASSERT_EQ(run.snapshots[0].Row(4), "0123456789abcdef") << run.snapshots[0].Text();
    const Screen& dragged = run.snapshots[1];
    for (int column = 1; column <= 16; ++column)
        EXPECT_EQ(dragged.Attribute(4, column), column >= 5 && column <= 9 ? 0x70 : 0x07) << column;
    EXPECT_TRUE(dragged.raw.pointerShown);
    const Screen& pasted = run.snapshots[2];
    EXPECT_EQ(pasted.Row(pasted.raw.cursorRow), "C:\\>45678") << pasted.Text();
    // After the paste the marked columns are back in the normal attribute.
    for (int column = 1; column <= 16; ++column) EXPECT_EQ(pasted.Attribute(4, column), 0x07) << column;
}

TEST(DosShell, AltQRunsTheHomeBatchFileAndStaysOutOfTheHistory) {
    Machine machine = MachineWithKomba();
    machine.files = {{"KOMBA/SH_Q.BAT", "@echo off\r\necho macro q ran\r\n"}};
    Outcome run = RunInDosBox(machine, Script().Extended(kAltQ).Snapshot().Type("history\r").Snapshot().Type("bye\r"));
    ExpectRan(run, 2);
    // The macro command is run without being shown; its output follows the prompt.
    const Screen& ran = run.snapshots[0];
    EXPECT_EQ(ran.Row(3), "C:\\>macro q ran") << ran.Text();
    const Screen& list = run.snapshots[1];
    int row = list.FindRow("C:\\>history");
    ASSERT_GE(row, 0) << list.Text();
    // "history" is number 1 although the macro ran before it, and the prompt on the next row shows
    // that nothing else is listed.
    EXPECT_EQ(list.Row(row + 1), " 1 history");
    EXPECT_EQ(list.Row(row + 2), "C:\\>");
}

TEST(DosShell, CtrlBreakIsAKeyThatChangesNothingAndControlCodesShowAsGlyphs) {
    // The literal is split because a hex escape takes in all hex digits that follow: "\x01c" would
    // be one character. The line must show just a, the glyph of code 1 and c, with no trace of the
    // two keys sent between.
    Outcome run = RunInDosBox(MachineWithKomba(), Script().Type("a").CtrlBreak().Key(0x2E03).Type("\x01" "c").Snapshot()
                                                        .Type("\x1b").Type("bye\r"));
    ExpectRan(run, 1);
    const Screen& screen = run.snapshots[0];
    EXPECT_EQ(screen.Row(3), "C:\\>a\x01" "c") << screen.Text();
    // Row 4 comes right after the only prompt row, so neither key started a new line.
    EXPECT_EQ(run.Final().Row(4), "SHELL: Terminating") << run.Final().Text();
}

TEST(DosShell, ChildProgramsRunWithMemoryToSpareAndTheirExitCodeIsNotReported) {
    // The first child ends with code 7 and the second reports the free memory it finds.
    Outcome run = RunInDosBox(MachineWithKomba(),
                              Script().Type("C:\\RIG\\EXITCODE 7\r").Type("C:\\RIG\\FREEMEM\r").Snapshot().Type("bye\r"));
    ExpectRan(run, 1);
    const Screen& screen = run.snapshots[0];
    EXPECT_EQ(screen.Row(3), "C:\\>C:\\RIG\\EXITCODE 7") << screen.Text();
    // The next prompt follows at once, so the code 7 brought no message.
    EXPECT_EQ(screen.Row(4), "C:\\>C:\\RIG\\FREEMEM");
    std::string report = screen.Row(5);
    ASSERT_EQ(report.compare(0, 5, "FREE "), 0) << screen.Text();
    // The number starts after the five characters of "FREE ".
    long bytes = std::stol(report.substr(5));
    ::testing::Test::RecordProperty("free_bytes_for_a_child", std::to_string(bytes));
    // The figure is printed on success too, so that a shrinking margin can be seen before the
    // limit of 560 KiB, 573440 bytes, is reached.
    printf("largest free block for a child of the shell: %ld bytes (%ld KiB)\n", bytes, bytes / 1024);
    EXPECT_GE(bytes, 560L * 1024);
}

TEST(DosShell, TheComspecVariantRunsWhatComspecNamesWithThePromptColourGiven) {
    Machine machine;
    machine.program = "SHELLCS.COM";
    machine.arguments = "$0C";
    // KOMBA is not set and nothing is copied: this program takes its interpreter from COMSPEC
    // alone, here DOSBox's own.
    machine.before = {"set COMSPEC=Z:\\COMMAND.COM"};
    Outcome run = RunInDosBox(machine, Script().Type("echo from comspec\r").Snapshot().Type("bye\r"));
    ExpectRan(run, 1);
    const Screen& screen = run.snapshots[0];
    EXPECT_EQ(screen.Row(3), "C:\\>echo from comspec") << screen.Text();
    // The argument $0C is the prompt's attribute in hexadecimal, in place of the 0x09 that the
    // other program shows without arguments.
    EXPECT_EQ(screen.Attribute(3, 1), 0x0C);
    EXPECT_EQ(screen.Row(4), "from comspec");
    EXPECT_TRUE(run.exitCodeZero);
}

TEST(DosShell, InsertModeHasItsCursorShapeAndTheGreyKeysMove) {
    Script script;
    // Two Lefts from the end of "acd" put the cursor on c, and in insert mode b pushes "cd" along
    // instead of replacing c. The cursor then stands after "ab", column 4 + 2 = 6.
    script.Type("acd").Extended(kLeft).Extended(kLeft).Extended(kInsert).Type("b").Snapshot();
    // End and Left reach the d, Delete takes it out, and Home goes back to the first column after
    // the prompt, 4.
    script.Extended(kEnd).Extended(kLeft).Extended(kDelete).Extended(kHome).Snapshot();
    script.Type("\x1b").Type("bye\r");
    Outcome run = RunInDosBox(MachineWithKomba(), script);
    ExpectRan(run, 2);
    const Screen& inserted = run.snapshots[0];
    EXPECT_EQ(inserted.Row(3), "C:\\>abcd") << inserted.Text();
    EXPECT_EQ(inserted.raw.cursorColumn, 6);
    EXPECT_EQ(inserted.raw.cursorStart, 1);
    EXPECT_EQ(inserted.raw.cursorEnd, 4);
    const Screen& edited = run.snapshots[1];
    EXPECT_EQ(edited.Row(3), "C:\\>abc") << edited.Text();
    EXPECT_EQ(edited.raw.cursorColumn, 4);
}

TEST(DosShell, ChildrenRunWithTheVectorsDosHadAndTheEndPutsThemBack) {
    Machine machine = MachineWithKomba();
    // The same program reports three times: before the shell starts, as its child and after it has
    // ended. The reports go to files so that they can be compared whole.
    machine.before.push_back("C:\\RIG\\VECTORS >C:\\RIG\\BEFORE.TXT");
    machine.after = {"C:\\RIG\\VECTORS >C:\\RIG\\AFTER.TXT"};
    Outcome run = RunInDosBox(machine, Script().Type("C:\\RIG\\VECTORS >C:\\RIG\\CHILD.TXT\r").Snapshot().Type("bye\r"));
    ExpectRan(run, 1);
    const std::string& before = run.files["BEFORE.TXT"];
    // The number of lines is checked first, since reports that were empty or cut short could also
    // be equal.
    ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 19) << before;
    EXPECT_EQ(run.files["CHILD.TXT"], before);
    EXPECT_EQ(run.files["AFTER.TXT"], before);
}
