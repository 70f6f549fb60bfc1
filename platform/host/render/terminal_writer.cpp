#include "platform/host/render/terminal_writer.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/host/text/clock.h"
#include "platform/host/text/quiet_thread.h"

namespace host::render {

namespace {

struct Writer {
    int fd = -1;
    int signal[2] = {-1, -1};  // a byte when a batch is done: wakes the main thread's poll
    std::mutex lock;
    std::condition_variable work;
    // `batch` and `sent` are the writer's while `busy`, the main thread's otherwise.
    std::string batch;
    size_t sent = 0;
    std::atomic<bool> busy{false};
    // Set from a signal handler: plain atomics, no lock. A write starts only
    // after `writing` is set and `halted` is seen clear, and the handler
    // waits while `writing` is set after setting `halted`: either the writer
    // sees the halt or the handler sees the write, never neither.
    std::atomic<bool> halted{false};
    std::atomic<bool> writing{false};
    // Counts the batches given up, so that a write that ended meanwhile is not counted on the next batch.
    unsigned dropped = 0;
};

// Never destroyed: the thread may still wait on it while the program exits.
Writer* writer = nullptr;

void FinishBatch() {
    writer->batch.clear();
    writer->sent = 0;
    writer->busy.store(false);
    char byte = 0;
    ssize_t ignored = write(writer->signal[1], &byte, 1);
    (void)ignored;
}

// One write of what is left, outside the lock; -1 with errno as write sets it.
ssize_t WriteSome(std::unique_lock<std::mutex>& held, bool& haltedMeanwhile) {
    const char* bytes = writer->batch.data() + writer->sent;
    size_t count = writer->batch.size() - writer->sent;
    held.unlock();
    writer->writing.store(true);
    ssize_t written = 0;
    haltedMeanwhile = writer->halted.load();
    if (!haltedMeanwhile) written = write(writer->fd, bytes, count);
    int error = errno;
    writer->writing.store(false);
    held.lock();
    errno = error;
    return written;
}

void WaitUntilWritable(std::unique_lock<std::mutex>& held) {
    held.unlock();
    struct pollfd fd = {writer->fd, POLLOUT, 0};
    poll(&fd, 1, 100);  // bounded, so that a halt is seen while the terminal does not read
    held.lock();
}

void WriteBatches() {
    std::unique_lock<std::mutex> held(writer->lock);
    for (;;) {
        writer->work.wait(held, [] { return writer->busy.load() && !writer->halted.load(); });
        if (writer->sent >= writer->batch.size()) {
            FinishBatch();
            continue;
        }
        unsigned batch = writer->dropped;
        bool haltedMeanwhile = false;
        ssize_t written = WriteSome(held, haltedMeanwhile);
        if (haltedMeanwhile || batch != writer->dropped) continue;
        if (written > 0) {
            writer->sent += size_t(written);
        } else if (written < 0 && errno == EAGAIN) {
            WaitUntilWritable(held);
        } else if (written < 0 && errno != EINTR) {
            writer->sent = writer->batch.size();  // the terminal is gone; nothing more can reach it
        }
    }
}

}  // namespace

bool StartTerminalWriter(int fd) {
    if (writer) return true;
    Writer* started = new Writer;
    started->fd = fd;
    if (!text::OpenWakePipe(started->signal)) {
        delete started;
        return false;
    }
    writer = started;
    if (text::StartQuietThread(WriteBatches)) return true;
    close(started->signal[0]);
    close(started->signal[1]);
    writer = nullptr;
    delete started;
    return false;
}

bool TerminalWriterRunning() { return writer != nullptr; }

bool HandOverToWriter(std::string& bytes) {
    if (writer->busy.load()) return false;
    {
        std::lock_guard<std::mutex> held(writer->lock);
        writer->batch.swap(bytes);
        writer->sent = 0;
        writer->busy.store(true);
    }
    bytes.clear();  // the last batch's buffer, kept for its room
    writer->work.notify_one();
    return true;
}

bool WriterIdle() { return !writer->busy.load(); }

int WriterSignal() { return writer->signal[0]; }

void DrainWriterSignal() {
    char bytes[64];
    while (read(writer->signal[0], bytes, sizeof bytes) > 0) {
    }
}

void HaltWriter(long deadline) {
    if (!writer) return;
    writer->halted.store(true);
    while (writer->writing.load() && text::MillisecondsNow() < deadline) poll(nullptr, 0, 1);
}

void ResumeWriter() {
    if (!writer) return;
    {
        std::lock_guard<std::mutex> held(writer->lock);
        writer->halted.store(false);
    }
    writer->work.notify_one();
}

void DropWriterBatch() {
    if (!writer) return;
    std::lock_guard<std::mutex> held(writer->lock);
    ++writer->dropped;
    writer->batch.clear();
    writer->sent = 0;
    writer->busy.store(false);
}

}  // namespace host::render
