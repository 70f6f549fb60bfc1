// Jobs that commands leave running, and what carries from one command to the
// next, in the real shell in a pseudo-terminal.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "terminal_session.h"

namespace {

const char kEnter[] = "\r";

std::string FileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

pid_t PidFromFile(const std::string& path) { return pid_t(atoi(FileText(path).c_str())); }

// The process state letter from /proc, or "" when there is no such process.
std::string ProcessState(pid_t pid) {
    std::string stat = FileText("/proc/" + std::to_string(pid) + "/stat");
    size_t name = stat.rfind(')');
    return name == std::string::npos || name + 2 >= stat.size() ? "" : stat.substr(name + 2, 1);
}

// A zombie has ended: only its parent has not looked yet.
bool Alive(pid_t pid) { return pid > 0 && !ProcessState(pid).empty() && ProcessState(pid) != "Z"; }

// Every process whose session is `session`.
std::set<pid_t> ProcessesOfSession(pid_t session) {
    std::set<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (struct dirent* entry = readdir(proc)) {
        pid_t pid = pid_t(atoi(entry->d_name));
        if (pid <= 0) continue;
        std::string stat = FileText(std::string("/proc/") + entry->d_name + "/stat");
        size_t name = stat.rfind(')');
        if (name == std::string::npos) continue;
        std::istringstream fields(stat.substr(name + 2));
        std::string state;
        long parent, group, sessionId;
        if (fields >> state >> parent >> group >> sessionId && sessionId == session && state != "Z") found.insert(pid);
    }
    closedir(proc);
    return found;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (done()) return true;
        usleep(20 * 1000);
    }
    return done();
}

class Jobs : public ::testing::Test {
protected:
    ~Jobs() override {
        for (pid_t pid : leftRunning)
            if (pid > 0) kill(pid, SIGKILL);
    }
    void StartShell(std::vector<std::string> environment = {}) {
        environment.insert(environment.begin(), "KOMBA=" + SourcePath("komba"));
        session.Start({BinaryPath("shell")}, environment, "/tmp");
    }
    bool WaitForPrompt(const std::string& directory = "/tmp") {
        return session.WaitUntil([&] { return session.RowText(session.Cursor().row) == directory + ">"; });
    }
    void Run(const std::string& command) { session.Type(command + kEnter); }
    // Runs the command typed at the prompt of `from` and waits for the
    // prompt of `to` below its line.
    bool RunToPrompt(const std::string& command, const std::string& from = "/tmp", std::string to = "") {
        if (to.empty()) to = from;
        std::string echoed = from + ">" + command;
        int before = LastRowOf(echoed);
        Run(command);
        return session.WaitUntil([&] {
            int row = LastRowOf(echoed), cursor = session.Cursor().row;
            return row > before && cursor > row && session.RowText(cursor) == to + ">";
        });
    }
    int LastRowOf(const std::string& text) {
        for (int row = 24; row >= 0; --row)
            if (session.RowText(row) == text) return row;
        return -1;
    }
    // A job's pid written by the command to `name` in the test's directory.
    pid_t JobPid(const std::string& name) {
        std::string path = directory.path + "/" + name;
        WaitFor([&] { return PidFromFile(path) > 0; }, 3000);
        pid_t pid = PidFromFile(path);
        leftRunning.push_back(pid);
        return pid;
    }
    std::string File(const std::string& name) { return directory.path + "/" + name; }
    void ExpectOnlyTheNohupJobLeftAfter(const std::function<void()>& end);
    void ExpectTheJobToLeaveOneLine(const std::string& job, const std::string& line);

    TemporaryDirectory directory;
    TerminalSession session;
    std::vector<pid_t> leftRunning;  // killed at the end whatever happened
};

