// Nothing scrolls away unseen: every line a child writes reaches the
// terminal's scrollback once, in order, also when the terminal reads slowly,
// and in tmux.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>

#include "terminal_session.h"
#include "tmux_pane.h"

namespace {

// The numbers first..last each once, in order, among `rows`; other rows
// (the command line, the prompt) may stand around them.
::testing::AssertionResult HoldsNumbersInOrder(const std::vector<std::string>& rows, int first, int last) {
    int next = first;
    for (const std::string& row : rows) {
        if (row == std::to_string(next)) {
            ++next;
        } else if (!row.empty() && row.find_first_not_of("0123456789") == std::string::npos) {
            return ::testing::AssertionFailure() << "found " << row << " where " << next << " was due";
        }
    }
    if (next != last + 1) return ::testing::AssertionFailure() << "numbers end before " << next;
    return ::testing::AssertionSuccess();
}

std::vector<std::string> AllRows(TerminalSession& session, int rows) {
    std::vector<std::string> all = session.Scrollback();
    for (int row = 0; row < rows; ++row) all.push_back(session.RowText(row));
    return all;
}

bool AtPrompt(TerminalSession& session) {
    return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }, 30000);
}

TEST(Scrollback, EveryLineOfABurstReachesTheScrollback) {
    TerminalSession session(30, 80);
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(AtPrompt(session));
    session.Type("seq 1 5000\r");
    ASSERT_TRUE(session.WaitForText("5000\n/tmp>", 30000)) << session.ScreenText();
    EXPECT_TRUE(HoldsNumbersInOrder(AllRows(session, 30), 1, 5000));
}

TEST(Scrollback, ASlowTerminalStillGetsEveryLine) {
    TerminalSession session(25, 80);
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(AtPrompt(session));
    session.ReadSlowly(256, 3);
    session.Type("seq 1 9000\r");
    ASSERT_TRUE(session.WaitForText("9000\n/tmp>", 60000)) << session.ScreenText();
    EXPECT_TRUE(HoldsNumbersInOrder(AllRows(session, 25), 1, 9000));
}

TEST(Scrollback, AtItsLimitTheBacklogHoldsTheChildBackRatherThanDropRows) {
    TerminalSession session(25, 80);
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba"), "SHELL_SCROLLBACK_ROWS=300"}, "/tmp");
    ASSERT_TRUE(AtPrompt(session));
    session.ReadSlowly(256, 3);
    // 6,000 rows through a backlog of 300 and a terminal far slower than seq.
    session.Type("seq 1 6000\r");
    ASSERT_TRUE(session.WaitForText("6000\n/tmp>", 90000)) << session.ScreenText();
    EXPECT_TRUE(HoldsNumbersInOrder(AllRows(session, 25), 1, 6000));
}

TEST(Scrollback, TheAlternateScreensRowsStayOutOfTheScrollback) {
    TerminalSession session(25, 80);
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(AtPrompt(session));
    session.Type("printf '\\033[?1049h'; seq 1 100; printf '\\033[?1049l'; echo back\r");
    ASSERT_TRUE(session.WaitForText("back\n/tmp>")) << session.ScreenText();
    for (const std::string& row : session.Scrollback()) EXPECT_NE(row, "50");
}

// tmux as the outer terminal, with its own scrollback.
class InTmux : public ::testing::Test, protected TmuxPane {
protected:
    InTmux() : TmuxPane("shell-e2e-" + std::to_string(getpid())) {}
    void SetUp() override {
        if (!Installed()) GTEST_SKIP() << "no tmux";
    }
    // Starts the shell in a pane of `columns` by `rows`, with the server's
    // `option` set first; true once its prompt shows.
    bool StartShell(const std::string& option, int columns, int rows) {
        std::string shell = "env KOMBA=" + SourcePath("komba") + " " + BinaryPath("shell");
        Tmux("start-server \\; set-option -g " + option + " \\; new-session -d -s shell -x " + std::to_string(columns) +
             " -y " + std::to_string(rows) + " -c /tmp '" + shell + "'");
        return WaitForPaneText("/tmp>");
    }
    std::vector<std::string> History() { return PaneRows("-S - -E -"); }
};

TEST_F(InTmux, SeqLeavesEveryNumberInTheHistoryOnce) {
    ASSERT_TRUE(StartShell("history-limit 10000", 80, 25)) << Pane();
    Tmux("send-keys -t shell 'seq 1 5000' Enter");
    ASSERT_TRUE(WaitForPaneText("5000\n/tmp>")) << Pane();
    EXPECT_TRUE(HoldsNumbersInOrder(History(), 1, 5000));
}

// tmux moves the rows above a screen that gets fewer rows into its history
// and takes them back when it gets more again, and a clear from the top-left
// copies the screen there first: redraws in place keep one copy of each row.
TEST_F(InTmux, ResizesLeaveOneCopyOfEachRow) {
    ASSERT_TRUE(StartShell("history-limit 10000", 80, 30)) << Pane();
    Tmux("send-keys -t shell 'seq 1 25' Enter");
    ASSERT_TRUE(WaitForPaneText("25\n/tmp>")) << Pane();
    std::string tty = Tmux("display-message -p -t shell '#{pane_tty}'");
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    int step = 0;
    for (int rows : {15, 30, 15, 30}) {
        Tmux("resize-window -t shell -y " + std::to_string(rows));
        // tmux resizes the pane's terminal a moment later; only then does the shell get its signal.
        std::string size = std::to_string(rows) + " 80\n";
        bool resized = false;
        for (int i = 0; i < 200 && !resized; ++i) {
            FILE* pipe = popen(("stty -F " + tty + " size 2>/dev/null").c_str(), "r");
            char line[64] = {};
            if (pipe && fgets(line, sizeof line, pipe)) resized = size == line;
            if (pipe) pclose(pipe);
            if (!resized) usleep(20 * 1000);
        }
        ASSERT_TRUE(resized) << tty;
        std::string mark = "step" + std::to_string(++step);
        Tmux("send-keys -t shell 'stty size; echo " + mark + "' Enter");
        ASSERT_TRUE(WaitForPaneText(size + mark + "\n/tmp>")) << Pane();
    }
    std::string history;
    for (const std::string& row : History()) history += row + "\n";
    EXPECT_TRUE(HoldsNumbersInOrder(History(), 1, 25)) << history;
}

