// The mouse paste on the real DOS screen: a copied text that does not fit
// into the line is cut to what fits, and the line shows the cut before
// Enter runs it.
#include <gtest/gtest.h>

#include "tests/dos/dosbox_session.h"

using namespace dosbox;

TEST(DosMousePaste, ATextThatDoesNotFitIsCutToWhatFitsAndShownAtTheLinesEnd) {
    Machine machine;
    machine.directories = {"KOMBA"};
    machine.before = {"set KOMBA=C:\\KOMBA", "copy Z:\\COMMAND.COM C:\\KOMBA\\COMMAND.COM >NUL"};
    const std::string typed(125, 'y');
    Script script;
    script.Type("echo 0123456789abcdef\r");
    // Row 4 holds the output; nine characters are copied, from the line's start.
    script.Type(typed).Extended(kHome);
    script.Mouse(1, 1, 4, 2).Mouse(1, 10, 4, 2).Mouse(0, 10, 4, 3);
    script.Mouse(2, 40, 10, 2).Mouse(0, 40, 10, 1).Snapshot();
    script.Type("\x1b").Type("bye\r");
    Outcome run = RunInDosBox(machine, script);
    ASSERT_TRUE(run.finished) << run.log;
    ASSERT_TRUE(run.dumped) << run.log;
    ASSERT_EQ(run.snapshots.size(), 2u);
    EXPECT_EQ(run.counters.recordsUsed, run.counters.recordCount) << run.Final().Text();
    const Screen& pasted = run.snapshots[0];
    ASSERT_EQ(pasted.Row(4), "0123456789abcdef") << pasted.Text();
    Screen::LogicalLine shown = pasted.ReadLogicalLine("C:\\>");
    ASSERT_EQ(shown.firstRow, 5) << pasted.Text();
    std::string expected = "C:\\>" + typed + "01";  // 127 characters: two of the nine fit
    expected.resize(shown.text.size(), ' ');
    EXPECT_EQ(shown.text, expected) << pasted.Text();
    EXPECT_EQ(shown.cursorCell, 4 + 127) << "the cursor goes to the line's end";
    for (int column = 1; column <= 16; ++column) EXPECT_EQ(pasted.Attribute(4, column), 0x07) << column;
    EXPECT_EQ(run.Final().FindRow("SHELL: Terminating") >= 0, true) << run.Final().Text();
}
