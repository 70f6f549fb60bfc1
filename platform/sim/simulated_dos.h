// What both simulated machines share, whatever their characters: DOS
// conventions (backslash paths, ';' between PATH elements, 8.3 names) and
// a text mode each test chooses. Each platform_constants.h includes it
// after its own character type and width rules.
#ifndef SHELL_PLATFORM_SIM_SIMULATED_DOS_H
#define SHELL_PLATFORM_SIM_SIMULATED_DOS_H

#include <stdint.h>

constexpr uint8_t kDirectorySeparator = '\\';
constexpr uint8_t kPathListSeparator = ';';
constexpr uint16_t kPathCapacity = 79;       // homeDir, searchPath, interpreter path
constexpr uint16_t kLineCapacity = 127;      // the edit line, commandText, history entries
constexpr uint16_t kClipboardCapacity = 132;  // one row of the widest screen
constexpr uint16_t kTailCapacity = 255;      // "/C " and the command; DOS reads 126 of it
constexpr uint16_t kFoundNameCapacity = 12;  // foundName
constexpr uint16_t kCompletionCapacity = 12; // lastCompletion: a completed name goes in as it is
constexpr uint8_t kDriveSeparator = ':';     // "a:" names a drive
constexpr bool kLowerCaseCompletions = true; // the file system folds case, so show names as DOS users type them
constexpr bool kQuoteCompletions = false;    // COMMAND.COM has no quoting, and DOS names no blanks to quote
constexpr bool kPosixVariableWords = false;  // only SET sets variables
constexpr bool kPosixExitWords = false;  // EXIT is the interpreter's own

// A DOS machine whose text mode each test chooses, 80x25 unless it says
// otherwise, up to the widest and tallest modes of VGA cards.
constexpr uint16_t kMaxScreenColumns = 132;
constexpr uint8_t kMaxVideoRows = 50;
typedef uint32_t VideoOffset;       // a byte of video memory
typedef uint16_t ScreenCoordinate;  // a column of the screen
// Of the screen in memory (platform/memory_screen): its columns, the rows
// of its video memory, and the bytes of each row.
uint16_t ScreenColumns();
uint8_t VideoRows();
VideoOffset RowBytes();

#endif
