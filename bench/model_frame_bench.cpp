// The shell's own work on a fast child's output, without the pseudo-
// terminals around it: the stream goes through the filter and the model in
// reads of a pseudo-terminal's size, with a frame after every few reads, as
// the event loop takes a burst. It times what a profile of the whole run
// shows as the shell's part, where run-to-run noise of the kernel's pty
// work hides a change of a few percent:
//
//     model_frame_bench [COLUMNSxROWS] [MB] [plain|sgr|utf8] [reads a frame] [bytes a read]
//
// The reads a frame are 10 unless told: the event loop of a run against a
// fast reader draws some 650 rows of the plain stream a frame. A read is
// 4095 bytes unless told, the most a pseudo-terminal gives; against a fast
// reader the shell outruns the child, and its reads average about 2 KB.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/host/emulation/child_output.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/host/process/child_input.h"
#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/host/tty/terminal.h"
#include "platform/memory_screen/text_screen.h"

namespace {

constexpr size_t kLargestRead = 4095;  // what a read of a pseudo-terminal's master gives at most

std::string StreamOf(const char* kind, size_t bytes) {
    std::string stream;
    char line[256];
    for (unsigned i = 0; stream.size() < bytes; ++i) {
        if (strcmp(kind, "sgr") == 0)
            snprintf(line, sizeof line, "\x1b[0m%09u \x1b[38;5;%um\x1b[48;2;%u;40;90mquick \x1b[1;3mbrown\x1b[22;23m fox\x1b[0m\r\n",
                     i, i % 256, i % 200);
        else if (strcmp(kind, "utf8") == 0)
            snprintf(line, sizeof line, "%09u w\xc3\xb6rld fa\xc3\xa7" "ade \xce\xb1\xce\xb2\xce\xb3 \xe6\x97\xa5\xe6\x9c\xac\r\n", i);
        else
            snprintf(line, sizeof line, "%09u the quick brown fox jumps over the lazy dog 01234\r\n", i);
        stream += line;
    }
    return stream;
}

double Seconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    int columns = 200, rows = 60;
    if (argc > 1 && sscanf(argv[1], "%dx%d", &columns, &rows) != 2) return 2;
    size_t megabytes = argc > 2 ? size_t(atoi(argv[2])) : 50;
    const char* kind = argc > 3 ? argv[3] : "plain";
    size_t readsPerFrame = argc > 4 ? size_t(atoi(argv[4])) : 10;
    size_t readSize = argc > 5 ? size_t(atoi(argv[5])) : kLargestRead;
    if (readsPerFrame == 0 || readSize == 0) return 2;
    std::string stream = StreamOf(kind, megabytes << 20);
    int answers[2];
    if (pipe(answers) != 0) return 1;
    host::tty::terminal.out = -1;
    host::tty::terminal.rows = rows;
    ScreenReset(uint8_t(rows), uint16_t(columns));
    host::emulation::InitialiseEmulator(answers[1], host::process::WriteAnswer);
    host::emulation::ResizeEmulator(rows, columns);
    host::render::TerminalView view;
    host::render::ResetView(view, screen, rows, columns);
    host::emulation::BeginChildOutput();
    std::string out;
    size_t written = 0;
    double start = Seconds();
    for (size_t at = 0, reads = 0; at < stream.size(); at += readSize) {
        host::emulation::TakeChildOutput(stream.data() + at, stream.size() - at < readSize ? stream.size() - at : readSize);
        if (++reads % readsPerFrame != 0) continue;
        out.clear();
        host::tty::AppendModelFrame(out, view, screen, host::model::screenModes);
        written += out.size();
    }
    out.clear();
    host::tty::AppendModelFrame(out, view, screen, host::model::screenModes);
    written += out.size();
    double seconds = Seconds() - start;
    printf("%s %zu MB at %dx%d: %.3f s, %.1f ns a byte, %zu bytes to the terminal\n", kind, megabytes, columns, rows, seconds,
           seconds * 1e9 / double(stream.size()), written + out.size());
    return 0;
}
