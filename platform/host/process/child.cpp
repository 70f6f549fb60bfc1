#include "platform/host/process/child.h"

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

#include <algorithm>
#include <vector>

#include "platform/host/process/background_output.h"
#include "platform/host/process/child_input.h"
#include "platform/host/process/child_output_reader.h"
#include "platform/host/process/child_terminal.h"
#include "platform/host/model/child_modes.h"
#include "platform/host/emulation/child_output.h"
#include "platform/host/process/interpreter_start.h"
#include "platform/host/input/keys.h"
#include "platform/host/input/mouse_input.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/host/process/session_holder.h"
#include "platform/host/tty/terminal.h"
#include "platform/host/tty/terminal_modes.h"
#include "platform/memory_screen/text_screen.h"

extern char** environ;

namespace host::process {

namespace {

// The interpreter writes its final directory here: a number high enough
// that a command's own redirections (exec 9>&-) leave it alone.
constexpr int kDirectoryReportFd = 99;
constexpr long kFrameIntervalMs = 16;      // frames while a child writes
constexpr size_t kReadChunk = 65536;
constexpr long kDrainLimitMs = 200;        // output still coming after the child ended
constexpr long kHeldDrainLimitMs = 5000;   // and while a slow terminal holds it back

// The exit status of the last command's interpreter, as a POSIX shell gives
// it in $?: what the next command finds there.
int lastStatus = 0;

// The emulator writes its answers to the children from the first open on,
// and the reader takes their output.
bool OpenPseudoTerminal() {
    bool wasOpen = ChildTerminalMaster() >= 0;
    if (!OpenChildTerminal()) return false;
    if (wasOpen) return true;
    emulation::InitialiseEmulator(ChildTerminalMaster(), WriteAnswer);
    StartChildOutputReader(ChildTerminalMaster());
    return true;
}

// The user's own cooked settings, without a suspend character: there is no
// job control to come back from (and the suspend key is not passed on).
void PrepareChildTerminal() {
    struct termios settings = tty::terminal.original;
    settings.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
    settings.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    settings.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    settings.c_iflag |= ICRNL;
    settings.c_oflag |= OPOST | ONLCR;
    tcsetattr(ChildTerminalSlave(), TCSANOW, &settings);
    ResizeChildTerminal();
}

// The shell's own environment, with what its children must see changed.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (text.compare(0, 5, "TERM=") == 0 || text.compare(0, 6, "LINES=") == 0 ||
            text.compare(0, 8, "COLUMNS=") == 0 || text.compare(0, 13, "SHELL_CWD_FD=") == 0 ||
            text.compare(0, 13, "SHELL_STATUS=") == 0)
            continue;
        environment.push_back(text);
    }
    environment.push_back("TERM=xterm-256color");
    environment.push_back("SHELL_CWD_FD=" + std::to_string(kDirectoryReportFd));
    environment.push_back("SHELL_STATUS=" + std::to_string(lastStatus));
    return environment;
}

// What one run of a child has going on between polls.
struct ChildRun {
    TimedKeys toChild;  // keys read from the terminal, not yet taken by the child
    long lastFrame;
    bool outputSinceFrame = false;
    bool exited = false;
    long drainUntil = 0;
    long exitedAt = 0;
    int status = 0;  // the interpreter's wait status, once it has ended
};

// How many bytes of the child's output the next read may take. Each byte
// scrolls the model at most once (but for scroll sequences), so reading no
// more than the backlog has room for keeps every row: a child faster than
// the terminal then waits in its writes, as on any terminal, and nothing
// scrolls away unseen. The alternate screen's rows are not kept, and a
// limit of 0 keeps none: then nothing waits.
size_t ReadAllowance() {
    if (!model::ScrolledRowsKept()) return kReadChunk;
    size_t kept = model::scrolledRows.rows.size();
    if (kept >= model::scrolledRows.limit) return 0;
    size_t room = model::scrolledRows.limit - kept;
    return room < kReadChunk ? room : kReadChunk;
}

