#include "platform/host/process/background_output.h"

#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "platform/host/process/child_output_reader.h"
#include "platform/host/emulation/child_output.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/host/tty/terminal.h"
#include "platform/memory_screen/background_line.h"
#include "platform/platform.h"

namespace host::process {

namespace {

// Read only once everything read before is shown, and then as much as the
// pseudo-terminal holds: a job that writes as fast as it can is read in
// large reads, as a command is, not a few bytes at a time as they come. A
// job faster than the terminal waits in its writes meanwhile.
constexpr size_t kHeldLimit = 65536;
constexpr int kMostReads = 8;

char held[kHeldLimit];
size_t heldCount = 0;
size_t shown = 0;  // the bytes held that have gone to the model

size_t Unshown() { return heldCount - shown; }

// At most one frame's part of rows waits for the terminal, so that every
// frame drawn while a job floods the screen ends with the prompt and the
// line, below the job's output; never more than the backlog has room for,
// so that no row is lost.
size_t RowsOfAPart() { return std::min(model::scrolledRows.limit, tty::kMostScrolledRowsPerFrame); }
size_t RowsToSpare() {
    if (!model::ScrolledRowsKept()) return SIZE_MAX;
    size_t kept = model::scrolledRows.rows.size();
    return kept < RowsOfAPart() ? RowsOfAPart() - kept : 0;
}
// Once half of them are used, the rest waits for the next frame: the pieces
// that still fit would only get shorter.
bool NextFrameHasRoom() { return !model::ScrolledRowsKept() || RowsToSpare() > RowsOfAPart() / 2; }

// A byte scrolls the model at most once, so a piece no longer than the rows
// to spare fits.
void FeedWhatTheNextFrameTakes() {
    while (Unshown() > 0 && NextFrameHasRoom()) {
        size_t piece = std::min(Unshown(), RowsToSpare());
        emulation::TakeChildOutput(held + shown, piece);
        shown += piece;
    }
}

}  // namespace

namespace {

template <typename Read>
void ReadHeld(Read readSome) {
    if (Unshown() > 0) return;
    heldCount = shown = 0;
    for (int reads = 0; reads < kMostReads && heldCount < kHeldLimit; ++reads) {
        ssize_t count = readSome(held + heldCount, kHeldLimit - heldCount);
        if (count <= 0) break;
        heldCount += size_t(count);
    }
}

}  // namespace

void ReadBackgroundOutput(int fd) {
    if (fd >= 0) ReadHeld([fd](char* into, size_t most) { return read(fd, into, most); });
}

void ReadJobOutput() { ReadHeld(ReadChildTerminal); }

int BackgroundOutputSource() { return Unshown() == 0 ? ChildOutputSource() : -1; }

size_t ShowHeldJobOutput(size_t most) {
    size_t count = std::min(most, Unshown());
    if (count == 0) return 0;  // asked before every read of a command's output
    emulation::TakeChildOutput(held + shown, count);
    shown += count;
    return count;
}

bool BackgroundOutputHeld() { return Unshown() > 0; }

}  // namespace host::process

// Output waits while the terminal has not taken the rows that scrolled off
// before it: the next frame then still ends with the prompt.
bool BackgroundOutputWaiting() { return host::process::Unshown() > 0 && host::process::NextFrameHasRoom(); }

void WriteBackgroundOutput() {
    ResumeUnfinishedLine();
    host::emulation::BeginChildOutput();
    host::process::FeedWhatTheNextFrameTakes();
    host::emulation::EndChildOutput();
    KeepUnfinishedLine();
}
