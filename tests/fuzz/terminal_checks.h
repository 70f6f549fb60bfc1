// What the user's terminal may be sent, and a terminal to compare with the model.
#ifndef SHELL_TESTS_FUZZ_TERMINAL_CHECKS_H
#define SHELL_TESTS_FUZZ_TERMINAL_CHECKS_H

#include <vterm.h>

#include <string>

#include "fuzz_input.h"
#include "platform/memory_screen/text_screen.h"

// True when `bytes` hold only what the shell may send to the user's terminal:
// text in well-formed UTF-8 without C1 codes; CR, LF, BS and BEL; ESC = and
// ESC >; and control sequences of plain digit parameters, no more of them
// than libvterm holds. `why` says what was not.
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
    // The same as a test's check: false, and in `why` the first difference.
    bool Shows(const TextScreen& model, bool cursorVisible, std::string& why) const;
    VTermScreenCell CellAt(int row, int column) const;
    // Every row the model has not written shows blanks in the default
    // colours, as on a terminal cleared before the shell starts.
    bool ShowsBlanksWhereUnwritten(const TextScreen& model) const;

private:
    static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
    VTerm* vt;
    VTermScreen* vtScreen;
    int rows, columns;
    bool cursorVisible = true;
    int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
};

#endif
