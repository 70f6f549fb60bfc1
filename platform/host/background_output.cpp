#include "platform/host/background_output.h"

#include <unistd.h>

#include <string>

#include "platform/host/child.h"
#include "platform/host/child_output.h"
#include "platform/memory_screen/background_line.h"
#include "platform/platform.h"

namespace host {

namespace {

// A job that writes faster than the editor shows waits in its write: held
// output is bounded, and the rest stays in the pseudo-terminal.
constexpr size_t kHeldLimit = 65536;

std::string held;

}  // namespace

void ServeBackgroundOutput() {
    int master = ChildTerminalMaster();
    if (master < 0) return;
    char buffer[4096];
    while (held.size() < kHeldLimit) {
        ssize_t count = read(master, buffer, sizeof buffer);
        if (count <= 0) break;
        held.append(buffer, size_t(count));
    }
}

int BackgroundOutputSource() { return held.size() < kHeldLimit ? ChildTerminalMaster() : -1; }

void FeedHeldBackgroundOutput() {
    if (held.empty()) return;
    FeedChildOutput(held.data(), held.size());
    held.clear();
}

}  // namespace host

bool BackgroundOutputWaiting() { return !host::held.empty(); }

void WriteBackgroundOutput() {
    ResumeUnfinishedLine();
    host::BeginChildOutput();
    host::FeedHeldBackgroundOutput();
    host::EndChildOutput();
    KeepUnfinishedLine();
    // Answers to the job's queries must not become the next command's input.
    host::DiscardChildTerminalInput();
}
