// Runs a program in a pseudo-terminal and reads its output through libvterm,
// as a terminal would, so that tests can wait for what a user would see.
#ifndef SHELL_TESTS_E2E_TERMINAL_SESSION_H
#define SHELL_TESTS_E2E_TERMINAL_SESSION_H

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class TerminalSession {
public:
    // libvterm 0.1.4 loses track of its screens when resized on the
    // alternate one: a test that does that goes without it.
    explicit TerminalSession(int rows = 25, int columns = 80, bool alternateScreen = true);
    ~TerminalSession();

    // Starts `argv` with the environment changed by "NAME=value" entries
    // ("NAME=" with nothing after removes NAME) in `directory`.
    void Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
               const std::string& directory = "");
    // The terminal's erase character (VERASE) the next Start gives the
    // program, as `stty erase` would; the pty's own default without it.
    void SetEraseCharacter(cc_t erase) { eraseCharacter = erase; }
    void Type(const std::string& bytes);
    // Resizes the terminal, as a user dragging its window would.
    void Resize(int newRows, int newColumns);
    // Reads output until `done` holds or the time is up; false on time-out.
    // The time only bounds a failure, so it is long enough for a sanitized
    // build on a machine running every test at once.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kPatienceMs);
    bool WaitForText(const std::string& text, int timeoutMs = kPatienceMs);
    bool WaitForRow(int row, const std::string& text, int timeoutMs = kPatienceMs);
    // Waits for the program to end; its exit code, or -1 on time-out.
    int WaitForExit(int timeoutMs = kPatienceMs);
    static constexpr int kPatienceMs = 15000;

    std::string RowText(int row);  // right-trimmed
    std::string ScreenText();      // all rows, joined by '\n'
    int FindRow(const std::string& text);  // first row containing text, -1 if none
    VTermPos Cursor();
    int CursorShape() const { return cursorShape; }
    // The mouse reporting the program asked of the terminal: VTERM_PROP_MOUSE_NONE when it asked none.
    int MouseMode() const { return mouseMode; }
    VTermScreenCell Cell(int row, int column);
    struct termios TerminalModes();
    size_t BytesReceived() const { return bytesReceived; }
    void ResetByteCount() { bytesReceived = 0; }
    // The last bytes the program wrote, as they came (at most 64 KiB).
    const std::string& OutputTail() const { return outputTail; }
    // Reads what has come, waiting up to `waitMs` for the first byte; the bytes taken.
    size_t Pump(int waitMs);
    // Rows that scrolled off the top into the terminal's scrollback, oldest first.
    const std::vector<std::string>& Scrollback() const { return scrollback; }
    // From now on reads at most `bytes` at a time, with a pause after each,
    // as a terminal slower than the program would.
    void ReadSlowly(size_t bytes, int pauseMs) {
        slowReadBytes = bytes;
        slowReadPauseMs = pauseMs;
    }
    pid_t Pid() const { return pid; }
    // The modes the program's output left otherwise than a terminal starts
    // with: DEC private modes by their numbers (25 when the cursor is hidden),
    // 66 for the keypad's (ESC =), and kScrollRegion for a scroll region
    // smaller than the screen.
    std::vector<int> ModesChanged() const;
    static constexpr int kScrollRegion = -1;

private:
    // Never waits: for the end of a session, when the program may not be reading.
    void TypeIfTaken(const std::string& bytes);
    static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
    void Take(const char* bytes, size_t count);
    static int OnPushLine(int columns, const VTermScreenCell* cells, void* user);
    static void OnOutput(const char* bytes, size_t count, void* user);

    int rows, columns;
    int master = -1;
    pid_t pid = -1;
    int exitCode = -1;
    int eraseCharacter = -1;
    bool exited = false;
    int mouseMode = VTERM_PROP_MOUSE_NONE;
    VTerm* vt;
    VTermScreen* vtScreen;
    int cursorShape = 0;
    size_t bytesReceived = 0;
    std::string outputTail;
    std::vector<std::string> scrollback;
    // Follows the modes of ModesChanged in the bytes taken; `unparsed` holds
    // a sequence cut between two reads.
    void FollowModes(const char* bytes, size_t count);
    std::string unparsed;
    std::map<int, bool> modes;  // every mode a sequence has set or reset
    size_t slowReadBytes = 0;
    int slowReadPauseMs = 0;
};

// A directory under /tmp for one test, removed with everything in it at the
// end of the test, also when an assertion ends it early.
struct TemporaryDirectory {
    TemporaryDirectory();
    ~TemporaryDirectory();
    std::string path;
};

// The directory of the bundled interpreter and the built programs.
std::string SourcePath(const std::string& relative);
std::string BinaryPath(const std::string& relative);

#endif
