// POSIX conventions: '/' paths, ':' between PATH elements, long case-sensitive names.
#ifndef SHELL_PLATFORM_CONSTANTS_H
#define SHELL_PLATFORM_CONSTANTS_H

#include <stdint.h>

// A character of the line and of every text: a Unicode scalar value, as
// the terminal, file names, the environment and the interpreter speak
// UTF-8; it takes the columns that a terminal gives it.
typedef uint32_t LineChar;
constexpr bool kCharactersHaveWidths = true;
#include "platform/character_width.h"
inline uint8_t CharacterColumns(LineChar c) { return UnicodeCharacterColumns(c); }

constexpr uint8_t kDirectorySeparator = '/';
constexpr uint8_t kPathListSeparator = ':';
constexpr uint16_t kPathCapacity = 4095;
// Commands on a POSIX system are often long (paths, pipes, pasted lines): the
// edit line, commandText, history entries and the clipboard hold this many.
constexpr uint16_t kLineCapacity = 1024;
constexpr uint16_t kClipboardCapacity = kLineCapacity;
constexpr uint16_t kTailCapacity = kLineCapacity + 3;  // "/C " and the command
constexpr uint16_t kFoundNameCapacity = 255;
constexpr uint8_t kDriveSeparator = 0;  // no drives
constexpr bool kLowerCaseCompletions = false;  // names are case-sensitive: keep their own case
// The interpreter is sh: a completed name is escaped so that sh reads it as
// one word and nothing else.
constexpr bool kQuoteCompletions = true;
// Escaped, each character of a name may take two; a quote inside single quotes four.
constexpr uint16_t kCompletionCapacity = 4 * kFoundNameCapacity;
constexpr bool kPosixVariableWords = true;  // export, unset and NAME=value set variables, as SET does on DOS
constexpr bool kPosixExitWords = true;  // exit and logout would end only the command's interpreter: bye is named

// The screen is the terminal's size, up to this; a larger terminal shows
// the screen in its top left corner.
constexpr uint16_t kMaxScreenColumns = 500;
constexpr uint8_t kMaxVideoRows = 200;
typedef uint32_t VideoOffset;       // a byte of the screen's video memory: 200 rows of 1,000 bytes
typedef uint16_t ScreenCoordinate;  // a column of the screen
// Of the screen in memory (platform/memory_screen): its columns, the rows
// of its video memory (those of the terminal), and the bytes of each row.
uint16_t ScreenColumns();
uint8_t VideoRows();
VideoOffset RowBytes();

#endif
