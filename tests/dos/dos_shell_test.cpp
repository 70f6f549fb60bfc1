// The shell as a real DOS program in DOSBox: the platform's BIOS, mouse
// driver and DOS services under the behaviour the rest of the system needs.
#include <gtest/gtest.h>

#include "tests/dos/dosbox_session.h"

using namespace dosbox;

namespace {

const char kCommandCopy[] = "copy Z:\\COMMAND.COM C:\\KOMBA\\COMMAND.COM >NUL";

Machine MachineWithKomba(const std::string& komba = "C:\\KOMBA") {
    Machine setup;
    setup.directories = {"KOMBA"};
    setup.before = {"set KOMBA=" + komba, kCommandCopy};
    return setup;
}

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
    Outcome run = RunInDosBox(setup, Script());
    ExpectRan(run, 0);
    const Screen& screen = run.Final();
    EXPECT_EQ(screen.Row(0), "SHELL: invalid KOMBA environment variable") << screen.Text();
    EXPECT_EQ(screen.Row(1), "");
    EXPECT_TRUE(run.exitCodeZero);
    EXPECT_EQ(run.counters.mouseResets, 0);
}

TEST(DosShell, BannerMouseLineAndPromptInColourNine) {
    for (MouseDriver driver : {MouseDriver::kScripted, MouseDriver::kNone}) {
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
    setup.directories.push_back("SUB");
    Outcome run = RunInDosBox(setup, Script().Type("echo hello there\r").Snapshot().Type("CD \\SUB\r").Snapshot().Type("bye\r"));
    ExpectRan(run, 2);
    const Screen& first = run.snapshots[0];
    int row = first.FindRow("C:\\>echo hello there");
    ASSERT_GE(row, 0) << first.Text();
    EXPECT_EQ(first.Row(row + 1), "hello there");
    EXPECT_EQ(first.Row(row + 2), "C:\\>");
    const Screen& second = run.snapshots[1];
    EXPECT_EQ(second.Row(second.raw.cursorRow), "C:\\SUB>") << second.Text();
}

TEST(DosShell, AWrongKombaReportsTheMissingInterpreter) {
    Machine setup;
    setup.directories = {"EMPTY"};
    setup.before = {"set KOMBA=C:\\EMPTY"};
    Outcome run = RunInDosBox(setup, Script().Type("echo hi\r").Snapshot().Type("bye\r"));
    ExpectRan(run, 1);
    const Screen& screen = run.snapshots[0];
    int row = screen.FindRow("C:\\>echo hi");
    ASSERT_GE(row, 0) << screen.Text();
    EXPECT_EQ(screen.Row(row + 1), "SHELL: Command interpreter missing");
    EXPECT_EQ(screen.Row(row + 2), "C:\\>");
}
