// A child's output on its way to the user: through the filter, libvterm, the
// screen model and the frame, in reads of any size and with a resize on the
// way. Nothing but safe bytes may reach the user's terminal, and the model's
// cursor stays on the model.
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "terminal_checks.h"
#include "platform/host/emulation/child_output.h"
#include "platform/host/process/child_input.h"
#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/host/tty/terminal.h"

using namespace host::emulation;
using namespace host::model;
using namespace host::process;
using namespace host::render;
using namespace host::tty;

namespace {

void RequireModelSound() {
    Require(screen.rows >= 1 && screen.rows <= kMaxVideoRows, "the model has 1 to the most rows");
    Require(screen.columns >= 1 && screen.columns <= kMaxScreenColumns, "the model has 1 to the most columns");
    Require(screen.cursorRow < screen.rows, "the model's cursor is on a row of the model");
    Require(screen.cursorColumn < screen.columns, "the model's cursor is on a column of the model");
}

// As DrawFrame does, without a terminal to take the bytes.
void SendFrame() {
    RequireModelSound();
    host::tty::AppendModelFrame(host::tty::terminal.pending, host::tty::terminal.view, screen, host::model::screenModes);
    std::string why;
    if (!IsSafeForTerminal(host::tty::terminal.pending, why)) fprintf(stderr, "%s\n", why.c_str());
    Require(why.empty(), "only safe bytes reach the terminal");
    host::tty::terminal.pending.clear();
}

void SetSize(int rows, int columns) {
    host::tty::terminal.rows = rows;
    host::tty::terminal.columns = columns;
}

// A terminal of the given size showing a fresh shell screen, and a new
// emulator, so that no input depends on the ones before it.
void StartAfresh(int rows, int columns) {
    static int answerFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    host::tty::terminal.out = -1;  // the size is the one set here, never read from a terminal
    host::tty::terminal.enterAltScreen = "\x1b[?1049h";
    host::tty::terminal.exitAltScreen = "\x1b[?1049l";
    host::tty::terminal.view.alternate = false;
    // A terminal with a title, as xterm's XT gives it: the child's titles reach it.
    host::tty::terminal.view.titleStart = "\x1b]2;";
    host::tty::terminal.view.titleEnd = "\a";
    host::tty::terminal.view.titles = host::tty::terminal.view.screenClears = host::tty::terminal.view.scrollbackClears = 0;
    host::model::screenModes = host::model::ScreenModes();
    scrolledRows = ScrolledRows();
    SetSize(rows, columns);
    ScreenReset(uint8_t(host::tty::ModelRows()), uint16_t(host::tty::ModelColumns()));
    ResetView(host::tty::terminal.view, screen, rows, columns);
    host::tty::terminal.pending.clear();
    host::emulation::InitialiseEmulator(answerFd, host::process::WriteAnswer);
}

}  // namespace

// The first bytes choose the terminal's size, the size of each read and the
// size the terminal takes half-way; the rest is the child's output.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader header{data, size < 4 ? size : 4};
    int rows = 1 + header.Take() % 60, columns = 1 + header.Take() % 120;
    size_t readSize = header.Take();
    int newRows = header.Take() % 61;
    const char* output = reinterpret_cast<const char*>(data) + header.next;
    size_t count = size - header.next;
    if (readSize == 0) readSize = count;

    // The filter passes on the same bytes however the output is cut into
    // reads: its shortcuts for whole sequences within one read change nothing.
    host::emulation::OutputFilter whole, byteByByte;
    std::string wholeOut, wholeModes, byteOut, byteModes;
    host::emulation::FilterForLibvterm(whole, output, count, wholeOut, wholeModes);
    for (size_t i = 0; i < count; ++i) host::emulation::FilterForLibvterm(byteByByte, output + i, 1, byteOut, byteModes);
    Require(wholeOut == byteOut && wholeModes == byteModes, "the filter's output does not depend on where reads end");

    StartAfresh(rows, columns);
    host::emulation::BeginChildOutput();
    bool resized = newRows == 0;
    for (size_t done = 0; done < count;) {
        size_t piece = count - done < readSize ? count - done : readSize;
        host::emulation::TakeChildOutput(output + done, piece);
        done += piece;
        SendFrame();
        if (!resized && done >= count / 2) {
            resized = true;
            SetSize(newRows, columns);
            host::tty::FollowNewSize();
            host::emulation::ResizeEmulator(screen.rows, screen.columns);  // as the child's terminal is resized
            SendFrame();
        }
    }
    host::emulation::EndChildOutput();
    SendFrame();
    return 0;
}
