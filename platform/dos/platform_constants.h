// DOS conventions: backslash paths, ';' between PATH elements, 8.3 names.
#ifndef SHELL_PLATFORM_CONSTANTS_H
#define SHELL_PLATFORM_CONSTANTS_H

#include <stdint.h>

// A character of the line and of every text: the screen's CP437 byte, one
// column wide, each one a character of the screen by itself.
typedef uint8_t LineChar;
constexpr bool kCharactersHaveWidths = false;
inline uint8_t CharacterColumns(LineChar) { return 1; }

constexpr uint8_t kDirectorySeparator = '\\';
constexpr uint8_t kPathListSeparator = ';';
constexpr uint16_t kPathCapacity = 79;       // homeDir, searchPath, interpreter path
constexpr uint16_t kLineCapacity = 127;      // the edit line, commandText, history entries
constexpr uint16_t kClipboardCapacity = 80;  // one row of the screen
constexpr uint16_t kTailCapacity = 255;      // "/C " and the command; DOS reads 126 of it
constexpr uint16_t kFoundNameCapacity = 12;  // foundName
constexpr uint16_t kCompletionCapacity = 12; // lastCompletion: a completed name goes in as it is
constexpr uint8_t kDriveSeparator = ':';     // "a:" names a drive
constexpr bool kLowerCaseCompletions = true; // the file system folds case, so show names as DOS users type them
constexpr bool kQuoteCompletions = false;    // COMMAND.COM has no quoting, and DOS names no blanks to quote
constexpr bool kPosixVariableWords = false;  // only SET sets variables
constexpr bool kPosixExitWords = false;  // EXIT is the interpreter's own

// The colour text screen: 80 columns, and video memory for up to 50 rows
// (the BIOS says how many are shown). Constants, so that the geometry
// costs the program no code.
constexpr uint16_t kMaxScreenColumns = 80;
constexpr uint8_t kMaxVideoRows = 50;
typedef uint16_t VideoOffset;      // a byte of video memory, from B800:0000
typedef uint8_t ScreenCoordinate;  // a column of the screen
inline ScreenCoordinate ScreenColumns() { return kMaxScreenColumns; }
inline uint8_t VideoRows() { return kMaxVideoRows; }
inline VideoOffset RowBytes() { return 2 * kMaxScreenColumns; }

#endif
