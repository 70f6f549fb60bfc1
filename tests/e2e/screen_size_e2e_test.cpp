// The screen is the terminal's size, in tmux panes of three sizes: the
// children's terminal has it, output and the command line wrap at its
// width, and the mouse copies from its last columns.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "terminal_session.h"
#include "tmux_pane.h"

namespace {

struct PaneSize {
    int columns, rows;
};

class ScreenSizeInTmux : public ::testing::TestWithParam<PaneSize>, protected TmuxPane {
protected:
    ScreenSizeInTmux() : TmuxPane("shell-size-e2e-" + std::to_string(getpid())) {}
    void SetUp() override {
        if (!Installed()) GTEST_SKIP() << "no tmux";
        std::string shell = "env KOMBA=" + SourcePath("komba") + " " + BinaryPath("shell");
        Tmux("start-server \\; new-session -d -s shell -x " + std::to_string(Columns()) + " -y " +
             std::to_string(Rows()) + " -c /tmp '" + shell + "'");
    }
    int Columns() const { return GetParam().columns; }
    int Rows() const { return GetParam().rows; }
    bool WaitForRow(const std::string& text) {
        return WaitFor([&] { return RowOf(text) >= 0; });
    }
    void Enter() { Keys("Enter"); }
};

TEST_P(ScreenSizeInTmux, ChildrenOutputTheLineAndTheMouseHaveThePanesSize) {
    ASSERT_TRUE(WaitForPaneText("/tmp>")) << Pane();
    const std::string rows = std::to_string(Rows()), columns = std::to_string(Columns());
    // The children's terminal is the pane's size.
    Type("stty size; tput cols");
    Enter();
    ASSERT_TRUE(WaitForPaneText(rows + " " + columns + "\n" + columns + "\n/tmp>")) << Pane();

    // A line of output is one row where it fits, and wraps at the width where not.
    Tmux("send-keys -t shell \"printf '%0150d\\\\n' 7\" Enter");
    const std::string number = std::string(149, '0') + "7";
    ASSERT_TRUE(WaitForRow(number.substr(0, size_t(Columns())))) << Pane();
    if (Columns() < 150) EXPECT_GE(RowOf(number.substr(size_t(Columns()), size_t(Columns()))), 0) << Pane();

    // The command line wraps at the width too, and runs whole.
    const std::string word = std::string(size_t(Columns()), 'y') + "END";
    const std::string line = "/tmp>echo " + word;
    Type("echo " + word);
    ASSERT_TRUE(WaitForRow(line.substr(0, size_t(Columns())))) << Pane();
    EXPECT_GE(RowOf(line.substr(size_t(Columns()))), 0) << Pane();
    Enter();
    ASSERT_TRUE(WaitForRow(word.substr(size_t(Columns())))) << Pane();

    // A word in the last columns, dragged over with the mouse and pasted.
    Tmux("send-keys -t shell \"printf '%*s\\\\n' " + std::to_string(Columns() - 1) + " PICKME\" Enter");
    const std::string picked = std::string(size_t(Columns() - 7), ' ') + "PICKME";
    ASSERT_TRUE(WaitForRow(picked)) << Pane();
    ASSERT_TRUE(WaitForPaneText("PICKME\n/tmp>")) << Pane();
    int row = RowOf(picked);
    int first = Columns() - 7, end = Columns() - 1;  // 0-based, the column after the word
    Type("echo ");
    ASSERT_TRUE(WaitForPaneText("/tmp>echo")) << Pane();
    SendBytes(MouseReport(0, first, row) + MouseReport(32, end, row) + MouseReport(0, end, row, true));
    SendBytes(MouseReport(2, 2, row) + MouseReport(2, 2, row, true));
    ASSERT_TRUE(WaitForPaneText("/tmp>echo PICKME")) << Pane();
    Enter();
    ASSERT_TRUE(WaitForPaneText("/tmp>echo PICKME\nPICKME\n/tmp>")) << Pane();
}

INSTANTIATE_TEST_SUITE_P(Panes, ScreenSizeInTmux,
                         ::testing::Values(PaneSize{60, 20}, PaneSize{100, 30}, PaneSize{160, 60}),
                         [](const ::testing::TestParamInfo<PaneSize>& info) {
                             return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

}  // namespace
