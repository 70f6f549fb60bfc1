// Printable ASCII, CR and LF written straight into the model, as libvterm
// 0.1.4 writes them while its modes are those of a fresh screen
// (emulator_modes.h): most of any output is such text, and going round the
// emulator for it saves most of the time a line costs. A burst of lines
// scrolls the model once, and the rows it scrolls off go to the
// scrolled-rows ring directly.
#ifndef SHELL_PLATFORM_HOST_PLAIN_TEXT_H
#define SHELL_PLATFORM_HOST_PLAIN_TEXT_H

#include <stddef.h>
#include <stdint.h>

#include "platform/memory_screen/rendition.h"

namespace host::emulation {

inline bool IsPrintableAscii(char c) { return c >= 0x20 && c < 0x7F; }

struct TextCursor {
    int row = 0, column = 0;
    bool pendingWrap = false;  // the last column was written: the next character goes on the next row
};

// The last character written, where it was written (the row as it was
// then: later scrolls do not move it), as the emulator must be told: its
// bytes as the child wrote them.
struct LastCharacter {
    bool any = false;
    int row = 0, column = 0;
    char bytes[4] = {};
    int length = 0;
};

// A character past ASCII as libvterm gives it a cell of its own: its
// UTF-8 length, its width (1 or 2), its CP437 code (or '?') and what the
// cell shows, as TextScreen::shown.
struct TextCharacter {
    uint32_t shown;
    uint8_t code, width, length;
};

// A piece of text in the colours the pen had for it: `attribute` and
// `rendition` for its characters, `eraseAttribute` and `eraseRendition` for
// the rows that its line feeds bring in at the bottom. Printable ASCII, CR and LF, and characters past ASCII, each
// of those with its cell in the characters from `firstCharacter` on.
struct TextPiece {
    const char* bytes;
    size_t count;
    size_t firstCharacter;
    uint8_t attribute, eraseAttribute;
    Rendition rendition, eraseRendition;
};

// Writes the pieces one after another at `cursor`; returns the cursor after them.
TextCursor WritePlainText(const TextPiece* pieces, size_t count, const TextCharacter* characters, TextCursor cursor,
                          LastCharacter& last);

}  // namespace host::emulation

#endif
