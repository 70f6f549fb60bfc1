#include "platform/host/child.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/host/child_input.h"
#include "platform/host/child_output.h"
#include "platform/host/keys.h"
#include "platform/host/mouse_input.h"
#include "platform/host/terminal.h"
#include "platform/memory_screen/text_screen.h"

namespace host {

namespace {

constexpr int kDirectoryReportFd = 9;      // the interpreter writes its final directory here
constexpr long kFrameIntervalMs = 16;      // frames while a child writes
constexpr size_t kReadChunk = 65536;
constexpr long kDrainLimitMs = 200;        // output still coming after the child ended

// One pseudo-terminal serves every child, so that keys a child did not read
// can be taken back for the next prompt.
int master = -1;
int slave = -1;

bool OpenPseudoTerminal() {
    if (master >= 0) return true;
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return false;
    fcntl(master, F_SETFL, O_NONBLOCK);
    InitialiseEmulator(master);
    return true;
}

// The user's own cooked settings, without a suspend character: there is no
// job control to come back from.
void PrepareChildTerminal() {
    struct termios settings = terminal.original;
    settings.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
    settings.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    settings.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    settings.c_iflag |= ICRNL;
    settings.c_oflag |= OPOST | ONLCR;
    tcsetattr(slave, TCSANOW, &settings);
    ResizeChildTerminal();
}

[[noreturn]] void StartInChild(const std::string& path, const std::string& argument, int statusPipe, int reportPipe) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    // The report descriptor has a fixed number: move the status pipe off it first.
    if (statusPipe == kDirectoryReportFd) statusPipe = fcntl(statusPipe, F_DUPFD_CLOEXEC, kDirectoryReportFd + 1);
    if (reportPipe == kDirectoryReportFd)
        fcntl(reportPipe, F_SETFD, 0);
    else
        dup2(reportPipe, kDirectoryReportFd);
    for (int sig : {SIGPIPE, SIGTTOU, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGWINCH}) signal(sig, SIG_DFL);
    setenv("TERM", "xterm-256color", 1);
    setenv("SHELL_CWD_FD", "9", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    const char* argv[] = {path.c_str(), argument.c_str(), nullptr};
    execv(path.c_str(), const_cast<char* const*>(argv));
    int error = errno;
    ssize_t ignored = write(statusPipe, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

void WriteToChild(std::string& toChild) {
    toChild.erase(0, WriteChildInput(master, toChild.data(), toChild.size(), InputOrigin::kTyped));
}

// What one run of a child has going on between polls.
struct ChildRun {
    pid_t pid;
    std::string toChild;  // keys read from the terminal, not yet taken by the child
    long lastFrame;
    bool outputSinceFrame = false;
    bool exited = false;
    long drainUntil = 0;
};

int PollTimeout(const ChildRun& run) {
    if (run.exited) return 0;
    if (run.outputSinceFrame) {
        long wait = run.lastFrame + kFrameIntervalMs - MillisecondsNow();
        return int(wait < 0 ? 0 : wait);
    }
    return terminal.pending.empty() ? -1 : int(kFrameIntervalMs);
}

void ForwardKeys(ChildRun& run) {
    char buffer[4096];
    ssize_t count = read(terminal.in, buffer, sizeof buffer);
    if (count > 0) run.toChild.append(buffer, size_t(count));
}

// A few reads a poll: a pseudo-terminal gives a few KiB a read. False when
// there was nothing to read.
bool ReadChildOutput(ChildRun& run) {
    static char buffer[kReadChunk];
    bool gotOutput = false;
    for (int reads = 0; reads < 8; ++reads) {
        ssize_t count = read(master, buffer, sizeof buffer);
        if (count <= 0) break;
        FeedChildOutput(buffer, size_t(count));
        gotOutput = run.outputSinceFrame = true;
    }
    return gotOutput;
}

void HandleSignals(ChildRun& run) {
    bool resized = false, childChanged = false;
    DrainSignals(resized, childChanged);
    if (resized) {
        HandleResize();
        ResizeChildTerminal();
        run.outputSinceFrame = true;
    }
    if (childChanged && !run.exited && waitpid(run.pid, nullptr, WNOHANG) == run.pid) {
        run.exited = true;
        run.drainUntil = MillisecondsNow() + kDrainLimitMs;
    }
}

void DrawFrameWhenDue(ChildRun& run) {
    if (!run.outputSinceFrame || MillisecondsNow() - run.lastFrame < kFrameIntervalMs) return;
    // Dropped when the terminal has not taken the last frame yet.
    if (terminal.pending.empty()) run.outputSinceFrame = false;
    DrawFrame();
    run.lastFrame = MillisecondsNow();
}

// The user's keys go to the child as they come; its output is drawn at a
// bounded rate, so a fast child costs frames, not one write per read.
void ServeChild(pid_t child) {
    ChildRun run;
    run.pid = child;
    run.lastFrame = MillisecondsNow();
    for (;;) {
        struct pollfd fds[4] = {{terminal.in, POLLIN, 0},
                                {master, short(POLLIN | (run.toChild.empty() ? 0 : POLLOUT)), 0},
                                {terminal.signalPipe[0], POLLIN, 0},
                                {terminal.out, short(terminal.pending.empty() ? 0 : POLLOUT), 0}};
        int ready = poll(fds, 4, PollTimeout(run));
        if (ready == 0 && run.exited) break;  // the child's last output has been read
        if (ready > 0) {
            if (fds[0].revents & POLLIN) ForwardKeys(run);
            if (!run.toChild.empty()) WriteToChild(run.toChild);
            if ((fds[1].revents & POLLIN) && !ReadChildOutput(run) && run.exited) break;
            if (fds[2].revents & POLLIN) HandleSignals(run);
            if (fds[3].revents & POLLOUT) FlushOutput();
        }
        if (run.exited && MillisecondsNow() >= run.drainUntil) break;
        DrawFrameWhenDue(run);
    }
    // Keys forwarded but never written count as typed ahead too.
    if (!run.toChild.empty()) FeedInputBytes(run.toChild.data(), run.toChild.size());
}

// Keys the child did not read wait in the pseudo-terminal: the next prompt gets them.
void TakeBackUnreadKeys() {
    struct termios settings;
    if (tcgetattr(slave, &settings) != 0) return;
    bool crToNl = settings.c_iflag & ICRNL;
    settings.c_lflag &= ~(ICANON | ECHO);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    tcsetattr(slave, TCSANOW, &settings);
    std::string unread;
    char buffer[4096];
    ssize_t count;
    while ((count = read(slave, buffer, sizeof buffer)) > 0) unread.append(buffer, size_t(count));
    // The emulator's answers to the child's queries wait there too; they must not become keys.
    std::string typed = TypedPartOfUnread(unread, crToNl);
    FeedInputBytes(typed.data(), typed.size());
}

// The interpreter's final directory becomes the shell's, as on DOS where
// the current directory belongs to the machine.
void FollowReportedDirectory(int reportPipe) {
    std::string reported;
    char buffer[4096];
    ssize_t count;
    while ((count = read(reportPipe, buffer, sizeof buffer)) > 0) reported.append(buffer, size_t(count));
    while (!reported.empty() && (reported.back() == '\n' || reported.back() == '\r')) reported.pop_back();
    size_t lastLine = reported.rfind('\n');
    if (lastLine != std::string::npos) reported.erase(0, lastLine + 1);
    struct stat info;
    if (!reported.empty() && stat(reported.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        if (chdir(reported.c_str()) == 0) setenv("PWD", reported.c_str(), 1);
    }
}

}  // namespace

uint8_t DosCodeForExecError(int error, const std::string& path) {
    switch (error) {
    case ENOENT: {
        size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash == 0) return 2;
        struct stat info;
        return stat(path.substr(0, slash).c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 2 : 3;
    }
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM: return 5;
    case ENOEXEC: return 11;
    case ENOMEM:
    case EAGAIN: return 8;
    default: return 31;
    }
}

void ResizeChildTerminal() {
    if (master < 0) return;
    struct winsize size = {};
    size.ws_row = screen.rows;
    size.ws_col = kScreenColumns;
    ioctl(master, TIOCSWINSZ, &size);
    ResizeEmulator(screen.rows);
}

void HandTerminalToChild() {
    DrawFrame();
    SetMouseReporting(false);
    SetPasteBracketing(false);
    FlushOutputFully();
}

void TakeTerminalBack() {
    ApplyRawMode();
    SetMouseReporting(true);
    SetPasteBracketing(true);
}

uint8_t RunChild(const std::string& path, const std::string& argument) {
    if (!OpenPseudoTerminal()) return 8;
    PrepareChildTerminal();
    int status[2], report[2];
    if (pipe2(status, O_CLOEXEC) != 0) return 8;
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(status[0]);
        close(status[1]);
        return 8;
    }
    pid_t child = fork();
    if (child == 0) StartInChild(path, argument, status[1], report[1]);
    close(status[1]);
    close(report[1]);
    if (child < 0) {
        close(status[0]);
        close(report[0]);
        return 8;
    }
    int error = 0;
    ssize_t got;
    while ((got = read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(status[0]);
    if (got == sizeof error) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        close(report[0]);
        return DosCodeForExecError(error, path);
    }
    ForgetChildInput();
    BeginChildOutput();
    ServeChild(child);
    EndChildOutput();
    TakeBackUnreadKeys();
    fcntl(report[0], F_SETFL, O_NONBLOCK);
    FollowReportedDirectory(report[0]);
    close(report[0]);
    return 0;
}

}  // namespace host
