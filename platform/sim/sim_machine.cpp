/*
 * Carries out the shell's platform operations on one machine held in memory, so that tests can
 * play whole sessions without DOS. A test resets the machine, fills its environment, directories,
 * child results and input queue, and starts a body through RunOnMachine. The body polls for keys
 * and mouse states, which leave the one queue strictly in order, while child runs are recorded and
 * output goes to the screen in memory for the test to read. Ending the program and running out of
 * input both leave the body by a longjmp back to RunOnMachine, which returns the outcome.
 */
#include "platform/sim/sim_machine.h"

#include "core/shell.h"
#include "editor/key_codes.h"
#include "platform/memory_screen/background_line.h"

#include <setjmp.h>

#include <algorithm>
#include <deque>
#include <map>

namespace {

// One step of the input script. A filled probe is looked at first, then isMouse; key matters for
// keys only, the other numbers for mouse states only. x and y are in mouse units, 8 to a character
// cell.
struct InputEvent {
    bool isMouse;
    LineChar key;
    uint16_t buttons, x, y;
    int polls;
    std::function<void()> probe;
};

// The prepared result of one child run, used up by RunProgram in the order scripted. `during` is
// called before the output is written.
struct ScriptedRun {
    uint8_t code;
    std::string output;
    std::function<void()> during;
};

struct Entry {
    std::string name;  // as stored, upper case by DOS custom
    uint8_t attributes;
};

// The state that Reset throws away by building a new object. The screen and its chosen size are
// held outside it.
struct Machine {
    std::vector<std::string> environment;
    std::vector<LineChar> environmentEntry;  // the one RawEnvironmentEntry gave last
    std::string commandTail;
    std::deque<InputEvent> input;
    // Empty polls in a row; a key or mouse state that is found sets it back to 0.
    long idlePolls = 0;
    bool driver = false;
    int pointerLevel = -1;  // visible at 0, as the driver counts hides and shows
    uint16_t buttons = 0, x = 0, y = 0;
    int xLeast = 0, xGreatest = 639, yLeast = 0, yGreatest = 199;
    uint8_t keyboardFlags = 0;
    bool breakCheck = true;
    bool vectorsSwapped = false;
    std::map<std::string, std::vector<Entry>> directories;  // "C:\DOS" -> entries
    std::map<char, std::string> currentDirectory;           // drive -> "\DOS"
    char currentDrive = 'C';
    std::vector<sim::ChildRun> runs;
    std::deque<ScriptedRun> scriptedRuns;
    // One list of names for each search that found something. A SearchRecord's handle is an index
    // here, so lists must not be removed while the machine lasts.
    std::vector<std::vector<std::string>> searches;
    std::string backgroundOutput;
    // Set by RunOnMachine and good only while its body is running.
    jmp_buf stop;
    sim::Outcome outcome;
};

Machine machine;

constexpr long kIdleLimit = 100000;

// longjmp carries just a number, so the outcome is stored in the machine first. RunOnMachine must
// still be on the stack, as the jump goes back into it.
[[noreturn]] void Stop(bool ended, int exitCode, bool inputRanOut) {
    machine.outcome = sim::Outcome{ended, exitCode, inputRanOut};
    longjmp(machine.stop, 1);
}

// A program that waits for input would poll for ever once the script is used up, or while the
// front event is of a kind it does not poll for. The 100001st empty poll in a row ends the run.
void CountIdlePoll() {
    if (++machine.idlePolls > kIdleLimit) Stop(false, 0, true);
}

// The machine's texts are UTF-8 in the tests; its characters are bytes or,
// in the Unicode variant, code points.
std::vector<LineChar> Characters(const std::string& text) {
    std::vector<LineChar> out;
    for (size_t i = 0; i < text.size();) {
        uint8_t lead = uint8_t(text[i]);
        // The lead byte tells how many bytes follow. For E2 82 AC it is two: c starts as 2,
        // becomes 0x82 and ends as 0x20AC. In the byte variant nothing follows and each byte is a
        // character.
        int following = !kCharactersHaveWidths || lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        uint32_t c = following == 0 ? lead : lead & (0x3F >> following);
        // The bound on i + k keeps a sequence cut short by the end of the text from reading past
        // it.
        for (int k = 1; k <= following && i + k < text.size(); ++k) c = (c << 6) | (uint8_t(text[i + k]) & 0x3F);
        out.push_back(LineChar(c));
        i += size_t(following) + 1;
    }
    // RawEnvironmentEntry hands this out as a zero-terminated text; callers that want the
    // characters alone drop the zero.
    out.push_back(0);
    return out;
}

template <uint16_t N>
void AssignText(CountedString<N>& text, const std::string& utf8) {
    std::vector<LineChar> chars = Characters(utf8);
    text.AssignBytes(chars.data(), uint32_t(chars.size() - 1));
}

// The reverse of Characters, without the closing zero. In the byte variant bytes go out unchanged,
// so those from 0x80 up do not become UTF-8.
std::string Utf8(const LineChar* chars, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = chars[i];
        if (!kCharactersHaveWidths || c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Upper(std::string text) {
    for (char& c : text) c = char(UpperCaseLetter(uint8_t(c)));
    return text;
}

// "C:\DOS\FORMAT.COM" gives "C:\DOS", and "C:\DOS" gives "C:\". The root is its own parent, by
// which AddDirectory knows it.
std::string ParentOf(const std::string& path) {
    size_t cut = path.rfind('\\');
    return cut <= 2 ? path.substr(0, 3) : path.substr(0, cut);
}

void EnsureDrive(char drive) {
    std::string root = std::string(1, drive) + ":\\";
    machine.directories.emplace(root, std::vector<Entry>{});
}

// Resolves a directory part ("", "A:", "\X", "C:\DOS\", "SUB") to "C:\DOS" form.
std::string ResolveDirectory(std::string part) {
    char drive = machine.currentDrive;
    if (part.size() >= 2 && part[1] == ':') {
        drive = char(UpperCaseLetter(uint8_t(part[0])));
        part = part.substr(2);
    }
    std::string base = std::string(1, drive) + ":";
    std::string current = machine.currentDirectory.count(drive) ? machine.currentDirectory[drive] : "\\";
    std::string path = (!part.empty() && part[0] == '\\') ? part : current + (current == "\\" ? "" : "\\") + part;
    while (path.size() > 1 && path.back() == '\\') path.pop_back();
    return Upper(base + (path.empty() ? "\\" : path));
}

// The 11-character FCB form of a name or pattern: '*' fills its field with '?'.
std::string FcbForm(const std::string& name) {
    std::string base = name, extension;
    // The dots are the whole name here; splitting at the first one would leave the base blank.
    if (name != "." && name != "..") {
        size_t dot = name.find('.');
        if (dot != std::string::npos) {
            base = name.substr(0, dot);
            extension = name.substr(dot + 1);
        }
    }
    auto field = [](const std::string& text, size_t width) {
        std::string out;
        for (char c : text) {
            if (out.size() == width) break;
            if (c == '*') {
                out.append(width - out.size(), '?');
                break;
            }
            out += char(UpperCaseLetter(uint8_t(c)));
        }
        out.append(width - out.size(), ' ');
        return out;
    };
    return field(base, 8) + field(extension, 3);
}

// A '?' also matches a padding blank, so "RE*.*" finds RE as well as README.TXT. FcbForm puts both
// sides in upper case, so case makes no difference.
bool WildcardMatches(const std::string& pattern, const std::string& name) {
    std::string p = FcbForm(pattern), n = FcbForm(name);
    for (size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

// A volume label (0x08) is found only when the mask asks for it. Otherwise the hidden, system and
// directory bits (0x16) must each be in the mask: mask 0 keeps a directory out, mask 0x10 lets it
// in and still admits plain files.
bool AttributesAdmitted(uint8_t attributes, uint8_t mask) {
    if ((attributes & 0x08) != 0) return (mask & 0x08) != 0;
    return (attributes & 0x16 & ~mask) == 0;
}

// The position is kept in the caller's record, so several searches can go on side by side. The
// handle must be valid; FindNextEntry checks it first.
bool DeliverNext(SearchRecord& record) {
    const std::vector<std::string>& names = machine.searches[record.handle];
    if (record.position >= names.size()) return false;
    AssignText(record.foundName, names[record.position++]);
    return true;
}

// A child's output: controls act, every other character is shown as itself,
// wide ones and marks too in the Unicode variant.
void WriteAsChild(const std::string& output) {
    std::vector<LineChar> chars = Characters(output);
    // The closing zero would otherwise be written as a control character.
    chars.pop_back();
    for (LineChar c : chars) {
        if (c < 0x20)
            WriteCharacter(uint8_t(c));
        else
            WriteGlyph(c);
    }
}

}  // namespace

// --- platform operations ----------------------------------------------------

void InitialiseConsole() { ScreenAdoptAttributeUnderCursor(); }

// The machine's video memory holds the mode's largest number of rows,
// whatever number it shows, as a PC's does.
uint8_t VideoRows() { return kMaxVideoRows; }

// The simulated machine has no scrollback: a row that scrolls off is gone.
void ScreenRowScrolledOff(const uint8_t*, bool) {}

static void RunDueProbes() {
    // Each probe is copied and taken off the queue before it is called, so it may add input
    // itself. Probes in a row all run at the same poll.
    while (!machine.input.empty() && machine.input.front().probe) {
        std::function<void()> probe = machine.input.front().probe;
        machine.input.pop_front();
        probe();
    }
}

// A mouse state at the front holds back the keys behind it: until MouseState has used it up, the
// answer is no and the poll counts as idle.
bool KeyWaiting() {
    RunDueProbes();
    if (!machine.input.empty() && !machine.input.front().isMouse) {
        machine.idlePolls = 0;
        return true;
    }
    CountIdlePoll();
    return false;
}

// The simulated machine's input is scripted by poll: there is nothing to wait for.
void WaitWhileIdle() {}

// The loop ends with a key, or with the jump out of the run in CountIdlePoll.
LineChar ReadKeyCode() {
    while (!KeyWaiting()) {
    }
    LineChar key = machine.input.front().key;
    machine.input.pop_front();
    return key;
}

void SetBreakCheck(bool on) { machine.breakCheck = on; }

bool BackgroundOutputWaiting() { return !machine.backgroundOutput.empty(); }

void WriteBackgroundOutput() {
    ResumeUnfinishedLine();
    for (char c : machine.backgroundOutput) ScreenPutCharacter(uint8_t(c));
    machine.backgroundOutput.clear();
    KeepUnfinishedLine();
}
void SetKeyboardFlags(uint8_t flags) { machine.keyboardFlags = flags; }

// A driver's reset gives the pointer the whole screen of the mode in use.
static void FitMouseToScreen() {
    machine.xLeast = machine.yLeast = 0;
    // At 8 units to a cell, 80 columns reach 639 and 25 rows reach 199.
    machine.xGreatest = screen.columns * 8 - 1;
    machine.yGreatest = screen.rows * 8 - 1;
}

uint16_t MouseReset() {
    if (!machine.driver) return 0;
    machine.pointerLevel = -1;
    FitMouseToScreen();
    return 0xFFFF;
}

// Shows stop at 0 but hides add up: after two hides of a visible pointer, two shows are needed to
// bring it back.
void MouseShow() {
    if (machine.driver && machine.pointerLevel < 0) ++machine.pointerLevel;
}

void MouseHide() {
    if (machine.driver) --machine.pointerLevel;
}

// Without a driver all three are 0 and the queue is left alone, so a scripted mouse step then
// blocks the keys behind it.
void MouseState(uint16_t& buttons, uint16_t& x, uint16_t& y) {
    buttons = x = y = 0;
    if (!machine.driver) return;
    RunDueProbes();
    if (!machine.input.empty() && machine.input.front().isMouse) {
        InputEvent& event = machine.input.front();
        machine.buttons = event.buttons;
        machine.x = uint16_t(std::clamp<int>(event.x, machine.xLeast, machine.xGreatest));
        machine.y = uint16_t(std::clamp<int>(event.y, machine.yLeast, machine.yGreatest));
        // The step goes after its last poll, but its values stay in the machine and are reported
        // again until the next step.
        if (--event.polls <= 0) machine.input.pop_front();
        machine.idlePolls = 0;
    } else {
        CountIdlePoll();
    }
    buttons = machine.buttons;
    x = machine.x;
    y = machine.y;
}

void MouseHorizontalRange(uint16_t least, uint16_t greatest) {
    if (!machine.driver) return;
    machine.xLeast = least;
    machine.xGreatest = greatest;
}

void MouseVerticalRange(uint16_t least, uint16_t greatest) {
    if (!machine.driver) return;
    machine.yLeast = least;
    machine.yGreatest = greatest;
}

DirectoryText CurrentDirectory() {
    DirectoryText text;
    AssignText(text, ResolveDirectory(""));
    return text;
}

uint8_t FindFirstEntry(const PathText& pattern, uint8_t attributeMask, SearchRecord& record) {
    std::string text = Utf8(pattern.chars, pattern.Length());
    // "C:\DOS\*.COM" is split into "C:\DOS\" and "*.COM", "A:*.*" into "A:" and "*.*".
    size_t cut = text.find_last_of("\\:");
    std::string directoryPart = cut == std::string::npos ? "" : text.substr(0, cut + 1);
    std::string namePattern = cut == std::string::npos ? text : text.substr(cut + 1);
    if (directoryPart.size() > 1 && directoryPart.back() == '\\' && directoryPart[directoryPart.size() - 2] != ':')
        directoryPart.pop_back();
    std::string directory = ResolveDirectory(directoryPart);
    auto found = machine.directories.find(directory);
    // In DOS 3 means path not found, and 18, used below, no more files.
    if (found == machine.directories.end()) return 3;
    std::vector<Entry> entries;
    // Only a root is three characters long, as "C:\"; other directories begin with these two
    // entries.
    if (directory.size() > 3) entries = {{".", 0x10}, {"..", 0x10}};
    entries.insert(entries.end(), found->second.begin(), found->second.end());
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        if (AttributesAdmitted(entry.attributes, attributeMask) && WildcardMatches(namePattern, entry.name))
            names.push_back(entry.name);
    if (names.empty()) return 18;
    machine.searches.push_back(names);
    record.handle = uint32_t(machine.searches.size() - 1);
    record.position = 0;
    DeliverNext(record);
    return 0;
}

uint8_t FindNextEntry(SearchRecord& record) {
    if (record.handle >= machine.searches.size()) return 18;
    return DeliverNext(record) ? 0 : 18;
}

// The run is recorded before its result is looked up, so a run that fails is listed too. With
// nothing scripted it succeeds and writes nothing.
uint8_t RunProgram(const PathText& path, const TailText& tail) {
    sim::ChildRun run;
    run.path = Utf8(path.chars, std::min<int>(path.Length(), 79));
    run.tail = Utf8(tail.chars, std::min<int>(tail.Length(), 126));
    run.passedTail = Utf8(tail.chars, tail.Length());
    run.vectorsSwapped = machine.vectorsSwapped;
    machine.runs.push_back(run);
    if (machine.scriptedRuns.empty()) return 0;
    // Copied and removed before `during` is called, so that `during` can script further runs.
    ScriptedRun scripted = machine.scriptedRuns.front();
    machine.scriptedRuns.pop_front();
    if (scripted.during) scripted.during();
    if (scripted.code == 0) WriteAsChild(scripted.output);
    return scripted.code;
}

// Each call flips the state, so calls go in pairs around a run. Only the flip back to the shell's
// vectors touches the screen.
void SwapInterruptVectors() {
    machine.vectorsSwapped = !machine.vectorsSwapped;
    // What the child wrote is its own: no row of it goes on with a line of the shell's,
    // so a child's row that ends in the last column leaves the cursor in column 1;
    // a line it left unfinished keeps its row, as on the host.
    if (!machine.vectorsSwapped) {
        ScreenForgetLogicalLines();
        KeepUnfinishedLine();
    }
}

void EndProgram(uint8_t exitCode) { Stop(true, exitCode, false); }

const uint8_t* RawCommandTail(uint16_t& count) {
    count = uint16_t(std::min<size_t>(machine.commandTail.size(), 126));
    return reinterpret_cast<const uint8_t*>(machine.commandTail.data());
}

// The next call overwrites the buffer, so a caller must be done with one entry before it asks for
// another. A null pointer marks the end of the list.
const LineChar* RawEnvironmentEntry(uint16_t index) {
    if (index >= machine.environment.size()) return nullptr;
    machine.environmentEntry = Characters(machine.environment[index]);
    return machine.environmentEntry.data();
}

// --- test controls ------------------------------------------------------------

namespace sim {

struct ScreenSize {
    int columns = kDefaultScreenColumns, rows = kDefaultScreenRows;
};
// Kept outside the machine so that the chosen size outlasts Reset.
ScreenSize screenSize;

void UseScreenSize(int columns, int rows) { screenSize = ScreenSize{columns, rows}; }

// The screen must be reset before FitMouseToScreen, which reads its new size. Not to be called
// within a run, because the jump buffer goes with the old machine.
void Reset() {
    machine.~Machine();
    new (&machine) Machine();
    ScreenReset(uint8_t(screenSize.rows), uint16_t(screenSize.columns));
    FitMouseToScreen();
    EnsureDrive('C');
}

void SetEnvironment(const std::vector<std::string>& entries) { machine.environment = entries; }

void WriteFromBackgroundJob(const std::string& output) { machine.backgroundOutput += output; }

void SetEnvironmentValue(const std::string& name, const std::string& value) {
    auto& env = machine.environment;
    // The "=" is part of the comparison, so setting PATH leaves an entry such as PATHEXT=... in
    // place.
    env.erase(std::remove_if(env.begin(), env.end(),
                             [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; }),
              env.end());
    env.push_back(name + "=" + value);
}

void SetCommandTail(const std::string& tail) { machine.commandTail = tail; }

void TypeKeys(const std::string& bytes) {
    std::vector<LineChar> keys = Characters(bytes);
    keys.pop_back();
    for (LineChar c : keys) machine.input.push_back(InputEvent{false, c, 0, 0, 0, 0, {}});
}

// ReadKeyCode returns one code at a time, so an extended key takes two events, the prefix first.
void TypeExtended(uint8_t scanCode) {
    machine.input.push_back(InputEvent{false, kExtendedPrefix, 0, 0, 0, 0, {}});
    machine.input.push_back(InputEvent{false, scanCode, 0, 0, 0, 0, {}});
}

void AtThisPoint(std::function<void()> probe) {
    InputEvent event{false, 0, 0, 0, 0, 0, {}};
    event.probe = std::move(probe);
    machine.input.push_back(event);
}

// Columns count from 1 and rows from 0: column 5 of row 4 is x 32, y 32.
void MouseStep(uint16_t buttons, int column, int row, int polls) {
    machine.input.push_back(InputEvent{true, 0, buttons, uint16_t((column - 1) * 8), uint16_t(row * 8), polls, {}});
}

void InstallMouseDriver() { machine.driver = true; }
bool MousePointerVisible() { return machine.driver && machine.pointerLevel == 0; }
int MouseHorizontalLeast() { return machine.xLeast; }
int MouseHorizontalGreatest() { return machine.xGreatest; }
int MouseVerticalLeast() { return machine.yLeast; }
int MouseVerticalGreatest() { return machine.yGreatest; }
uint8_t KeyboardFlags() { return machine.keyboardFlags; }
void SetKeyboardFlagsForTest(uint8_t flags) { machine.keyboardFlags = flags; }
bool BreakCheck() { return machine.breakCheck; }
bool VectorsSwapped() { return machine.vectorsSwapped; }

// The map entry makes the directory searchable; the entry that AddFile puts in the parent makes it
// show up there. A root gets no such entry.
void AddDirectory(const std::string& path, uint8_t attributes) {
    std::string upper = Upper(path);
    EnsureDrive(upper[0]);
    machine.directories.emplace(upper, std::vector<Entry>{});
    std::string parent = ParentOf(upper);
    if (parent != upper) AddFile(path, attributes);
}

// A missing parent becomes searchable but is not listed in its own parent. The map key is in upper
// case to suit ResolveDirectory, while the name keeps the case given.
void AddFile(const std::string& path, uint8_t attributes) {
    std::string parent = ParentOf(Upper(path));
    EnsureDrive(parent[0]);
    machine.directories.emplace(parent, std::vector<Entry>{});
    machine.directories[parent].push_back(Entry{path.substr(path.rfind('\\') + 1), attributes});
}

// Also makes this the current drive; other drives keep their directories. "D:\WORK" is stored as
// "\WORK" under D. Only the drive's root is created, so a search in \WORK fails until it is added.
void SetCurrentDirectory(const std::string& path) {
    std::string upper = Upper(path);
    machine.currentDrive = upper[0];
    EnsureDrive(upper[0]);
    machine.currentDirectory[upper[0]] = upper.size() > 3 ? upper.substr(2) : "\\";
}

const std::vector<ChildRun>& Runs() { return machine.runs; }

void ScriptRun(uint8_t code, const std::string& output, std::function<void()> during) {
    machine.scriptedRuns.push_back(ScriptedRun{code, output, std::move(during)});
}

// setjmp gives 0 on the first pass and 1 when Stop jumps back. A body that returns by itself
// counts as neither ended nor out of input.
Outcome RunOnMachine(const std::function<void()>& body) {
    machine.idlePolls = 0;
    if (setjmp(machine.stop) == 0) {
        body();
        return Outcome{false, 0, false};
    }
    return machine.outcome;
}

Outcome RunShell() { return RunOnMachine([] { ProgramMain(); }); }

// Reads the character byte of each cell; the byte after it is the attribute, which AttributeAt
// reads.
std::string RowText(int row) {
    std::string text;
    for (int column = 0; column < screen.columns; ++column) text += char(screen.video[CellOffset(uint8_t(row), uint16_t(column))]);
    return text;
}

std::string RowCharacters(int row) {
    std::string text;
    for (int column = 0; column < ScreenColumns(); ++column) {
        LineChar shown[kMostCellCharacters];
        text += Utf8(shown, CellCharacters(CellOffset(uint8_t(row), uint16_t(column)), shown));
    }
    return text;
}

uint8_t AttributeAt(int row, int column) { return screen.video[CellOffset(uint8_t(row), uint16_t(column - 1)) + 1]; }

int CursorRow() { return screen.cursorRow; }

}  // namespace sim
