#include "platform/host/tty/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
extern "C" {
#include <unibilium.h>
}
#include <unistd.h>

#include <atomic>

#include "platform/host/input/mouse_input.h"
#include "platform/host/model/child_modes.h"
#include "platform/host/model/screen_fit.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/host/render/terminal_writer.h"
#include "platform/host/text/quiet_thread.h"
#include "platform/host/tty/model_frame.h"
#include "platform/memory_screen/text_screen.h"

namespace host::tty {

Terminal terminal;


namespace {

int originalFlags = -1;
bool closed = false;
// Kept ready so that a signal handler only has to write them. Two copies:
// a new one is made in the copy not in use, then put in use by one store,
// so that a signal that comes while it is made still finds a whole one.
struct RestoreBytes {
    char bytes[256];
    size_t length = 0;
};
RestoreBytes restoreCopies[2];
volatile sig_atomic_t restoreInUse = 0;

const char kModesOff[] = "\x1b[0m\x1b[0 q\x1b[?25h";
// The whole screen as the scroll region again, the cursor where it was: a
// frame cut while it scrolled rows into the scrollback leaves a region.
const char kWholeRegion[] = "\x1b" "7\x1b[r\x1b" "8";
// Ends whatever sequence the last write may have cut, so that the restore
// bytes after it are read as sequences of their own.
const char kCancelSequence[] = "\x18";
// How long a way out waits for a terminal that does not read: a backed-up
// terminal still gets its modes back, a dead one cannot hold the exit.
constexpr long kRestoreWaitMs = 5000;

// Writes what the terminal takes until `deadline`; safe in a signal handler.
void WriteBounded(const char* bytes, size_t count, long deadline) {
    while (count > 0) {
        ssize_t written = write(terminal.out, bytes, count);
        if (written > 0) {
            bytes += written;
            count -= size_t(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN) return;  // the terminal is gone
        long left = deadline - text::MillisecondsNow();
        if (left <= 0) return;
        struct pollfd fd = {terminal.out, POLLOUT, 0};
        poll(&fd, 1, int(left < 100 ? left : 100));
    }
}

void SetOutputNonBlocking() {
    if (originalFlags >= 0) fcntl(terminal.out, F_SETFL, originalFlags | O_NONBLOCK);
}

// Modes off, cooked again. The output is made non-blocking first (it may
// not be yet, early in the start), so every write waits at most the bound.
void RestoreFromSignal() {
    int saved = errno;
    if (terminal.raw) {
        long deadline = text::MillisecondsNow() + kRestoreWaitMs;
        int flags = fcntl(terminal.out, F_GETFL);
        if (flags >= 0) fcntl(terminal.out, F_SETFL, flags | O_NONBLOCK);
        render::HaltWriter(deadline);  // its batch goes on after a stop, behind these bytes and the redraw
        const RestoreBytes& restore = restoreCopies[restoreInUse];
        WriteBounded(kCancelSequence, 1, deadline);
        WriteBounded(restore.bytes, restore.length, deadline);
        WriteBounded("\r\n", 2, deadline);
        // Not TCSAFLUSH: it would wait, unbounded, for the terminal to take the output.
        tcflush(terminal.in, TCIFLUSH);
        tcsetattr(terminal.in, TCSANOW, &terminal.original);
    }
    if (originalFlags >= 0) fcntl(terminal.out, F_SETFL, originalFlags);
    errno = saved;
}

// The terminal first, then the end the signal would have made without the
// handler (a core dump for some): the signal comes again, with its default
// action, as soon as the handler returns, since it is blocked until then. A
// crash returns to the faulting instruction, which faults again, the same way.
void OnEndingSignal(int sig) {
    RestoreFromSignal();
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    raise(sig);
}

void OnNotifySignal(int sig) {
    int saved = errno;
    char byte = sig == SIGWINCH ? 'w' : 'c';
    ssize_t ignored = write(terminal.signalPipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

void InstallStopHandler();

// A stop from outside (kill -TSTP; the keyboard's suspend key is off in raw
// mode): the terminal is handed back as it was before stopping, and taken
// again by the main loop once continued.
void OnStopSignal(int) {
    int saved = errno;
    RestoreFromSignal();
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Continued.
    InstallStopHandler();
    char byte = 'r';
    ssize_t ignored = write(terminal.signalPipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

void InstallStopHandler() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
}

// Every signal whose default action ends the program, but SIGKILL, which no
// handler can catch, and SIGPIPE, which is ignored (a write to a closed pipe
// fails instead); and the real-time signals, SIGRTMIN to SIGRTMAX.
const int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR,  SIGSTKFLT,
                              SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGSYS,  SIGTRAP};

// A crash of a stack that overflowed needs a stack of its own for the handler.
void UseSignalStack() {
    static char stack[64 * 1024];
    stack_t signalStack;
    memset(&signalStack, 0, sizeof signalStack);
    signalStack.ss_sp = stack;
    signalStack.ss_size = sizeof stack;
    sigaltstack(&signalStack, nullptr);
}

void InstallEndingHandlers() {
    UseSignalStack();
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnEndingSignal;
    action.sa_flags = SA_ONSTACK;
    // One restore at a time: every other ending signal waits while it runs.
    sigemptyset(&action.sa_mask);
    for (int sig : kEndingSignals) sigaddset(&action.sa_mask, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&action.sa_mask, sig);
    for (int sig : kEndingSignals) sigaction(sig, &action, nullptr);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &action, nullptr);
}

void InstallSignalHandlers() {
    text::OpenWakePipe(terminal.signalPipe);
    InstallEndingHandlers();
    struct sigaction action;
    memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnNotifySignal;
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGWINCH, SIGCHLD}) sigaction(sig, &action, nullptr);
    InstallStopHandler();
    signal(SIGPIPE, SIG_IGN);
    signal(SIGTTOU, SIG_IGN);
}

void ReadSize() {
    struct winsize size;
    if (ioctl(terminal.out, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        terminal.rows = size.ws_row;
        terminal.columns = size.ws_col;
    }
}

std::string Capability(unibi_term* entry, enum unibi_string cap, const char* fallback) {
    const char* value = entry ? unibi_get_str(entry, cap) : nullptr;
    return value ? value : fallback;
}

// A status line or title: tsl and fsl, or the extended XT of xterm and
// its kin, whose title is OSC 2 (as tmux takes it). tsl's column, where it
// has one, is 0.
void ReadTitleCapability(unibi_term* entry) {
    terminal.titleStart.clear();
    terminal.titleEnd.clear();
    if (!entry) return;
    const char* start = unibi_get_str(entry, unibi_to_status_line);
    const char* end = unibi_get_str(entry, unibi_from_status_line);
    if (start && end && *start && *end) {
        unibi_var_t parameters[9] = {};
        char bytes[64];
        size_t length = unibi_run(start, parameters, bytes, sizeof bytes);
        if (length > 0 && length < sizeof bytes) {
            terminal.titleStart.assign(bytes, length);
            terminal.titleEnd = end;
            return;
        }
    }
    for (size_t i = 0; i < unibi_count_ext_bool(entry); ++i) {
        const char* name = unibi_get_ext_bool_name(entry, i);
        if (name && strcmp(name, "XT") == 0 && unibi_get_ext_bool(entry, i)) {
            terminal.titleStart = "\x1b]2;";
            terminal.titleEnd = "\a";
            return;
        }
    }
}

bool HasExtendedBoolean(unibi_term* entry, const char* name) {
    for (size_t i = 0; i < unibi_count_ext_bool(entry); ++i)
        if (strcmp(unibi_get_ext_bool_name(entry, i), name) == 0) return unibi_get_ext_bool(entry, i) != 0;
    for (size_t i = 0; i < unibi_count_ext_num(entry); ++i)  // some entries give RGB as a number of bits
        if (strcmp(unibi_get_ext_num_name(entry, i), name) == 0) return unibi_get_ext_num(entry, i) > 0;
    return false;
}

bool HasExtendedString(unibi_term* entry, const char* name) {
    for (size_t i = 0; i < unibi_count_ext_str(entry); ++i)
        if (strcmp(unibi_get_ext_str_name(entry, i), name) == 0) return unibi_get_ext_str(entry, i) != nullptr;
    return false;
}

// What the terminal shows of SGR. 24-bit colour is also taken where
// COLORTERM says so, as programs that use it do: terminfo entries in use
// (tmux-256color, say) seldom carry RGB or Tc where the terminal has it.
render::SgrCapabilities SgrCapabilitiesOfEntry(unibi_term* entry) {
    render::SgrCapabilities sgr;
    int colours = unibi_get_num(entry, unibi_max_colors);
    sgr.colours = colours >= 256 ? 256 : colours >= 16 ? 16 : 8;
    const char* colourTerm = getenv("COLORTERM");
    bool colourTermRgb = colourTerm && (strcmp(colourTerm, "truecolor") == 0 || strcmp(colourTerm, "24bit") == 0);
    sgr.rgb = colours >= 0x1000000 || HasExtendedBoolean(entry, "RGB") || HasExtendedBoolean(entry, "Tc") || colourTermRgb;
    struct {
        enum unibi_string capability;
        uint8_t attribute;
    } const kAttributes[] = {
        {unibi_enter_bold_mode, kBold},        {unibi_enter_dim_mode, kDim},         {unibi_enter_italics_mode, kItalic},
        {unibi_enter_underline_mode, kUnderline}, {unibi_enter_blink_mode, kBlink}, {unibi_enter_reverse_mode, kReverse},
        {unibi_enter_secure_mode, kInvisible},
    };
    sgr.attributes = 0;
    for (const auto& each : kAttributes)
        if (unibi_get_str(entry, each.capability)) sgr.attributes |= each.attribute;
    if (HasExtendedString(entry, "smxx")) sgr.attributes |= kStrike;
    return sgr;
}

void ReadCapabilities() {
    const char* name = getenv("TERM");
    unibi_term* entry = unibi_from_term(name);
    terminal.name = name;
    if (!entry) {  // an unknown TERM is taken for xterm
        entry = unibi_from_term("xterm");
        terminal.name = "xterm";
    }
    terminal.enterAltScreen = Capability(entry, unibi_enter_ca_mode, "\x1b[?1049h");
    terminal.exitAltScreen = Capability(entry, unibi_exit_ca_mode, "\x1b[?1049l");
    ReadTitleCapability(entry);
    if (entry) terminal.view.sgr = SgrCapabilitiesOfEntry(entry);
    const char* mouse = entry ? unibi_get_str(entry, unibi_key_mouse) : nullptr;
    bool xtermLike = terminal.name.compare(0, 5, "xterm") == 0 || terminal.name.compare(0, 4, "tmux") == 0 ||
                     terminal.name.compare(0, 6, "screen") == 0;
    terminal.speaksMouse = (mouse && strstr(mouse, "\x1b[M")) || (mouse && strstr(mouse, "\x1b[<")) || xtermLike;
    if (terminal.name.compare(0, 5, "linux") == 0) terminal.speaksMouse = false;
    // Taking the mouse takes the terminal's own wheel scrolling and selection
    // away; a user who prefers those runs the shell as on a machine without a driver.
    const char* noMouse = getenv("SHELL_NOMOUSE");
    if (noMouse && *noMouse) terminal.speaksMouse = false;
    if (entry) unibi_destroy(entry);
}

// Keys typed while the program that started the shell still ran wait in the
// terminal's input, cooked: already echoed, and each Enter turned into a line
// feed. Read as soon as the terminal is raw, they are that program's leftovers
// and become type-ahead, with their Enters back.
std::string ReadCookedTypeAhead() {
    std::string bytes;
    char buffer[4096];
    struct pollfd fd = {terminal.in, POLLIN, 0};
    while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
        ssize_t count = read(terminal.in, buffer, sizeof buffer);
        if (count <= 0) break;
        bytes.append(buffer, size_t(count));
    }
    if (terminal.original.c_iflag & ICRNL)
        for (char& byte : bytes)
            if (byte == '\n') byte = '\r';
    return bytes;
}

// Asks the terminal where its cursor is, so that the model starts on that row.
void QueryCursorRow(int& row, int& column) {
    row = -1;
    column = 0;
    if (write(terminal.out, "\x1b[6n", 4) != 4) return;
    std::string reply;
    long deadline = text::MillisecondsNow() + 300;
    for (;;) {
        long left = deadline - text::MillisecondsNow();
        if (left <= 0) break;
        struct pollfd fd = {terminal.in, POLLIN, 0};
        if (poll(&fd, 1, int(left)) <= 0) continue;
        char buffer[256];
        ssize_t count = read(terminal.in, buffer, sizeof buffer);
        if (count <= 0) break;
        reply.append(buffer, size_t(count));
        size_t start = reply.rfind("\x1b[");
        size_t end = start == std::string::npos ? std::string::npos : reply.find('R', start);
        if (end != std::string::npos) {
            int r = 0, c = 0;
            if (sscanf(reply.c_str() + start, "\x1b[%d;%dR", &r, &c) == 2) {
                row = r - 1;
                column = c - 1;
                terminal.earlyInput = reply.substr(0, start) + reply.substr(end + 1);
                return;
            }
        }
    }
    terminal.earlyInput = reply;
}

}  // namespace

render::SgrCapabilities SgrCapabilitiesOf(const char* name) {
    unibi_term* entry = unibi_from_term(name);
    if (!entry) return render::SgrCapabilities();
    render::SgrCapabilities sgr = SgrCapabilitiesOfEntry(entry);
    unibi_destroy(entry);
    return sgr;
}

void RefreshRestoreBytes() {
    std::string bytes = std::string(kModesOff) + kWholeRegion + model::ChildModesOff();
    if (terminal.view.alternate) bytes += terminal.exitAltScreen;
    RestoreBytes& spare = restoreCopies[1 - restoreInUse];
    spare.length = bytes.size() < sizeof spare.bytes ? bytes.size() : sizeof spare.bytes;
    memcpy(spare.bytes, bytes.data(), spare.length);
    std::atomic_signal_fence(std::memory_order_release);
    restoreInUse = 1 - restoreInUse;
}

void ApplyRawMode() {
    struct termios raw = terminal.original;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    // Not TCSAFLUSH: this runs again as each child ends, and keys typed just
    // then, not read yet, are the user's type-ahead for the next prompt.
    tcsetattr(terminal.in, TCSANOW, &raw);
}

int ModelRows() { return terminal.rows < kMaxVideoRows ? terminal.rows : kMaxVideoRows; }

int ModelColumns() { return terminal.columns < kMaxScreenColumns ? terminal.columns : kMaxScreenColumns; }

bool OpenTerminal() {
    const char* name = getenv("TERM");
    if (!isatty(terminal.in) || !isatty(terminal.out) || !name || !*name || strcmp(name, "dumb") == 0) return false;
    if (tcgetattr(terminal.in, &terminal.original) != 0) return false;
    ReadCapabilities();
    model::ReadScrollbackLimit();
    InstallSignalHandlers();
    ApplyRawMode();
    terminal.raw = true;
    std::string typedAhead = ReadCookedTypeAhead();
    RefreshRestoreBytes();
    atexit(CloseTerminal);
    ReadSize();
    int row, column;
    QueryCursorRow(row, column);
    terminal.earlyInput.insert(0, typedAhead);
    originalFlags = fcntl(terminal.out, F_GETFL);
    SetOutputNonBlocking();
    render::StartTerminalWriter(terminal.out);
    ScreenReset(uint8_t(ModelRows()), uint16_t(ModelColumns()));
    if (row >= ModelRows()) row = ModelRows() - 1;
    screen.cursorRow = uint8_t(row < 0 ? 0 : row);
    screen.cursorColumn = uint16_t(column < 0 || column >= screen.columns ? 0 : column);
    render::ResetView(terminal.view, screen, terminal.rows, terminal.columns);
    render::ForgetCells(terminal.view);  // the terminal shows what it showed before
    render::ForgetModes(terminal.view);
    terminal.view.enterAlternate = terminal.enterAltScreen;
    terminal.view.exitAlternate = terminal.exitAltScreen;
    terminal.view.titleStart = terminal.titleStart;
    terminal.view.titleEnd = terminal.titleEnd;
    return true;
}

void SendControl(const std::string& bytes) { terminal.pending += bytes; }

namespace {

// Without the writer thread (it could not be started): what the terminal
// takes now, in this thread.
bool WriteWhatTheTerminalTakes() {
    constexpr size_t kLargestSentPrefix = 256 * 1024;  // a frame may be megabytes, the terminal takes some KiB a write
    size_t& sent = terminal.pendingSent;
    if (sent > terminal.pending.size()) sent = 0;  // `pending` was cleared meanwhile
    bool all = true;
    while (sent < terminal.pending.size()) {
        ssize_t written = write(terminal.out, terminal.pending.data() + sent, terminal.pending.size() - sent);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                all = false;
                break;
            }
            sent = terminal.pending.size();  // the terminal is gone; nothing more can reach it
            break;
        }
        sent += size_t(written);
    }
    if (all) {
        terminal.pending.clear();
        sent = 0;
    } else if (sent >= kLargestSentPrefix) {
        terminal.pending.erase(0, sent);
        sent = 0;
    }
    return all;
}

}  // namespace

