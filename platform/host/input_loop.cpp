#include "platform/host/input_loop.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/host/background_output.h"
#include "platform/host/keys.h"
#include "platform/host/terminal.h"
#include "platform/platform.h"

namespace host {

void WaitForInput(int timeoutMs) {
    ServeBackgroundOutput();
    struct pollfd fds[2] = {{terminal.in, POLLIN, 0}, {terminal.signalPipe[0], POLLIN, 0}};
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
    if (poll(fds, 2, timeoutMs) > 0) {
        if (fds[1].revents & POLLIN) {
            bool resized = false, childChanged = false;
            DrainSignals(resized, childChanged);
            if (resized) HandleResize();
        }
        if (fds[0].revents & POLLIN) {
            char buffer[65536];
            ssize_t count = read(terminal.in, buffer, sizeof buffer);
            if (count > 0) FeedInputBytes(buffer, size_t(count));
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) EndProgram(0);  // the terminal hung up
        }
    }
    FlushOutput();
    // Held bytes are settled only when nothing waits to be read: input that
    // came while this process was not running is in time, however late it is read.
    long due = HeldInputDeadline();
    if (due >= 0 && MillisecondsNow() >= due && poll(fds, 1, 0) == 0) SettleHeldInput();
}

}  // namespace host

bool KeyWaiting() {
    if (host::KeyCodesWaiting()) return true;
    host::WaitForInput(5);
    return host::KeyCodesWaiting();
}

uint8_t ReadKeyCode() {
    while (!host::KeyCodesWaiting()) host::WaitForInput(100);
    return host::TakeKeyCode();
}
