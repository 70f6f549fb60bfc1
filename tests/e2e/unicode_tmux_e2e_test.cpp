// The host's line in every script as a user meets it in tmux: typed,
// completed, pasted, copied with the mouse and recalled, run as written.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "terminal_session.h"

namespace {

const std::string kWords = "привет € 日本 😀 Ωμέγα";

class UnicodeInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        socket = "shell-unicode-e2e-" + std::to_string(getpid());
        for (const char* name : {"привет.txt", "日本語.txt", "Ελλάδα.txt", "naïve.txt"})
            std::ofstream(directory.path + "/" + name) << "in " << name << "\n";
        std::string shell = "env LANG=C.UTF-8 KOMBA=" + SourcePath("komba") + " " + BinaryPath("shell");
        Tmux("start-server \\; new-session -d -s shell -x 80 -y 25 -c " + directory.path + " '" + shell + "'");
        prompt = directory.path + ">";
    }
    void TearDown() override {
        Tmux("kill-server");
        const char* tmp = getenv("TMUX_TMPDIR");
        std::string base = tmp && *tmp ? tmp : "/tmp";
        unlink((base + "/tmux-" + std::to_string(getuid()) + "/" + socket).c_str());
    }
    // -u: the pane's text is UTF-8 whatever the locale tmux was started in.
    std::string Tmux(const std::string& arguments) {
        std::string command = "tmux -u -L " + socket + " -f /dev/null " + arguments + " 2>/dev/null";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return output;
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        pclose(pipe);
        return output;
    }
    std::vector<std::string> PaneRows() {
        std::vector<std::string> rows;
        std::istringstream lines(Tmux("capture-pane -p -t shell"));
        for (std::string line; std::getline(lines, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            rows.push_back(line);
        }
        return rows;
    }
    int RowsShowing(const std::string& text) {
        int count = 0;
        for (const std::string& row : PaneRows()) count += row == text;
        return count;
    }
    int RowOf(const std::string& text) {
        std::vector<std::string> rows = PaneRows();
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row] == text) return int(row);
        return -1;
    }
    bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            usleep(50 * 1000);
        }
        return false;
    }
    bool WaitForRows(const std::string& text, int count) {
        return WaitFor([&] { return RowsShowing(text) == count; });
    }
    std::string Pane() { return Tmux("capture-pane -p -t shell"); }
    void Type(const std::string& text) { Tmux("send-keys -t shell -l '" + text + "'"); }
    void Keys(const std::string& names) { Tmux("send-keys -t shell " + names); }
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
    TemporaryDirectory directory;
    std::string socket, prompt;
};

TEST_F(UnicodeInTmux, TypedPastedCompletedCopiedAndRecalledAsWritten) {
    ASSERT_TRUE(WaitForRows(prompt, 1)) << Pane();
    // Typed, it runs as typed.
    Type("echo " + kWords);
    Keys("Enter");
    ASSERT_TRUE(WaitForRows(kWords, 1)) << Pane();
    ASSERT_TRUE(WaitForRows(prompt, 1)) << Pane();
    // Tab on при offers привет.txt among names in four scripts.
    Type("cat при");
    Keys("Tab");
    ASSERT_TRUE(WaitForRows(prompt + "cat привет.txt", 1)) << Pane();
    Keys("Enter");
    ASSERT_TRUE(WaitForRows("in привет.txt", 1)) << Pane();
    // A bracketed paste goes in as pasted.
    Tmux("set-buffer -b words 'echo pick-Жук-here' \\; paste-buffer -p -d -b words -t shell");
    ASSERT_TRUE(WaitForRows(prompt + "echo pick-Жук-here", 1)) << Pane();
    Keys("Enter");
    ASSERT_TRUE(WaitForRows("pick-Жук-here", 1)) << Pane();
    ASSERT_TRUE(WaitFor([&] { return PaneRows().size() > 0 && RowsShowing(prompt) == 1; })) << Pane();
    // The mouse copies the characters the screen shows.
    int row = RowOf("pick-Жук-here");
    Type("echo ");
    ASSERT_TRUE(WaitForRows(prompt + "echo", 1)) << Pane();
    SendBytes(Report(0, 0, row) + Report(32, 7, row) + Report(32, 13, row) + Report(0, 13, row, true));
    SendBytes(Report(2, 40, 20) + Report(2, 40, 20, true));
    ASSERT_TRUE(WaitForRows(prompt + "echo pick-Жук-here", 2)) << Pane();  // the pasted one above
    Keys("Enter");
    ASSERT_TRUE(WaitForRows("pick-Жук-here", 2)) << Pane();
    // HISTORY lists it, Up and F8 bring it back.
    Type("history");
    Keys("Enter");
    ASSERT_TRUE(WaitForRows(" 1 echo " + kWords, 1)) << Pane();
    // Four distinct entries: history, the pick, cat, then the first.
    Keys("Up Up Up Up");
    ASSERT_TRUE(WaitForRows(prompt + "echo " + kWords, 2)) << Pane();
    Keys("Escape");
    ASSERT_TRUE(WaitForRows(prompt + "echo " + kWords, 1)) << Pane();
    Type("echo п");
    Keys("F8");
    ASSERT_TRUE(WaitForRows(prompt + "echo " + kWords, 2)) << Pane();
    Keys("Enter");
    ASSERT_TRUE(WaitForRows(kWords, 2)) << Pane();
}

}  // namespace
