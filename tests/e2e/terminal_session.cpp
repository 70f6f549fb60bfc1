/*
 * Runs a program on a pseudo-terminal and plays both its user and its terminal. Start forks the
 * program, Type writes keys to the master end, and Pump reads output and passes it through Take to
 * a libvterm screen and to FollowModes, which tracks modes from the raw bytes. Nothing is read in
 * the background: the screen moves on only while Pump runs, so the waiting methods call it between
 * looks. Start has to come before any typing or waiting.
 */
#include "terminal_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/host/text/cp437.h"

namespace {

// Milliseconds from the monotonic clock, so a change of the system time cannot stretch or cut a
// deadline.
long Now() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

std::string Encode(uint32_t c) {
    std::string out;
    host::text::AppendUtf8(out, c);
    return out;
}

}  // namespace

std::string SourcePath(const std::string& relative) { return std::string(SHELL_SOURCE_DIR) + "/" + relative; }
std::string BinaryPath(const std::string& relative) { return std::string(SHELL_BINARY_DIR) + "/" + relative; }

// mkdtemp fills in the X's in place. If it fails, the path falls back to /tmp itself, which the
// destructor must recognise and leave alone.
TemporaryDirectory::TemporaryDirectory() {
    char name[] = "/tmp/shell-e2e-XXXXXX";
    path = mkdtemp(name) ? name : "/tmp";
}

TemporaryDirectory::~TemporaryDirectory() {
    if (path != "/tmp") {
        int ignored = system(("rm -rf '" + path + "'").c_str());
        (void)ignored;
    }
}

TerminalSession::TerminalSession(int rows, int columns, bool alternateScreen) : rows(rows), columns(columns) {
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    vtScreen = vterm_obtain_screen(vt);
    static VTermScreenCallbacks callbacks;
    memset(&callbacks, 0, sizeof callbacks);
    // libvterm keeps the pointer to this table, so it has to outlive the constructor. Sessions can
    // share it because the functions are the same; the `this` given beside it tells them apart.
    callbacks.settermprop = OnTermProp;
    callbacks.sb_pushline = OnPushLine;
    vterm_screen_set_callbacks(vtScreen, &callbacks, this);
    vterm_output_set_callback(vt, OnOutput, this);
    vterm_screen_enable_altscreen(vtScreen, alternateScreen ? 1 : 0);
    // The reset comes after the callbacks are set, so the model's starting properties, such as the
    // cursor shape, reach OnTermProp.
    vterm_screen_reset(vtScreen, 1);
}

TerminalSession::~TerminalSession() {
    if (pid > 0 && !exited) {
        // Leaving as a user does, with the line cleared first, lets the leak
        // checker of a sanitized build look at every session; one that does
        // not end so (a child still has the terminal) is killed.
        TypeIfTaken("\x1b");
        // A condition that is never true makes this a plain wait that still reads output.
        WaitUntil([] { return false; }, 100);  // longer than the Esc timeout: no Alt+b
        TypeIfTaken("bye\r");
        // Only a timeout gives a negative result. The program is then killed and reaped, so no
        // zombie outlives the session.
        if (WaitForExit(2000) < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    if (master >= 0) close(master);
    vterm_free(vt);
}

int TerminalSession::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORSHAPE) static_cast<TerminalSession*>(user)->cursorShape = value->number;
    if (prop == VTERM_PROP_MOUSE) static_cast<TerminalSession*>(user)->mouseMode = value->number;
    return 1;
}

// Receives a row as it leaves the top of the screen. Empty cells become spaces and trailing ones
// are cut, as in RowText, so both kinds of row compare alike.
int TerminalSession::OnPushLine(int columns, const VTermScreenCell* cells, void* user) {
    std::string text;
    for (int column = 0; column < columns; ++column) text += cells[column].chars[0] ? Encode(cells[column].chars[0]) : " ";
    while (!text.empty() && text.back() == ' ') text.pop_back();
    static_cast<TerminalSession*>(user)->scrollback.push_back(text);
    return 1;
}

void TerminalSession::OnOutput(const char* bytes, size_t count, void* user) {
    // Answers to the program's queries, such as where the cursor is.
    ssize_t ignored = write(static_cast<TerminalSession*>(user)->master, bytes, count);
    (void)ignored;
}

