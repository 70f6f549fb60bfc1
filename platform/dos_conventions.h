// DOS conventions, for DOS itself and for the machine that simulates it:
// backslash paths, ';' between PATH elements, 8.3 names, COMMAND.COM's
// words, and the capacities of the texts that hold them. Each of their
// platform_constants.h includes it beside its own character type, screen
// and clipboard.
#ifndef SHELL_PLATFORM_DOS_CONVENTIONS_H
#define SHELL_PLATFORM_DOS_CONVENTIONS_H

#include <stdint.h>

constexpr uint8_t kDirectorySeparator = '\\';
constexpr uint8_t kPathListSeparator = ';';
constexpr uint16_t kPathCapacity = 79;       // homeDir, searchPath, interpreter path
constexpr uint16_t kLineCapacity = 127;      // the edit line, commandText, history entries
constexpr uint16_t kTailCapacity = 255;      // "/C " and the command; DOS reads 126 of it
constexpr uint16_t kFoundNameCapacity = 12;  // foundName
constexpr uint16_t kCompletionCapacity = 12; // lastCompletion: a completed name goes in as it is
constexpr uint8_t kDriveSeparator = ':';     // "a:" names a drive
constexpr bool kLowerCaseCompletions = true; // the file system folds case, so show names as DOS users type them
constexpr bool kQuoteCompletions = false;    // COMMAND.COM has no quoting, and DOS names no blanks to quote
constexpr bool kPosixVariableWords = false;  // only SET sets variables
constexpr bool kPosixExitWords = false;  // EXIT is the interpreter's own

#endif
