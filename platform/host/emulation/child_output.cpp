#include "platform/host/emulation/child_output.h"

#include <string.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/host/text/byte_runs.h"
#include "platform/host/model/child_modes.h"
#include "platform/host/model/rendition.h"
#include "platform/host/text/cp437.h"
#include "platform/host/text/dos_colours.h"
#include "platform/host/emulation/emulator_modes.h"
#include "platform/host/emulation/plain_text.h"
#include "platform/host/model/screen_fit.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/memory_screen/text_screen.h"

namespace host::emulation {

namespace {

constexpr size_t kLargestFeed = 65536;  // larger single writes crash libvterm 0.1.4

struct Pen {
    VTermColor foreground, background;
    uint8_t attributes = 0;  // of kBold...: from libvterm, and dim and invisible, which it drops, from here
    // Worked out once per pen change, not per glyph: the attribute byte, the
    // rendition kept beside it, and the same for erased cells.
    uint8_t attribute = 0x07, eraseAttribute = 0x07;
    Rendition rendition = kPlainRendition, eraseRendition = kPlainRendition;
    bool changed = false;  // and only when a glyph needs it: one SGR may change three things
};

struct Emulator {
    VTerm* vt = nullptr;
    VTermState* state = nullptr;
    int answerFd = -1;
    AnswerWriter writeAnswer = nullptr;
    Pen pen;
    OutputFilter filter;
    TextScreen mainScreen;       // the shell's screen while a child uses the alternate one
    bool keepModelCursor = false;  // the emulator is being put in step with the model
    bool starting = false;         // the emulator is being put back in its first state for a child
    int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool cursorBlink = true;
    EmulatorModes modes;       // whether plain text may go round the emulator
    bool plainTextShortcut = true;
    bool replaying = false;    // the emulator is told of a character the model already has
    bool afterGlyph = false;   // no cursor move since the last glyph, which ended before `glyphEnd`
    int glyphEnd = 0;
    VTermPos cursorAfterGlyph = {-1, -1};
};

Emulator emulator;

Colour ColourOf(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return Colour{kDefaultColour, 0};
    if (VTERM_COLOR_IS_INDEXED(&colour)) return Colour{kIndexedColour, colour.indexed.idx};
    return Colour{kRgbColour, uint32_t(colour.rgb.red) << 16 | uint32_t(colour.rgb.green) << 8 | colour.rgb.blue};
}

void WorkOutPen(Pen& pen) {
    Rendition rendition = Rendition::Of(ColourOf(pen.foreground, true), ColourOf(pen.background, false), pen.attributes);
    pen.attribute = model::DosAttributeOf(rendition);
    pen.rendition = model::KeptRendition(rendition, pen.attribute);
    // Erased cells get the pen's background alone: libvterm passes no colour with erase.
    Rendition erase = Rendition::Of(Colour{kDefaultColour, 0}, ColourOf(pen.background, false), 0);
    pen.eraseAttribute = model::DosAttributeOf(erase);
    pen.eraseRendition = model::KeptRendition(erase, pen.eraseAttribute);
}

const Pen& CurrentPen() {
    Pen& pen = emulator.pen;
    if (pen.changed) WorkOutPen(pen);
    pen.changed = false;
    return pen;
}

uint8_t PenAttribute() { return CurrentPen().attribute; }
Rendition PenRendition() { return CurrentPen().rendition; }
uint8_t EraseAttribute() { return CurrentPen().eraseAttribute; }
Rendition EraseRendition() { return CurrentPen().eraseRendition; }

bool InModel(int row, int column) { return row >= 0 && row < screen.rows && column >= 0 && column < screen.columns; }

// `shown`: what the cell shows where CP437 has no such character (0: the
// character itself), kept for display only.
void PutCell(int row, int column, uint8_t character, uint8_t attribute, Rendition rendition, uint32_t shown = 0) {
    if (!InModel(row, column)) return;
    RowPutCell(screen.video + CellOffset(uint8_t(row), 0), screen.shown[row], uint16_t(column), screen.columns, character, attribute,
               shown);
    screen.renditions[row][column] = rendition;
    if (shown != 0 || !rendition.Plain()) screen.looksPlain[row] = 0;
    screen.written[row] = 1;
}

// The combining marks that follow a character's base go with it, to be shown
// on it: the filter lets through no more than a cell holds.
void PutMarks(int row, int column, const uint32_t* chars) {
    if (chars[0] == 0 || !InModel(row, column)) return;
    uint32_t* marks = screen.marks[row][column];
    int kept = 0;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL - 1 && chars[i] != 0; ++i)
        if (kept < kMarksPerCell && IsCombiningMark(chars[i])) marks[kept++] = chars[i];
    if (kept == 0) return;
    for (int mark = kept; mark < kMarksPerCell; ++mark) marks[mark] = 0;
    screen.shown[row][column] |= kShownMarked;
    screen.looksPlain[row] = 0;
    screen.anyMarks = true;
}

// What the model keeps of a character a child wrote: its CP437 code, or
// '?' where CP437 has none, and the character itself to show.
void CellOfCharacter(uint32_t c, uint8_t& code, uint32_t& shown) {
    int cp437 = (c >= 32 && c < 127) ? int(c) : text::UnicodeToCp437(c);
    if (cp437 < 32 || cp437 == 127) cp437 = c == 0 ? ' ' : '?';
    // Format characters (bidirectional overrides, zero-width ones) would act
    // on the terminal's text instead of showing: they stay '?'.
    bool format = (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
                  c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
    bool showable = c >= 0xA0 && c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000) && !format;
    code = uint8_t(cp437);
    // The character itself, also where CP437 has it: the mouse copy takes
    // the cell's character, and one CP437 glyph stands for two (☺ and Ctrl+A).
    shown = showable ? c : 0;
}

// The screen shows the child's own character; the system reads its CP437
// code, or '?' where CP437 has none.
// Which rows go on from the row above (TextScreen::lines): libvterm 0.1.4
// does not tell, but a glyph it puts at column 0 straight after one that
// left no room for it, with no cursor move between, is its own wrap. Only
// a wrap makes a row go on from another; rows that come in, and rows
// erased whole, begin lines.
void FollowWraps(VTermPos pos, int width) {
    if (pos.col == 0 && emulator.afterGlyph && emulator.glyphEnd + width > screen.columns && pos.row >= 0 &&
        pos.row < screen.rows)
        RowContinues(screen.lines, uint8_t(pos.row), true);
    emulator.afterGlyph = true;
    emulator.glyphEnd = pos.col + width;
    // Where libvterm then has its cursor: after the glyph, or on it while a wrap waits.
    emulator.cursorAfterGlyph = VTermPos{pos.row, emulator.glyphEnd >= screen.columns ? pos.col : emulator.glyphEnd};
}

int OnPutGlyph(VTermGlyphInfo* info, VTermPos pos, void*) {
    FollowWraps(pos, info->width);
    if (emulator.replaying) return 1;
    uint32_t c = info->chars[0];
    if (c >= ' ' && c < 0x7F && info->width == 1 && info->chars[1] == 0) {  // most of any output: plain ASCII
        PutCell(pos.row, pos.col, uint8_t(c), PenAttribute(), PenRendition());
        return 1;
    }
    uint8_t code;
    uint32_t shown;
    CellOfCharacter(c, code, shown);
    bool wide = info->width == 2 && pos.col + 1 < screen.columns;
    uint8_t attribute = PenAttribute();
    Rendition rendition = PenRendition();
    PutCell(pos.row, pos.col, code, attribute, rendition, shown);
    PutMarks(pos.row, pos.col, info->chars + 1);
    if (wide) PutCell(pos.row, pos.col + 1, ' ', attribute, rendition, shown ? kShownContinuation : 0);
    for (int extra = wide ? 2 : 1; extra < info->width; ++extra) PutCell(pos.row, pos.col + extra, ' ', attribute, rendition);
    return 1;
}

int OnMoveCursor(VTermPos pos, VTermPos, int, void*) {
    // After glyphs libvterm reports its cursor where they left it; any other move is one of the child's.
    if (pos.row != emulator.cursorAfterGlyph.row || pos.col != emulator.cursorAfterGlyph.col) emulator.afterGlyph = false;
    if (emulator.keepModelCursor) return 1;
    screen.cursorRow = uint8_t(std::min(std::max(pos.row, 0), screen.rows - 1));
    screen.cursorColumn = uint16_t(std::min(std::max(pos.col, 0), screen.columns - 1));
    return 1;
}

// libvterm 0.1.4 reports rectangles that end before they start, or lie
// past the screen, after a resize shrank the screen below the child's scroll
// region: only the part inside the model counts.
bool ClipToModel(VTermRect& rect) {
    rect.start_row = std::max(rect.start_row, 0);
    rect.start_col = std::max(rect.start_col, 0);
    rect.end_row = std::min(rect.end_row, int(screen.rows));
    rect.end_col = std::min(rect.end_col, int(screen.columns));
    return rect.start_row < rect.end_row && rect.start_col < rect.end_col;
}

void FillRect(VTermRect rect, uint8_t attribute, Rendition rendition) {
    if (!ClipToModel(rect)) return;
    for (int row = rect.start_row; row < rect.end_row; ++row)
        for (int column = rect.start_col; column < rect.end_col; ++column) PutCell(row, column, ' ', attribute, rendition);
}

bool CoversScreen(VTermRect rect) {
    return rect.start_row <= 0 && rect.end_row >= screen.rows && rect.start_col <= 0 && rect.end_col >= screen.columns;
}

int OnScrollRect(VTermRect rect, int downward, int rightward, void*) {
    if (!ClipToModel(rect)) return 1;
    uint8_t attribute = EraseAttribute();
    Rendition rendition = EraseRendition();
    if (CoversScreen(rect) && rightward == 0 && downward > 0) {
        // A whole-screen scroll is the model's own, so that the terminal scrolls too.
        uint8_t saved = screen.textAttribute;
        screen.textAttribute = attribute;
        for (int i = 0; i < std::min(downward, int(screen.rows)); ++i) {
            ScreenScrollUp();
            for (int column = 0; column < screen.columns; ++column) screen.renditions[screen.rows - 1][column] = rendition;
            if (!rendition.Plain()) screen.looksPlain[screen.rows - 1] = 0;
        }
        screen.textAttribute = saved;
        return 1;
    }
    int rows = rect.end_row - rect.start_row, columns = rect.end_col - rect.start_col;
    struct Cell {
        uint8_t character, attribute;
        uint32_t shown;
        uint32_t marks[kMarksPerCell];
        Rendition rendition;
    };
    std::vector<Cell> copy(size_t(rows * columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            long sourceRow = long(rect.start_row) + r + downward, sourceColumn = long(rect.start_col) + c + rightward;
            bool inside = sourceRow >= rect.start_row && sourceRow < rect.end_row && sourceColumn >= rect.start_col &&
                          sourceColumn < rect.end_col;
            Cell& cell = copy[size_t(r * columns + c)];
            cell = Cell{' ', attribute, 0, {}, rendition};
            if (!inside) continue;
            VideoOffset offset = CellOffset(uint8_t(sourceRow), uint16_t(sourceColumn));
            cell = Cell{screen.video[offset], screen.video[offset + 1], screen.shown[sourceRow][sourceColumn], {},
                        screen.renditions[sourceRow][sourceColumn]};
            memcpy(cell.marks, screen.marks[sourceRow][sourceColumn], sizeof cell.marks);
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const Cell& cell = copy[size_t(r * columns + c)];
            int row = rect.start_row + r, column = rect.start_col + c;
            if (!InModel(row, column)) continue;
            VideoOffset offset = CellOffset(uint8_t(row), uint16_t(column));
            screen.video[offset] = cell.character;
            screen.video[offset + 1] = cell.attribute;
            screen.shown[row][column] = cell.shown;
            screen.renditions[row][column] = cell.rendition;
            memcpy(screen.marks[row][column], cell.marks, sizeof cell.marks);
            screen.looksPlain[row] = 0;
            screen.written[row] = 1;
        }
    // Rows moved within a region (inserted or deleted lines) are lines of their own.
    for (int row = rect.start_row; row < rect.end_row; ++row) RowContinues(screen.lines, uint8_t(row), false);
    return 1;
}

int OnErase(VTermRect rect, int, void*) {
    FillRect(rect, EraseAttribute(), EraseRendition());
    if (ClipToModel(rect) && rect.start_col == 0 && rect.end_col >= screen.columns)
        for (int row = rect.start_row; row < rect.end_row; ++row) RowContinues(screen.lines, uint8_t(row), false);
    return 1;
}

int OnInitPen(void*) {
    vterm_state_get_default_colors(emulator.state, &emulator.pen.foreground, &emulator.pen.background);
    emulator.pen.attributes = 0;
    emulator.pen.changed = true;
    return 1;
}

void SetPenAttribute(uint8_t bit, bool on) {
    emulator.pen.attributes = uint8_t(on ? emulator.pen.attributes | bit : emulator.pen.attributes & ~bit);
}

int OnSetPenAttr(VTermAttr attr, VTermValue* value, void*) {
    switch (attr) {
    case VTERM_ATTR_BOLD: SetPenAttribute(kBold, value->boolean); break;
    case VTERM_ATTR_UNDERLINE: SetPenAttribute(kUnderline, value->number != 0); break;
    case VTERM_ATTR_ITALIC: SetPenAttribute(kItalic, value->boolean); break;
    case VTERM_ATTR_BLINK: SetPenAttribute(kBlink, value->boolean); break;
    case VTERM_ATTR_REVERSE: SetPenAttribute(kReverse, value->boolean); break;
    case VTERM_ATTR_STRIKE: SetPenAttribute(kStrike, value->boolean); break;
    case VTERM_ATTR_FOREGROUND: emulator.pen.foreground = value->color; break;
    case VTERM_ATTR_BACKGROUND: emulator.pen.background = value->color; break;
    default: return 1;
    }
    emulator.pen.changed = true;
    return 1;
}

// The alternate screen is the model's: the shell's screen waits in the
// emulator while a child has it, and the frame code switches the terminal.
void EnterAlternateScreen() {
    if (model::screenModes.alternate) return;
    ScreenCopy(emulator.mainScreen, screen);
    model::screenModes.mainScreen = &emulator.mainScreen;
    model::screenModes.alternate = true;
    model::scrolledRows.keeping = false;
    for (int row = 0; row < screen.rows; ++row) ScreenFillRow(uint8_t(row), 0, 0x07);
}

void LeaveAlternateScreen() {
    if (!model::screenModes.alternate) return;
    model::screenModes.alternate = false;
    model::scrolledRows.keeping = true;
    uint8_t row = screen.cursorRow, rows = screen.rows;
    uint16_t column = screen.cursorColumn;
    ScreenCopy(screen, emulator.mainScreen);
    // After a resize meanwhile the shell's screen goes on the rows there are
    // now as the terminal's own main screen does: its cursor, which libvterm
    // puts back after this (clamped to its rows), stays on them.
    if (screen.rows != rows) model::FitScreenToRows(rows);
    emulator.mainScreen.cursorRow = screen.cursorRow;
    screen.cursorRow = row < screen.rows ? row : uint8_t(screen.rows - 1);
    screen.cursorColumn = column;
}

// A child that ends while its alternate screen, a scroll region, origin
// mode or a hidden cursor is in force was cut short (killed, or it crashed)
// in the middle of its screen: where it left the cursor says nothing of
// where the shell's screen goes on.
bool LeftMidScreen() {
    return model::screenModes.alternate || !emulator.modes.wholeScreenRegion || !emulator.modes.originOff ||
           !model::screenModes.cursorVisible;
}

struct CursorPlace {
    uint8_t row;
    uint16_t column;
};

// The cursor of the shell's own screen: as the child left it on the main
// screen, or as it was when the child took the alternate one.
CursorPlace ShellCursor() {
    if (model::screenModes.alternate) return {emulator.mainScreen.cursorRow, emulator.mainScreen.cursorColumn};
    return {screen.cursorRow, screen.cursorColumn};
}

// The cursor goes after the last text on the screen, unless it is below it
// already: the next prompt then starts on a row of its own below, and
// nothing shown is written over.
void PlaceCursorAfterTheText() {
    for (int row = screen.rows - 1; row >= screen.cursorRow; --row) {
        for (int column = screen.columns - 1; column >= 0; --column) {
            VideoOffset offset = CellOffset(uint8_t(row), uint16_t(column));
            if (screen.video[offset] == ' ' && screen.video[offset + 1] == 0x07 && screen.shown[row][column] == 0)
                continue;
            if (row == screen.cursorRow && column < screen.cursorColumn) return;
            screen.cursorRow = uint8_t(row);
            screen.cursorColumn = uint16_t(column + 1 < screen.columns ? column + 1 : column);
            return;
        }
    }
}

// libvterm's shape (block, underline, bar) and blink as the DECSCUSR value
// that asks a terminal for them.
int CursorShapeRequest(int shape, bool blink) {
    int base = shape == VTERM_PROP_CURSORSHAPE_UNDERLINE ? 3 : shape == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? 5 : 1;
    return blink ? base : base + 1;
}

int OnSetTermProp(VTermProp prop, VTermValue* value, void*) {
    switch (prop) {
    case VTERM_PROP_ALTSCREEN:
        if (value->boolean)
            EnterAlternateScreen();
        else
            LeaveAlternateScreen();
        break;
    case VTERM_PROP_CURSORVISIBLE: model::screenModes.cursorVisible = value->boolean; break;
    case VTERM_PROP_CURSORSHAPE:
    case VTERM_PROP_CURSORBLINK:
        if (prop == VTERM_PROP_CURSORSHAPE)
            emulator.cursorShape = value->number;
        else
            emulator.cursorBlink = value->boolean;
        if (!emulator.starting) model::screenModes.cursorShape = CursorShapeRequest(emulator.cursorShape, emulator.cursorBlink);
        break;
    default: break;
    }
    return 1;
}

int OnBell(void*) {
    ++screen.bells;
    return 1;
}

const VTermStateCallbacks kCallbacks = {
    OnPutGlyph, OnMoveCursor, OnScrollRect, nullptr, OnErase, OnInitPen, OnSetPenAttr, OnSetTermProp, OnBell,
    nullptr,    nullptr,
};

void OnAnswer(const char* bytes, size_t count, void*) {
    emulator.writeAnswer(emulator.answerFd, bytes, count);
}

void FeedLibvterm(const char* bytes, size_t count) {
    // libvterm 0.1.4 decodes a character cut between two writes as U+FFFD:
    // the pieces end where a character does.
    for (size_t done = 0; done < count;) {
        size_t piece = std::min(kLargestFeed, count - done);
        while (done + piece < count && piece > 4 && (static_cast<unsigned char>(bytes[done + piece]) & 0xC0) == 0x80)
            --piece;
        vterm_input_write(emulator.vt, bytes + done, piece);
        done += piece;
    }
}

void FeedLibvterm(const std::string& bytes) { FeedLibvterm(bytes.data(), bytes.size()); }

std::string CursorAddress(int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Plain text written round the emulator since it last had the cursor: the
// pieces wait, with the colours of the pen for each, to be written at once,
// so that a burst of lines scrolls the model once.
struct TextRun {
    bool active = false;
    TextCursor cursor;
    LastCharacter last;
    std::vector<TextPiece> pieces;
    std::vector<TextCharacter> characters;  // the cells of the characters past ASCII, from the run's start
};

TextRun textRun;  // one at a time; its pieces keep their room from one read to the next

// Shorter text goes through the emulator: putting it in step again costs more.
constexpr size_t kShortestTextRun = 8;

// The run takes the emulator's cursor, unless the emulator may be waiting
// to wrap, which it does not tell: at the last two columns (a double-width
// character leaves it waiting at the last but one).
bool StartTextRun(TextRun& run) {
    VTermPos pos;
    vterm_state_get_cursorpos(emulator.state, &pos);
    if (pos.col >= screen.columns - 2 || pos.row < 0 || pos.row >= screen.rows || pos.col < 0) return false;
    run.active = true;
    run.last = LastCharacter();
    run.cursor = TextCursor();
    run.cursor.row = pos.row;
    run.cursor.column = pos.col;
    return true;
}

// A piece joins the run. Every so many of them go to the model at once, the
// run going on: a read of a fast child's text makes thousands, which would
// otherwise be walked twice from well outside the cache. The last stays, for
// what comes next to be joined to it.
constexpr size_t kPiecesPerWrite = 1024;

__attribute__((noinline)) void WriteAllButTheLastPiece(TextRun& run) {
    size_t written = run.pieces.size() - 1;
    run.cursor = WritePlainText(run.pieces.data(), written, run.characters.data(), run.cursor, run.last);
    run.pieces.erase(run.pieces.begin(), run.pieces.begin() + long(written));
}

// Inlined: text between colour changes comes a piece a change.
inline void AddPiece(TextRun& run, const TextPiece& piece) {
    run.pieces.push_back(piece);
    if (run.pieces.size() >= kPiecesPerWrite) WriteAllButTheLastPiece(run);
}

// Puts the emulator where the text left off: it is told the last character
// again (the model keeps it as written), at the place it was written, so
// that a wrap waiting after it and the marks that may follow are its own;
// then the cursor, where CR or LF moved it since. A character that follows
// the text at once (`next`) goes with the last one in the same write, as
// libvterm 0.1.4 joins a mark to its base only within one write when the
// base is at the last column.
void EndTextRun(TextRun& run, const char* next = nullptr, size_t nextLength = 0) {
    if (!run.active) return;
    run.active = false;
    run.cursor = WritePlainText(run.pieces.data(), run.pieces.size(), run.characters.data(), run.cursor, run.last);
    run.pieces.clear();
    run.characters.clear();
    if (run.last.any) {
        std::string again = CursorAddress(run.last.row, run.last.column) + std::string(run.last.bytes, size_t(run.last.length));
        if (next) {
            // The model's cell is written again, in the same pen: nothing came between.
            FeedLibvterm(again + std::string(next, nextLength));
            return;
        }
        emulator.replaying = true;
        FeedLibvterm(again);
        emulator.replaying = false;
    }
    VTermPos pos;
    vterm_state_get_cursorpos(emulator.state, &pos);
    if (pos.row != run.cursor.row || pos.col != run.cursor.column) FeedLibvterm(CursorAddress(run.cursor.row, run.cursor.column));
    if (next) FeedLibvterm(next, nextLength);
}

// What a character past ASCII makes of a cell, worked out once a
// character: its width as libvterm 0.1.4 gives it by its own tables, which
// text going round it must follow (1 or 2, or 0 for one it joins to the
// character before, or gives no width), its CP437 code, and whether the
// cell shows the character itself.
struct CharacterCell {
    uint8_t width;
    uint8_t code;
    bool showsItself;
};

int OnProbeGlyph(VTermGlyphInfo*, VTermPos, void*) { return 1; }
const VTermStateCallbacks kProbeCallbacks = {OnProbeGlyph, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr,      nullptr, nullptr, nullptr, nullptr};

// The width is asked of an emulator of its own: where the character after
// "a" leaves the cursor.
int AskEmulatorWidth(uint32_t c) {
    static VTerm* probe = nullptr;
    if (!probe) {
        probe = vterm_new(2, 10);
        vterm_set_utf8(probe, 1);
        VTermState* state = vterm_obtain_state(probe);
        vterm_state_reset(state, 1);  // as for the emulator itself: it crashes on its first input without
        vterm_state_set_callbacks(state, &kProbeCallbacks, nullptr);
    }
    std::string bytes = "\x1b[Ha";
    text::AppendUtf8(bytes, c);
    vterm_input_write(probe, bytes.data(), bytes.size());
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(probe), &pos);
    int columns = pos.col - 1;
    return columns == 1 || columns == 2 ? columns : 0;
}

// Worked out a page of characters at a time, as they are first met.
struct KnownCell {
    bool asked;
    CharacterCell cell;
};
constexpr uint32_t kKnownPage = 4096;
std::unique_ptr<KnownCell[]> knownCells[0x110000 / kKnownPage];

__attribute__((noinline)) const CharacterCell& AskCellMadeBy(uint32_t c) {
    std::unique_ptr<KnownCell[]>& page = knownCells[c / kKnownPage];
    if (!page) page.reset(new KnownCell[kKnownPage]());
    KnownCell& entry = page[c % kKnownPage];
    uint32_t shown;
    CellOfCharacter(c, entry.cell.code, shown);
    entry.cell.showsItself = shown != 0;
    entry.cell.width = uint8_t(AskEmulatorWidth(c));
    entry.asked = true;
    return entry.cell;
}

inline const CharacterCell& CellMadeBy(uint32_t c) {
    const KnownCell* page = knownCells[c / kKnownPage].get();
    if (page && page[c % kKnownPage].asked) return page[c % kKnownPage].cell;
    return AskCellMadeBy(c);
}

int EmulatorWidth(uint32_t c) { return c > 0x10FFFF ? 0 : CellMadeBy(c).width; }

inline uint32_t DecodeUtf8(const char* bytes, size_t length) {
    auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[i])); };
    if (length == 2) return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    if (length == 3) return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
}

