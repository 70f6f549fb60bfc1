// The shell-comspec variant: no home directory, the interpreter from COMSPEC.
#include "../unit/sim_session.h"

class ComspecTest : public SimTest {};

TEST_F(ComspecTest, StartsWithoutKombaAndRunsWhatComspecNamesAtEachRun) {
    sim::SetEnvironment({"COMSPEC=C:\\COMMAND.COM"});
    // The change is made during the first run, after its path was recorded, so only the second run
    // can show the new interpreter. "bye" starts no child, hence two runs for three commands.
    sim::ScriptRun(0, "", [] { sim::SetEnvironmentValue("COMSPEC", "D:\\NEW.COM"); });
    sim::TypeKeys("ver\rdir\rbye\r");
    sim::Outcome outcome = sim::RunShell();
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Row(0), "SHELL V1.62");
    ASSERT_EQ(sim::Runs().size(), 2u);
    EXPECT_EQ(sim::Runs()[0].path, "C:\\COMMAND.COM");
    EXPECT_EQ(sim::Runs()[1].path, "D:\\NEW.COM");
    EXPECT_EQ(sim::Runs()[1].tail, "/C dir");
    EXPECT_EQ(Str(homeDir), "");
}

TEST_F(ComspecTest, WithoutComspecTheRunFailsAndIsReported) {
    sim::SetEnvironment({});
    // Unscripted runs return 0, so the failure has to be scripted; a failed run is still recorded.
    sim::ScriptRun(2);
    sim::TypeKeys("dir\rbye\r");
    sim::RunShell();
    ASSERT_EQ(sim::Runs().size(), 1u);
    EXPECT_EQ(sim::Runs()[0].path, "");
    EXPECT_EQ(Row(4), "SHELL: Command interpreter missing");
}

TEST_F(ComspecTest, MacroCommandsLiveInTheRootAndAreRecorded) {
    sim::SetEnvironment({"COMSPEC=C:\\COMMAND.COM"});
    sim::TypeExtended(kScanAltQ);
    sim::TypeKeys("history\rbye\r");
    sim::RunShell();
    ASSERT_GE(sim::Runs().size(), 1u);
    EXPECT_EQ(sim::Runs()[0].tail, "/C \\SH_q.BAT");
    // The three are the macro, "history" and "bye". The oldest entry is at index 1, not 0.
    ASSERT_EQ(historyCount, 3);
    EXPECT_EQ(Str(history[1]), "\\SH_q.BAT");
}
