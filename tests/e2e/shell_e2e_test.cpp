// The real shell in a pseudo-terminal, typed at as a user would.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "terminal_session.h"

namespace {

const char kEnter[] = "\r";

class ShellSession : public ::testing::Test {
protected:
    void StartShell(std::vector<std::string> environment = {}, std::vector<std::string> arguments = {},
                    const std::string& program = "shell") {
        environment.insert(environment.begin(), "KOMBA=" + SourcePath("komba"));
        std::vector<std::string> argv = {BinaryPath(program)};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        session.Start(argv, environment, "/tmp");
    }
    // Waits for the prompt of `directory` on the cursor's row, with nothing typed yet.
    bool WaitForPrompt(const std::string& directory = "/tmp") {
        return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == directory + ">"; });
    }
    void Run(const std::string& command) {
        session.Type(command + kEnter);
    }
    TerminalSession session;
};

TEST_F(ShellSession, BannerMouseLinePromptAndColours) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    EXPECT_EQ(session.RowText(0), "SHELL V1.62");
    EXPECT_EQ(session.RowText(1), "Type \"bye\" to escape to DOS");
    EXPECT_EQ(session.RowText(2), "Mouse detected");
    EXPECT_EQ(session.RowText(3), "/tmp>");
    VTermScreenCell prompt = session.Cell(3, 0);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&prompt.fg));
    EXPECT_EQ(prompt.fg.indexed.idx, 12);  // colour 9, light blue, is the terminal's bright blue
    Run("echo typed");
    ASSERT_TRUE(session.WaitForRow(4, "typed")) << session.ScreenText();
    VTermScreenCell typed = session.Cell(3, 5);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&typed.fg));
}

TEST_F(ShellSession, WithoutMouseProtocolTheMouseIsNotDetected) {
    StartShell({"TERM=linux"});
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    EXPECT_EQ(session.RowText(2), "Mouse not detected");
}

TEST_F(ShellSession, CdSticksAndChildOutputShows) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt());
    Run("cd /usr");
    ASSERT_TRUE(WaitForPrompt("/usr")) << session.ScreenText();
    Run("pwd; echo second line");
    ASSERT_TRUE(session.WaitForText("second line")) << session.ScreenText();
    EXPECT_NE(session.FindRow("/usr"), -1);
    ASSERT_TRUE(WaitForPrompt("/usr"));
    Run("cd /no/such/place");
    ASSERT_TRUE(WaitForPrompt("/usr")) << session.ScreenText();
}

TEST_F(ShellSession, MissingInterpreterAndBadHomeDirectory) {
    char empty[] = "/tmp/shell-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(empty), nullptr);
    StartShell({std::string("KOMBA=") + empty});
    ASSERT_TRUE(WaitForPrompt());
    Run("echo x");
    ASSERT_TRUE(session.WaitForText("SHELL: Command interpreter missing")) << session.ScreenText();
    rmdir(empty);
    Run("echo x");
    ASSERT_TRUE(session.WaitForText("SHELL: Bad KOMBA directory")) << session.ScreenText();
}

