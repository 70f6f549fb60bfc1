// Every operation the system needs of the console, the BIOS, the mouse driver
// and DOS, declared once. Each platform (sim, host, dos) implements them;
// failures are reported as DOS error codes, 0 meaning success.
#ifndef SHELL_PLATFORM_PLATFORM_H
#define SHELL_PLATFORM_PLATFORM_H

#include <stdint.h>

#include "core/counted_string.h"
#include "platform_constants.h"

typedef CountedString<kPathCapacity> PathText;
typedef CountedString<kFoundNameCapacity> NameText;
typedef CountedString<127> DirectoryText;
typedef CountedString<kTailCapacity> TailText;

// The state of one directory search. `handle` and `position` belong to the platform.
struct SearchRecord {
    uint32_t handle;
    uint32_t position;
    NameText foundName;
};

// Screen geometry, each platform's own (platform_constants.h):
// ScreenColumns() columns a row, VideoRows() rows of video memory, of
// RowBytes() bytes each: row r (from 0) begins at offset r * RowBytes(),
// and column c (from 1) has its character at 2 * (c - 1) in it and its
// attribute after it. DOS has 80 columns; the host has those of the
// terminal, at most kMaxScreenColumns, which fixed arrays are sized for.
// Video offsets are VideoOffset wide, screen rows and columns ScreenCoordinate.

// --- console -----------------------------------------------------------
void InitialiseConsole();
void WriteBytes(const uint8_t* bytes, uint16_t count);
void WriteCharacter(uint8_t c);
void WriteNumber(int32_t n, uint8_t width);
void EndLine();
void ClearToEndOfLine();
void SetTextColour(uint8_t colour);
bool KeyWaiting();
// An ordinary key is one whole character of the line; an extended key is
// kExtendedPrefix, then its scan code.
LineChar ReadKeyCode();
// The editor has nothing to do until something comes: a key, a change of
// the mouse, a job's output. A platform that can sleep waits here, and the
// mouse state that the polls read changes only here; one whose editor
// spins, as on a PC, returns at once.
void WaitWhileIdle();
void SetBreakCheck(bool on);

inline void WriteText(const char* text) {
    WriteBytes(reinterpret_cast<const uint8_t*>(text), TextLength(text));
}
// Draws every character as its glyph, control codes included, and advances
// like any drawn character: the edit line shows the characters it holds, and
// nothing that a name or a paste put into it can move the cursor or ring.
void WriteGlyphs(const LineChar* characters, uint16_t count);
template <uint16_t N>
void WriteGlyphs(const CountedString<N>& text) {
    WriteGlyphs(text.chars, text.length);
}
inline void WriteGlyph(LineChar c) { WriteGlyphs(&c, 1); }

// --- BIOS video, video memory, BIOS data --------------------------------
// Columns count along the cursor's logical line: past the row's last they
// go on on the rows that the line wrapped onto, so they need 16 bits.
uint16_t CursorColumn();
void MoveCursorToColumn(uint16_t column);
// Columns that one logical line can span and still stand whole on the
// screen, begun on its top row: a longer one would push its first rows off
// the top, where no cursor reaches them.
uint16_t ScreenLineSpan();
void SetCursorShape(uint8_t startLine, uint8_t endLine);
uint8_t VideoByte(VideoOffset offset);
void SetVideoByte(VideoOffset offset, uint8_t value);
// What the cell at this character's offset shows, as characters of the line:
// its character and the marks on it, none for the right half of a wide one.
// For the platforms whose characters take their own columns; on the others
// a cell's character is its byte of video memory.
constexpr uint8_t kMostCellCharacters = 5;
uint8_t CellCharacters(VideoOffset offset, LineChar* characters);
void SetKeyboardFlags(uint8_t flags);

// --- mouse driver (interrupt 33h) ----------------------------------------
uint16_t MouseReset();
void MouseShow();
void MouseHide();
void MouseState(uint16_t& buttons, uint16_t& x, uint16_t& y);
void MouseHorizontalRange(uint16_t least, uint16_t greatest);
void MouseVerticalRange(uint16_t least, uint16_t greatest);
// The driver counts 8 virtual pixels to a text cell each way: the greatest
// position that keeps the pointer on `cells` columns (or rows).
inline uint16_t PointerRangeEnd(uint16_t cells) { return uint16_t((cells - 1) * 8); }

// --- DOS -----------------------------------------------------------------
PathText EnvironmentValue(const char* name);
DirectoryText CurrentDirectory();
uint8_t FindFirstEntry(const PathText& pattern, uint8_t attributeMask, SearchRecord& record);
uint8_t FindNextEntry(SearchRecord& record);
uint8_t RunProgram(const PathText& path, const TailText& tail);
void SwapInterruptVectors();
void EndProgram(uint8_t exitCode);
uint8_t ParameterCount();
CountedString<127> ParameterText(uint8_t index);
bool ParseInteger(const LineChar* text, uint16_t count, int32_t& value);

template <uint16_t N>
bool ParseInteger(const CountedString<N>& text, int32_t& value) {
    return ParseInteger(text.chars, text.length, value);
}

// --- jobs that earlier commands left running --------------------------------
// True when such a job has written output that is not shown yet.
bool BackgroundOutputWaiting();
// Shows that output from the cursor on, as a child's output is shown.
void WriteBackgroundOutput();

// --- what each platform supplies to the shared procedures above -----------
// The program's command tail, as DOS keeps it in the PSP.
const uint8_t* RawCommandTail(uint16_t& count);
// Environment string `index` ("NAME=value"), or 0 after the last.
// In the platform's characters, ended by 0.
const LineChar* RawEnvironmentEntry(uint16_t index);

#endif