void TerminalSession::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                            const std::string& directory) {
    struct winsize size = {};
    size.ws_row = rows;
    size.ws_col = columns;
    // The child gets the terminal as its standard descriptors and controlling terminal, with the
    // size already set before the program can ask for it.
    pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        if (eraseCharacter >= 0) {
            struct termios modes;
            tcgetattr(0, &modes);
            modes.c_cc[VERASE] = cc_t(eraseCharacter);
            tcsetattr(0, TCSANOW, &modes);
        }
        // Set before the caller's entries, so that "TERM=dumb" among them wins. An entry with
        // nothing after its "=" removes the variable.
        setenv("TERM", "xterm", 1);
        for (const std::string& entry : environment) {
            size_t equals = entry.find('=');
            std::string name = entry.substr(0, equals), value = entry.substr(equals + 1);
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        // 126 means the directory could not be entered, 127 that the program could not be started;
        // _exit keeps the forked copy from running the test's exit handlers.
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    // Without this, Pump's loop would block once the output is used up, and Type would block on a
    // full input queue.
    fcntl(master, F_SETFL, O_NONBLOCK);
}

void TerminalSession::Resize(int newRows, int newColumns) {
    rows = newRows;
    columns = newColumns;
    // The model changes size before the terminal does, so what the program redraws on its SIGWINCH
    // is parsed at the new size.
    vterm_set_size(vt, rows, columns);
    struct winsize size = {};
    size.ws_row = rows;
    size.ws_col = columns;
    ioctl(master, TIOCSWINSZ, &size);
}

// A full queue takes part of the bytes or none. Pumping in between frees a program that is itself
// stuck writing output, so that it can get back to reading keys.
void TerminalSession::Type(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(master, bytes.data() + done, bytes.size() - done);
        if (written > 0)
            done += size_t(written);
        else
            Pump(5);
    }
}

// One attempt, with no retry: the destructor must not hang on a program that has stopped reading.
void TerminalSession::TypeIfTaken(const std::string& bytes) {
    ssize_t ignored = write(master, bytes.data(), bytes.size());
    (void)ignored;
}

void TerminalSession::Take(const char* bytes, size_t count) {
    bytesReceived += count;
    outputTail.append(bytes, count);
    // Keeps the latest 64 KiB: at 66,000 bytes, the first 464 go.
    if (outputTail.size() > 65536) outputTail.erase(0, outputTail.size() - 65536);
    vterm_input_write(vt, bytes, count);
    FollowModes(bytes, count);
}

// A sequence may be split between reads, so its unfinished part stays in `unparsed`. After
// "\x1b[?10" nothing is recorded; when "49h" follows, the joined text sets mode 1049.
void TerminalSession::FollowModes(const char* bytes, size_t count) {
    unparsed.append(bytes, count);
    size_t at = 0;
    while ((at = unparsed.find('\x1b', at)) != std::string::npos) {
        if (at + 1 >= unparsed.size()) break;  // the rest comes with the next read
        char kind = unparsed[at + 1];
        // The keypad sequences share the entry that "\x1b[?66h" would set.
        if (kind == '=' || kind == '>') modes[66] = kind == '=';
        if (kind == 'c') modes.clear();
        if (kind != '[') {
            at += 2;
            continue;
        }
        size_t end = at + 2;
        while (end < unparsed.size() && unparsed[end] >= 0x20 && unparsed[end] <= 0x3F) ++end;
        if (end >= unparsed.size()) break;
        std::string parameters = unparsed.substr(at + 2, end - at - 2);
        char final = unparsed[end];
        if (!parameters.empty() && parameters[0] == '?' && (final == 'h' || final == 'l')) {
            // The added semicolon ends the last number like the others: "?1049;25h" becomes
            // "1049;25;" and switches both on.
            std::string numbers = parameters.substr(1) + ";";
            for (size_t start = 0, semicolon; (semicolon = numbers.find(';', start)) != std::string::npos;
                 start = semicolon + 1)
                if (semicolon > start) modes[atoi(numbers.substr(start, semicolon - start).c_str())] = final == 'h';
        }
        if (final == 'r' && (parameters.empty() || parameters[0] != '?')) {
            // Missing numbers mean the whole screen. With 25 rows, "5;20" counts as a region set,
            // while "1;25" or no parameters count as none.
            int top = 1, bottom = rows;
            if (!parameters.empty()) sscanf(parameters.c_str(), "%d;%d", &top, &bottom);
            modes[kScrollRegion] = top > 1 || bottom < rows;
        }
        at = end + 1;
    }
    // With no escape left, everything has been used; otherwise the unfinished sequence is kept
    // from its first byte.
    unparsed.erase(0, at == std::string::npos ? unparsed.size() : at);
}

