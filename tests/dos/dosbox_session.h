// The host side of the DOS test rig: builds a key and mouse script, a C:
// drive and a DOSBox configuration, runs the DOS program headless in DOSBox
// and reads back the screen snapshots the rig took.
#ifndef SHELL_TESTS_DOS_DOSBOX_SESSION_H
#define SHELL_TESTS_DOS_DOSBOX_SESSION_H

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "tests/dos/rig_layout.h"

namespace dosbox {

// Scan codes of the extended keys the tests use.
enum Scan : uint8_t {
    kF1 = 59, kF3 = 61, kF8 = 66, kHome = 71, kUp = 72, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
    kInsert = 82, kDelete = 83, kAltQ = 16,
};

class Script {
public:
    // Each character as the BIOS gives it ("\r" is Enter, "\t" Tab, "\b" Backspace).
    Script& Type(const std::string& text);
    // The key as the BIOS gives it: the grey keys with E0h, F-keys and Alt with 00h.
    Script& Extended(uint8_t scanCode);
    Script& Key(uint16_t ax);
    Script& CtrlBreak() { return Key(0x0000); }
    // Lets the program poll the keyboard this many times without a key.
    Script& Idle(uint8_t polls = 8);
    // Mouse state for `reads` reads of it, at a screen cell (column 1 to 80, row 0 to 24).
    Script& Mouse(uint16_t buttons, int column, int row, uint8_t reads);
    // A snapshot once the program is idle at its next keyboard poll.
    Script& Snapshot();
    const std::vector<RigRecord>& Records() const { return records_; }

private:
    std::vector<RigRecord> records_;
};

struct Screen {
    RigSnapshot raw;
    std::string Row(int row) const;  // 80 characters, trailing blanks cut
    uint8_t Attribute(int row, int column) const;  // column from 1
    // Row of the last line whose text begins with `prefix`, or -1.
    int FindRow(const std::string& prefix) const;
    std::string Text() const;  // every row, for failure messages
    // The rows from the nearest one at or above the cursor that begins with
    // `prompt` to the bottom, joined, and the cursor's cell counted along them
    // from 0; -1 and -1 when there is no such row.
    struct LogicalLine {
        std::string text;
        int cursorCell;
        int firstRow;
    };
    LogicalLine ReadLogicalLine(const std::string& prompt) const;
};

// No driver: vector 33h at an IRET, or empty (0000:0000). kResetFindsNoMouse:
// the scripted driver, whose reset reports status 0.
enum class MouseDriver { kScripted, kNone, kEmptyVector, kResetFindsNoMouse };

struct Machine {
    std::string program = "SHELL.COM";
    std::string arguments;
    MouseDriver mouse = MouseDriver::kScripted;
    // Lines of the [autoexec] section before the program starts (SET, MD, CD, COPY...).
    std::vector<std::string> before;
    // Files of the C: drive, path relative to its root with '/' ("KOMBA/SH_Q.BAT"), and content.
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> directories;
    // Lines of the [autoexec] section after the program has ended.
    std::vector<std::string> after;
};

struct Outcome {
    bool finished = false;  // DOSBox ended on its own within the time limit
    bool dumped = false;    // the dump file was written and read
    RigDumpHeader counters = {};
    std::vector<Screen> snapshots;  // the script's snapshots, then the screen at the end
    bool exitCodeZero = false;      // ERRORLEVEL of the program after it ended
    std::map<std::string, std::string> files;  // C:\RIG\*.TXT after the run, by name
    double seconds = 0;
    std::string log;
    const Screen& Final() const { return snapshots.back(); }
};

// Runs the program in DOSBox with the script. The programs, the rig's and
// the shell's, are in C:\RIG, which is also where the rig keeps its files.
Outcome RunInDosBox(const Machine& machine, const Script& script);

}  // namespace dosbox

#endif