// A child's clear reaches the terminal as a clear: of its screen, which
// tmux keeps in its history as it would with no shell between, and of its
// history.
TEST_F(InTmux, AChildsClearsClearTheScreenAndTheHistory) {
    ASSERT_TRUE(StartShell("history-limit 10000", 80, 25)) << Pane();
    Tmux("send-keys -t shell 'seq 1 60; printf \"\\033[2J\"; echo cleared' Enter");
    ASSERT_TRUE(WaitForPaneText("cleared\n/tmp>")) << Pane();
    EXPECT_TRUE(HoldsNumbersInOrder(History(), 1, 60)) << "the screen went to the history when cleared";
    Tmux("send-keys -t shell 'printf \"\\033[H\\033[2J\\033[3J\"; echo gone' Enter");
    ASSERT_TRUE(WaitForPaneText("gone\n/tmp>")) << Pane();
    for (const std::string& row : History()) EXPECT_TRUE(row.empty() || row.find_first_not_of("0123456789") != std::string::npos) << row;
}

// tmux's terminal has a status line (tsl): a child's title becomes the pane's.
TEST_F(InTmux, AChildsTitleBecomesThePanesTitle) {
    ASSERT_TRUE(StartShell("default-terminal tmux-256color", 80, 25)) << Pane();
    Tmux("send-keys -t shell 'printf \"\\033]2;my-title\\007\"; echo set' Enter");
    ASSERT_TRUE(WaitForPaneText("set\n/tmp>")) << Pane();
    std::string title;
    for (int i = 0; i < 100 && title != "my-title\n"; ++i, usleep(20 * 1000)) title = Tmux("display-message -p -t shell '#{pane_title}'");
    EXPECT_EQ(title, "my-title\n");
}

// A line longer than a row is one line to the terminal, as it is with no
// shell between: the rows it wraps onto are the terminal's own wraps, which
// tmux joins again (capture-pane -J), on the screen and in its history.
// The shell's screen is as wide as the terminal: 100 columns here.
constexpr int kWrapColumns = 100;

class InTmuxWide : public InTmux {
protected:
    bool Start() { return StartShell("history-limit 10000", kWrapColumns, 25); }
    // The lines as tmux joins them, history included.
    std::vector<std::string> JoinedLines() { return PaneRows("-J -S - -E -"); }
    ::testing::AssertionResult HasLine(const std::string& wanted) {
        std::string all;
        for (const std::string& line : JoinedLines()) {
            if (line == wanted) return ::testing::AssertionSuccess();
            all += line + "\n";
        }
        return ::testing::AssertionFailure() << "no line of " << wanted.size() << " characters in\n" << all;
    }
};

TEST_F(InTmuxWide, AChildsLongLineIsOneLineAfterABurstAndAfterATrickle) {
    ASSERT_TRUE(Start()) << Pane();
    const std::string line = std::string(169, '0') + "7";
    Tmux("send-keys -t shell 'seq 1 3000; printf \"%0170d\\n\" 7; seq 1 60; echo burst-done' Enter");
    ASSERT_TRUE(WaitForPaneText("burst-done\n/tmp>")) << Pane();
    EXPECT_TRUE(HasLine(line)) << "in a burst";
    Tmux("send-keys -t shell 'seq 1 5; printf \"%0170d\\n\" 8; echo stays' Enter");
    ASSERT_TRUE(WaitForPaneText("stays\n/tmp>")) << Pane();
    EXPECT_TRUE(HasLine(std::string(169, '0') + "8")) << "on the screen";
    Tmux("send-keys -t shell 'for i in $(seq 170); do printf x; sleep 0.005; done; echo; echo trickled' Enter");
    ASSERT_TRUE(WaitForPaneText("trickled\n/tmp>")) << Pane();
    EXPECT_TRUE(HasLine(std::string(170, 'x'))) << "a character at a time";
}

TEST_F(InTmuxWide, ALongCommandLineIsOneLineAsTypedAndAfterIt) {
    ASSERT_TRUE(Start()) << Pane();
    const std::string typed = "echo " + std::string(165, 'y');
    Tmux("send-keys -t shell -l '" + typed + "'");
    ASSERT_TRUE(WaitForPaneText(std::string(20, 'y'))) << Pane();
    for (int i = 0; i < 100 && !HasLine("/tmp>" + typed); ++i) usleep(20 * 1000);
    EXPECT_TRUE(HasLine("/tmp>" + typed)) << "as typed";
    Tmux("send-keys -t shell Enter");
    ASSERT_TRUE(WaitForPaneText("yyy\n/tmp>")) << Pane();
    EXPECT_TRUE(HasLine("/tmp>" + typed)) << "the command line";
    EXPECT_TRUE(HasLine(std::string(165, 'y'))) << "its output";
}

}  // namespace
