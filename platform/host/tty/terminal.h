// The user's terminal: raw mode, its size and capabilities, the bytes sent to
// it, and putting everything back at every way out.
#ifndef SHELL_PLATFORM_HOST_TERMINAL_H
#define SHELL_PLATFORM_HOST_TERMINAL_H

#include <poll.h>
#include <termios.h>

#include <string>

#include "platform/host/render/frame.h"
#include "platform/host/text/clock.h"

namespace host::tty {

struct Terminal {
    int in = 0;
    int out = 1;
    struct termios original;
    bool raw = false;
    int rows = 25, columns = 80;
    std::string name;          // the terminfo entry in use
    std::string enterAltScreen, exitAltScreen;
    std::string titleStart, titleEnd;  // a window title's, when the terminal has a title or status line
    bool speaksMouse = false;  // the xterm mouse protocol, and SHELL_NOMOUSE does not forbid it
    render::TerminalView view;
    std::string pending;       // bytes for the terminal, not handed to the writer thread yet
    size_t pendingSent = 0;    // without that thread: written already, dropped from `pending` in large pieces
    std::string earlyInput;    // keys typed before the start-up query was answered
    int signalPipe[2] = {-1, -1};
};

extern Terminal terminal;

// The program's own words, joined by blanks as DOS keeps its command tail.
extern std::string commandTail;

// False when input or output is no terminal, or TERM is dumb.
bool OpenTerminal();
// Idempotent; run by EndProgram, atexit and the fatal signal handlers.
void CloseTerminal();
// What the terminal named `name` shows of SGR, from its terminfo entry
// (an unknown one: everything).
render::SgrCapabilities SgrCapabilitiesOf(const char* name);
// The model's size for the terminal's: its own, up to the largest screen.
int ModelRows();
int ModelColumns();
// A long burst of scrolled rows goes a part a frame, so that the writer
// thread writes one part while the next is drawn, instead of waiting for
// them all; a frame shows the screen once it has drawn the rows before it.
constexpr size_t kMostScrolledRowsPerFrame = 1000;
// Sends a frame when the terminal has taken the previous one; else only flushes.
void DrawFrame();
// A frame was dropped and the terminal has since taken everything: a wait
// must not sleep before drawing it.
bool FrameOwedNow();
// While the terminal still takes the last frame and none waits behind it:
// once half a part of rows has scrolled off since, they and the screen
// after them are drawn now, so that the writer goes on with them at once.
// For output that comes faster than the terminal takes it while the editor
// waits, at the cost of a screen a frame old; nothing else can wait then.
void DrawFrameAhead();
// Sends a frame and waits (bounded) until the terminal has it, however slow
// it is: before a child takes the terminal over.
void DrawFrameNow();
// Writes what is pending without waiting; true when nothing is left.
bool FlushOutput();
// Bytes the terminal has not taken yet.
bool OutputPending();
// Rows that scrolled off can be drawn now: the terminal has taken
// everything, or a long burst's next part can wait behind the one being
// written. They go at once, not at the next frame time, so that a fast
// child's lines flow to the terminal as fast as it reads them, and a long
// burst's parts follow one another without a gap.
bool ScrolledRowsCanBeDrawn();
// What a poll waits for until the terminal can take more: no descriptor
// when nothing is pending. FlushOutput once it is ready.
struct pollfd OutputWait();
// Waits (bounded) until everything pending is written.
void FlushOutputFully();
void SendControl(const std::string& bytes);
// Reads the new size, resizes the model and redraws everything.
void FollowNewSize();
// FollowNewSize when the size changed without its signal having been seen yet:
// a resize just before Enter still reaches the child that the Enter starts.
void CheckTerminalSize();
// Drains the signal pipe: `resized` after SIGWINCH and after a stop (the
// terminal is then taken back and must be drawn anew), `childChanged` after SIGCHLD.
void DrainSignals(bool& resized, bool& childChanged);
// Raw mode, the alternate screen and mouse reporting again after a stop.
void TakeTerminalBackAfterStop();
// The current raw settings: every read returns at once, nothing is echoed or
// interpreted, so that keys reach the shell and the children unchanged.
void ApplyRawMode();
// Keeps the bytes that put the terminal back in step with its modes.
void RefreshRestoreBytes();

}  // namespace host::tty

#endif