bool FlushOutput() {
    if (!render::TerminalWriterRunning()) return WriteWhatTheTerminalTakes();
    render::DrainWriterSignal();
    if (!terminal.pending.empty() && !render::HandOverToWriter(terminal.pending)) return false;
    return render::WriterIdle();
}

bool OutputPending() { return !terminal.pending.empty() || (render::TerminalWriterRunning() && !render::WriterIdle()); }

struct pollfd OutputWait() {
    struct pollfd wait = {-1, 0, 0};
    if (!OutputPending()) return wait;
    if (render::TerminalWriterRunning()) {
        wait.fd = render::WriterSignal();
        wait.events = POLLIN;
    } else {
        wait.fd = terminal.out;
        wait.events = POLLOUT;
    }
    return wait;
}

void FlushOutputFully() {
    long deadline = text::MillisecondsNow() + 3000;
    while (!FlushOutput() && text::MillisecondsNow() < deadline) {
        struct pollfd wait = OutputWait();
        poll(&wait, 1, 100);
    }
}

namespace {

// After a frame that switched screens the bytes that put the terminal back change.
void FollowTheScreenSwitch(bool wasAlternate) {
    if (terminal.view.alternate != wasAlternate) RefreshRestoreBytes();
}

// The next part of a long burst is drawn while the writer writes the last
// one, so that the terminal gets the two without a wait between them; at
// most one waits, and this one holds scrolled rows only, never the screen.
bool NextPartCanBeDrawnAhead() {
    return render::TerminalWriterRunning() && terminal.pending.empty() && model::scrolledRows.rows.size() > kMostScrolledRowsPerFrame;
}

}  // namespace

