#include "platform/host/process/session_holder.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace host::process {

namespace {

struct RequestHeader {
    uint32_t bodyLength;
    int32_t reportNumber;
    uint32_t argumentCount;  // the body's fields after the path; the environment follows
};

struct ReplyMessage {
    int32_t kind;
    int32_t value;
};

int holderSocket = -1;  // the shell's end
pid_t holderPid = -1;
std::string replyBytes;  // a reply read in part

// --- the holder's side ------------------------------------------------------

volatile sig_atomic_t hungUp = 0;
std::vector<pid_t> jobGroups;  // every command's process group that may still have members

void OnHangUp(int) { hungUp = 1; }
void OnChildChange(int) {}

bool ReadFully(int fd, void* data, size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR && !hungUp) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

bool WriteFully(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = send(fd, bytes, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

void Reply(int sock, int kind, int value) {
    ReplyMessage message = {kind, value};
    WriteFully(sock, &message, sizeof message);
}

// The process groups of the session's processes other than the holder's,
// read from /proc where there is one: that also finds groups that jobs made
// themselves, and never a group of someone else that took a number once ours.
struct ProcessState {
    char state;  // 'T' when stopped
    int group, session;
};

// Calls `look` with the state of every process that /proc shows; false
// where there is no /proc.
template <typename Look>
bool LookAtEveryProcess(Look look) {
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    while (struct dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        char path[sizeof "/proc//stat" + sizeof entry->d_name];
        snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char stat[512];
        ssize_t count = read(fd, stat, sizeof stat - 1);
        close(fd);
        if (count <= 0) continue;
        stat[count] = '\0';
        const char* fields = strrchr(stat, ')');  // the name may hold anything but ends there
        ProcessState process;
        int parent;
        bool parsed = fields && sscanf(fields + 1, " %c %d %d %d", &process.state, &parent, &process.group,
                                       &process.session) == 4;
        if (!parsed) continue;
        look(process);
    }
    closedir(proc);
    return true;
}

bool GroupsOfThisSession(std::vector<pid_t>& groups) {
    pid_t session = getsid(0), own = getpgrp();
    return LookAtEveryProcess([&](const ProcessState& process) {
        if (process.session != session || process.group == own) return;
        bool known = false;
        for (pid_t seen : groups) known = known || seen == process.group;
        if (!known) groups.push_back(process.group);
    });
}

// A process of the command that stopped, though the command starts with
// SIGTSTP ignored: its interpreter may give its own children the default
// back (bash does), and then an editor's Ctrl+Z stops the editor, which
// only its interpreter, waiting for it without job control, would see.
// The command is taken up again, in the foreground; tracing stops ('t')
// are a debugger's and stay.
void ContinueStoppedCommand(pid_t group) {
    bool stopped = false;
    LookAtEveryProcess([&](const ProcessState& process) {
        if (process.group == group && process.state == 'T') stopped = true;
    });
    if (stopped) kill(-group, SIGCONT);
}

// What a terminal's going away does to the jobs of an interactive shell: each
// gets SIGHUP, and SIGCONT so that a stopped one sees it. Jobs that ignore
// SIGHUP (nohup) live on; jobs in a session of their own (setsid) are not
// reached at all.
void HangUpJobs() {
    std::vector<pid_t> groups;
    if (!GroupsOfThisSession(groups)) groups = jobGroups;
    for (pid_t group : groups) {
        kill(-group, SIGHUP);
        kill(-group, SIGCONT);
    }
    jobGroups.clear();
}

void ForgetEndedGroups() {
    size_t kept = 0;
    for (pid_t group : jobGroups)
        if (kill(-group, 0) == 0 || errno != ESRCH) jobGroups[kept++] = group;
    jobGroups.resize(kept);
}

struct ReceivedRequest {
    std::string path;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int directoryFd = -1, reportFd = -1, reportNumber = 9;
};

void TakeDescriptors(struct msghdr& message, ReceivedRequest& request) {
    for (struct cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part)) {
        if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS) continue;
        size_t count = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        int fds[2] = {-1, -1};
        memcpy(fds, CMSG_DATA(part), (count < 2 ? count : 2) * sizeof(int));
        for (size_t i = 0; i < count && i < 2; ++i) fcntl(fds[i], F_SETFD, FD_CLOEXEC);
        request.directoryFd = fds[0];
        request.reportFd = fds[1];
    }
}

bool ReceiveRequest(int sock, ReceivedRequest& request) {
    RequestHeader header;
    char control[CMSG_SPACE(2 * sizeof(int))];
    struct iovec part = {&header, sizeof header};
    struct msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do got = recvmsg(sock, &message, MSG_WAITALL | MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR && !hungUp);
    if (got != ssize_t(sizeof header)) return false;
    TakeDescriptors(message, request);
    request.reportNumber = header.reportNumber;
    std::string body(header.bodyLength, '\0');
    if (!ReadFully(sock, &body[0], body.size())) return false;
    std::vector<std::string> fields;
    for (size_t start = 0; start < body.size();) {
        size_t end = body.find('\0', start);
        if (end == std::string::npos) end = body.size();
        fields.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    if (fields.empty() || fields.size() - 1 < header.argumentCount) return false;
    request.path = fields[0];
    auto environment = fields.begin() + 1 + header.argumentCount;
    request.arguments.assign(fields.begin() + 1, environment);
    request.environment.assign(environment, fields.end());
    return true;
}

// A command starts with the signals at their defaults, but for SIGTSTP:
// without job control nothing could take a stopped command up again, and a
// stop signal ignored from the start is how a shell without job control
// says so. Programs that would stop themselves (an editor's Ctrl+Z) then
// go on instead.
void DefaultSignals() {
    for (int sig : {SIGPIPE, SIGTTOU, SIGTTIN, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGWINCH})
        signal(sig, SIG_DFL);
    signal(SIGTSTP, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The program's arguments and environment as execve takes them.
struct ExecArrays {
    std::vector<char*> argv, environment;
};

ExecArrays ArraysFor(ReceivedRequest& request) {
    ExecArrays arrays;
    arrays.argv.push_back(&request.path[0]);
    for (std::string& argument : request.arguments) arrays.argv.push_back(&argument[0]);
    arrays.argv.push_back(nullptr);
    for (std::string& entry : request.environment) arrays.environment.push_back(&entry[0]);
    arrays.environment.push_back(nullptr);
    return arrays;
}

// Runs in the child of vfork, on the holder's memory: system calls only,
// nothing allocated, nothing returned from.
[[noreturn]] void StartJob(int slave, ReceivedRequest& request, ExecArrays& arrays, int statusPipe) {
    setpgid(0, 0);
    tcsetpgrp(slave, getpid());  // the holder ignores SIGTTOU, and so does this copy until exec
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (request.directoryFd >= 0 && fchdir(request.directoryFd) != 0) {
        // The directory is open, so this fails only if it cannot be searched.
    }
    int number = request.reportNumber;
    // The report descriptor has a fixed number: move the status pipe off it first.
    if (statusPipe == number) statusPipe = fcntl(statusPipe, F_DUPFD_CLOEXEC, number + 1);
    if (request.reportFd == number)
        fcntl(request.reportFd, F_SETFD, 0);
    else if (request.reportFd >= 0)
        dup2(request.reportFd, number);
    DefaultSignals();
    execve(request.path.c_str(), arrays.argv.data(), arrays.environment.data());
    int error = errno;
    ssize_t ignored = write(statusPipe, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

void CloseRequestDescriptors(ReceivedRequest& request) {
    if (request.directoryFd >= 0) close(request.directoryFd);
    if (request.reportFd >= 0) close(request.reportFd);
}

// How often a running command is looked at for a stopped process.
constexpr long kStopCheckNs = 250 * 1000 * 1000;

// Waits for the command's interpreter to end, taking the command up again
// whenever a process of it stops; false when the pseudo-terminal was hung
// up meanwhile. SIGCHLD is blocked but while the wait sleeps, so that an
// end that comes between the look and the sleep still ends the sleep.
bool WaitForInterpreter(pid_t child, int& wait) {
    sigset_t unblocked;
    sigemptyset(&unblocked);
    // The look goes through every process of /proc, which costs more than
    // a short command: it starts after the first interval.
    for (bool first = true;; first = false) {
        pid_t ended = waitpid(child, &wait, WUNTRACED | WNOHANG);
        if (ended == child && WIFSTOPPED(wait)) {
            kill(-child, SIGCONT);
            continue;
        }
        if (ended == child || (ended < 0 && errno != EINTR)) return true;
        if (hungUp) return false;
        if (!first) ContinueStoppedCommand(child);
        struct timespec interval = {0, kStopCheckNs};
        ppoll(nullptr, 0, &interval, &unblocked);
    }
}

// Starts one command in the foreground and waits for its interpreter; false
// when the pseudo-terminal was hung up meanwhile.
bool RunJob(int sock, int slave, ReceivedRequest& request) {
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) {
        CloseRequestDescriptors(request);
        Reply(sock, HolderReply::kStarted, ENOMEM);
        return true;
    }
    // vfork: a fork would copy the holder's page tables for each command
    // only to throw them away at the exec. No signal of the holder's may be
    // handled in the child, on the holder's memory, until it has its own
    // dispositions: every signal waits until then.
    ExecArrays arrays = ArraysFor(request);
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    pid_t child = vfork();
    if (child == 0) StartJob(slave, request, arrays, status[1]);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    close(status[1]);
    CloseRequestDescriptors(request);
    if (child < 0) {
        close(status[0]);
        Reply(sock, HolderReply::kStarted, errno == EAGAIN ? EAGAIN : ENOMEM);
        return true;
    }
    setpgid(child, child);
    tcsetpgrp(slave, child);
    ForgetEndedGroups();
    jobGroups.push_back(child);
    int error = 0;
    ssize_t got;
    while ((got = read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(status[0]);
    if (got != ssize_t(sizeof error)) error = 0;
    Reply(sock, HolderReply::kStarted, error);
    int wait = 0;
    if (!WaitForInterpreter(child, wait)) return false;
    tcsetpgrp(slave, getpgrp());
    if (error == 0) Reply(sock, HolderReply::kEnded, wait);  // a job that never ran has no end to tell
    return !hungUp;
}

[[noreturn]] void HoldSession(int sock, int slave) {
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnHangUp;  // no SA_RESTART: a blocked wait must see it
    sigaction(SIGHUP, &action, nullptr);
    // The shell's handlers are the shell's: its terminal is not the holder's to put back.
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction inherited;
        if (sig != SIGHUP && sigaction(sig, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN &&
            inherited.sa_handler != SIG_DFL)
            signal(sig, SIG_DFL);
    }
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGTERM, SIGWINCH}) signal(sig, SIG_IGN);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, SIG_DFL);
    action.sa_handler = OnChildChange;  // only to end the wait's sleep
    sigaction(SIGCHLD, &action, nullptr);
    sigset_t childChanges;
    sigemptyset(&childChanges);
    sigaddset(&childChanges, SIGCHLD);
    sigprocmask(SIG_SETMASK, &childChanges, nullptr);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    // Nothing of the user's terminal stays open here.
    int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
    if (null > 2) close(null);
    if (chdir("/") != 0) {
        // Only so that no directory is held busy; the jobs get theirs from the shell.
    }
    for (;;) {
        ReceivedRequest request;
        if (hungUp || !ReceiveRequest(sock, request)) break;
        if (!RunJob(sock, slave, request)) break;
    }
    HangUpJobs();
    _exit(0);
}

// Every descriptor from `first` to `last`.
void CloseRange(int first, int last) {
    if (first > last) return;
    if (close_range(unsigned(first), unsigned(last), 0) == 0) return;
    long most = sysconf(_SC_OPEN_MAX);  // a kernel without close_range: one at a time
    if (most < 0 || most > 65536) most = 65536;
    for (long fd = first; fd <= last && fd < most; ++fd) close(int(fd));
}

// The holder keeps the socket and the children's terminal, and 0 to 2 until
// they become /dev/null; everything else the shell had open (the master
// side, whose close is the hang-up, the user's terminal, pipes made for a
// command or for the shell's own threads) would stay open for the whole run.
void CloseAllBut(int one, int other) {
    int low = std::min(one, other), high = std::max(one, other);
    CloseRange(3, low - 1);
    CloseRange(low + 1, high - 1);
    CloseRange(high + 1, INT_MAX);
}

}  // namespace

bool StartSessionHolder(int slave) {
    if (holderSocket >= 0) return true;
    if (holderPid > 0) {  // a holder that ended: collect it before its successor starts
        waitpid(holderPid, nullptr, WNOHANG);
        holderPid = -1;
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    pid_t pid = fork();
    if (pid == 0) {
        CloseAllBut(ends[1], slave);
        HoldSession(ends[1], slave);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return false;
    }
    holderSocket = ends[0];
    holderPid = pid;
    replyBytes.clear();
    return true;
}

bool SendJobRequest(const JobRequest& request) {
    if (holderSocket < 0) return false;
    std::string body = request.path + '\0';
    for (const std::string& argument : request.arguments) body += argument + '\0';
    for (const std::string& entry : request.environment) body += entry + '\0';
    RequestHeader header = {uint32_t(body.size()), request.reportNumber, uint32_t(request.arguments.size())};
    int fds[2] = {request.directoryFd, request.reportFd};
    char control[CMSG_SPACE(sizeof fds)] = {};
    struct iovec part = {&header, sizeof header};
    struct msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    struct cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof fds);
    memcpy(CMSG_DATA(rights), fds, sizeof fds);
    ssize_t sent;
    do sent = sendmsg(holderSocket, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == ssize_t(sizeof header) && WriteFully(holderSocket, body.data(), body.size());
}

int HolderDescriptor() { return holderSocket; }

HolderReply ReadHolderReply() {
    HolderReply reply;
    if (holderSocket < 0) {
        reply.kind = HolderReply::kGone;
        return reply;
    }
    char buffer[64];
    while (replyBytes.size() < sizeof(ReplyMessage)) {
        ssize_t got = recv(holderSocket, buffer, sizeof(ReplyMessage) - replyBytes.size(), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return reply;
        if (got <= 0) {  // the holder ended: the next command starts a new one
            close(holderSocket);
            holderSocket = -1;
            reply.kind = HolderReply::kGone;
            return reply;
        }
        replyBytes.append(buffer, size_t(got));
    }
    ReplyMessage message;
    memcpy(&message, replyBytes.data(), sizeof message);
    replyBytes.clear();
    reply.kind = HolderReply::Kind(message.kind);
    reply.value = message.value;
    return reply;
}

HolderReply WaitForHolderReply() {
    for (;;) {
        HolderReply reply = ReadHolderReply();
        if (reply.kind != HolderReply::kNothing) return reply;
        struct pollfd fd = {holderSocket, POLLIN, 0};
        poll(&fd, 1, -1);
    }
}

}  // namespace host::process
