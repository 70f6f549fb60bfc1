/*
 * Makes wake pipes and starts detached threads that take no signals.
 */
#include "platform/host/text/quiet_thread.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

namespace host::text {

bool OpenWakePipe(int ends[2]) {
    if (pipe(ends) != 0) return false;
    for (int i = 0; i < 2; ++i) fcntl(ends[i], F_SETFL, O_NONBLOCK), fcntl(ends[i], F_SETFD, FD_CLOEXEC);
    return true;
}

bool StartQuietThread(void (*body)()) {
    sigset_t all, previous;
    sigfillset(&all);
    // Blocked before the thread is made, since a new thread inherits its maker's mask; blocking
    // inside `body` would leave a gap. The caller's own mask comes back even on failure.
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    bool running = true;
    try {
        std::thread(body).detach();
    } catch (...) {
        running = false;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return running;
}

}  // namespace host::text