bool ScrolledRowsCanBeDrawn() {
    if (!terminal.raw || model::scrolledRows.rows.empty()) return false;
    return !OutputPending() || NextPartCanBeDrawnAhead();
}

namespace {

// A frame dropped while the writer was busy is owed until one is drawn: the
// writer may finish before the next wait looks at it, and that wait would
// then find nothing pending and sleep with the model undrawn.
bool frameOwed = false;

}  // namespace

bool FrameOwedNow() { return frameOwed && terminal.raw && !OutputPending(); }

namespace {

// A part of the rows that scrolled off, and the screen after them, for the
// writer to take next.
void AppendPart() {
    bool wasAlternate = terminal.view.alternate;
    AppendModelFrame(terminal.pending, terminal.view, screen, model::screenModes, kMostScrolledRowsPerFrame);
    frameOwed = false;
    FollowTheScreenSwitch(wasAlternate);
}

}  // namespace

void DrawFrame() {
    if (!terminal.raw) return;
    // A frame waits while the terminal has not taken the last one: it is
    // then dropped, and the next one shows the model as it is by then.
    if (FlushOutput() || NextPartCanBeDrawnAhead())
        AppendPart();
    else
        frameOwed = true;
    FlushOutput();
}

void DrawFrameAhead() {
    if (!terminal.raw || !render::TerminalWriterRunning() || !terminal.pending.empty()) return;
    if (model::scrolledRows.rows.size() < kMostScrolledRowsPerFrame / 2) return;  // fewer, larger writes
    AppendPart();
    FlushOutput();
}