int PollTimeout(const ChildRun& run) {
    if (BackgroundOutputHeld() && ReadAllowance() > 0) return 0;
    if (run.exited) return ReadAllowance() > 0 ? 0 : int(kFrameIntervalMs);
    if (run.outputSinceFrame) {
        if (tty::ScrolledRowsCanBeDrawn()) return 0;
        long wait = run.lastFrame + kFrameIntervalMs - text::MillisecondsNow();
        return int(wait < 0 ? 0 : wait);
    }
    return tty::OutputPending() ? int(kFrameIntervalMs) : -1;
}

// Ctrl+Z, or whatever the user's terminal has as its suspend key. With no
// job control there is nothing to stop a command for and take it up again:
// the key does nothing while a command runs. 0 when the user has none.
char SuspendKey() {
    cc_t key = tty::terminal.original.c_cc[VSUSP];
    return key == _POSIX_VDISABLE ? 0 : char(key);
}

// The same for keys with their times, which stay with their keys.
void DropSuspendKeys(TimedKeys& keys) {
    char key = SuspendKey();
    size_t kept = 0;
    for (size_t i = 0; i < keys.bytes.size(); ++i) {
        if (key != 0 && keys.bytes[i] == key) continue;
        keys.bytes[kept] = keys.bytes[i];
        keys.arrivals[kept] = keys.arrivals[i];
        ++kept;
    }
    keys.bytes.resize(kept);
    keys.arrivals.resize(kept);
}

// The children's terminal takes the signal keys (ISIG): it has no suspend
// key, and would pass Ctrl+Z on as a character to be echoed, read or left
// as type-ahead, so it is dropped here. A program that reads keys as they
// come (an editor) gets it.
bool ChildTakesSignalKeys() {
    struct termios settings;
    return tcgetattr(ChildTerminalSlave(), &settings) == 0 && (settings.c_lflag & ISIG);
}

void ForwardKeys(ChildRun& run) {
    char buffer[4096];
    ssize_t count = read(tty::terminal.in, buffer, sizeof buffer);
    if (count <= 0) return;
    // The children's terminal is asked only when a suspend key came: keys
    // of a command come a few at a time, and most hold none.
    size_t kept = size_t(count);
    char key = SuspendKey();
    if (key != 0 && memchr(buffer, key, kept) && ChildTakesSignalKeys())
        kept = size_t(std::remove(buffer, buffer + kept, key) - buffer);
    AppendKeys(run.toChild, buffer, kept, text::MillisecondsNow());
}

// A few takes a poll, of what the reader has read meanwhile. What jobs
// wrote while the shell waited at the prompt, read but not shown yet, comes
// first. False when there was nothing to read.
bool ReadChildOutput(ChildRun& run) {
    static char buffer[kReadChunk];
    bool gotOutput = false;
    for (int reads = 0; reads < 8; ++reads) {
        size_t allowance = ReadAllowance();
        if (allowance == 0) break;
        if (ShowHeldJobOutput(allowance) == 0) {
            ssize_t count = ReadChildTerminal(buffer, allowance);
            if (count <= 0) break;
            emulation::TakeChildOutput(buffer, size_t(count));
        }
        gotOutput = run.outputSinceFrame = true;
    }
    return gotOutput;
}

void HandleSignals(ChildRun& run) {
    bool resized = false, childChanged = false;
    tty::DrainSignals(resized, childChanged);
    if (resized) {
        tty::FollowNewSize();
        ResizeChildTerminal();
        run.outputSinceFrame = true;
    }
}

// The holder tells when the command's interpreter has ended; jobs it left
// running may write on, but the command is over.
void HandleHolderReply(ChildRun& run) {
    HolderReply reply = ReadHolderReply();
    if (reply.kind == HolderReply::kNothing || run.exited) return;
    run.status = reply.kind == HolderReply::kEnded ? reply.value : 0;
    run.exited = true;
    run.exitedAt = text::MillisecondsNow();
    run.drainUntil = run.exitedAt + kDrainLimitMs;
}

void DrawFrameWhenDue(ChildRun& run) {
    if (!run.outputSinceFrame) return;
    // Frames for changes in place keep their interval.
    if (text::MillisecondsNow() - run.lastFrame < kFrameIntervalMs && !tty::ScrolledRowsCanBeDrawn()) return;
    // Dropped when the terminal has not taken the last frame yet.
    if (!tty::OutputPending()) run.outputSinceFrame = false;
    tty::DrawFrame();
    if (!model::scrolledRows.rows.empty()) run.outputSinceFrame = true;  // the rest of a long burst goes in the next
    run.lastFrame = text::MillisecondsNow();
}

