// The host's own threads (the terminal's writer, the children's reader) and
// the pipes they wake the main thread's poll with.
#ifndef SHELL_PLATFORM_HOST_TEXT_QUIET_THREAD_H
#define SHELL_PLATFORM_HOST_TEXT_QUIET_THREAD_H

namespace host::text {

// A pipe for a byte that wakes a poll: both ends non-blocking, and closed
// on exec, so that no child inherits them. False when none could be made.
bool OpenWakePipe(int ends[2]);
// Runs `body` on a thread of its own, detached, with every signal blocked:
// signals are the main thread's, whose handlers read and write its state.
// False when no thread could be started.
bool StartQuietThread(void (*body)());

}  // namespace host::text

#endif
