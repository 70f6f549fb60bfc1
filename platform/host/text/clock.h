// The host's one clock: milliseconds that only ever run forward, for
// deadlines and the times keys arrived. Holds no state.
#ifndef SHELL_PLATFORM_HOST_TEXT_CLOCK_H
#define SHELL_PLATFORM_HOST_TEXT_CLOCK_H

#include <time.h>

namespace host::text {

inline long MillisecondsNow() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

}  // namespace host::text

#endif