// A piece of the run's text at `bytes`: the printable ASCII, CR and LF
// that `ascii` counts, then as far as it goes characters past ASCII that
// libvterm gives cells of their own (and does not join to the last one)
// and more such ASCII. Its length, 0 when there is none. (Text past ASCII
// goes round the emulator only while it decodes UTF-8: ApplyFilteredOutput.)
size_t TakeText(TextRun& run, const char* bytes, size_t count, size_t ascii) {
    constexpr size_t kLongestPiece = 8192;  // for the pieces to be walked twice within the cache
    if (count > kLongestPiece) count = kLongestPiece;
    size_t firstCharacter = run.characters.size();
    size_t length = ascii;
    while (length < count) {
        const char* at = bytes + length;
        unsigned char lead = static_cast<unsigned char>(*at);
        if (lead < 0xC0) break;
        size_t token = Utf8Length(lead);
        if (token > count - length) break;
        uint32_t c = DecodeUtf8(at, token);
        if (c > 0x10FFFF) break;
        const CharacterCell& cell = CellMadeBy(c);
        if (cell.width == 0) break;
        TextCharacter& character = run.characters.emplace_back();  // its fields stored one by one, not built and copied
        character.shown = cell.showsItself ? c : 0;
        character.code = cell.code;
        character.width = cell.width;
        character.length = uint8_t(token);
        length += token;
        length += text::PlainTextRun(bytes + length, count - length);
    }
    if (length > 0) AddPiece(run, TextPiece{bytes, length, firstCharacter, PenAttribute(), EraseAttribute(), PenRendition(),
                                           EraseRendition()});
    return length;
}

