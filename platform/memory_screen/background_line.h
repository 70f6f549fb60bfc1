// The line that a background job (or the command that started it) has
// begun and not ended yet. It keeps its row above the prompt: the job's
// next output goes on from where it stopped, so that a carriage return
// rewrites the row (a progress line) and text written in parts stays one
// line, until a line feed ends it. The prompt is drawn again on the row
// below after each part.
#ifndef SHELL_PLATFORM_MEMORY_SCREEN_BACKGROUND_LINE_H
#define SHELL_PLATFORM_MEMORY_SCREEN_BACKGROUND_LINE_H

#include <stdint.h>

#include "platform/platform.h"

struct UnfinishedLine {
    bool open;
    uint8_t row;       // on the screen as it was after `scrolls` scrolls
    uint16_t column;   // where the job's cursor stopped, from 0
    uint32_t scrolls;
    uint16_t columns;  // of the screen then: a row of another width is not the same row
    // The row as it was left: a row that changed since is another's.
    uint8_t cells[kMaxScreenColumns * 2];
};

// Before a job's output is written, with the cursor at the start of the row
// where the output is to go (the prompt's first row, cleared): when the row
// above is the line the job left unfinished, and nothing has changed it
// since, the cursor goes back to where the job stopped on it.
void ResumeUnfinishedLine();
// After a job's output or a command's: when it left its line unfinished,
// the row is noted and the cursor goes to the start of the next row, where
// the prompt goes.
void KeepUnfinishedLine();
// A screen made afresh holds no such line.
void ForgetUnfinishedLine();

#endif
