// What both simulated machines share, whatever their characters: the DOS
// conventions, a clipboard of a row of the widest screen and a text mode
// each test chooses. Each platform_constants.h includes it after its own
// character type and width rules.
#ifndef SHELL_PLATFORM_SIM_SIMULATED_DOS_H
#define SHELL_PLATFORM_SIM_SIMULATED_DOS_H

#include <stdint.h>

#include "platform/dos_conventions.h"

constexpr uint16_t kClipboardCapacity = 132;  // one row of the widest screen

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
