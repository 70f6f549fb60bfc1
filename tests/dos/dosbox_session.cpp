/*
 * Builds a throwaway DOS machine on the host, runs one program in it and turns what it left behind
 * into an Outcome. The Script methods append records and return the script, so calls chain in
 * playing order. RunInDosBox fills a temporary directory with the C: drive, the programs, the
 * script and the configuration, and RunDosBox runs the emulator on it as a child process. Inside,
 * the feeder starts first, then the program, then the dump, whose SNAPS.BIN comes back as Screen
 * objects. Results must be read before the directory is removed at the end.
 */
#include "tests/dos/dosbox_session.h"

#include <signal.h>
#include <string.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace dosbox {

namespace {

constexpr const char* kShellPrograms[] = {"SHELL.COM", "SHELLCS.COM"};
// These come from the rig subdirectory of DOS_PROGRAM_DIR but land beside the shell programs in
// C:\RIG.
constexpr const char* kRigPrograms[] = {"FEEDER.COM", "DUMP.COM",    "EXITCODE.COM", "FREEMEM.COM",
                                        "VECTORS.COM", "WAITKEY.COM", "TAILINFO.COM"};
constexpr int kTimeLimitSeconds = 30;

// Only mouse steps pass x and y; the other kinds leave them 0.
RigRecord Record(RigRecordType type, uint8_t polls, uint16_t value, uint16_t x = 0, uint16_t y = 0) {
    RigRecord record;
    record.type = type;
    record.polls = polls;
    record.value = value;
    record.x = x;
    record.y = y;
    return record;
}

// Creates missing parent directories first, so a name like KOMBA/SH_Q.BAT needs no entry in
// Machine::directories.
void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened reads as an empty string, so a missing SNAPS.BIN simply fails the
// size check in RunInDosBox.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sound, MIDI, serial ports and joysticks off: the machines that run the
// tests have no audio devices, and DOSBox must not wait for any.
std::string Configuration(const fs::path& drive, const Machine& machine) {
    std::ostringstream conf;
    conf << "[sdl]\nfullscreen=false\noutput=surface\nusescancodes=false\n"
         << "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
         << "[render]\nframeskip=0\n"
         << "[cpu]\ncore=normal\ncycles=max\n"
         << "[mixer]\nnosound=true\n"
         << "[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
         << "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         << "[midi]\nmpu401=none\nmididevice=none\n"
         << "[joystick]\njoysticktype=none\n"
         << "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"
         << "[ipx]\nipx=false\n"
         << "[autoexec]\n@echo off\nmount c \"" << drive.string() << "\"\nc:\ncd \\\n";
    for (const std::string& line : machine.before) conf << line << "\n";
    static const char* const kMouseSwitch[] = {"/M", "/N", "/Z", "/R"};
    // The table follows the order of MouseDriver, so kNone, value 1, picks /N. The letters are
    // those the feeder looks for with TailHas.
    const char* mouse = kMouseSwitch[int(machine.mouse)];
    // The feeder must be resident before the program asks for its first key. IF ERRORLEVEL 1 holds
    // for any code of 1 or more, so EXIT.TXT is written only after code 0.
    conf << "cls\nC:\\RIG\\FEEDER.COM " << mouse << "\n"
         << "C:\\RIG\\" << machine.program << (machine.arguments.empty() ? "" : " ") << machine.arguments << "\n"
         << "if errorlevel 1 goto ended\n"
         << "echo zero>C:\\RIG\\EXIT.TXT\n"
         << ":ended\n";
    // These lines run with the feeder still hooked, and what they print is part of the final
    // screen that DUMP takes.
    for (const std::string& line : machine.after) conf << line << "\n";
    // Without the exit, DOSBox would stay at its prompt until the time limit killed it.
    conf << "C:\\RIG\\DUMP.COM\n"
         << "exit\n";
    return conf.str();
}

// Runs DOSBox to its end or the time limit; true when it ended by itself.
bool RunDosBox(const fs::path& directory, const fs::path& conf, const fs::path& log) {
    pid_t child = fork();
    if (child == 0) {
        // Set after the fork, so the test process keeps its own environment. The dummy drivers let
        // SDL run with no display or sound device.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // DOSBox writes a configuration of its own into HOME on first use.
        setenv("HOME", directory.c_str(), 1);
        FILE* out = freopen(log.c_str(), "w", stdout);
        (void)out;
        // Sends stderr into the same log as stdout.
        dup2(1, 2);
        execlp("dosbox", "dosbox", "-conf", conf.c_str(), "-noconsole", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and buffered output
        // inherited from the test process.
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeLimitSeconds);
    for (;;) {
        int status = 0;
        // WNOHANG keeps the loop able to check the clock. A nonzero exit status or death by a
        // signal also gives false.
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Collects the killed child so that it does not stay behind as a zombie.
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

// Puts the scan code in the high byte and the character in the low byte: "\r" becomes 1C0Dh and
// "\b" 0E08h. Characters from 14 up share the scan code 02h whatever their real key, except
// Escape, which gets 01h, so a program under test must tell them apart by the low byte.
Script& Script::Type(const std::string& text) {
    for (char c : text) {
        uint8_t code = uint8_t(c);
        static const uint8_t kScanOfControl[] = {0, 0, 0, 0, 0, 0, 0, 0, 0x0E, 0x0F, 0, 0, 0, 0x1C};
        uint8_t scan = code < sizeof kScanOfControl ? kScanOfControl[code] : 0x02;
        if (code == 27) scan = 0x01;
        records_.push_back(Record(kRigKey, 0, uint16_t(scan << 8 | code)));
    }
    return *this;
}

// Scan codes 71 to 83 get the E0h low byte: kUp (72) becomes 48E0h, while kF1 (59) becomes 3B00h.
Script& Script::Extended(uint8_t scanCode) {
    bool greyKey = scanCode >= kHome && scanCode <= kDelete;
    return Key(uint16_t(scanCode << 8 | (greyKey ? 0xE0 : 0x00)));
}

Script& Script::Key(uint16_t ax) {
    records_.push_back(Record(kRigKey, 0, ax));
    return *this;
}

Script& Script::Idle(uint8_t polls) {
    records_.push_back(Record(kRigIdle, polls, 0));
    return *this;
}

// Turns the cell into the driver's units of 8 per cell: column 80, row 24 becomes x 632, y 192,
// inside the 0 to 639 and 0 to 199 that a driver reset sets.
Script& Script::Mouse(uint16_t buttons, int column, int row, uint8_t reads) {
    records_.push_back(Record(kRigMouse, reads, buttons, uint16_t((column - 1) * 8), uint16_t(row * 8)));
    return *this;
}

// The snapshot record uses up no poll itself: the four idle polls pass, and the feeder copies the
// screen at the start of the fifth, before answering it.
Script& Script::Snapshot() {
    // A few idle polls first, so that the program has drawn what the last key did.
    Idle(4);
    records_.push_back(Record(kRigSnapshot, 0, 0));
    return *this;
}

// A row is 160 bytes, each cell a character byte followed by its attribute byte.
std::string Screen::Row(int row) const {
    std::string text;
    for (int column = 0; column < 80; ++column) text += char(raw.cells[row * 160 + column * 2]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Row 2, column 3 is byte 2 * 160 + 2 * 2 + 1 = 325.
uint8_t Screen::Attribute(int row, int column) const { return raw.cells[row * 160 + (column - 1) * 2 + 1]; }

// Row cuts trailing blanks, so a prefix that ends in a blank matches only where more text follows
// it.
int Screen::FindRow(const std::string& prefix) const {
    for (int row = 24; row >= 0; --row)
        if (Row(row).compare(0, prefix.size(), prefix) == 0) return row;
    return -1;
}

// Searches upward from the cursor, so prompts below it are ignored.
Screen::LogicalLine Screen::ReadLogicalLine(const std::string& prompt) const {
    LogicalLine line{"", -1, -1};
    for (int row = raw.cursorRow; row >= 0 && line.firstRow < 0; --row)
        if (Row(row).compare(0, prompt.size(), prompt) == 0) line.firstRow = row;
    if (line.firstRow < 0) return line;
    for (int row = line.firstRow; row < 25; ++row) {
        std::string text = Row(row);
        // Pads each row back to 80 characters, so that cursorCell is also an index into the joined
        // text.
        text.resize(80, ' ');
        line.text += text;
    }
    // With the prompt in row 10 and the cursor in row 11, column 5, this is 85.
    line.cursorCell = (raw.cursorRow - line.firstRow) * 80 + raw.cursorColumn;
    return line;
}

std::string Screen::Text() const {
    std::string text;
    for (int row = 0; row < 25; ++row) text += Row(row) + "\n";
    return text + "cursor at row " + std::to_string(raw.cursorRow) + ", column " + std::to_string(raw.cursorColumn) + "\n";
}

Outcome RunInDosBox(const Machine& machine, const Script& script) {
    Outcome run;
    char pattern[] = "/tmp/shell-dosbox-XXXXXX";
    fs::path directory = mkdtemp(pattern);
    fs::path drive = directory / "c";
    fs::path rig = drive / "RIG";
    fs::create_directories(rig);
    for (const char* program : kShellPrograms) fs::copy_file(fs::path(DOS_PROGRAM_DIR) / program, rig / program);
    for (const char* program : kRigPrograms) fs::copy_file(fs::path(DOS_PROGRAM_DIR) / "rig" / program, rig / program);
    for (const std::string& name : machine.directories) fs::create_directories(drive / name);
    for (const auto& [name, content] : machine.files) WriteFile(drive / name, content);
    const std::vector<RigRecord>& records = script.Records();
    // EXPECT only records the failure and the run goes on; the feeder then reads no more than
    // kRigMaxRecords.
    EXPECT_LE(records.size(), kRigMaxRecords) << "the script is longer than the feeder holds";
    // The records go out as raw bytes and the feeder reads them straight into its own array, so
    // RigRecord must have the same layout in the host and the DOS build.
    WriteFile(rig / "SCRIPT.BIN", std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(RigRecord)));
    WriteFile(directory / "dosbox.conf", Configuration(drive, machine));

    auto start = std::chrono::steady_clock::now();
    run.finished = RunDosBox(directory, directory / "dosbox.conf", directory / "dosbox.log");
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.log = ReadFile(directory / "dosbox.log");
    run.exitCodeZero = fs::exists(rig / "EXIT.TXT");
    // EXIT.TXT, when present, is collected here as well. The comparison is case-sensitive.
    for (const fs::directory_entry& entry : fs::directory_iterator(rig))
        if (entry.path().extension() == ".TXT") run.files[entry.path().filename().string()] = ReadFile(entry.path());

    std::string dump = ReadFile(rig / "SNAPS.BIN");
    if (dump.size() >= sizeof(RigDumpHeader)) {
        memcpy(&run.counters, dump.data(), sizeof run.counters);
        // snapshotCount already includes the final screen that DUMP appends, so the header and
        // that many snapshots make up the whole file.
        size_t expected = sizeof(RigDumpHeader) + size_t(run.counters.snapshotCount) * sizeof(RigSnapshot);
        // A dump cut short by a failed write or a killed run has the wrong size; its counters are
        // kept but dumped stays false and no snapshot is taken from it.
        if (dump.size() == expected && run.counters.snapshotCount > 0) {
            run.dumped = true;
            for (uint16_t i = 0; i < run.counters.snapshotCount; ++i) {
                Screen screen;
                memcpy(&screen.raw, dump.data() + sizeof(RigDumpHeader) + i * sizeof(RigSnapshot), sizeof(RigSnapshot));
                run.snapshots.push_back(screen);
            }
        }
    }
    fs::remove_all(directory);
    return run;
}

}  // namespace dosbox
