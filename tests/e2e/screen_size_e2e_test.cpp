// The screen is the terminal's size, in tmux panes of three sizes: the
// children's terminal has it, output and the command line wrap at its
// width, and the mouse copies from its last columns.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "terminal_session.h"

namespace {

struct PaneSize {
    int columns, rows;
};

class ScreenSizeInTmux : public ::testing::TestWithParam<PaneSize> {
protected:
    void SetUp() override {
        if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        socket = "shell-size-e2e-" + std::to_string(getpid());
        std::string shell = "env KOMBA=" + SourcePath("komba") + " " + BinaryPath("shell");
        Tmux("start-server \\; new-session -d -s shell -x " + std::to_string(Columns()) + " -y " +
             std::to_string(Rows()) + " -c /tmp '" + shell + "'");
    }
    void TearDown() override {
        Tmux("kill-server");
        const char* directory = getenv("TMUX_TMPDIR");
        std::string base = directory && *directory ? directory : "/tmp";
        unlink((base + "/tmux-" + std::to_string(getuid()) + "/" + socket).c_str());
    }
    int Columns() const { return GetParam().columns; }
    int Rows() const { return GetParam().rows; }
    std::string Tmux(const std::string& arguments) {
        std::string command = "tmux -L " + socket + " -f /dev/null " + arguments + " 2>/dev/null";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return output;
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        pclose(pipe);
        return output;
    }
    std::string Pane() { return Tmux("capture-pane -p -t shell"); }
    std::vector<std::string> PaneRows() {
        std::vector<std::string> rows;
        std::istringstream lines(Pane());
        for (std::string line; std::getline(lines, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            rows.push_back(line);
        }
        return rows;
    }
    int FindRow(const std::string& text) {
        std::vector<std::string> rows = PaneRows();
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row] == text) return int(row);
        return -1;
    }
    bool WaitForPaneText(const std::string& text) {
        for (int i = 0; i < 600; ++i) {
            if (Pane().find(text) != std::string::npos) return true;
            usleep(50 * 1000);
        }
        return false;
    }
    bool WaitForRow(const std::string& text) {
        for (int i = 0; i < 600; ++i) {
            if (FindRow(text) >= 0) return true;
            usleep(50 * 1000);
        }
        return false;
    }
    void Type(const std::string& text) { Tmux("send-keys -t shell -l '" + text + "'"); }
    void Enter() { Tmux("send-keys -t shell Enter"); }
    // Bytes as the terminal sends them (a mouse report), each as it is.
    void SendBytes(const std::string& bytes) {
        std::string hex;
        char byte[4];
        for (unsigned char c : bytes) {
            snprintf(byte, sizeof byte, "%02x ", c);
            hex += byte;
        }
        Tmux("send-keys -t shell -H " + hex);
    }
    static std::string Report(int code, int column, int row, bool release = false) {
        return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column + 1) + ";" + std::to_string(row + 1) +
               (release ? "m" : "M");
    }
    std::string socket;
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
    if (Columns() < 150) EXPECT_GE(FindRow(number.substr(size_t(Columns()), size_t(Columns()))), 0) << Pane();

    // The command line wraps at the width too, and runs whole.
    const std::string word = std::string(size_t(Columns()), 'y') + "END";
    const std::string line = "/tmp>echo " + word;
    Type("echo " + word);
    ASSERT_TRUE(WaitForRow(line.substr(0, size_t(Columns())))) << Pane();
    EXPECT_GE(FindRow(line.substr(size_t(Columns()))), 0) << Pane();
    Enter();
    ASSERT_TRUE(WaitForRow(word.substr(size_t(Columns())))) << Pane();

    // A word in the last columns, dragged over with the mouse and pasted.
    Tmux("send-keys -t shell \"printf '%*s\\\\n' " + std::to_string(Columns() - 1) + " PICKME\" Enter");
    const std::string picked = std::string(size_t(Columns() - 7), ' ') + "PICKME";
    ASSERT_TRUE(WaitForRow(picked)) << Pane();
    ASSERT_TRUE(WaitForPaneText("PICKME\n/tmp>")) << Pane();
    int row = FindRow(picked);
    int first = Columns() - 7, end = Columns() - 1;  // 0-based, the column after the word
    Type("echo ");
    ASSERT_TRUE(WaitForPaneText("/tmp>echo")) << Pane();
    SendBytes(Report(0, first, row) + Report(32, end, row) + Report(0, end, row, true));
    SendBytes(Report(2, 2, row) + Report(2, 2, row, true));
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
