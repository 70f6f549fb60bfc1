// Controls of the simulated DOS machine, for tests: what the user types and
// does with the mouse, the environment, the file tree and the child runs.
#ifndef SHELL_PLATFORM_SIM_SIM_MACHINE_H
#define SHELL_PLATFORM_SIM_SIM_MACHINE_H

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/memory_screen/text_screen.h"

namespace sim {

// The text mode that Reset gives the machine from now on: 80x25 until told.
void UseScreenSize(int columns, int rows);
// A blank screen in attribute 7, of the size in use, no driver, no
// environment, C:\ current.
void Reset();

void SetEnvironment(const std::vector<std::string>& entries);  // "NAME=value"
void SetEnvironmentValue(const std::string& name, const std::string& value);
void SetCommandTail(const std::string& tail);

// Input script: keys and mouse states, taken in order. Texts are UTF-8:
// in the Unicode variant each character is one key.
void TypeKeys(const std::string& bytes);
void TypeExtended(uint8_t scanCode);
// Runs `probe` when the input script reaches this point, so a test can look
// at the screen in the middle of an edit.
void AtThisPoint(std::function<void()> probe);
// The mouse is in this state for `polls` calls of MouseState.
void MouseStep(uint16_t buttons, int column, int row, int polls = 1);
void InstallMouseDriver();
bool MousePointerVisible();
int MouseHorizontalLeast();
int MouseHorizontalGreatest();
int MouseVerticalLeast();
int MouseVerticalGreatest();
uint8_t KeyboardFlags();
void SetKeyboardFlagsForTest(uint8_t flags);
bool BreakCheck();
bool VectorsSwapped();  // the child's vectors are in force

// File tree: absolute DOS paths such as "C:\DOS\FORMAT.COM".
void AddDirectory(const std::string& path, uint8_t attributes = 0x10);
void AddFile(const std::string& path, uint8_t attributes = 0x20);
void SetCurrentDirectory(const std::string& path);  // "C:\" or "D:\WORK"

struct ChildRun {
    std::string path;        // the 79 characters DOS reads
    std::string tail;        // the 126 characters DOS reads
    std::string passedTail;  // the whole tail the system passed
    bool vectorsSwapped;
};
const std::vector<ChildRun>& Runs();
// The next run returns `code` and, when it ran, writes `output` as a child would.
void ScriptRun(uint8_t code, const std::string& output = "", std::function<void()> during = {});

struct Outcome {
    bool ended;         // EndProgram was called
    int exitCode;
    bool inputRanOut;   // the script was used up while the program waited for input
};
// Runs the program from its entry until it ends or the input script is used up.
Outcome RunShell();
// Runs any procedure of the system on the machine, with the same stops.
Outcome RunOnMachine(const std::function<void()>& body);

// Output that a job left running by an earlier command writes from now on.
void WriteFromBackgroundJob(const std::string& output);

std::string RowText(int row);  // as many characters as the screen has columns
// What the row shows, in UTF-8: each character once, with its marks.
std::string RowCharacters(int row);
uint8_t AttributeAt(int row, int column);  // column 1-based
int CursorRow();

}  // namespace sim

#endif
