// Hostile signals: a kill while the terminal does not read, a stop from
// outside and the continue after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

#include "terminal_session.h"

namespace {

// These tests signal the shell on a pseudo-terminal and check what it leaves behind: the termios
// settings, the last bytes written, the private modes and the drawn screen. Cooked takes the
// settings as restored when canonical input and echo are both on. The stop tests put a small
// Python parent above the shell, so the session's own process is that parent and ChildOf finds the
// shell to signal. They wait for the stop before sending the continue, then compare only output
// that came later. The ending-signal cases run the shell under sh, which records the settings
// before and after.
bool Cooked(TerminalSession& session) {
    struct termios modes = session.TerminalModes();
    return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
}

// Gives the output that came after a size noted earlier, so that sequences from start-up cannot
// satisfy a later check. A start at or past the end gives an empty string, where substr would
// throw for a start past it.
std::string After(const std::string& text, size_t start) { return start < text.size() ? text.substr(start) : ""; }

TEST(HostileSignals, AKillWhileTheTerminalDoesNotReadStillRestoresIt) {
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(session.WaitForText("/tmp>")) << session.ScreenText();
    session.Type("yes\r");
    // Three lines of bare y come only from the running command, so the flood has begun before the
    // test stops reading.
    ASSERT_TRUE(session.WaitForText("y\ny\ny\n")) << session.ScreenText();
    // The terminal stops reading; the flood fills its buffer, then the kill comes.
    usleep(1000 * 1000);
    kill(session.Pid(), SIGTERM);
    // A plain sleep and not a wait on the session, which would read output and drain the buffer
    // that has to stay full while the shell handles the signal.
    usleep(1500 * 1000);
    // The usual status for an end by signal: SIGTERM is 15, so 143 is expected.
    EXPECT_EQ(session.WaitForExit(10000), 128 + SIGTERM);
    const std::string& tail = session.OutputTail();
    // Whatever sequence a cut frame left open is ended, then every mode is switched off.
    EXPECT_NE(tail.find("\x18\x1b[0m\x1b[0 q\x1b[?25h"), std::string::npos);
    const std::string end = "\x1b[?1006l\x1b[?1015l\x1b[?9l\x1b[?2004l\r\n";
    // The sizes are unsigned: with a shorter tail the subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(tail.size(), end.size());
    EXPECT_EQ(tail.substr(tail.size() - end.size()), end);
    EXPECT_TRUE(Cooked(session));
}

// Runs the program in a process group of its own in the foreground, as a
// job-control shell does, so that a stop signal really stops it. While it
// is stopped, the job-control shell writes ON_STOP to the terminal.
const char kForegroundJob[] =
    "import os, signal, sys\n"
    "pid = os.fork()\n"
    "if pid == 0:\n"
    "    os.setpgid(0, 0)\n"
    "    signal.signal(signal.SIGTTOU, signal.SIG_IGN)\n"
    "    os.tcsetpgrp(0, os.getpid())\n"
    "    os.execv(sys.argv[1], sys.argv[1:])\n"
    "while True:\n"
    "    _, status = os.waitpid(pid, os.WUNTRACED | os.WCONTINUED)\n"
    "    if os.WIFSTOPPED(status): os.write(1, os.environ.get('ON_STOP', '').encode())\n"
    "    if os.WIFEXITED(status): sys.exit(os.WEXITSTATUS(status))\n"
    "    if os.WIFSIGNALED(status): sys.exit(128 + os.WTERMSIG(status))\n";

// What a job-control shell and the programs it runs meanwhile may leave on
// the terminal: a line, a scroll region, origin mode, another character set.
const char kLeftMeanwhile[] = "outer line\r\n\x1b[3;10r\x1b[?6h\x1b(0";

// Reads the first child from the list of the main thread, whose thread id equals the process id.
// With no child, or no such file, nothing is extracted and -1 stays, which the callers' check for
// a value above 0 catches. That check matters, as kill with -1 would signal every process it may.
pid_t ChildOf(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = -1;
    children >> child;
    return child;
}

// The state letter stands two places after the parenthesis that closes the program name. The
// search goes from the end because a name may itself hold parentheses or blanks. In "812 (shell) T
// 811" the parenthesis is at 10 and the T at 12; an unreadable or short line gives '?'.
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t paren = line.rfind(')');
    return paren == std::string::npos || paren + 2 >= line.size() ? '?' : line[paren + 2];
}