TEST_F(Jobs, ABackgroundJobOutlivesItsCommandAndWritesAboveThePrompt) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    const std::string& here = directory.path;
    ASSERT_TRUE(RunToPrompt("cd " + here, "/tmp", here)) << session.ScreenText();
    // The job notes when it writes, to the nanosecond.
    ASSERT_TRUE(RunToPrompt("(sleep 1; date +%s%N > at; echo BG-''DONE) &", here)) << session.ScreenText();
    session.Type("echo abc");
    session.Type("\x1b[D\x1b[D");  // the cursor on the b
    const std::string line = here + ">echo abc";
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == line; }));
    ASSERT_TRUE(session.WaitUntil([&] { return session.FindRow("BG-DONE") != -1; }, 4000)) << session.ScreenText();
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    long long shownAt = now.tv_sec * 1000000000LL + now.tv_nsec;
    EXPECT_LT(shownAt - atoll(FileText(File("at")).c_str()), 1000000000LL) << "shown within a second";
    int output = session.FindRow("BG-DONE");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(output + 1) == line; })) << session.ScreenText();
    EXPECT_EQ(session.RowText(output), "BG-DONE");
    EXPECT_EQ(session.Cursor().row, output + 1);
    EXPECT_EQ(session.Cursor().col, int(line.size()) - 2);
    EXPECT_EQ(session.FindRow(line), output + 1) << "the line is shown once, below the output";
    session.Type("X");  // overwrite mode: the b becomes X
    Run("");
    ASSERT_TRUE(session.WaitForText("\naXc\n")) << session.ScreenText();
}

TEST_F(Jobs, ALongBurstAtThePromptArrivesWholeAndInOrder) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("(sleep 0.5; seq 1 3000 | sed s/^/n/) &")) << session.ScreenText();
    session.Type("typed");
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>typed"; }, 8000))
        << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row - 1) == "n3000"; }, 8000))
        << session.ScreenText();
    int prompt = session.Cursor().row;
    EXPECT_EQ(session.RowText(prompt), "/tmp>typed");
    for (int row = 0; row < prompt; ++row)
        EXPECT_EQ(session.RowText(row), "n" + std::to_string(3000 - (prompt - 1 - row))) << "row " << row;
}

// Many times more rows than the backlog holds: none is lost on the way to
// the terminal's scrollback.
TEST_F(Jobs, EveryRowOfALongBurstAtThePromptReachesTheScrollback) {
    StartShell({"SHELL_SCROLLBACK_ROWS=2000"});
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("(sleep 0.5; seq 1 30000 | sed s/^/n/; echo JOB-''DONE) &")) << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] {
        int cursor = session.Cursor().row;
        return session.RowText(cursor) == "/tmp>" && session.RowText(cursor - 1) == "JOB-DONE";
    }, 60000)) << session.ScreenText();
    std::vector<std::string> rows = session.Scrollback();
    for (int row = 0; row < 25; ++row) rows.push_back(session.RowText(row));
    int next = 1;
    for (const std::string& row : rows) {
        if (row.size() < 2 || row[0] != 'n' || row.find_first_not_of("0123456789", 1) != std::string::npos) continue;
        ASSERT_EQ(row, "n" + std::to_string(next)) << "a row lost or out of order";
        ++next;
    }
    EXPECT_EQ(next, 30001);
}

// The job writes its line in parts while a line is typed: what is left is
// that one line, and the typed line below it as it was. The job begins
// once the prompt is back: its first part would otherwise race the
// interpreter's "[1] pid" notice within the command's own output.
void Jobs::ExpectTheJobToLeaveOneLine(const std::string& job, const std::string& line) {
    std::ofstream(File("job.sh")) << "while [ ! -e " << File("go") << " ]; do sleep 0.05; done\n" << job << "\necho JOB-DONE\n";
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("sh " + File("job.sh") + " &")) << session.ScreenText();
    std::ofstream(File("go")) << "";
    session.Type("abc\x1b[D");
    ASSERT_TRUE(session.WaitUntil([&] {
        int cursor = session.Cursor().row;
        return session.RowText(cursor) == "/tmp>abc" && session.RowText(cursor - 1) == "JOB-DONE";
    })) << session.ScreenText();
    int prompt = session.Cursor().row;
    EXPECT_EQ(session.RowText(prompt - 2), line) << session.ScreenText();
    EXPECT_EQ(session.Cursor().col, 7);
    std::vector<std::string> rows = session.Scrollback();
    for (int row = 0; row < prompt - 2; ++row) rows.push_back(session.RowText(row));
    for (const std::string& row : rows)
        EXPECT_NE(row.substr(0, 7), line.substr(0, 7)) << "a part of the line on a row of its own\n" << session.ScreenText();
    session.Type("X" + std::string(kEnter));
    ASSERT_TRUE(session.WaitForText("/tmp>abX\n")) << session.ScreenText();
}

TEST_F(Jobs, AJobsProgressLineRewrittenByCarriageReturnsStaysOneLine) {
    ExpectTheJobToLeaveOneLine("for i in 1 2 3 4 5; do printf '\\rprogress %d/5' $i; sleep 0.5; done; echo",
                               "progress 5/5");
}