// How many bytes of characters of no width (marks, to libvterm) start `bytes`.
size_t MarksAt(const char* bytes, size_t count) {
    size_t length = 0;
    while (length < count && static_cast<unsigned char>(bytes[length]) >= 0xC0) {
        size_t token = EmulatorTokenLength(bytes + length, count - length);
        if (token < 2 || EmulatorWidth(DecodeUtf8(bytes + length, token)) != 0) break;
        length += token;
    }
    return length;
}

// The run's text ends in a character (not CR or LF): one that follows at once may join it.
bool EndsInCharacter(const TextRun& run) {
    const TextPiece& piece = run.pieces.back();
    char last = piece.bytes[piece.count - 1];
    return static_cast<unsigned char>(last) >= 0x80 || IsPrintableAscii(last);
}

// SGR: the one sequence that leaves the cursor alone, so that plain text may go on round the emulator after it.
bool IsPenChange(const char* token, size_t length) {
    if (length < 3 || token[0] != 0x1B || token[1] != '[' || token[length - 1] != 'm') return false;
    for (size_t i = 2; i + 1 < length; ++i)
        if (!((token[i] >= '0' && token[i] <= '9') || token[i] == ';' || token[i] == ':')) return false;
    return true;
}

// ED 2 and ED 3, as the filter passes them on (its numbers have no leading zeros).
bool IsClear(const char* token, size_t length) {
    return length == 4 && token[0] == 0x1B && token[1] == '[' && (token[2] == '2' || token[2] == '3') && token[3] == 'J';
}