TEST(HostileSignals, AStopFromOutsideGivesTheTerminalBackAndTheContinueTakesItAgain) {
    TerminalSession session;
    session.Start({"/usr/bin/python3", "-c", kForegroundJob, BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")},
                  "/tmp");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    pid_t shell = ChildOf(session.Pid());
    ASSERT_GT(shell, 0);
    // The prompt has to be raw here, or finding the terminal cooked after the stop would prove
    // nothing.
    ASSERT_FALSE(Cooked(session));
    size_t beforeStop = session.OutputTail().size();
    kill(shell, SIGTSTP);
    // Stopped, cooked, the cursor shown and mouse reporting off.
    ASSERT_TRUE(session.WaitUntil([&] {
        std::string restore = After(session.OutputTail(), beforeStop);
        return ProcessState(shell) == 'T' && Cooked(session) && restore.find("\x1b[?1002l") != std::string::npos &&
               restore.find("\x1b[?25h") != std::string::npos;
    })) << ProcessState(shell) << testing::PrintToString(After(session.OutputTail(), beforeStop));
    // Noted only once the stop is complete. The banner and the mouse mode were already sent at
    // start-up, so only a copy after this mark shows that the continue sent them again.
    size_t beforeContinue = session.OutputTail().size();
    kill(shell, SIGCONT);
    // Raw again, mouse reporting on, and everything drawn anew over what the
    // screen shows, which no clear sends to the terminal's scrollback.
    ASSERT_TRUE(session.WaitUntil([&] {
        std::string taken = After(session.OutputTail(), beforeContinue);
        return !Cooked(session) && taken.find("\x1b[?1002h") != std::string::npos &&
               taken.find("SHELL V1.62") != std::string::npos;
    })) << testing::PrintToString(After(session.OutputTail(), beforeContinue));
    EXPECT_EQ(After(session.OutputTail(), beforeContinue).find("\x1b[2J"), std::string::npos);
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    session.Type("echo back\r");
    ASSERT_TRUE(session.WaitForText("\nback\n")) << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }));
    // The Python parent exits with the shell's own status, so 0 here means that the shell itself
    // ended normally after the stop.
    session.Type("bye\r");
    EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenText();
}