TEST_F(Jobs, AJobsLineWrittenInTwoPartsStaysOneLine) {
    ExpectTheJobToLeaveOneLine("printf partial; sleep 1; printf ' ...rest\\n'", "partial ...rest");
}

// A job that never stops writing hides neither the prompt nor what is
// typed, and Enter runs the line that the screen shows. Keys go in while
// the job writes; it is then held still for a look, so that the test's
// terminal, far slower than the shell, catches up with the screen.
TEST_F(Jobs, UnderAFloodingJobTheTypedLineShowsAndRunsAsShown) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    const std::string& here = directory.path;
    ASSERT_TRUE(RunToPrompt("cd " + here, "/tmp", here)) << session.ScreenText();
    Run("yes & echo $! > yes.pid");
    pid_t yes = JobPid("yes.pid");
    ASSERT_GT(yes, 0);
    auto shownOnceStill = [&](const std::string& line) {
        kill(yes, SIGSTOP);
        bool shown = session.WaitUntil([&] {
            int cursor = session.Cursor().row;
            return session.RowText(cursor) == here + ">" + line && session.RowText(cursor - 1) == "y";
        });
        kill(yes, SIGCONT);
        return shown;
    };
    ASSERT_TRUE(session.WaitUntil([&] { return LastRowOf("y") != -1; })) << session.ScreenText();
    ASSERT_TRUE(shownOnceStill("")) << session.ScreenText();
    session.Type("Q");
    ASSERT_TRUE(shownOnceStill("Q")) << session.ScreenText();
    session.Type("\x1b");  // Esc: the line is cleared
    ASSERT_TRUE(shownOnceStill("")) << session.ScreenText();
    std::string command = "kill " + std::to_string(yes) + "; echo ran > ran";
    session.Type(command);
    ASSERT_TRUE(shownOnceStill(command)) << session.ScreenText();
    Run("");
    EXPECT_TRUE(WaitFor([&] { return FileText(File("ran")) == "ran\n"; }, TerminalSession::kPatienceMs))
        << session.ScreenText();
    EXPECT_TRUE(WaitFor([&] { return !Alive(yes); }, TerminalSession::kPatienceMs));
}

TEST_F(Jobs, AJobsTerminalModesAtThePromptLeaveTheShellsModesAlone) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    ASSERT_NE(session.MouseMode(), VTERM_PROP_MOUSE_NONE) << "the shell takes the mouse at the prompt";
    // Mouse reporting and bracketed paste off, the cursor keys in application mode.
    ASSERT_TRUE(RunToPrompt("(sleep 0.5; printf '\\033[?1002l\\033[?1006l\\033[?2004l\\033[?1hMODES\\n') &"))
        << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] { return LastRowOf("MODES") != -1 && session.RowText(session.Cursor().row) == "/tmp>"; }, 4000))
        << session.ScreenText();
    session.Pump(100);
    EXPECT_NE(session.MouseMode(), VTERM_PROP_MOUSE_NONE);
    session.Type("\x1b[A");  // the keys still reach the editor: Up recalls the last command
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row).find("/tmp>(sleep 0.5") == 0; }))
        << session.ScreenText();
}

TEST_F(Jobs, AnswersToAJobsQueriesAtThePromptReachNoLaterCommand) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    // The job asks where the cursor is, as full-screen programs do; it cannot
    // read the answer from the background.
    ASSERT_TRUE(RunToPrompt("(sleep 0.3; printf '\\033[6nQUERIED\\n') &")) << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] { return LastRowOf("QUERIED") != -1 && session.RowText(session.Cursor().row) == "/tmp>"; }, 4000))
        << session.ScreenText();
    // Whatever waits in the command's input shows, made visible by cat -v.
    Run("stty -icanon min 0 time 3; cat -v; stty icanon; echo \"[read]\"");
    ASSERT_TRUE(session.WaitForText("\n[read]\n")) << session.ScreenText();
}

