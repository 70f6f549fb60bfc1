// The host's line in every script as a user meets it in tmux: typed,
// completed, pasted, copied with the mouse and recalled, run as written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "terminal_session.h"
#include "tmux_pane.h"

namespace {

const std::string kWords = "привет € 日本 😀 Ωμέγα";

class UnicodeInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxPane::Installed()) GTEST_SKIP() << "no tmux";
        for (const char* name : {"привет.txt", "日本語.txt", "Ελλάδα.txt", "naïve.txt"})
            std::ofstream(directory.path + "/" + name) << "in " << name << "\n";
        std::string shell = "env LANG=C.UTF-8 KOMBA=" + SourcePath("komba") + " " + BinaryPath("shell");
        tmux.Tmux("start-server \\; new-session -d -s shell -x 80 -y 25 -c " + directory.path + " '" + shell + "'");
        prompt = directory.path + ">";
    }
    int RowsShowing(const std::string& text) {
        int count = 0;
        for (const std::string& row : tmux.PaneRows()) count += row == text;
        return count;
    }
    bool WaitForRows(const std::string& text, int count) {
        return tmux.WaitFor([&] { return RowsShowing(text) == count; });
    }
    TemporaryDirectory directory;
    // After the directory: the server ends before the directory it runs in goes.
    TmuxPane tmux{"shell-unicode-e2e-" + std::to_string(getpid())};
    std::string prompt;
};

TEST_F(UnicodeInTmux, TypedPastedCompletedCopiedAndRecalledAsWritten) {
    ASSERT_TRUE(WaitForRows(prompt, 1)) << tmux.Pane();
    // Typed, it runs as typed.
    tmux.Type("echo " + kWords);
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitForRows(kWords, 1)) << tmux.Pane();
    ASSERT_TRUE(WaitForRows(prompt, 1)) << tmux.Pane();
    // Tab on при offers привет.txt among names in four scripts.
    tmux.Type("cat при");
    tmux.Keys("Tab");
    ASSERT_TRUE(WaitForRows(prompt + "cat привет.txt", 1)) << tmux.Pane();
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitForRows("in привет.txt", 1)) << tmux.Pane();
    // A bracketed paste goes in as pasted.
    tmux.Tmux("set-buffer -b words 'echo pick-Жук-here' \\; paste-buffer -p -d -b words -t shell");
    ASSERT_TRUE(WaitForRows(prompt + "echo pick-Жук-here", 1)) << tmux.Pane();
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitForRows("pick-Жук-here", 1)) << tmux.Pane();
    ASSERT_TRUE(tmux.WaitFor([&] { return tmux.PaneRows().size() > 0 && RowsShowing(prompt) == 1; })) << tmux.Pane();
    // The mouse copies the characters the screen shows.
    int row = tmux.RowOf("pick-Жук-here");
    tmux.Type("echo ");
    ASSERT_TRUE(WaitForRows(prompt + "echo", 1)) << tmux.Pane();
    tmux.SendBytes(TmuxPane::MouseReport(0, 0, row) + TmuxPane::MouseReport(32, 7, row) +
                   TmuxPane::MouseReport(32, 13, row) + TmuxPane::MouseReport(0, 13, row, true));
    tmux.SendBytes(TmuxPane::MouseReport(2, 40, 20) + TmuxPane::MouseReport(2, 40, 20, true));
    ASSERT_TRUE(WaitForRows(prompt + "echo pick-Жук-here", 2)) << tmux.Pane();  // the pasted one above
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitForRows("pick-Жук-here", 2)) << tmux.Pane();
    // HISTORY lists it, Up and F8 bring it back.
    tmux.Type("history");
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitForRows(" 1 echo " + kWords, 1)) << tmux.Pane();
    // Four distinct entries: history, the pick, cat, then the first.
    tmux.Keys("Up Up Up Up");
    ASSERT_TRUE(WaitForRows(prompt + "echo " + kWords, 2)) << tmux.Pane();
    tmux.Keys("Escape");
    ASSERT_TRUE(WaitForRows(prompt + "echo " + kWords, 1)) << tmux.Pane();
    tmux.Type("echo п");
    tmux.Keys("F8");
    ASSERT_TRUE(WaitForRows(prompt + "echo " + kWords, 2)) << tmux.Pane();
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitForRows(kWords, 2)) << tmux.Pane();
}

}  // namespace
