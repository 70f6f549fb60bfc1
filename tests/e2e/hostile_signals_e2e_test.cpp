// Hostile signals: a kill while the terminal does not read, a stop from
// outside and the continue after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "terminal_session.h"

namespace {

bool Cooked(TerminalSession& session) {
    struct termios modes = session.TerminalModes();
    return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
}

std::string After(const std::string& text, size_t start) { return start < text.size() ? text.substr(start) : ""; }

TEST(HostileSignals, AKillWhileTheTerminalDoesNotReadStillRestoresIt) {
    TerminalSession session;
    session.Start({BinaryPath("shell")}, {"KOMBA=" + SourcePath("komba")}, "/tmp");
    ASSERT_TRUE(session.WaitForText("/tmp>")) << session.ScreenText();
    session.Type("yes\r");
    ASSERT_TRUE(session.WaitForText("y\ny\ny\n")) << session.ScreenText();
    // The terminal stops reading; the flood fills its buffer, then the kill comes.
    usleep(1000 * 1000);
    kill(session.Pid(), SIGTERM);
    usleep(1500 * 1000);
    EXPECT_EQ(session.WaitForExit(10000), 128 + SIGTERM);
    const std::string& tail = session.OutputTail();
    // Whatever sequence a cut frame left open is ended, then every mode is switched off.
    EXPECT_NE(tail.find("\x18\x1b[0m\x1b[0 q\x1b[?25h"), std::string::npos);
    const std::string end = "\x1b[?1006l\x1b[?1015l\x1b[?9l\x1b[?2004l\r\n";
    ASSERT_GE(tail.size(), end.size());
    EXPECT_EQ(tail.substr(tail.size() - end.size()), end);
    EXPECT_TRUE(Cooked(session));
}

// Runs the program in a process group of its own in the foreground, as a
// job-control shell does, so that a stop signal really stops it.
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
    "    if os.WIFEXITED(status): sys.exit(os.WEXITSTATUS(status))\n"
    "    if os.WIFSIGNALED(status): sys.exit(128 + os.WTERMSIG(status))\n";

pid_t ChildOf(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = -1;
    children >> child;
    return child;
}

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
    ASSERT_FALSE(Cooked(session));
    size_t beforeStop = session.OutputTail().size();
    kill(shell, SIGTSTP);
    // Stopped, cooked, the cursor shown and mouse reporting off.
    ASSERT_TRUE(session.WaitUntil([&] {
        std::string restore = After(session.OutputTail(), beforeStop);
        return ProcessState(shell) == 'T' && Cooked(session) && restore.find("\x1b[?1002l") != std::string::npos &&
               restore.find("\x1b[?25h") != std::string::npos;
    })) << ProcessState(shell) << testing::PrintToString(After(session.OutputTail(), beforeStop));
    size_t beforeContinue = session.OutputTail().size();
    kill(shell, SIGCONT);
    // Raw again, mouse reporting on, and everything drawn anew from a cleared screen.
    ASSERT_TRUE(session.WaitUntil([&] {
        std::string taken = After(session.OutputTail(), beforeContinue);
        return !Cooked(session) && taken.find("\x1b[?1002h") != std::string::npos &&
               taken.find("\x1b[2J") != std::string::npos && taken.find("SHELL V1.62") != std::string::npos;
    })) << testing::PrintToString(After(session.OutputTail(), beforeContinue));
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    session.Type("echo back\r");
    ASSERT_TRUE(session.WaitForText("\nback\n")) << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] { return session.RowText(session.Cursor().row) == "/tmp>"; }));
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
    ASSERT_TRUE(session.WaitForText("\nstarted\n")) << session.ScreenText();
    kill(shell, SIGTSTP);
    ASSERT_TRUE(session.WaitUntil([&] { return ProcessState(shell) == 'T' && Cooked(session); }));
    kill(shell, SIGCONT);
    ASSERT_TRUE(session.WaitForText("\nfinished\n")) << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] { return !Cooked(session) && session.RowText(session.Cursor().row) == "/tmp>"; }))
        << session.ScreenText();
    EXPECT_NE(session.FindRow("/tmp>echo started; sleep 1; echo finished"), -1) << session.ScreenText();
    session.Type("bye\r");
    EXPECT_EQ(session.WaitForExit(), 0) << session.ScreenText();
}

}  // namespace
