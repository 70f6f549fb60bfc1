#include "platform/host/services/input_loop.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/host/process/background_output.h"
#include "platform/host/input/keys.h"
#include "platform/host/input/mouse_input.h"
#include "platform/host/tty/terminal.h"
#include "platform/platform.h"

namespace host::services {

namespace {

enum Watched { kInput, kSignals, kBackground, kOutput, kWatchedCount };

void ReadTerminalInput() {
    char buffer[65536];
    ssize_t count = read(tty::terminal.in, buffer, sizeof buffer);
    if (count > 0) input::TakeTerminalBytes(buffer, size_t(count));
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) EndProgram(0);  // the terminal hung up
}

}  // namespace

int WaitTimeout(int limitMs) {
    // The rest of a long burst goes once the terminal has taken its last part,
    // and a dropped frame once the terminal took the one before it.
    if (tty::ScrolledRowsCanBeDrawn() || tty::FrameOwedNow()) return 0;
    long deadline = input::HeldInputDeadline();
    if (deadline < 0) return limitMs;
    long left = deadline - text::MillisecondsNow();
    if (left < 0) left = 0;
    return limitMs >= 0 && limitMs < left ? limitMs : int(left);
}

int IdleWaitLimit() {
    // What the editor's polls see next differs from what they saw only
    // after new input, unless a mouse report came that they do not see yet.
    // Queued keys are no reason: an idle editor is not reading them (it is
    // dragging).
    return input::MouseReportQueued() ? 0 : -1;
}

void WaitForInput(int timeoutMs) {
    bool backgroundOutputLeft = BackgroundOutputWaiting();
    process::ReadJobOutput();
    struct pollfd fds[kWatchedCount] = {{tty::terminal.in, POLLIN, 0},
                                        {tty::terminal.signalPipe[0], POLLIN, 0},
                                        {process::BackgroundOutputSource(), POLLIN, 0},
                                        {-1, 0, 0}};
    // Draw only when no input is pending, so that a burst of keys costs one
    // frame. A job's rows go on to the terminal while it takes the last
    // frame, each frame ending with the prompt and the line.
    if (poll(fds, 2, 0) == 0) {
        tty::DrawFrame();
        tty::DrawFrameAhead();
    }
    // Output that came just now, or that the frame made room for, is the
    // editor's to show before it waits; output it already let wait (for a
    // highlight to go) waits for input too.
    if (BackgroundOutputWaiting() && !backgroundOutputLeft) timeoutMs = 0;
    // The terminal has not taken the last frame: the wait ends when it can
    // take more, so that the frame dropped meanwhile is drawn.
    fds[kOutput] = tty::OutputWait();
    int timeout = WaitTimeout(timeoutMs);
    if (poll(fds, kWatchedCount, timeout) > 0) {
        if (fds[kSignals].revents & POLLIN) {
            bool resized = false, childChanged = false;
            tty::DrainSignals(resized, childChanged);
            if (resized) tty::FollowNewSize();
        }
        // A hang-up may come without POLLIN; the read then ends the program.
        if (fds[kInput].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) ReadTerminalInput();
        if (fds[kBackground].revents & POLLIN) process::ReadJobOutput();
    }
    tty::FlushOutput();
    // Held bytes are settled only when nothing waits to be read: input that
    // came while this process was not running is in time, however late it is read.
    long due = input::HeldInputDeadline();
    if (due >= 0 && text::MillisecondsNow() >= due && poll(fds, 1, 0) == 0) input::SettleHeldInput();
}

}  // namespace host::services

// The editor polls the mouse and the keys again and again, answered from
// the state kept here; when it has nothing to do it sleeps here until
// something comes (a key, a mouse report, a signal, a job's output, the Esc
// timeout), so an idle prompt costs nothing.
bool KeyWaiting() { return host::input::KeyCodesQueued(); }

void WaitWhileIdle() {
    host::services::WaitForInput(host::services::IdleWaitLimit());
    host::input::ShowNextMouseReport();
}

LineChar ReadKeyCode() {
    while (!host::input::KeyCodesQueued()) WaitWhileIdle();
    return host::input::DequeueKeyCode();
}