// The user's keys go to the child as they come; its output is drawn at a
// bounded rate, so a fast child costs frames, not one write per read. Keys
// read but never written are left in `unwritten`.
int ServeChild(TimedKeys& unwritten) {
    ChildRun run;
    run.lastFrame = text::MillisecondsNow();
    for (;;) {
        if (BackgroundOutputHeld()) ReadChildOutput(run);
        struct pollfd fds[6] = {{tty::terminal.in, POLLIN, 0},
                                {ChildOutputSource(), short(ReadAllowance() > 0 ? POLLIN : 0), 0},
                                {tty::terminal.signalPipe[0], POLLIN, 0},
                                tty::OutputWait(),
                                {HolderDescriptor(), short(run.exited ? 0 : POLLIN), 0},
                                {ChildTerminalMaster(), short(run.toChild.bytes.empty() ? 0 : POLLOUT), 0}};
        int ready = poll(fds, 6, PollTimeout(run));
        // The child's last output has been read.
        if (ready == 0 && run.exited && ReadAllowance() > 0 && !BackgroundOutputHeld() && !CatchUpWithChildOutput()) break;
        if (ready > 0) {
            if (fds[0].revents & POLLIN) ForwardKeys(run);
            if (!run.toChild.bytes.empty()) WriteTypedKeys(ChildTerminalMaster(), run.toChild);
            if ((fds[1].revents & POLLIN) && !ReadChildOutput(run) && run.exited && ReadAllowance() > 0) break;
            if (fds[2].revents & POLLIN) HandleSignals(run);
            if (fds[3].revents) tty::FlushOutput();
            if (fds[4].revents & (POLLIN | POLLHUP)) HandleHolderReply(run);
        }
        // The command's last output may still wait behind a full backlog: the
        // drain goes on while it is held back, for a while, since jobs may
        // go on writing once the command has ended.
        if (run.exited && ReadAllowance() == 0)
            run.drainUntil = std::min(text::MillisecondsNow() + kDrainLimitMs, run.exitedAt + kHeldDrainLimitMs);
        if (run.exited && ReadAllowance() > 0 && text::MillisecondsNow() >= run.drainUntil) break;
        DrawFrameWhenDue(run);
    }
    unwritten = run.toChild;
    return run.status;
}

// Keys the child did not read wait in the pseudo-terminal.
TimedKeys UnreadKeys() {
    struct termios settings;
    if (tcgetattr(ChildTerminalSlave(), &settings) != 0) return TimedKeys();
    bool crToNl = settings.c_iflag & ICRNL;
    settings.c_lflag &= ~(ICANON | ECHO);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    tcsetattr(ChildTerminalSlave(), TCSANOW, &settings);
    std::string unread;
    char buffer[4096];
    ssize_t count;
    while ((count = read(ChildTerminalSlave(), buffer, sizeof buffer)) > 0) unread.append(buffer, size_t(count));
    // The emulator's answers to the child's queries wait there too; they must not become keys.
    return TypedPartOfUnread(unread, crToNl);
}

// The keys the child did not read, and after them those read for it but
// never written: the next prompt gets them all, with their times, as keys
// typed before `heldUntil`.
void TakeBackUnreadKeys(const TimedKeys& unwritten, long heldUntil) {
    TimedKeys typed = UnreadKeys();
    AppendKeys(typed, unwritten);
    DropSuspendKeys(typed);  // a suspend key typed for the command is never one for the next prompt
    input::TakeHeldTerminalBytes(typed.bytes.data(), typed.arrivals.data(), typed.bytes.size(), heldUntil);
}

