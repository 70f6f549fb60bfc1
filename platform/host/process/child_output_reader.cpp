#include "platform/host/process/child_output_reader.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "platform/host/process/child_terminal.h"
#include "platform/host/text/quiet_thread.h"

namespace host::process {

namespace {

// Enough for the longest frame's draw at any rate a child writes at, and
// no more than the kernel itself would hold for a reader that does not read.
constexpr size_t kBufferBytes = 65536;
constexpr size_t kLargestRead = 16384;  // the kernel gives 4 KiB a read

struct Reader {
    int master = -1;
    // A byte in it while the buffer holds any: the main thread polls it as it
    // polled the master. Written and emptied under `lock`, with the buffer.
    int ready[2] = {-1, -1};
    std::mutex lock;  // the ring; never held across a read
    std::mutex reading;  // held by whoever reads the master: the bytes keep the order they came in
    std::condition_variable room;
    char buffer[kBufferBytes];
    size_t start = 0, count = 0;  // a ring
};

// Never destroyed: the thread may still wait on it while the program exits.
Reader* reader = nullptr;

void SignalReady() {
    char byte = 0;
    ssize_t ignored = write(reader->ready[1], &byte, 1);
    (void)ignored;
}

void DrainReady() {
    char bytes[64];
    while (read(reader->ready[0], bytes, sizeof bytes) > 0) {
    }
}

void WaitForRoom() {
    std::unique_lock<std::mutex> held(reader->lock);
    reader->room.wait(held, [] { return reader->count < kBufferBytes; });
}

// ReadMaster has found room for `length`.
void Keep(const char* bytes, size_t length) {
    std::lock_guard<std::mutex> held(reader->lock);
    if (reader->count == 0) SignalReady();
    size_t end = (reader->start + reader->count) % kBufferBytes;
    size_t first = kBufferBytes - end < length ? kBufferBytes - end : length;
    memcpy(reader->buffer + end, bytes, first);
    memcpy(reader->buffer, bytes + first, length - first);
    reader->count += length;
}

// One read of the master into the ring, as read() gives it. Only a reader
// adds to the ring, so the room found before the read is there after it.
ssize_t ReadMaster() {
    static char bytes[kLargestRead];  // under `reading`
    std::lock_guard<std::mutex> held(reader->reading);
    size_t most;
    {
        std::lock_guard<std::mutex> ring(reader->lock);
        most = kBufferBytes - reader->count;
    }
    if (most > kLargestRead) most = kLargestRead;
    if (most == 0) {
        errno = EAGAIN;
        return -1;
    }
    ssize_t count = read(reader->master, bytes, most);
    if (count > 0) Keep(bytes, size_t(count));
    return count;
}

void ReadAsItComes() {
    for (;;) {
        WaitForRoom();
        struct pollfd fd = {reader->master, POLLIN, 0};
        poll(&fd, 1, -1);
        ssize_t count = ReadMaster();
        // EAGAIN when the main thread read first. Anything else (EIO once no
        // process has the other side open) is waited out, not spun on.
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) poll(nullptr, 0, 10);
    }
}

}  // namespace

bool StartChildOutputReader(int master) {
    if (reader) return true;
    Reader* started = new Reader;
    started->master = master;
    if (!text::OpenWakePipe(started->ready)) {
        delete started;
        return false;
    }
    reader = started;
    if (text::StartQuietThread(ReadAsItComes)) return true;
    close(started->ready[0]);
    close(started->ready[1]);
    reader = nullptr;
    delete started;
    return false;
}

ssize_t ReadChildTerminal(char* into, size_t most) {
    if (!reader) return ChildTerminalMaster() < 0 ? -1 : read(ChildTerminalMaster(), into, most);
    std::lock_guard<std::mutex> held(reader->lock);
    size_t taken = reader->count < most ? reader->count : most;
    if (taken == 0) {
        errno = EAGAIN;
        return -1;
    }
    size_t first = kBufferBytes - reader->start < taken ? kBufferBytes - reader->start : taken;
    memcpy(into, reader->buffer + reader->start, first);
    memcpy(into + first, reader->buffer, taken - first);
    reader->start = (reader->start + taken) % kBufferBytes;
    reader->count -= taken;
    if (reader->count == 0) DrainReady();
    reader->room.notify_one();
    return ssize_t(taken);
}

bool CatchUpWithChildOutput() {
    if (!reader) {
        struct pollfd fd = {ChildTerminalMaster(), POLLIN, 0};
        return fd.fd >= 0 && poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN);
    }
    {
        std::lock_guard<std::mutex> held(reader->lock);
        if (reader->count > 0) return true;
    }
    ReadMaster();
    std::lock_guard<std::mutex> held(reader->lock);
    return reader->count > 0;
}

int ChildOutputSource() { return reader ? reader->ready[0] : ChildTerminalMaster(); }

}  // namespace host::process