void DrawFrameNow() {
    if (!terminal.raw) return;
    FlushOutputFully();
    frameOwed = false;
    bool wasAlternate = terminal.view.alternate;
    AppendModelFrame(terminal.pending, terminal.view, screen, model::screenModes);
    FollowTheScreenSwitch(wasAlternate);
    FlushOutputFully();
}

void FollowNewSize() {
    ReadSize();
    // The new width first: the cursor's logical line is laid out again at
    // it, on as many rows as it then needs; not on a child's alternate
    // screen, which the child draws again for the new size itself.
    if (ModelColumns() != screen.columns) ScreenResize(screen.rows, uint16_t(ModelColumns()), !model::screenModes.alternate);
    model::FitKeptRows(screen.columns);  // the frame draws each at the model's width
    model::FitScreenToRows(ModelRows());
    // The pointer reaches every cell of the new size, as a driver's ranges
    // follow a change of the video mode.
    input::FitMouseToScreen(screen.columns, screen.rows);
    render::ResetView(terminal.view, screen, terminal.rows, terminal.columns);
    render::RedrawInPlace(terminal.view);
}

void TakeTerminalBackAfterStop() {
    SetOutputNonBlocking();
    ApplyRawMode();
    render::ResumeWriter();
    // Whatever ran meanwhile may have left the terminal on either screen, in
    // any scroll region, origin or insert mode, with another character set:
    // the frames count on none of them. The screen is then drawn anew
    // over what it shows, and the modes are all sent again.
    SendControl(terminal.view.alternate ? terminal.enterAltScreen : terminal.exitAltScreen);
    SendControl("\x1b[r\x1b[?6l\x1b[?7h\x1b[4l\x1b(B\x0f");
    if (terminal.view.alternate) terminal.view.mainScreenLost = true;
    ForgetModes(terminal.view);  // the stop switched them off
}

