#include "platform/host/input_loop.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/host/background_output.h"
#include "platform/host/keys.h"
#include "platform/host/mouse_input.h"
#include "platform/host/terminal.h"
#include "platform/platform.h"

namespace host {

namespace {

// The wait while something is in hand that the editor has yet to take.
constexpr int kBusyWaitMs = 5;

}  // namespace

void WaitForInput(int timeoutMs) {
    ServeBackgroundOutput();
    // What is held now is for the editor to show; the wait must not outlast it,
    // as nothing more may come to end it.
    if (BackgroundOutputWaiting() && (timeoutMs < 0 || timeoutMs > kBusyWaitMs)) timeoutMs = kBusyWaitMs;
    // A job's output wakes the wait too, so that it shows at once without a timer.
    struct pollfd fds[3] = {
        {terminal.in, POLLIN, 0}, {terminal.signalPipe[0], POLLIN, 0}, {BackgroundOutputSource(), POLLIN, 0}};
    // Draw only when no input is pending, so that a burst of keys costs one frame.
    if (poll(fds, 2, 0) == 0) DrawFrame();
    long deadline = HeldInputDeadline();
    if (deadline >= 0) {
        long left = deadline - MillisecondsNow();
        if (left < timeoutMs || timeoutMs < 0) timeoutMs = left < 0 ? 0 : int(left);
    }
    if (!terminal.pending.empty()) {
        // The terminal has not taken the last frame: wait for it too, but keep reading keys.
        if (timeoutMs > 10 || timeoutMs < 0) timeoutMs = 10;
    }
    if (poll(fds, 3, timeoutMs) > 0) {
        if (fds[1].revents & POLLIN) {
            bool resized = false, childChanged = false;
            DrainSignals(resized, childChanged);
            if (resized) HandleResize();
        }
        // A terminal that hung up may say only that: the read then ends the program.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[65536];
            ssize_t count = read(terminal.in, buffer, sizeof buffer);
            if (count > 0) FeedInputBytes(buffer, size_t(count));
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) EndProgram(0);  // the terminal hung up
        }
    }
    if (fds[2].revents) ServeBackgroundOutput();
    FlushOutput();
    // Held bytes are settled only when nothing waits to be read: input that
    // came while this process was not running is in time, however late it is read.
    long due = HeldInputDeadline();
    if (due >= 0 && MillisecondsNow() >= due && poll(fds, 1, 0) == 0) SettleHeldInput();
}

}  // namespace host

// The editor asks again and again; between keys it sleeps until something
// comes (a key, a mouse report, a signal, a job's output, the Esc timeout),
// so an idle prompt costs nothing. Reports already in hand and output the
// editor has not shown yet are read on its next turns, which come sooner.
bool KeyWaiting() {
    if (host::KeyCodesWaiting()) return true;
    host::WaitForInput(host::MouseReportsQueued() ? host::kBusyWaitMs : -1);
    return host::KeyCodesWaiting();
}

uint8_t ReadKeyCode() {
    while (!host::KeyCodesWaiting()) host::WaitForInput(100);
    return host::TakeKeyCode();
}
