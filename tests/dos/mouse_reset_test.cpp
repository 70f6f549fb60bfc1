// A mouse driver whose reset finds no mouse: the shell says so and then
// leaves the driver alone. It never asks for the buttons, so no drag or
// click that such a driver might report can select or paste.
#include <gtest/gtest.h>

#include "tests/dos/dosbox_session.h"

using namespace dosbox;

TEST(DosMouseReset, AResetThatFindsNoMouseLeavesTheDriverAlone) {
    Machine machine;
    machine.directories = {"KOMBA"};
    machine.before = {"set KOMBA=C:\\KOMBA", "copy Z:\\COMMAND.COM C:\\KOMBA\\COMMAND.COM >NUL"};
    machine.mouse = MouseDriver::kResetFindsNoMouse;
    Outcome run = RunInDosBox(machine, Script().Type("echo 0123456789abcdef\r").Snapshot().Type("bye\r"));
    ASSERT_TRUE(run.finished) << run.log;
    ASSERT_TRUE(run.dumped) << run.log;
    ASSERT_EQ(run.snapshots.size(), 2u);
    const Screen& screen = run.snapshots[0];
    EXPECT_EQ(screen.Row(2), "Mouse not detected") << screen.Text();
    EXPECT_EQ(screen.Row(4), "0123456789abcdef") << screen.Text();
    EXPECT_FALSE(screen.raw.pointerShown);
    EXPECT_EQ(run.counters.mouseResets, 1);
    EXPECT_EQ(run.counters.mouseStateReads, 0);
    EXPECT_EQ(run.counters.mouseShows, 0);
    EXPECT_EQ(run.counters.mouseHides, 0);
    EXPECT_EQ(run.Final().Row(5), "C:\\>bye") << run.Final().Text();
    EXPECT_EQ(run.Final().Row(6), "SHELL: Terminating");
}
