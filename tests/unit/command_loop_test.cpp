/*
 * Runs the shell's whole command loop on a simulated machine and checks what it started, showed
 * and recorded. A test first queues its preparations, such as sim::ScriptRun for the result and
 * output of a child, and then calls Session, which types the keys and runs the shell until it
 * ends. Preparations therefore have to come before Session, and checks after it. The first prompt
 * stands on row 3, so the first command's output begins on row 4.
 */
#include "sim_session.h"

class CommandLoopTest : public SimTest {
protected:
    sim::Outcome Session(const std::string& keys) {
        sim::TypeKeys(keys);
        return sim::RunShell();
    }
};

TEST_F(CommandLoopTest, OnlyExactlyByeEnds) {
    // Four commands give prompts on rows 3 to 6, so the closing message lands on row 7. Other
    // letter case or a trailing blank makes an ordinary command, handed to the interpreter
    // unchanged.
    sim::Outcome outcome = Session("BYE\rBye\rbye \rbye\r");
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0);
    ASSERT_EQ(sim::Runs().size(), 3u);
    EXPECT_EQ(sim::Runs()[0].tail, "/C BYE");
    EXPECT_EQ(sim::Runs()[1].tail, "/C Bye");
    EXPECT_EQ(sim::Runs()[2].tail, "/C bye ");
    EXPECT_EQ(Row(7), "SHELL: Terminating");
    EXPECT_EQ(historyCount, 4);  // "bye" itself is recorded
}

TEST_F(CommandLoopTest, RunsTheInterpreterOfTheHomeDirectoryBetweenVectorSwaps) {
    sim::ScriptRun(0, "Volume in drive C\r\n");
    Session("dir\rbye\r");
    ASSERT_EQ(sim::Runs().size(), 1u);
    EXPECT_EQ(sim::Runs()[0].path, "C:\\KOMBA\\COMMAND.COM");
    EXPECT_EQ(sim::Runs()[0].tail, "/C dir");
    EXPECT_TRUE(sim::Runs()[0].vectorsSwapped);
    EXPECT_EQ(Row(4), "Volume in drive C");
    EXPECT_EQ(Row(5), "C:\\>bye");  // output ended in column 1: no blank line before the prompt
}

TEST_F(CommandLoopTest, ChildOutputEndingMidRowGetsANewLineBeforeThePrompt) {
    // The ten characters leave the cursor in column 11 of row 4, so the line has to be ended
    // before the prompt is written.
    sim::ScriptRun(0, "no newline");
    Session("ver\rbye\r");
    EXPECT_EQ(Row(4), "no newline");
    EXPECT_EQ(Row(5), "C:\\>bye");
}

TEST_F(CommandLoopTest, ChildOutputFillingItsLastRowLeavesThePromptOnTheNextRow) {
    // One more line end after the wrap would push the prompt down to row 6.
    sim::ScriptRun(0, std::string(80, 'o'));  // the cursor wraps to column 1 of row 5
    Session("ver\rbye\r");
    EXPECT_EQ(Row(4), std::string(80, 'o'));
    EXPECT_EQ(Row(5), "C:\\>bye");
}

TEST_F(CommandLoopTest, FailedRunsAreReportedAndTheLoopGoesOn) {
    // Codes 2, 3 and 8 have their own messages; the others fall back to the bare number, tried up
    // to 255, the largest uint8_t.
    struct { uint8_t code; const char* message; } cases[] = {
        {2, "SHELL: Command interpreter missing"},
        {3, "SHELL: Bad KOMBA directory"},
        {8, "SHELL: Out of memory or system error"},
        {5, "SHELL: error 5"},
        {31, "SHELL: error 31"},
        {255, "SHELL: error 255"},
    };
    for (auto c : cases) {
        // Starting over for each case puts the message on row 4 again.
        sim::Reset();
        sim::SetEnvironment({"KOMBA=C:\\KOMBA"});
        sim::ScriptRun(c.code);
        sim::Outcome outcome = Session("dir\rbye\r");
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(Row(4), c.message);
        EXPECT_EQ(Row(5), "C:\\>bye");
    }
    sim::Reset();
    sim::SetEnvironment({"KOMBA=C:\\KOMBA"});
    sim::ScriptRun(0);
    Session("dir\rbye\r");
    EXPECT_EQ(Row(4), "C:\\>bye");  // success writes nothing
}