TEST_F(Jobs, JobsSurviveTheirCommandWithoutAHangUpNohupAndSetsidAtOnce) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    // Each job logs its start, a hang-up if one came, and its end.
    std::ofstream(File("job.sh")) << "trap 'echo HUP >> \"$1\"' HUP\necho start >> \"$1\"\nsleep 1\n"
                                     "echo done >> \"$1\"\n";
    const std::string& here = directory.path;
    ASSERT_TRUE(RunToPrompt("cd " + here, "/tmp", here)) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("sh job.sh plain &", here)) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("sh job.sh later & sleep 0.3", here)) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("nohup sh job.sh nohup >/dev/null 2>&1 &", here)) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("setsid sh job.sh setsid &", here)) << session.ScreenText();
    for (const char* name : {"plain", "later", "nohup", "setsid"}) {
        EXPECT_TRUE(WaitFor([&] { return FileText(File(name)) == "start\ndone\n"; }, 4000))
            << name << ": " << FileText(File(name));
    }
}

TEST_F(Jobs, CtrlCReachesOnlyTheForegroundCommand) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    const std::string& here = directory.path;
    ASSERT_TRUE(RunToPrompt("cd " + here, "/tmp", here)) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("sleep 300 & echo $! > job.pid", here)) << session.ScreenText();
    pid_t job = JobPid("job.pid");
    ASSERT_TRUE(Alive(job));
    Run("sh -c 'echo $$ > fg.pid; exec sleep 30'; echo not-reached");
    // The key must come when the foreground sleep runs, not while it is being started.
    pid_t foreground = JobPid("fg.pid");
    ASSERT_TRUE(WaitFor([&] { return FileText("/proc/" + std::to_string(foreground) + "/comm") == "sleep\n"; }, 3000));
    session.Type("\x03");
    ASSERT_TRUE(session.WaitUntil([&] {
        int cursor = session.Cursor().row;
        return session.FindRow("^C") != -1 && cursor > session.FindRow("^C") && session.RowText(cursor) == here + ">";
    })) << session.ScreenText();
    EXPECT_EQ(LastRowOf("not-reached"), -1);
    EXPECT_FALSE(Alive(foreground));
    EXPECT_TRUE(Alive(job));
    Run("echo status $?");
    ASSERT_TRUE(session.WaitForText("\nstatus 130")) << session.ScreenText();
}

// Leaves a plain job and a nohup job running, ends the shell by `end`, and
// checks that what is left of the jobs' session is what bash leaves when its
// terminal goes away: the job that ignores SIGHUP.
void Jobs::ExpectOnlyTheNohupJobLeftAfter(const std::function<void()>& end) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("sleep 300 & echo $! > " + File("plain.pid"))) << session.ScreenText();
    pid_t plain = JobPid("plain.pid");
    ASSERT_TRUE(RunToPrompt("nohup sleep 300 >/dev/null 2>&1 & echo $! > " + File("nohup.pid"))) << session.ScreenText();
    pid_t nohup = JobPid("nohup.pid");
    ASSERT_TRUE(RunToPrompt("cut -d' ' -f6 /proc/$$/stat > " + File("session"))) << session.ScreenText();
    pid_t jobsSession = PidFromFile(File("session"));
    ASSERT_GT(jobsSession, 0);
    ASSERT_TRUE(Alive(plain));
    end();
    EXPECT_TRUE(WaitFor([&] { return ProcessesOfSession(jobsSession) == std::set<pid_t>{nohup}; }, 3000))
        << ProcessesOfSession(jobsSession).size() << " processes left in the session";
    EXPECT_FALSE(Alive(plain));
    EXPECT_TRUE(Alive(nohup));
}

TEST_F(Jobs, ByeHangsUpTheJobsAsAClosedTerminalWould) {
    ExpectOnlyTheNohupJobLeftAfter([&] {
        Run("bye");
        EXPECT_EQ(session.WaitForExit(), 0);
    });
}

TEST_F(Jobs, TheUsersTerminalGoingAwayHangsUpTheJobsToo) {
    ExpectOnlyTheNohupJobLeftAfter([&] {
        kill(session.Pid(), SIGHUP);
        EXPECT_NE(session.WaitForExit(), -1);
    });
}

TEST_F(Jobs, TheTerminalGoingAwayDuringACommandHangsUpThatCommandAndTheJobs) {
    ExpectOnlyTheNohupJobLeftAfter([&] {
        Run("echo running; sleep 100");
        ASSERT_TRUE(session.WaitForText("\nrunning")) << session.ScreenText();
        kill(session.Pid(), SIGHUP);
        EXPECT_NE(session.WaitForExit(), -1);
    });
}

TEST_F(Jobs, CdDashGoesBackAndForth) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("cd /usr", "/tmp", "/usr")) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("cd -", "/usr", "/tmp")) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("cd -", "/tmp", "/usr")) << session.ScreenText();
    Run("echo \"[$OLDPWD]\"");
    ASSERT_TRUE(session.WaitForText("\n[/tmp]")) << session.ScreenText();
}

