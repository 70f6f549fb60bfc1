// DOS itself: its conventions, and the CP437 screen of 80 columns.
#ifndef SHELL_PLATFORM_CONSTANTS_H
#define SHELL_PLATFORM_CONSTANTS_H

#include <stdint.h>

// A character of the line and of every text: the screen's CP437 byte, one
// column wide, each one a character of the screen by itself.
typedef uint8_t LineChar;
constexpr bool kCharactersHaveWidths = false;
inline uint8_t CharacterColumns(LineChar) { return 1; }

#include "platform/dos_conventions.h"

constexpr uint16_t kClipboardCapacity = 80;  // one row of the screen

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