TEST(HostileSignals, AStopWhileAChildRunsLeavesTheChildAndTheShellWorking) {
    TerminalSession session;
    session.Start({"/usr/bin/python3", "-c", kForegroundJob, BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")},
                  "/tmp");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    pid_t shell = ChildOf(session.Pid());
    ASSERT_GT(shell, 0);
    session.Type("echo started; sleep 1; echo finished\r");
    // The line feeds on both sides keep the typed command, which also holds the word, from
    // matching.
    ASSERT_TRUE(session.WaitForText("\nstarted\n")) << session.ScreenText();
    // The signal goes to the shell's process alone, not to its group, so it does not itself stop
    // the sleep.
    kill(shell, SIGTSTP);
    // The continue must wait for the stopped state: a SIGCONT discards a stop signal that is still
    // pending, and the shell might then never stop.
    ASSERT_TRUE(session.WaitUntil([&] { return ProcessState(shell) == 'T' && Cooked(session); }));
    kill(shell, SIGCONT);
    ASSERT_TRUE(session.WaitForText("\nfinished\n")) << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] { return !Cooked(session) && session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    EXPECT_NE(session.FindRow("/tmp>echo started; sleep 1; echo finished"), -1) << session.ScreenText();
    session.Type("bye\r");
    EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenText();
}

// Every signal that ends the shell puts the terminal back first: at the
// prompt, where the shell has the mouse and bracketed paste, and while a
// full-screen command has the alternate screen, any-motion mouse tracking,
// the keypad's and cursor keys' modes and a hidden cursor.
struct EndingSignal {
    int number;
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
};

// SIGKILL has no place here, since no process can catch it and put anything back. SIGRTMIN and
// SIGRTMAX are function calls in glibc, so the table is filled at run time and cannot be
// constexpr.
const EndingSignal kEndingSignals[] = {
    {SIGHUP, "HUP"},     {SIGINT, "INT"},       {SIGQUIT, "QUIT"},   {SIGTERM, "TERM"},   {SIGUSR1, "USR1"},
    {SIGUSR2, "USR2"},   {SIGALRM, "ALRM"},     {SIGVTALRM, "VTALRM"}, {SIGPROF, "PROF"}, {SIGXCPU, "XCPU"},
    {SIGXFSZ, "XFSZ"},   {SIGPOLL, "POLL"},     {SIGPWR, "PWR"},     {SIGSTKFLT, "STKFLT"}, {SIGSEGV, "SEGV"},
    {SIGBUS, "BUS"},     {SIGFPE, "FPE"},       {SIGILL, "ILL"},     {SIGABRT, "ABRT"},   {SIGSYS, "SYS"},
    {SIGTRAP, "TRAP"},   {SIGRTMIN, "RTMIN"},   {SIGRTMAX, "RTMAX"},
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string FileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Holds(const std::vector<int>& modes, int mode) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// The flag is true for a signal during the full-screen command and false for one at the prompt; 23
// signals in both situations make 46 cases.
class EndingSignals : public testing::TestWithParam<std::tuple<EndingSignal, bool>> {};

TEST_P(EndingSignals, PutTheTerminalBackFirst) {
    const EndingSignal& ending = std::get<0>(GetParam());
    bool duringFullScreenCommand = std::get<1>(GetParam());
    TemporaryDirectory directory;
    // The settings as the shell found them and as it left them, each read
    // by stty on the terminal itself; no core file is written.
    std::string before = directory.path + "/before", after = directory.path + "/after";
    // The status is saved at once because the second stty would overwrite it. Leaving with it
    // hands the shell's result to the session, and sh reports 128 plus the number for a child
    // killed by a signal too.
    std::string script = "stty -a > " + before + "; ulimit -c 0; " + BinaryPath("shell") + "; status=$?; stty -a > " +
                         after + "; exit $status";
    TerminalSession session;
    session.Start({"/bin/sh", "-c", script}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    if (duringFullScreenCommand) {
        session.Type("printf '\\033[?1049h\\033[?1003h\\033[?1006h\\033[?2004h\\033[?1h\\033=\\033[?25lfull'; "
                     "sleep 60\r");
        ASSERT_TRUE(session.WaitUntil([&] {
            // The text alone could show before the modes are known to be on. 1003 is any-motion
            // tracking, 25 the cursor, listed here because it is hidden, and 66 the application
            // keypad that ESC = switches on.
            std::vector<int> modes = session.ModesChanged();
            return session.ScreenText().find("\nfull\n") != std::string::npos && Holds(modes, 1003) &&
                   Holds(modes, 25) && Holds(modes, 66);
        })) << session.ScreenText() << testing::PrintToString(session.ModesChanged());
    } else {
        // Without a mode switched on beforehand, the empty list expected at the end would hold
        // even if the shell restored nothing.
        ASSERT_TRUE(Holds(session.ModesChanged(), 2004));
    }
    // By now the first stty has ended, so the only child sh has is the shell.
    pid_t shell = ChildOf(session.Pid());
    ASSERT_GT(shell, 0);
    kill(shell, ending.number);
    EXPECT_EQ(session.WaitForExit(), 128 + ending.number);
    EXPECT_EQ(FileText(after), FileText(before));
    // Two missing files would compare equal above, so the settings must really have been read.
    EXPECT_NE(FileText(before), "");
    EXPECT_EQ(session.ModesChanged(), std::vector<int>()) << testing::PrintToString(session.OutputTail());
}

INSTANTIATE_TEST_SUITE_P(AtThePromptAndDuringACommand, EndingSignals,
                         testing::Combine(testing::ValuesIn(kEndingSignals), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<EndingSignal, bool>>& info) {
                             // SIGTERM, for example, gives TERMDuringAFullScreenCommand and
                             // TERMAtThePrompt.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "DuringAFullScreenCommand" : "AtThePrompt");
                         });

TEST(HostileSignals, AfterAStopTheScreenIsDrawnWholeWhateverTheTerminalHolds) {
    TerminalSession session;
    session.Start({"/usr/bin/python3", "-c", kForegroundJob, BinaryPath("shell")},
                  {"KOMBA=" + SourcePath("komba"), std::string("ON_STOP=") + kLeftMeanwhile}, "/tmp");
    auto atPrompt = [&] { return session.RowText(session.Cursor().row) == "/tmp>"; };
    ASSERT_TRUE(session.WaitUntil(atPrompt)) << session.ScreenText();
    session.Type("echo one\r");
    ASSERT_TRUE(session.WaitForText("\none\n")) << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil(atPrompt)) << session.ScreenText();
    // The picture the redraw has to reproduce exactly, taken at a settled prompt so that no late
    // output can change it.
    std::string before = session.ScreenText();
    pid_t shell = ChildOf(session.Pid());
    ASSERT_GT(shell, 0);
    kill(shell, SIGTSTP);
    // The parent writes its text only after it has seen the stop, so the process state alone would
    // let the continue overtake that text.
    ASSERT_TRUE(session.WaitUntil([&] { return ProcessState(shell) == 'T' && session.FindRow("outer line") >= 0; }))
        << session.ScreenText();
    kill(shell, SIGCONT);
    // Equality of the whole screen needs the scroll region, origin mode and character set undone
    // as well as the outer line removed: any of them left on would misplace or alter what is
    // drawn.
    ASSERT_TRUE(session.WaitUntil([&] { return !Cooked(session) && session.ScreenText() == before; }))
        << session.ScreenText();
    // An exact list: a mode missing after the continue fails the test as much as one left over.
    EXPECT_EQ(session.ModesChanged(), std::vector<int>({1002, 1006, 2004}));
    session.Type("echo two\r");
    ASSERT_TRUE(session.WaitForText("/tmp>echo two\ntwo\n/tmp>")) << session.ScreenText();
}

TEST(HostileSignals, AStopDuringAFullScreenCommandLeavesNothingOfTheOuterShellBehind) {
    TerminalSession session;
    session.Start({"/usr/bin/python3", "-c", kForegroundJob, BinaryPath("shell")},
                  {"KOMBA=" + SourcePath("komba"), std::string("ON_STOP=") + kLeftMeanwhile}, "/tmp");
    auto atPrompt = [&] { return session.RowText(session.Cursor().row) == "/tmp>"; };
    ASSERT_TRUE(session.WaitUntil(atPrompt)) << session.ScreenText();
    // The read keeps the command on the alternate screen through the stop and the continue, until
    // the Enter typed below lets it switch back.
    session.Type("printf '\\033[?1049h\\033[HFULL'; read x; printf '\\033[?1049l'; echo done\r");
    ASSERT_TRUE(session.WaitForRow(0, "FULL")) << session.ScreenText();
    pid_t shell = ChildOf(session.Pid());
    ASSERT_GT(shell, 0);
    kill(shell, SIGTSTP);
    ASSERT_TRUE(session.WaitUntil([&] { return ProcessState(shell) == 'T' && session.FindRow("outer line") >= 0; }))
        << session.ScreenText();
    kill(shell, SIGCONT);
    // The command is still waiting in its read and does not draw again, so FULL in the top row has
    // to come from the shell's redraw.
    ASSERT_TRUE(session.WaitUntil([&] { return !Cooked(session) && session.RowText(0) == "FULL"; }))
        << session.ScreenText();
    session.Type("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow("done") >= 0 && atPrompt(); })) << session.ScreenText();
    // Checked only after the return from the alternate screen, so it is the main screen that must
    // be free of the parent's text, with the banner still in its top row.
    EXPECT_EQ(session.FindRow("outer line"), -1) << session.ScreenText();
    EXPECT_EQ(session.RowText(0), "SHELL V1.62") << session.ScreenText();
    EXPECT_EQ(session.ModesChanged(), std::vector<int>({1002, 1006, 2004}));
}

}  // namespace