// A clear of the main screen or of the scrollback, which the terminal
// makes too (the alternate screen has no scrollback, and its clears are
// only erases). The rows not sent yet would go to a scrollback that is
// cleared after them, and those just above the screen are gone with it.
void NoteClear(bool scrollback) {
    if (model::screenModes.alternate) return;
    model::screenModes.scrollsAtLastClear = screen.scrolls;
    model::screenModes.scrollbackClearedLast = scrollback;
    if (!scrollback) {
        static TextScreen beforeClear;  // large: not on the stack
        beforeClear = screen;
        model::screenModes.screenBeforeClear = &beforeClear;
        ++model::screenModes.screenClears;
        return;
    }
    ++model::screenModes.scrollbackClears;
    model::scrolledRows.rows.drop_front(model::scrolledRows.rows.size());
    model::ForgetRowsAboveTheScreen();
}

// libvterm 0.1.4 drops dim (SGR 2, 22) and invisible (8, 28): the pen
// takes them from the SGR here. Returns those two bits of `attributes` as
// the SGR `token` leaves them; a colour's own parameters are passed over.
uint8_t DimAndInvisibleAfter(const char* token, size_t length, uint8_t attributes) {
    size_t end = length - 1;  // the final 'm'
    int colourParameters = 0;  // of a colour begun by 38, 48 or 58, still to pass over; -1: its kind comes next
    for (size_t i = 2; i <= end; ++i) {
        int value = 0;
        bool subParameters = false;
        for (; i < end && token[i] != ';'; ++i) {
            if (token[i] == ':')
                subParameters = true;
            else if (value < 10000)
                value = value * 10 + (token[i] - '0');
        }
        if (colourParameters < 0) {
            colourParameters = value == 5 ? 1 : value == 2 ? 3 : 0;
            continue;
        }
        if (colourParameters > 0) {
            --colourParameters;
            continue;
        }
        if (subParameters) continue;  // 38:2::r:g:b and the like: the whole colour in one
        switch (value) {
        case 0: attributes = uint8_t(attributes & ~(kDim | kInvisible)); break;
        case 2: attributes |= kDim; break;
        case 22: attributes = uint8_t(attributes & ~kDim); break;
        case 8: attributes |= kInvisible; break;
        case 28: attributes = uint8_t(attributes & ~kInvisible); break;
        case 38: case 48: case 58: colourParameters = -1; break;
        default: break;
        }
    }
    return uint8_t(attributes & (kDim | kInvisible));
}

