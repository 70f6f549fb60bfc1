// What the fuzz targets check of the bytes and the screen that a user sees.
#ifndef SHELL_TESTS_FUZZ_FUZZ_SUPPORT_H
#define SHELL_TESTS_FUZZ_FUZZ_SUPPORT_H

#include <stddef.h>
#include <stdint.h>
#include <vterm.h>

#include <string>

#include "platform/text_screen.h"

// Ends the run with the reason, so that libFuzzer keeps the input.
void Require(bool condition, const char* what);

// Takes the fuzzer's bytes one at a time; 0 once they are used up.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t next = 0;
    bool Done() const { return next >= size; }
    uint8_t Take() { return next < size ? data[next++] : 0; }
};

// True when `bytes` hold only what the shell may send to the user's terminal:
// text in well-formed UTF-8 without C1 codes; CR, LF, BS and BEL; ESC = and
// ESC >; and control sequences of plain digit parameters. `why` says what was not.
bool IsSafeForTerminal(const std::string& bytes, std::string& why);

// A terminal that draws what it is sent, to compare with the model.
class ReferenceTerminal {
public:
    ReferenceTerminal(int rows, int columns);
    ReferenceTerminal(const ReferenceTerminal&) = delete;
    ~ReferenceTerminal();
    void Resize(int rows, int columns);
    void Feed(const std::string& bytes);
    // Fails unless every model cell the terminal can show is there, in its
    // glyph and colours, with the cursor where the model's is.
    void RequireShows(const TextScreen& model, bool cursorVisible);

private:
    static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
    VTerm* vt;
    VTermScreen* vtScreen;
    int rows, columns;
    bool cursorVisible = true;
    int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
};

#endif