// The interpreter's final directory becomes the shell's, as on DOS where
// the current directory belongs to the machine. Its last line names the
// directory; a line "OLDPWD=..." gives the previous one, which `cd -` of the
// next command goes back to.
void FollowReportedDirectory(int reportPipe) {
    std::string reported;
    char buffer[4096];
    ssize_t count;
    while ((count = read(reportPipe, buffer, sizeof buffer)) > 0) reported.append(buffer, size_t(count));
    std::string directory, previous;
    bool previousReported = false;
    for (size_t start = 0; start < reported.size();) {
        size_t end = reported.find('\n', start);
        if (end == std::string::npos) end = reported.size();
        std::string line = reported.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 7, "OLDPWD=") == 0) {
            previous = line.substr(7);
            previousReported = true;
        } else if (!line.empty()) {
            directory = line;
        }
        start = end + 1;
    }
    struct stat info;
    if (directory.empty() || stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    if (chdir(directory.c_str()) != 0) return;
    setenv("PWD", directory.c_str(), 1);
    if (!previousReported) return;
    if (previous.empty())
        unsetenv("OLDPWD");
    else
        setenv("OLDPWD", previous.c_str(), 1);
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
    if (ChildTerminalMaster() < 0) return;
    struct winsize size = {};
    size.ws_row = screen.rows;
    size.ws_col = screen.columns;
    ioctl(ChildTerminalMaster(), TIOCSWINSZ, &size);
    emulation::ResizeEmulator(screen.rows, screen.columns);
}

void HandTerminalToChild() {
    model::screenModes.cursorShape = model::kTerminalCursorShape;
    tty::SetMouseReporting(false);
    tty::SetPasteBracketing(false);
    tty::DrawFrameNow();
}

void TakeTerminalBack() {
    model::screenModes.cursorShape = model::kShellCursorShape;
    tty::ApplyRawMode();
    tty::SetMouseReporting(true);
    tty::SetPasteBracketing(true);
}

namespace {

// The status as $? gives it: the exit code, or 128 and the signal's number.
int ShellStatus(int wait) {
    if (WIFEXITED(wait)) return WEXITSTATUS(wait);
    if (WIFSIGNALED(wait)) return 128 + WTERMSIG(wait);
    return 1;
}

// The directory the child starts in, passed open: also one that was removed
// meanwhile, and (by O_PATH) one that may be entered but not read.
int OpenCurrentDirectory() {
#ifdef O_PATH
    int fd = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) return fd;
#endif
    return open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The holder starts the child in its session; 0 when it ran, else the DOS code.
uint8_t StartInSession(const std::string& path, const std::string& argument, int reportFd) {
    if (!StartSessionHolder(ChildTerminalSlave())) return 8;
    ProgramStart start = InterpreterStart(path, argument);
    JobRequest request;
    request.path = start.path;
    request.arguments = start.arguments;
    request.environment = ChildEnvironment();
    request.directoryFd = OpenCurrentDirectory();
    request.reportFd = reportFd;
    request.reportNumber = kDirectoryReportFd;
    bool sent = SendJobRequest(request);
    if (request.directoryFd >= 0) close(request.directoryFd);
    if (!sent) {
        WaitForHolderReply();  // collects the end of a holder that has gone
        return 8;
    }
    HolderReply started = WaitForHolderReply();
    if (started.kind != HolderReply::kStarted) return 8;
    return started.value == 0 ? 0 : DosCodeForExecError(started.value, start.path);
}

}  // namespace

uint8_t RunChild(const std::string& path, const std::string& argument) {
    if (!OpenPseudoTerminal()) return 8;
    PrepareChildTerminal();
    // The emulator's answers to what jobs asked while the shell waited at
    // the prompt must not become this command's input.
    DiscardChildTerminalInput();
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return 8;
    uint8_t code = StartInSession(path, argument, report[1]);
    close(report[1]);
    if (code != 0) {
        close(report[0]);
        return code;
    }
    ForgetChildInput();
    emulation::BeginChildOutput();
    TimedKeys unwritten;
    lastStatus = ShellStatus(ServeChild(unwritten));
    // Keys the terminal gives from now on came after every key held so far.
    long keysHeldUntil = text::MillisecondsNow();
    emulation::EndChildOutput();
    TakeBackUnreadKeys(unwritten, keysHeldUntil);
    fcntl(report[0], F_SETFL, O_NONBLOCK);
    FollowReportedDirectory(report[0]);
    close(report[0]);
    return 0;
}

}  // namespace host::process