// Whether an SGR may turn dim or invisible on: most have no 2 or 8 at all.
bool MaySetDimOrInvisible(const char* token, size_t length) {
    for (size_t i = 2; i + 1 < length; ++i)
        if (token[i] == '2' || token[i] == '8') return DimAndInvisibleAfter(token, length, 0) != 0;
    return false;
}

// The filter's output, a sequence at a time: plain text straight into the
// model while the emulator's modes let it, everything else through the
// emulator, in order.
void ApplyFilteredOutput(const char* bytes, size_t count) {
    TextRun& run = textRun;
    size_t fed = 0;  // the emulator has had the bytes before this
    auto feedUpTo = [&](size_t end) {
        if (end > fed) FeedLibvterm(bytes + fed, end - fed);
        fed = end;
    };
    int pastAscii = -1;  // some character of this read is (DecodesTextAsUtf8); looked for only when it matters
    int plainModes = -1;  // TakesPlainText, asked again after a token that may change the modes
    auto shortcut = [&] {
        if (plainModes < 0) plainModes = emulator.plainTextShortcut && TakesPlainText(emulator.modes);
        if (!plainModes) return false;
        if (DecodesTextAsUtf8(emulator.modes)) return true;
        if (pastAscii < 0) {
            pastAscii = 0;
            for (size_t i = 0; i < count && !pastAscii; ++i) pastAscii = static_cast<unsigned char>(bytes[i]) >= 0x80;
        }
        return pastAscii == 0;
    };
    for (size_t i = 0; i < count;) {
        size_t length = EmulatorTokenLength(bytes + i, count - i);
        bool text = StartsPlainText(bytes + i, length) && shortcut() && (run.active || length >= kShortestTextRun);
        if (text) {
            feedUpTo(i);
            if (!run.active && !StartTextRun(run)) {
                feedUpTo(i + 1);  // one byte through the emulator, until it can no longer be waiting to wrap
                ++i;
                continue;
            }
            i += TakeText(run, bytes + i, count - i, length);
            fed = i;
            continue;
        }
        // A character with a cell of its own goes on with the text, also after a colour change.
        if (run.active && shortcut()) {
            size_t taken = TakeText(run, bytes + i, count - i, 0);
            if (taken) {
                i += taken;
                fed = i;
                continue;
            }
        }
        bool afterText = run.active && run.pieces.back().bytes + run.pieces.back().count == bytes + i;
        bool penChange = IsPenChange(bytes + i, length);
        if (run.active && !penChange) {
            feedUpTo(i);
            // Marks (characters of no width) straight after the text join its
            // last character: they go to libvterm in one write with it.
            size_t joining = afterText && EndsInCharacter(run) ? MarksAt(bytes + i, count - i) : 0;
            EndTextRun(run, joining ? bytes + i : nullptr, joining);
            if (joining) {
                i += joining;
                fed = i;
                continue;
            }
        }
        if (penChange && ((emulator.pen.attributes & (kDim | kInvisible)) || MaySetDimOrInvisible(bytes + i, length))) {
            // What came before is written in the pen as it was, and may
            // have reset it (RIS): the SGR applies to the pen after it.
            feedUpTo(i);
            Pen& pen = emulator.pen;
            uint8_t before = uint8_t(pen.attributes & (kDim | kInvisible));
            pen.attributes = uint8_t((pen.attributes & ~(kDim | kInvisible)) | DimAndInvisibleAfter(bytes + i, length, before));
            pen.changed = true;
        }
        if (!penChange) {  // a colour changes none of the modes
            if (IsClear(bytes + i, length)) {
                feedUpTo(i);  // what came before, scrolls included, is in the model first
                NoteClear(bytes[i + 2] == '3');
            }
            FollowToken(emulator.modes, bytes + i, length, screen.rows);
            plainModes = -1;
        }
        i += length;
        if (run.active) feedUpTo(i);  // the pen the next piece is written in
    }
    feedUpTo(count);
    EndTextRun(run);
}