TEST_F(ShellSession, EscInsAndTheTwoCursorShapes) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt());
    session.Type("some text");
    ASSERT_TRUE(session.WaitForRow(3, "/tmp>some text"));
    EXPECT_EQ(session.CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);  // overwrite
    session.Type("\x1b[2~");  // Ins
    ASSERT_TRUE(session.WaitUntil([&] { return session.CursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
    session.Type("\x1b");
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    EXPECT_EQ(session.Cursor().row, 3);  // the same row, cleared
    EXPECT_EQ(session.CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
}

TEST_F(ShellSession, WhileAChildRunsTheCursorHasTheTerminalsShape) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt());
    EXPECT_EQ(session.CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
    Run("sleep 1");
    ASSERT_TRUE(session.WaitUntil([&] { return session.CursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }, 800))
        << "the editor's underline stayed while the child ran";
    ASSERT_TRUE(WaitForPrompt());
    ASSERT_TRUE(session.WaitUntil([&] { return session.CursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
}

TEST_F(ShellSession, ByeEndsWithTheClosingMessageAndRestoresTheTerminal) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt());
    Run("bye");
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_NE(session.FindRow("SHELL: Terminating"), -1) << session.ScreenText();
    EXPECT_EQ(session.Cursor().row, session.FindRow("SHELL: Terminating") + 1);
    struct termios modes = session.TerminalModes();
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
    EXPECT_TRUE(modes.c_lflag & ISIG);
}

TEST_F(ShellSession, CtrlBackspaceEndsAtOnceWithExitCodeZero) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt());
    session.Type("dir\x08");  // the erase key is DEL here, so ^H is Ctrl+Backspace
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_EQ(session.FindRow("SHELL: Terminating"), -1);
    // What runs next (the parent shell's prompt) begins a line of its own.
    int promptRow = session.FindRow("/tmp>dir");
    ASSERT_NE(promptRow, -1) << session.ScreenText();
    EXPECT_EQ(session.Cursor().row, promptRow + 1);
    EXPECT_EQ(session.Cursor().col, 0);
    EXPECT_TRUE(session.TerminalModes().c_lflag & ICANON);
}

TEST_F(ShellSession, EscapeSequencesHugeOutputAndBadUtf8LeaveTheShellWorking) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt());
    Run("printf '\\033[31mred\\033[0m \\033[?1049;25h\\033[?1049l \\377\\376 bad \\342\\202 \\033]0;title\\007'; echo");
    ASSERT_TRUE(session.WaitForText("red")) << session.ScreenText();
    ASSERT_TRUE(WaitForPrompt());
    Run("head -c 10000000 /dev/zero | tr '\\0' 'x' | fold -w 100; echo done-with-output");
    ASSERT_TRUE(session.WaitForText("done-with-output", 60000)) << session.ScreenText();
    ASSERT_TRUE(WaitForPrompt());
    Run("echo still here");
    ASSERT_TRUE(session.WaitForText("still here"));
    ASSERT_TRUE(WaitForPrompt());
    // The prompt row holds the prompt alone: the model and the terminal agree.
    EXPECT_EQ(session.RowText(session.Cursor().row), "/tmp>");
}

TEST_F(ShellSession, TypeAheadDuringAChildReachesTheNextPrompt) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt());
    Run("sleep 1");
    usleep(200 * 1000);
    session.Type("echo ahead\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow("/tmp>echo ahead") != -1; }, 5000))
        << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] {
        int row = session.FindRow("/tmp>echo ahead");
        return row >= 0 && session.RowText(row + 1) == "ahead";
    })) << session.ScreenText();
}

// Keys typed while the program that starts the shell still runs (a build
// before `make run`) wait in the cooked terminal, Enter as a line feed.
TEST_F(ShellSession, TypeAheadBeforeTheShellStartsRunsAtTheFirstPrompt) {
    session.Start({"/bin/sh", "-c", "sleep 0.5; exec " + BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")},
                  "/tmp");
    session.Type("echo typed before\r");
    ASSERT_TRUE(session.WaitUntil([&] {
        int row = session.FindRow("/tmp>echo typed before");
        return row >= 0 && session.RowText(row + 1) == "typed before";
    })) << session.ScreenText();
    EXPECT_EQ(session.FindRow("\xe2\x97\x99"), -1) << session.ScreenText();  // no line feed kept as ◙
}

TEST_F(ShellSession, LessAndQBringTheShellScreenBack) {
    std::ofstream("/tmp/shell-e2e-less.txt") << "first line of the file\nsecond line\n";
    StartShell();
    ASSERT_TRUE(WaitForPrompt());
    Run("less /tmp/shell-e2e-less.txt");
    ASSERT_TRUE(session.WaitForText("first line of the file\nsecond line")) << session.ScreenText();
    EXPECT_EQ(session.FindRow("SHELL V1.62"), -1);  // less has the alternate screen
    session.Type("q");
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    EXPECT_EQ(session.RowText(0), "SHELL V1.62");
    EXPECT_EQ(session.RowText(3), "/tmp>less /tmp/shell-e2e-less.txt");
    unlink("/tmp/shell-e2e-less.txt");
}

TEST_F(ShellSession, CtrlZDuringAChildDoesNotHangAndCtrlCInterruptsIt) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt());
    Run("sleep 1");
    usleep(200 * 1000);
    session.Type("\x1a");
    // The child ran on; its Ctrl+Z did nothing, and is not kept for the next prompt.
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow("/tmp>sleep 1") >= 0 &&
                                               session.Cursor().row > session.FindRow("/tmp>sleep 1") &&
                                               session.RowText(session.Cursor().row) == "/tmp>"; },
                                  5000))
        << session.ScreenText();
    EXPECT_EQ(session.ScreenText().find("\u2192"), std::string::npos) << session.ScreenText();
    Run("echo sleeping now; sleep 30");
    ASSERT_TRUE(session.WaitForText("\nsleeping now")) << session.ScreenText();
    // A Ctrl+C that comes while the interpreter is still starting the sleep
    // reaches the interpreter alone, which then waits for the sleep; the next
    // one reaches the sleep. A user presses it again; so does the test.
    auto backAtThePrompt = [&] {
        int cursor = session.Cursor().row;
        return session.FindRow("^C") != -1 && cursor > session.FindRow("^C") && session.RowText(cursor) == "/tmp>";
    };
    for (int presses = 0; presses < 5; ++presses) {
        session.Type("\x03");
        if (session.WaitUntil(backAtThePrompt, 1000)) break;
    }
    ASSERT_TRUE(backAtThePrompt()) << session.ScreenText();
    Run("echo alive");
    ASSERT_TRUE(session.WaitForText("alive"));
}

