// The frame code against a terminal: after any changes to the model (text,
// cells, scrolls, cursor, resizes, forgotten cells), the frame's bytes make a
// reference terminal show exactly the model, and nothing unsafe is sent.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "terminal_checks.h"
#include "platform/host/render/frame.h"
#include "platform/host/tty/model_frame.h"
#include "platform/host/model/rendition.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/host/tty/terminal.h"

using namespace host::model;
using namespace host::render;
using namespace host::tty;

namespace {

struct Run {
    ByteReader input;
    ReferenceTerminal reference;
    bool cursorVisible = true;
};

// Some frames go in parts of a few scrolled rows, as a long burst does: the
// terminal shows the model once the last part is drawn.
void SendFrame(Run& run) {
    host::model::ScreenModes modes;
    modes.cursorVisible = run.cursorVisible;
    size_t most = run.input.Take() % 4 == 0 ? 1 + run.input.Take() % 40 : SIZE_MAX;
    do {
        host::tty::AppendModelFrame(host::tty::terminal.pending, host::tty::terminal.view, screen, modes, most);
        std::string why;
        if (!IsSafeForTerminal(host::tty::terminal.pending, why)) fprintf(stderr, "%s\n", why.c_str());
        Require(why.empty(), "only safe bytes reach the terminal");
        // Set when replaying an input, to see what each frame sent.
        if (getenv("FUZZ_DEBUG")) fprintf(stderr, "frame: %s\n", host::tty::terminal.pending.c_str());
        run.reference.Feed(host::tty::terminal.pending);
        host::tty::terminal.pending.clear();
    } while (!scrolledRows.rows.empty());
    run.reference.RequireShows(screen, run.cursorVisible);
}

void Resize(Run& run, int rows, int columns) {
    host::tty::terminal.rows = rows;
    host::tty::terminal.columns = columns;
    run.reference.Resize(rows, columns);
    host::tty::FollowNewSize();
}

void Step(Run& run) {
    ByteReader& in = run.input;
    switch (in.Take() % 11) {
    case 0:
        for (int n = in.Take() % 16; n > 0; --n) ScreenPutCharacter(in.Take());
        break;
    case 1: {
        uint8_t row = uint8_t(in.Take() % screen.rows);
        uint16_t column = uint16_t(in.Take() % screen.columns);
        screen.video[CellOffset(row, column)] = in.Take();
        screen.video[CellOffset(row, column) + 1] = in.Take();
        screen.written[row] = 1;  // as every write through the model marks its row
        break;
    }
    case 2:
        for (int n = in.Take() % 4; n >= 0; --n) ScreenScrollUp();
        break;
    case 3:
        screen.cursorRow = uint8_t(in.Take() % screen.rows);
        screen.cursorColumn = uint16_t(in.Take() % screen.columns);
        break;
    case 4: SendFrame(run); break;
    case 5: {
        int rows = 1 + in.Take() % 60;
        Resize(run, rows, 1 + in.Take() % 120);
        break;
    }
    case 6: screen.cursorStart = uint8_t(in.Take() % 8); break;
    case 7: run.cursorVisible = !run.cursorVisible; break;
    case 8: screen.textAttribute = in.Take(); break;
    case 9:
        // As at start-up, with no scrolls to send, on a terminal that shows
        // the model's blank rows blank: the frame leaves a row the model
        // never wrote as it is, so a terminal that shows anything else
        // there (the pen's colours in the cells a resize brought in, which
        // the frame would have drawn over) could never show the model.
        if (host::tty::terminal.view.scrolls == screen.scrolls && run.reference.ShowsBlanksWhereUnwritten(screen))
            ForgetCells(host::tty::terminal.view);
        break;
    case 10: {  // a cell in a rendition of its own, its attribute byte derived or (a highlight) not
        uint8_t row = uint8_t(in.Take() % screen.rows);
        uint16_t column = uint16_t(in.Take() % screen.columns);
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | in.Take();
        Rendition rendition{bits & 0x33FFFFFFFFFFFFFFull};
        // Each colour of a kind the model holds (0, 1 or 2), an index below 256.
        if (rendition.Foreground().kind == 3) rendition.bits &= ~(0xFull << 56);
        if (rendition.Background().kind == 3) rendition.bits &= ~(0xFull << 60);
        if (rendition.Foreground().kind == kIndexedColour) rendition.bits &= ~0xFFFF00ull;
        if (rendition.Background().kind == kIndexedColour) rendition.bits &= ~(0xFFFF00ull << 24);
        if (rendition.Foreground().kind == kDefaultColour) rendition.bits &= ~0xFFFFFFull;
        if (rendition.Background().kind == kDefaultColour) rendition.bits &= ~(0xFFFFFFull << 24);
        screen.renditions[row][column] = rendition;
        screen.looksPlain[row] = 0;  // as every writer of a look of a cell's own does
        screen.video[CellOffset(row, column) + 1] = in.Take() % 2 ? in.Take() : host::model::DosAttributeOf(rendition);
        screen.written[row] = 1;
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader input{data, size};
    int rows = 1 + input.Take() % 60, columns = 1 + input.Take() % 120;
    host::tty::terminal.out = -1;  // the size is the one set here, never read from a terminal
    host::tty::terminal.rows = rows;
    host::tty::terminal.columns = columns;
    host::tty::terminal.pending.clear();
    scrolledRows = ScrolledRows();  // nothing left over from the input before
    ScreenReset(uint8_t(host::tty::ModelRows()), uint16_t(host::tty::ModelColumns()));
    ResetView(host::tty::terminal.view, screen, rows, columns);
    Run run{input, ReferenceTerminal(rows, columns)};
    while (!run.input.Done()) Step(run);
    SendFrame(run);
    return 0;
}