TEST_F(Jobs, DollarQuestionGivesThePreviousCommandsStatus) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("false")) << session.ScreenText();
    Run("echo first $?");
    ASSERT_TRUE(session.WaitForText("first 1")) << session.ScreenText();
    Run("echo second $?");
    ASSERT_TRUE(session.WaitForText("second 0")) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("(exit 7)")) << session.ScreenText();
    Run("echo third $?");
    ASSERT_TRUE(session.WaitForText("third 7")) << session.ScreenText();
}

TEST_F(Jobs, SettingVariablesIsWarnedAndStillRun) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    // The interpreter's own complaint shows that the command still ran.
    Run("export 1X=y");
    ASSERT_TRUE(session.WaitForText(">export 1X=y\nSHELL: Cannot set environment variables\n"
                                    "bash: export: `1X=y': not a valid identifier\n"))
        << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("export GREETING=hello")) << session.ScreenText();
    Run("echo \"after [$GREETING]\"");
    ASSERT_TRUE(session.WaitForText("\nafter []")) << session.ScreenText();
    Run("NAME='a b'");
    ASSERT_TRUE(session.WaitForText(">NAME='a b'\nSHELL: Cannot set environment variables\n")) << session.ScreenText();
    // Only a command that is nothing but the setting is warned: here the unset has its use.
    ASSERT_TRUE(RunToPrompt("unset HOME; echo \"home [$HOME]\"")) << session.ScreenText();
    EXPECT_EQ(session.RowText(LastRowOf("/tmp>unset HOME; echo \"home [$HOME]\"") + 1), "home []");
    Run("unset HOME");
    ASSERT_TRUE(session.WaitForText(">unset HOME\nSHELL: Cannot set environment variables\n")) << session.ScreenText();
}

// They would end only the command's own interpreter: the shell names bye
// instead and runs nothing, so the last status stays.
TEST_F(Jobs, ExitAndLogoutTellHowToLeaveAndAreNotRun) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    for (const char* command : {"exit", "logout", "exit 0"}) {
        ASSERT_TRUE(RunToPrompt("(exit 4)")) << session.ScreenText();
        ASSERT_TRUE(RunToPrompt(command)) << session.ScreenText();
        int echoed = LastRowOf(std::string("/tmp>") + command);
        EXPECT_EQ(session.RowText(echoed + 1), "SHELL: Type \"bye\" to leave") << session.ScreenText();
        EXPECT_EQ(session.Cursor().row, echoed + 2) << "one line, then the prompt\n" << session.ScreenText();
        ASSERT_TRUE(RunToPrompt("echo \"[$?]\"")) << session.ScreenText();
        EXPECT_EQ(session.RowText(session.Cursor().row - 1), "[4]") << command << "\n" << session.ScreenText();
    }
    // Part of a longer command, exit is the interpreter's.
    ASSERT_TRUE(RunToPrompt("true; exit 5")) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("echo \"[$?]\"")) << session.ScreenText();
    EXPECT_EQ(session.RowText(session.Cursor().row - 1), "[5]") << session.ScreenText();
    Run("bye");
    EXPECT_EQ(session.WaitForExit(), 0);
}

TEST_F(Jobs, ErrorsReadAsAtTheInterpretersOwnPrompt) {
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    Run("no-such-command-xyz");
    ASSERT_TRUE(session.WaitForText("\nbash: no-such-command-xyz: command not found\n")) << session.ScreenText();
    Run("cd /no/such/place");
    ASSERT_TRUE(session.WaitForText("\nbash: cd: /no/such/place: No such file or directory\n")) << session.ScreenText();
    Run("[[ 2 > 1 ]] && echo {1..3}");
    ASSERT_TRUE(session.WaitForText("\n1 2 3\n")) << session.ScreenText();
    EXPECT_EQ(session.ScreenText().find("COMMAND.COM"), std::string::npos) << session.ScreenText();
    EXPECT_EQ(session.ScreenText().find("eval"), std::string::npos) << session.ScreenText();
}

