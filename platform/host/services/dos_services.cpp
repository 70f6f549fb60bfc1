// The DOS services on a POSIX host: environment,
// directories, children, the end of the program.
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <vector>

#include "platform/host/process/child.h"
#include "platform/host/text/cp437.h"
#include "platform/host/tty/terminal.h"
#include "platform/platform.h"
#include "platform/memory_screen/background_line.h"
#include "platform/memory_screen/text_screen.h"

extern char** environ;

std::string host::tty::commandTail;

namespace {

bool terminalWithChild = false;

static_assert(sizeof(LineChar) == sizeof(char32_t), "the host's characters are code points");

// The environment as the system reads it: code points, like all its texts.
std::vector<std::u32string> environmentCopy;

// The terminal goes to the child before each command and comes back to
// the shell after it, each time the system swaps its interrupt vectors.
void PassTerminalBetweenShellAndChild() {
    terminalWithChild = !terminalWithChild;
    if (terminalWithChild) {
        // The child's output takes over the rows: none of them goes on with the shell's line.
        ScreenForgetLogicalLines();
        host::tty::CheckTerminalSize();
        host::process::HandTerminalToChild();
    } else {
        host::process::TakeTerminalBack();
        // A line the command or its jobs left unfinished keeps its row:
        // the jobs may finish it at the prompt.
        KeepUnfinishedLine();
    }
}

[[noreturn]] void RestoreTerminalAndExit(uint8_t exitCode) {
    host::tty::CloseTerminal();
    exit(exitCode);
}

}  // namespace

// The screen is the terminal's, whatever its size.
void InitialiseConsole() {}

// The video memory is the screen's rows: no more are kept than the terminal shows.
uint8_t VideoRows() { return screen.rows; }

// Ctrl+C reaches the shell as a key in raw mode: there is no break to check.
void SetBreakCheck(bool) {}

// A terminal has no BIOS keyboard flags; its lock keys are its own.
void SetKeyboardFlags(uint8_t) {}

DirectoryText CurrentDirectory() {
    char buffer[PATH_MAX];
    std::string path = getcwd(buffer, sizeof buffer) ? buffer : "?";
    const char* home = getenv("HOME");
    if (home && *home && strcmp(home, "/") != 0) {
        size_t length = strlen(home);
        if (path.compare(0, length, home) == 0 && (path.size() == length || path[length] == '/'))
            path = "~" + path.substr(length);
    }
    // The prompt only shows the directory: bytes that are no valid UTF-8
    // are shown as '?', and nothing is built from it.
    std::u32string shown;
    host::text::CodePointsOfUtf8(path, shown);
    DirectoryText text;
    text.AssignBytes(reinterpret_cast<const LineChar*>(shown.data()), uint32_t(shown.size()));
    return text;
}

// The command was typed, completed or pasted in Unicode; the interpreter
// reads its UTF-8. On the host a DOS program is a child process.
uint8_t RunProgram(const PathText& path, const TailText& tail) {
    return host::process::RunChild(host::text::Utf8OfCodePoints(path.chars, path.Length()),
                                   host::text::Utf8OfCodePoints(tail.chars, tail.Length()));
}

// On the host, the DOS turn around a child is the terminal changing hands.
void SwapInterruptVectors() { PassTerminalBetweenShellAndChild(); }

// On the host, the end of the program puts the user's terminal back first.
void EndProgram(uint8_t exitCode) { RestoreTerminalAndExit(exitCode); }

const uint8_t* RawCommandTail(uint16_t& count) {
    count = uint16_t(host::tty::commandTail.size() < 0xFFFF ? host::tty::commandTail.size() : 0xFFFF);
    return reinterpret_cast<const uint8_t*>(host::tty::commandTail.data());
}

const LineChar* RawEnvironmentEntry(uint16_t index) {
    // Every look-up starts at entry 0: the copy is taken afresh then, so that
    // a variable changed since (COMSPEC for the next run) is seen.
    if (index == 0) {
        environmentCopy.clear();
        for (char** entry = environ; *entry; ++entry) {
            // A value that is no valid UTF-8 is left out: read as absent,
            // it is reported or skipped, where a '?' in its place would make
            // KOMBA, PATH or COMSPEC name some other file.
            std::u32string converted;
            if (host::text::CodePointsOfUtf8(*entry, converted)) environmentCopy.push_back(converted);
        }
    }
    return index < environmentCopy.size() ? reinterpret_cast<const LineChar*>(environmentCopy[index].c_str()) : nullptr;
}
