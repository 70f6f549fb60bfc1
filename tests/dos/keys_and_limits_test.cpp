// The DOS platform's own rules for keys and lengths: Ctrl-Break as a key of
// its own, the line's 127 characters, and the 126 of the command tail.
#include <gtest/gtest.h>

#include "tests/dos/dosbox_session.h"

using namespace dosbox;

namespace {

Machine MachineWithKomba() {
    Machine machine;
    machine.directories = {"KOMBA"};
    machine.before = {"set KOMBA=C:\\KOMBA", "copy Z:\\COMMAND.COM C:\\KOMBA\\COMMAND.COM >NUL"};
    return machine;
}

void ExpectRanToTheEnd(const Outcome& run, size_t snapshots) {
    ASSERT_TRUE(run.finished) << run.log;
    ASSERT_TRUE(run.dumped) << run.log;
    ASSERT_EQ(run.snapshots.size(), snapshots + 1);
    EXPECT_EQ(run.counters.recordsUsed, run.counters.recordCount) << run.Final().Text();
    EXPECT_EQ(run.counters.readsAfterEnd, 0) << run.Final().Text();
}

// Digits that tell their positions apart by tens: "1234567890" with the tens' digit every tenth place.
std::string Counted(size_t length) {
    std::string text;
    for (size_t i = 1; i <= length; ++i) text += char('0' + (i % 10 == 0 ? (i / 10) % 10 : i % 10));
    return text;
}

}  // namespace

TEST(DosKeys, TheKeyAfterACtrlBreakIsTypedLikeAnyOther) {
    Outcome run = RunInDosBox(MachineWithKomba(), Script().Type("a").CtrlBreak().Type("b").CtrlBreak().Extended(kLeft)
                                                          .Type("c").Snapshot().Type("\x1b").Type("bye\r"));
    ExpectRanToTheEnd(run, 1);
    // Left after the second Ctrl-Break moves onto "b", which "c" overwrites.
    EXPECT_EQ(run.snapshots[0].Row(3), "C:\\>ac") << run.snapshots[0].Text();
}

TEST(DosLimits, TheLineHoldsAHundredAndTwentySevenCharacters) {
    const std::string typed = Counted(130);
    Outcome run = RunInDosBox(MachineWithKomba(), Script().Type(typed).Snapshot().Type("\x1b").Type("bye\r"));
    ExpectRanToTheEnd(run, 1);
    Screen::LogicalLine shown = run.snapshots[0].ReadLogicalLine("C:\\>");
    ASSERT_GE(shown.firstRow, 0) << run.snapshots[0].Text();
    std::string expected = "C:\\>" + typed.substr(0, 127);
    expected.resize(shown.text.size(), ' ');
    EXPECT_EQ(shown.text, expected) << run.snapshots[0].Text();
    EXPECT_EQ(shown.cursorCell, 4 + 127);
}

// The interpreter is the rig's TAILINFO, which writes the tail it was given.
TEST(DosLimits, TheCommandTailHoldsAHundredAndTwentySixCharactersAndItsCarriageReturn) {
    Machine machine;
    machine.program = "SHELLCS.COM";
    machine.before = {"set COMSPEC=C:\\RIG\\TAILINFO.COM"};
    const std::string longest = Counted(123);
    const std::string longer = Counted(127);
    Outcome run = RunInDosBox(machine, Script().Type(longest + "\r").Snapshot().Type(longer + "\r").Snapshot().Type("bye\r"));
    ExpectRanToTheEnd(run, 2);
    for (int i = 0; i < 2; ++i) {
        const Screen& screen = run.snapshots[i];
        int row = screen.FindRow("TAIL ");
        ASSERT_GE(row, 0) << screen.Text();
        // "/C " and the command's first 123 characters, the last of them a 3.
        EXPECT_EQ(screen.Row(row), "TAIL 126 CR LAST 3") << i << "\n" << screen.Text();
    }
}