// Commands that change what bash shows of itself, or that reach for the
// descriptor the directory is reported on: each shows what it shows at
// bash's own prompt and nothing of the interpreter's own commands, and the
// directory and status still carry to the next command.
TEST_F(Jobs, NothingOfTheInterpretersOwnCommandsShows) {
    struct Case {
        const char* command;
        std::vector<std::string> shown;
    };
    // Each ends in another directory, which the next prompt must show. A
    // command that begins with "set " draws the shell's own warning first.
    const std::string set = "SHELL: Cannot set environment variables";
    const Case cases[] = {
        {"set -x; echo hi; cd /usr", {set, "+ echo hi", "hi", "+ cd /usr"}},
        {"set -v; echo hi; cd /usr", {set, "hi"}},
        {"set -xv; cd /usr", {set, "+ cd /usr"}},
        {"set -o vi; cd /usr", {set}},
        {"set -o emacs; echo hi; cd /usr", {set, "hi"}},
        {"set +o emacs; echo hi; cd /usr", {set, "hi"}},
        {"trap 'echo bye' EXIT; cd /usr", {}},
        {"ulimit -n 8; echo hi; cd /usr", {"hi"}},
        {"exec 9>&-; echo hi; cd /usr", {"hi"}},
        {"echo hi >&9; cd /usr", {"bash: 9: Bad file descriptor"}},
        {"cd /usr; set -eu; false", {}},
        {"IFS=/; set -f; cd /usr", {}},
        {"alias pwd=false; pwd() { echo mine; }; echo() { :; }; cd /usr", {}},
        {"alias; declare -F; compgen -A variable __shell; cd /usr", {}},
        {"echo \"[$0] [$_]\"; cd /usr", {"[bash] [bash]"}},
    };
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    for (const Case& c : cases) {
        ASSERT_TRUE(RunToPrompt(c.command, "/tmp", "/usr")) << c.command << "\n" << session.ScreenText();
        int echoed = LastRowOf(std::string("/tmp>") + c.command);
        std::vector<std::string> shown;
        for (int row = echoed + 1; row < session.Cursor().row; ++row) shown.push_back(session.RowText(row));
        EXPECT_EQ(shown, c.shown) << c.command << "\n" << session.ScreenText();
        ASSERT_TRUE(RunToPrompt("echo \"[$OLDPWD]\"", "/usr")) << session.ScreenText();
        EXPECT_EQ(session.RowText(session.Cursor().row - 1), "[/tmp]") << c.command << "\n" << session.ScreenText();
        ASSERT_TRUE(RunToPrompt("cd /tmp; (exit 3)", "/usr", "/tmp")) << session.ScreenText();
        ASSERT_TRUE(RunToPrompt("echo \"[$?]\"")) << session.ScreenText();
        EXPECT_EQ(session.RowText(session.Cursor().row - 1), "[3]") << c.command << "\n" << session.ScreenText();
    }
    // A command that opens a file on the report's descriptor keeps its file
    // to itself; its directory is then not followed.
    ASSERT_TRUE(RunToPrompt("exec 99>" + File("taken") + "; cd /usr")) << session.ScreenText();
    EXPECT_EQ(FileText(File("taken")), "");
}

TEST_F(Jobs, AnotherInterpreterIsNamedByKombaInterpreter) {
    StartShell({"KOMBA_INTERPRETER=sh"});
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    Run("no-such-command-xyz");
    ASSERT_TRUE(session.WaitForText("\nsh: 1: no-such-command-xyz: not found\n")) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("false")) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("echo status $?; cd /usr", "/tmp", "/usr")) << session.ScreenText();
    EXPECT_NE(session.FindRow("status 1"), -1) << session.ScreenText();
}

TEST_F(Jobs, AnInterpreterThatIsNotThereIsNamed) {
    StartShell({"KOMBA_INTERPRETER=no-such-shell"});
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    Run("echo hi");
    ASSERT_TRUE(session.WaitForText("\nKOMBA_INTERPRETER names no program: no-such-shell\n")) << session.ScreenText();
}

TEST_F(Jobs, ABatchFileRunsInTheInterpretersProcess) {
    std::ofstream(File("GO.BAT")) << "cd /usr\necho \"args [$1] [$2]\"\n";
    StartShell();
    ASSERT_TRUE(WaitForPrompt()) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("cd " + directory.path, "/tmp", directory.path)) << session.ScreenText();
    ASSERT_TRUE(RunToPrompt("GO.BAT one 'two words'", directory.path, "/usr")) << session.ScreenText();
    EXPECT_NE(session.FindRow("args [one] [two words]"), -1) << session.ScreenText();
}

}  // namespace
