// The children's output, read from their pseudo-terminal on a thread of its
// own.
//
// The kernel holds only 4 KiB of a pseudo-terminal's output for its reader.
// While the main thread draws a frame, that is soon full; the kernel's flush
// work then stops, and each write of the child wakes it again for nothing,
// which costs the child more than the write. Read here as it comes, the
// output waits in a buffer of its own while the main thread draws, and the
// child writes about as fast as into a terminal read by nothing but a loop.
//
// The buffer is bounded: once it is full the thread stops reading, and a
// child faster than the terminal waits in its writes, as it did before.
#ifndef SHELL_PLATFORM_HOST_PROCESS_CHILD_OUTPUT_READER_H
#define SHELL_PLATFORM_HOST_PROCESS_CHILD_OUTPUT_READER_H

#include <stddef.h>
#include <sys/types.h>

namespace host::process {

// Starts reading `master`, which is non-blocking; false when no thread could
// be started: ReadChildTerminal then reads `master` itself.
bool StartChildOutputReader(int master);
// Up to `most` bytes of what the children wrote, as read() gives them: -1
// with errno EAGAIN when nothing waits.
ssize_t ReadChildTerminal(char* into, size_t most);
// Reads what the kernel holds and the thread has not read yet: a child's
// last output before it ended is there at once, the thread's poll may come
// later. Whether output waits to be taken.
bool CatchUpWithChildOutput();
// Readable while output waits to be taken: what a poll for it waits on.
int ChildOutputSource();

}  // namespace host::process

#endif
