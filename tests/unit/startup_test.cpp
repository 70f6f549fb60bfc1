/*
 * Starts the shell under different environments, mouse drivers and command tails and checks what
 * start-up leaves on the screen, in the globals and in the mouse's ranges. All of these, and the
 * keys, must be set before RunShell; where start-up succeeds, a typed "bye" ends the session.
 */
#include "sim_session.h"

class StartUpTest : public SimTest {};

TEST_F(StartUpTest, WithoutKombaOnlyTheMessageIsWrittenAndTheExitCodeIsZero) {
    for (auto environment : {std::vector<std::string>{}, std::vector<std::string>{"KOMBA="}}) {
        sim::Reset();
        // The range check below needs a driver to mean anything: 639 is the greatest position
        // before set-up, which would make it 632.
        sim::InstallMouseDriver();
        sim::SetEnvironment(environment);
        sim::Outcome outcome = sim::RunShell();
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(ScreenLines(), std::vector<std::string>{"SHELL: invalid KOMBA environment variable"});
        EXPECT_EQ(sim::MouseHorizontalGreatest(), 639);  // no mouse set-up either
    }
}

TEST_F(StartUpTest, BannerMouseLineAndFirstPrompt) {
    sim::SetEnvironment({"KOMBA=C:\\KOMBA", "PATH=C:\\DOS;C:\\UTIL"});
    sim::TypeKeys("bye\r");
    sim::Outcome outcome = sim::RunShell();
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitCode, 0);
    std::vector<std::string> expected = {"SHELL V1.62", "Type \"bye\" to escape to DOS", "Mouse not detected",
                                         "C:\\>bye", "SHELL: Terminating"};
    EXPECT_EQ(ScreenLines(), expected);
    EXPECT_EQ(Str(homeDir), "C:\\KOMBA");
    EXPECT_EQ(Str(searchPath), "C:\\DOS;C:\\UTIL");
    EXPECT_FALSE(sim::BreakCheck());
    EXPECT_TRUE(sim::Runs().empty());
}

TEST_F(StartUpTest, WithADriverTheMouseIsDetectedAndGivenItsRanges) {
    sim::InstallMouseDriver();
    sim::TypeKeys("bye\r");
    sim::RunShell();
    EXPECT_EQ(Row(2), "Mouse detected");
    EXPECT_EQ(sim::MouseHorizontalLeast(), 1);
    EXPECT_EQ(sim::MouseHorizontalGreatest(), 632);
    EXPECT_EQ(sim::MouseVerticalLeast(), 1);
    EXPECT_EQ(sim::MouseVerticalGreatest(), 392);
}

TEST_F(StartUpTest, HomeAndPathAreCutTo79Characters) {
    // Each value is 3 + 90 = 93 characters long before the cut.
    sim::SetEnvironment({"KOMBA=C:\\" + std::string(90, 'K'), "PATH=C:\\" + std::string(90, 'P')});
    sim::TypeKeys("bye\r");
    sim::RunShell();
    EXPECT_EQ(homeDir.Length(), 79);
    EXPECT_EQ(searchPath.Length(), 79);
}

TEST_F(StartUpTest, PromptColourComesFromTheFirstParameter) {
    // Only the low byte is kept: 300 - 256 = 44, and -1 gives 255. An empty tail means 9, but text
    // that is not a number means 0, and a second word is ignored.
    struct { const char* tail; uint8_t colour; } cases[] = {
        {"", 9}, {"14", 14}, {"$0C", 12}, {"300", 44}, {"-1", 255}, {"abc", 0}, {"12x", 0}, {"14 2", 14},
    };
    for (auto c : cases) {
        sim::Reset();
        sim::SetEnvironment({"KOMBA=C:\\KOMBA"});
        sim::SetCommandTail(c.tail);
        sim::TypeKeys("bye\r");
        sim::RunShell();
        EXPECT_EQ(promptColour, c.colour) << c.tail;
        // The prompt's directory and ">" stand in the prompt colour, on the black background.
        uint8_t expected = uint8_t((c.colour & 0x0F) | ((c.colour & 0xF0) ? 0x80 : 0));
        // Rows count from 0 and columns from 1: column 1 is "C", 4 is ">" and 5 the first typed
        // letter. For 44, which is 0x2C, the expected value is 0x0C with 0x80 added, 0x8C.
        EXPECT_EQ(sim::AttributeAt(3, 1), expected) << c.tail;
        EXPECT_EQ(sim::AttributeAt(3, 4), expected) << c.tail;
        EXPECT_EQ(sim::AttributeAt(3, 5), 0x07) << c.tail;
    }
}