void ApplyFilteredOutput(const std::string& bytes) { ApplyFilteredOutput(bytes.data(), bytes.size()); }


}  // namespace

void InitialiseEmulator(int answerFd, AnswerWriter writeAnswer) {
    emulator.answerFd = answerFd;
    emulator.writeAnswer = writeAnswer;
    if (emulator.vt) vterm_free(emulator.vt);
    emulator.vt = vterm_new(screen.rows, screen.columns);
    vterm_set_utf8(emulator.vt, 1);
    vterm_output_set_callback(emulator.vt, OnAnswer, nullptr);
    emulator.state = vterm_obtain_state(emulator.vt);
    // The state layer alone crashes on its first input unless it is reset;
    // reset before the callbacks are set, or the reset would clear the model.
    vterm_state_reset(emulator.state, 1);
    vterm_state_set_callbacks(emulator.state, &kCallbacks, nullptr);
    emulator.modes = EmulatorModes();
    emulator.afterGlyph = false;
}

void UsePlainTextShortcut(bool use) { emulator.plainTextShortcut = use; }

void ResizeEmulator(int rows, int columns) {
    int oldRows, oldColumns;
    vterm_get_size(emulator.vt, &oldRows, &oldColumns);
    if (rows == oldRows && columns == oldColumns) return;
    // libvterm 0.1.4 keeps a scroll region that starts below the new last
    // row; its next scroll then does a memmove of negative size. The region
    // goes before the resize, as xterm drops it on a resize too, and the
    // emulator's cursor follows the model's, which the resize has placed.
    emulator.keepModelCursor = true;
    ApplyFilteredOutput("\x1b[r");
    vterm_set_size(emulator.vt, rows, columns);
    ApplyFilteredOutput(CursorAddress(screen.cursorRow, screen.cursorColumn));
    emulator.keepModelCursor = false;
}

