// A command killed while it had the screen set up for itself: the shell's
// screen comes back as it was, and the next prompt goes below everything on it.
#include <gtest/gtest.h>

#include <algorithm>

#include "terminal_session.h"

namespace {

struct CutShort {
    const char* name;
    const char* setUp;  // what the command writes before it is killed
};

const CutShort kCutShort[] = {
    {"OnTheAlternateScreenInARegion", "\\033[?1049h\\033[5;10r"},
    {"OnTheAlternateScreenLowDown", "\\033[?1049h\\033[20;1Hlow"},
    {"InARegionInOriginMode", "one\\ntwo\\n\\033[5;10r\\033[?6h\\033[2;1H"},
    {"WithTheCursorHiddenAtTheTop", "\\033[?25l\\033[H"},
};

class ACommandCutShort : public testing::TestWithParam<CutShort> {};

TEST_P(ACommandCutShort, LeavesTheShellsScreenWholeAndThePromptBelowIt) {
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    auto atPrompt = [&] { return session.RowText(session.Cursor().row) == "/tmp>"; };
    ASSERT_TRUE(session.WaitUntil(atPrompt)) << session.ScreenText();
    session.Type("echo before\r");
    ASSERT_TRUE(session.WaitForText("\nbefore\n")) << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil(atPrompt)) << session.ScreenText();
    std::string above = session.ScreenText();
    int commandRow = session.Cursor().row;
    std::string command = std::string("printf '") + GetParam().setUp + "'; sleep 0.3; kill -9 $$";
    session.Type(command + "\r");
    ASSERT_TRUE(session.WaitUntil([&] { return atPrompt() && session.Cursor().row > commandRow; }))
        << session.ScreenText();
    std::string screen = session.ScreenText();
    EXPECT_EQ(screen.substr(0, above.rfind("/tmp>")), above.substr(0, above.rfind("/tmp>"))) << screen;
    EXPECT_EQ(session.RowText(commandRow), "/tmp>" + command) << screen;
    // The prompt follows the last output at once, and nothing is below it.
    for (int row = commandRow; row < session.Cursor().row; ++row) EXPECT_NE(session.RowText(row), "") << screen;
    for (int row = session.Cursor().row + 1; row < 25; ++row) EXPECT_EQ(session.RowText(row), "") << screen;
    // The cursor shown, the main screen, the whole region: nothing of the command's is in force.
    EXPECT_EQ(session.ModesChanged(), std::vector<int>({1002, 1006, 2004})) << screen;
    // Every row the shell showed reaches the scrollback as it scrolls off.
    session.Type("seq 30\r");
    ASSERT_TRUE(session.WaitForText("\n30\n/tmp>")) << session.ScreenText();
    const std::vector<std::string>& scrolledOff = session.Scrollback();
    for (const std::string& row : {std::string("SHELL V1.62"), std::string("/tmp>echo before"),
                                   std::string("before"), "/tmp>" + command})
        EXPECT_NE(std::find(scrolledOff.begin(), scrolledOff.end(), row), scrolledOff.end()) << row;
}

INSTANTIATE_TEST_SUITE_P(Table, ACommandCutShort, testing::ValuesIn(kCutShort),
                         [](const testing::TestParamInfo<CutShort>& info) { return std::string(info.param.name); });

}  // namespace