TEST_F(ShellSession, HistoryFlowWithReferencesAndRecall) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt());
    for (const char* command : {"echo one", "echo two", "echo three"}) {
        Run(command);
        ASSERT_TRUE(WaitForPrompt());
    }
    Run("history");
    ASSERT_TRUE(session.WaitForText(" 4 history")) << session.ScreenText();
    EXPECT_NE(session.FindRow(" 1 echo one"), -1);
    ASSERT_TRUE(WaitForPrompt());
    Run("!1");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row - 1) == "one"; }))
        << session.ScreenText();
    ASSERT_TRUE(WaitForPrompt());
    // The list is now: echo two, echo three, history, echo one.
    session.Type("\x1b[A\x1b[A");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>history"; }))
        << session.ScreenText();
    session.Type(kEnter);
    // Recording "history" again moves it to the newest place.
    ASSERT_TRUE(session.WaitForText(" 1 echo two\n 2 echo three\n 3 echo one\n 4 history")) << session.ScreenText();
}

long WakeUps(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    long total = 0;
    for (std::string line; std::getline(status, line);)
        if (line.find("voluntary_ctxt_switches:") != std::string::npos) total += atol(line.c_str() + line.find(':') + 1);
    return total;
}

// Nothing changes at a prompt without a key, a signal or a job's output, so
// the shell sleeps there (it polled every 5 ms, 200 wake-ups a second), and
// still answers at once when something comes.
TEST_F(ShellSession, AnIdlePromptSleepsUntilSomethingComes) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt());
    session.Type("ab");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>ab"; }));
    session.Pump(100);
    long before = WakeUps(session.Pid());
    usleep(500 * 1000);
    EXPECT_LE(WakeUps(session.Pid()) - before, 5);
    session.Type("\x1b");  // Esc, alone: only its timeout ends the wait for what follows it
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }, 1000))
        << session.ScreenText();
    Run("(sleep 0.3; echo from' 'the job) &");
    ASSERT_TRUE(WaitForPrompt());
    EXPECT_TRUE(session.WaitForText("from the job", 2000)) << session.ScreenText();
}

TEST(NoTerminal, OutputOrInputNotATerminalOrDumbTerm) {
    std::string command = "KOMBA=" + SourcePath("komba") + " " + BinaryPath("shell") + " </dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    size_t count = fread(buffer, 1, sizeof buffer - 1, pipe);
    int status = pclose(pipe);
    EXPECT_EQ(std::string(buffer, count), "SHELL: needs a terminal\n");
    EXPECT_EQ(WEXITSTATUS(status), 1);

    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"TERM=dumb", "KOMBA=" + SourcePath("komba")}, "/tmp");
    EXPECT_EQ(session.WaitForExit(), 1);
    EXPECT_EQ(session.RowText(0), "SHELL: needs a terminal");
}

}  // namespace