void BeginChildOutput() {
    emulator.filter = OutputFilter();
    // A fresh pen and modes, then the model's cursor: the child writes where the shell stopped.
    // The cursor shape too, or a child asking for the last one's would not be heard;
    // and the main screen, the whole region and no origin mode, which the last child may have left.
    std::string start = "\x1b[?1047l\x1b[r\x1b[?6l\x1b[0m\x1b[?25h\x1b[0 q\x1b[?1l\x1b>" +
                        CursorAddress(screen.cursorRow, screen.cursorColumn);
    emulator.starting = true;
    ApplyFilteredOutput(start);
    emulator.starting = false;
    emulator.afterGlyph = false;  // the child's first glyph at column 0 wraps nothing
    model::screenModes.cursorVisible = true;
}

void TakeChildOutput(const char* bytes, size_t count) {
    // Kept from read to read for their room: a fast child makes thousands of reads a second.
    static std::string toEmulator, toTerminal;
    toEmulator.clear();
    toTerminal.clear();
    FilterForLibvterm(emulator.filter, bytes, count, toEmulator, toTerminal);
    if (!toTerminal.empty()) model::ApplyChildModes(toTerminal, model::screenModes.childModes);
    if (emulator.filter.titleSet) {
        emulator.filter.titleSet = false;
        model::screenModes.title = emulator.filter.title;
        ++model::screenModes.titles;
    }
    ApplyFilteredOutput(toEmulator);
}

void EndChildOutput() {
    if (LeftMidScreen()) {
        bool alternate = model::screenModes.alternate;
        CursorPlace shell = ShellCursor();
        LeaveAlternateScreen();
        if (alternate) shell.row = emulator.mainScreen.cursorRow;  // where a resize meanwhile moved it
        screen.cursorRow = shell.row;
        screen.cursorColumn = shell.column;
        PlaceCursorAfterTheText();
    }
    model::screenModes.childModes = 0;
    model::screenModes.cursorVisible = true;
}

}  // namespace host::emulation