TEST_F(CommandLoopTest, TheWholeCommandIsPassedAndDosReadsItsFirst123Characters) {
    // With "/C " in front, 130 characters are passed, of which 126 are read: 3 for the prefix and
    // 123 of the command.
    std::string command(127, 'x');
    command[0] = 'e';
    Session(command + "\rbye\r");
    ASSERT_EQ(sim::Runs().size(), 1u);
    EXPECT_EQ(sim::Runs()[0].passedTail, "/C " + command);
    EXPECT_EQ(sim::Runs()[0].tail, "/C " + command.substr(0, 123));
}

TEST_F(CommandLoopTest, EveryPassShowsThePointerAndRenewsItsRangeAndTheVectorsComeBack) {
    sim::InstallMouseDriver();
    struct Look {
        bool pointerVisible, vectorsSwapped;
        int least, greatest;
    };
    std::vector<Look> looks;
    auto look = [&looks] {
        looks.push_back(Look{sim::MousePointerVisible(), sim::VectorsSwapped(), sim::MouseVerticalLeast(),
                             sim::MouseVerticalGreatest()});
    };
    // The child changes the pointer's range, as a graphics program would.
    sim::ScriptRun(0, "", [] { MouseVerticalRange(0, 199); });
    // The looks are queued between the keys, so they run at the three prompts: before dir, after
    // dir and after ver. Only the first run changes the range to 0..199, so the second look is the
    // one that proves the range is renewed.
    sim::AtThisPoint(look);
    sim::TypeKeys("dir\r");
    sim::AtThisPoint(look);
    sim::TypeKeys("ver\r");
    sim::AtThisPoint(look);
    Session("bye\r");
    ASSERT_EQ(looks.size(), 3u);
    for (size_t i = 0; i < looks.size(); ++i) {
        EXPECT_TRUE(looks[i].pointerVisible) << "prompt " << i;
        EXPECT_FALSE(looks[i].vectorsSwapped) << "prompt " << i;
        EXPECT_EQ(looks[i].least, 1) << "prompt " << i;
        EXPECT_EQ(looks[i].greatest, 392) << "prompt " << i;
    }
    ASSERT_EQ(sim::Runs().size(), 2u);
    EXPECT_TRUE(sim::Runs()[0].vectorsSwapped);
    EXPECT_TRUE(sim::Runs()[1].vectorsSwapped);
    EXPECT_FALSE(sim::VectorsSwapped());
}

TEST_F(CommandLoopTest, ALongHomeDirectoryGivesAnInterpreterPathCutTo79) {
    // Adding the 12 characters of "\COMMAND.COM" gives 81, so the cut to 79 leaves a path that
    // ends in "\COMMAND.C".
    std::string home = "C:\\" + std::string(66, 'H');  // 69 characters
    sim::SetEnvironment({"KOMBA=" + home});
    Session("dir\rbye\r");
    ASSERT_EQ(sim::Runs().size(), 1u);
    EXPECT_EQ(sim::Runs()[0].path, (home + "\\COMMAND.COM").substr(0, 79));
}

TEST_F(CommandLoopTest, EmptyLinesAndEscRunAndRecordNothing) {
    // The literal is split because 'b' is a hex digit and would otherwise become part of the \x1b
    // escape.
    Session("\r   \rabc\x1b" "bye\r");
    EXPECT_TRUE(sim::Runs().empty());
    EXPECT_EQ(historyCount, 1);
    EXPECT_EQ(Str(history[1]), "bye");
}

TEST_F(CommandLoopTest, MacroPrefixCommandsRunButStayOutOfTheHistory) {
    // The history ends up with the second command, the third and "bye": the prefix is compared
    // with its letter case, and SH without the underscore does not match it.
    Session("C:\\KOMBA\\SH_a.BAT\rc:\\komba\\sh_a.bat\rC:\\KOMBA\\SH\rbye\r");
    ASSERT_EQ(sim::Runs().size(), 3u);
    ASSERT_EQ(historyCount, 3);
    EXPECT_EQ(Str(history[1]), "c:\\komba\\sh_a.bat");
    EXPECT_EQ(Str(history[2]), "C:\\KOMBA\\SH");
}

TEST_F(CommandLoopTest, CtrlBackspaceEndsAtOnceWithoutTheClosingMessage) {
    sim::Outcome outcome = Session("dir\x7f");
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(sim::Runs().empty());
    // The prompt line is still the last one on the screen, so no message was written below it.
    EXPECT_EQ(ScreenLines().back(), "C:\\>dir");
}