void CheckTerminalSize() {
    struct winsize size;
    if (ioctl(terminal.out, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    if (size.ws_row != terminal.rows || size.ws_col != terminal.columns) FollowNewSize();
}

void DrainSignals(bool& resized, bool& childChanged) {
    char bytes[64];
    ssize_t count;
    while ((count = read(terminal.signalPipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] == 'w') resized = true;
            if (bytes[i] == 'c') childChanged = true;
            if (bytes[i] == 'r' && terminal.raw) {
                TakeTerminalBackAfterStop();
                resized = true;  // the size may have changed, and everything is drawn again
            }
        }
    }
}

void CloseTerminal() {
    if (closed || !terminal.raw) return;
    closed = true;
    DrawFrameNow();
    // A frame the terminal did not take in time is dropped, and whatever
    // sequence it was cut in is ended before the restore bytes.
    bool cut = OutputPending();
    long deadline = text::MillisecondsNow() + kRestoreWaitMs;
    render::HaltWriter(deadline);
    render::DropWriterBatch();
    terminal.pending.clear();
    terminal.pendingSent = 0;
    RefreshRestoreBytes();
    if (cut) WriteBounded(kCancelSequence, 1, deadline);
    const RestoreBytes& restore = restoreCopies[restoreInUse];
    WriteBounded(restore.bytes, restore.length, deadline);
    // An end at once (Ctrl+Backspace) leaves the cursor after the prompt:
    // whatever runs next starts on a line of its own.
    if (screen.cursorColumn != 0) WriteBounded("\r\n", 2, deadline);
    tcflush(terminal.in, TCIFLUSH);
    tcsetattr(terminal.in, TCSANOW, &terminal.original);
    if (originalFlags >= 0) fcntl(terminal.out, F_SETFL, originalFlags);
    terminal.raw = false;
}

}  // namespace host::tty