std::vector<int> TerminalSession::ModesChanged() const {
    std::vector<int> changed;
    for (const auto& [number, on] : modes) {
        bool onAtStart = number == 7 || number == 25;  // autowrap, the cursor shown
        if (number != 12 && on != onAtStart) changed.push_back(number);  // 12: the cursor's blinking, which varies
    }
    return changed;
}

// Returns the number of bytes taken; 0 means that nothing came in time or that the read failed.
size_t TerminalSession::Pump(int waitMs) {
    struct pollfd fd = {master, POLLIN, 0};
    if (poll(&fd, 1, waitMs) <= 0) return 0;
    char buffer[65536];
    if (slowReadBytes > 0) {
        // Small reads with pauses let the terminal's buffer fill up, so the program's writes have
        // to wait.
        ssize_t count = read(master, buffer, slowReadBytes < sizeof buffer ? slowReadBytes : sizeof buffer);
        if (count > 0) Take(buffer, size_t(count));
        usleep(useconds_t(slowReadPauseMs) * 1000);
        return count > 0 ? size_t(count) : 0;
    }
    // Bounded, so that a program that never stops writing still lets the
    // caller look at the screen between reads: soon, as the terminal model
    // takes a second for 64 KiB of scrolling lines in a sanitized build.
    constexpr size_t kMostPerLook = 16 * 1024;
    size_t taken = 0;
    while (taken < kMostPerLook) {
        ssize_t count = read(master, buffer, kMostPerLook - taken);
        if (count <= 0) break;
        Take(buffer, size_t(count));
        taken += size_t(count);
    }
    return taken;
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0.
bool TerminalSession::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    long deadline = Now() + timeoutMs;
    while (!done()) {
        if (Now() >= deadline) return false;
        Pump(10);
    }
    return true;
}

bool TerminalSession::WaitForText(const std::string& text, int timeoutMs) {
    return WaitUntil([&] { return ScreenText().find(text) != std::string::npos; }, timeoutMs);
}

bool TerminalSession::WaitForRow(int row, const std::string& text, int timeoutMs) {
    return WaitUntil([&] { return RowText(row) == text; }, timeoutMs);
}

int TerminalSession::WaitForExit(int timeoutMs) {
    long deadline = Now() + timeoutMs;
    // Output is read while waiting, since a program blocked on a full terminal could never exit.
    // Once `exited` is set, later calls skip waitpid and return the stored code.
    while (!exited) {
        int status;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            exited = true;
            // Death by a signal is reported as shells do: SIGKILL, 9, gives 137.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (Now() >= deadline) return -1;
        Pump(10);
    }
    // What it wrote last, such as the modes it put back, may still wait behind
    // much else; a job left behind that keeps writing is read only so far.
    for (size_t drained = 0; drained < 64 * 1024 * 1024;) {
        size_t taken = Pump(0);
        if (taken == 0) break;
        drained += taken;
    }
    return exitCode;
}

std::string TerminalSession::RowText(int row) {
    std::string text;
    for (int column = 0; column < columns; ++column) {
        VTermScreenCell cell = Cell(row, column);
        if (cell.chars[0] == uint32_t(-1)) continue;  // the right half of a wide character
        text += cell.chars[0] ? Encode(cell.chars[0]) : " ";
        // Further characters in a cell are combining marks, added after their base character.
        for (int mark = 1; mark < VTERM_MAX_CHARS_PER_CELL && cell.chars[0] && cell.chars[mark]; ++mark)
            text += Encode(cell.chars[mark]);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Each row ends in a line feed, so a search for "ran\n/tmp>" spans two neighbouring rows. Text
// that wraps is split by one too.
std::string TerminalSession::ScreenText() {
    std::string text;
    for (int row = 0; row < rows; ++row) text += RowText(row) + "\n";
    return text;
}

// Gives the topmost match, which may be the command line rather than its output.
int TerminalSession::FindRow(const std::string& text) {
    for (int row = 0; row < rows; ++row)
        if (RowText(row).find(text) != std::string::npos) return row;
    return -1;
}

VTermPos TerminalSession::Cursor() {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
    return pos;
}

VTermScreenCell TerminalSession::Cell(int row, int column) {
    VTermScreenCell cell;
    VTermPos pos = {row, column};
    vterm_screen_get_cell(vtScreen, pos, &cell);
    return cell;
}

// Asked through the master end, which still answers after the program has exited. If the call
// fails, all flags read as off.
struct termios TerminalSession::TerminalModes() {
    struct termios modes;
    memset(&modes, 0, sizeof modes);
    tcgetattr(master, &modes);
    return modes;
}
