#include "platform/host/render/frame.h"

#include <stdint.h>
#include <string.h>

#include "platform/host/model/rendition.h"
#include "platform/host/text/cp437.h"
#include "platform/host/render/sgr.h"

namespace host::render {

namespace {

constexpr uint32_t kBlankCell = ' ' | (0x07u << 24);
// The terminal shows something there that is not the model's (a resize
// moved its rows): drawn over, as a cell of a row the model wrote, in any row.
constexpr uint32_t kStaleCell = 0xFFFFFFFE;

// What the terminal shows there is not known, its own or stale.
bool IsUnknown(uint32_t cell) { return cell >= kStaleCell; }

// What a model cell shows: the child's own character when it kept one, else
// the glyph of its CP437 code; and its attribute.
// A cell with combining marks keeps kShownMarked, so that it never matches one without.
// Inlined: the frame asks it of every cell it looks at, bursts of thousands of rows included.
__attribute__((always_inline)) inline uint32_t ShownCell(const uint8_t* cells, const uint32_t* shown, int column) {
    uint32_t character = shown[column] & kShownCharacterBits;
    uint8_t code = cells[column * 2];
    if (!character) character = code >= ' ' && code < 0x7F ? code : text::Cp437ToUnicode(code);  // CP437's ASCII is ASCII
    return character | (shown[column] & kShownMarked) | uint32_t(cells[column * 2 + 1]) << 24;
}

using RowMarks = const uint32_t (*)[kMarksPerCell];

// What each of a row's `columns` cells shows of its rendition
// (model::ShownRendition), into `look`. A row whose cells have none of
// their own (most rows) is told by one pass with no early way out, which
// the compiler does in vectors.
void ShownRenditions(const uint8_t* cells, const Rendition* renditions, Rendition* look, int columns) {
    uint64_t any = 0;
    for (int column = 0; column < columns; ++column) any |= renditions[column].bits;
    if (!any) {
        memset(look, 0, sizeof look[0] * size_t(columns));
        return;
    }
    // The cells of a word share a rendition and attribute: each run is asked once.
    Rendition asked = kPlainRendition, shown = kPlainRendition;
    uint8_t askedAttribute = 0x07;
    for (int column = 0; column < columns; ++column) {
        Rendition rendition = renditions[column];
        uint8_t attribute = cells[column * 2 + 1];
        if (rendition != asked || attribute != askedAttribute) {
            asked = rendition;
            askedAttribute = attribute;
            shown = model::ShownRendition(attribute, rendition);
        }
        look[column] = shown;
    }
}

bool AllPlain(const Rendition* renditions, int columns) {
    uint64_t any = 0;
    for (int column = 0; column < columns; ++column) any |= renditions[column].bits;
    return any == 0;
}

// The SGR for a cell's attribute and rendition, when the terminal has another in force.
void SetPen(std::string& out, TerminalView& view, uint8_t attribute, Rendition rendition) {
    if (view.attribute == attribute && view.rendition == rendition) return;
    AppendSgr(out, attribute, rendition, view.sgr);
    view.attribute = attribute;
    view.rendition = rendition;
}

bool SameMarks(const uint32_t* a, const uint32_t* b) {
    for (int mark = 0; mark < kMarksPerCell; ++mark)
        if (a[mark] != b[mark]) return false;
    return true;
}

// The terminal shows the model's cell: the same character and colours, and the same marks on it.
bool ViewShows(const TerminalView& view, int row, int column, uint32_t cell, RowMarks marks) {
    if (view.cells[row][column] != cell) return false;
    return !(cell & kShownMarked) || (marks && !view.marks.Empty() && SameMarks(view.marks[row][column], marks[column]));
}

// Of cells as ShownCell gives them, or of a row's TextScreen::shown: in one
// pass with no early way out, which the compiler does in vectors.
bool RowHasMarks(const uint32_t* cells, int columns) {
    uint32_t any = 0;
    for (int c = 0; c < columns; ++c) any |= cells[c];
    return (any & kShownMarked) != 0;
}

bool IsContinuation(uint32_t cell) { return (cell & 0xFFFFFF) == kShownContinuation; }

// The cell at `column` is the left half of a double-width character: one the
// child wrote, with its right half after it. A right half after any other
// cell lost its left half, and the cell before it is as wide as any.
bool IsLeftHalf(const uint32_t* shown, int column, int end) {
    uint32_t own = shown[column] & kShownCharacterBits;
    return own != 0 && own != kShownContinuation && column + 1 < end &&
           (shown[column + 1] & kShownCharacterBits) == kShownContinuation;
}

// The columns that both the terminal and the model have.
int VisibleColumns(const TerminalView& view) { return view.columns < view.modelColumns ? view.columns : view.modelColumns; }

// The cursor address, in the fewest bytes from where the terminal has it.
// After a row's last column the terminal waits to wrap; a CR that moves
// the cursor leaves that state, so CR (and LF after it) still reach the
// next row in a byte or two; anything else needs an address. On a terminal
// one column wide the CR would not move it (libvterm then goes on waiting).
void MoveTo(std::string& out, TerminalView& view, int row, int column) {
    bool waiting = view.wrapPending && view.cursorRow >= 0;
    if (waiting && view.columns < 2) {
        waiting = false;
        view.cursorRow = -1;
    }
    view.wrapPending = false;
    if (view.cursorRow == row && view.cursorColumn == column && !waiting) return;
    if (waiting) {
        if (row == view.cursorRow && column == 0) {
            out += '\r';
        } else if (row == view.cursorRow + 1 && column == 0) {
            out += "\r\n";
            view.joined[row] = false;  // a line feed of its own: two lines to the terminal
        } else {
            out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
        }
    } else if (view.cursorRow == row && view.cursorColumn >= 0) {
        int delta = column - view.cursorColumn;
        if (column == 0) {
            out += '\r';
        } else if (delta == -1) {
            out += '\b';
        } else if (delta > 0) {
            out += "\x1b[" + (delta == 1 ? std::string() : std::to_string(delta)) + "C";
        } else {
            out += "\x1b[" + std::to_string(-delta) + "D";
        }
    } else if (view.cursorRow >= 0 && row == view.cursorRow + 1 && (column == 0 || column == view.cursorColumn)) {
        // The next row down, never past the model's last: a line feed moves
        // there without scrolling, in a byte or two instead of an address.
        out += column == view.cursorColumn ? "\n" : "\r\n";
    } else {
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    }
    view.cursorRow = row;
    view.cursorColumn = column;
}

// The cursor after `width` columns written at `column` of `row`.
void AdvanceCursor(TerminalView& view, int row, int column, int width) {
    view.cursorRow = row;
    if (column + width >= view.columns) {
        view.cursorColumn = view.columns - 1;
        view.wrapPending = true;
    } else {
        view.cursorColumn = column + width;
    }
}

// The terminal wraps at the model's last column only when its rows are as wide.
bool TerminalWraps(const TerminalView& view) { return view.columns == view.modelColumns; }

// The terminal waits to wrap after the last column of `row`.
bool WaitsAtEndOf(const TerminalView& view, int row) {
    return view.wrapPending && view.cursorRow == row && view.cursorColumn == view.columns - 1;
}

// `row` is to go on from the row the terminal waits at the end of
// (view.softWrapRow): the character written next lands at its column 0
// by the terminal's own wrap, as tmux lets the terminal wrap a wrapped
// line, which joins the two rows into one line for its copy and search;
// no move is sent. False when the terminal does not wait there.
bool ContinueOnto(TerminalView& view, int row) {
    if (view.softWrapRow != row || !WaitsAtEndOf(view, view.softWrapFrom)) return false;
    view.cursorRow = row;
    view.cursorColumn = 0;
    view.wrapPending = false;
    view.joined[row] = true;
    view.softWrapRow = -1;
    return true;
}

bool Joining(const TerminalView& view, int row) { return view.softWrapRow == row && WaitsAtEndOf(view, view.softWrapFrom); }

// The bytes of a cursor move `distance` columns along its row (CUF).
size_t ForwardMoveLength(int distance) { return distance == 1 ? 3 : 3 + std::to_string(distance).size(); }

size_t SgrLength(const TerminalView& view, int attribute, Rendition rendition) {
    std::string sgr;
    AppendSgr(sgr, uint8_t(attribute), rendition, view.sgr);
    return sgr.size();
}

// A few unchanged cells between the cursor and `column` (a typed space, a
// gap of a cell or two) are written again instead of stepped over when
// that costs no more than the move, colour changes counted: those of the
// cells in the gap, and that of the cell drawn after it, in `nextAttribute`
// and `nextRendition` (-1 when the cursor only goes there).
bool RewriteShortGap(std::string& out, TerminalView& view, int row, int column, int nextAttribute,
                     Rendition nextRendition = kPlainRendition) {
    int from = view.cursorColumn;
    if (view.cursorRow != row || view.wrapPending || from < 0 || column <= from) return false;
    size_t move = ForwardMoveLength(column - from);
    if (size_t(column - from) > move) return false;  // every cell costs a byte at least
    // The gap's last cell would be the left half of a double-width character, which takes the cursor past it.
    if (column < VisibleColumns(view) && IsContinuation(view.cells[row][column])) return false;
    std::string gap;
    int pen = view.attribute;
    Rendition penRendition = view.rendition;
    for (int c = from; c < column; ++c) {
        uint32_t shown = view.cells[row][c];
        if (IsUnknown(shown) || (shown & kShownMarked) || IsContinuation(shown)) return false;
        Rendition look = view.renditions[row][c];
        if (int(shown >> 24) != pen || look != penRendition) {
            pen = int(shown >> 24);
            penRendition = look;
            AppendSgr(gap, uint8_t(pen), look, view.sgr);
        }
        text::AppendUtf8(gap, shown & kShownCharacterBits);
    }
    size_t gapCost = gap.size(), moveCost = move;
    if (nextAttribute >= 0 && (nextAttribute != pen || nextRendition != penRendition))
        gapCost += SgrLength(view, nextAttribute, nextRendition);
    if (nextAttribute >= 0 && (nextAttribute != view.attribute || nextRendition != view.rendition))
        moveCost += SgrLength(view, nextAttribute, nextRendition);
    if (gapCost > moveCost) return false;
    out += gap;
    view.attribute = pen;
    view.rendition = penRendition;
    view.cursorColumn = column;
    return true;
}

// Where the blanks that end a row begin, when they need no background of
// their own (a terminal without background-colour erase clears in its
// default colours); `columns` when there are none.
int TrailingBlanks(const uint32_t* want, const Rendition* look, int columns) {
    int from = columns;
    uint32_t attribute = want[columns - 1] >> 24;
    while (from > 0 && (want[from - 1] & 0xFFFFFF) == ' ' && want[from - 1] >> 24 == attribute && look[from - 1].Plain())
        --from;
    return (attribute & 0xF0) == 0 ? from : columns;
}

// Clears the rest of a row that ends in blanks with one erase (EL) instead
// of writing each blank, when enough of them have to change.
bool EraseRestOfRow(std::string& out, TerminalView& view, int row, int column, uint32_t blank, bool written) {
    constexpr int kFewestWorthAnErase = 4;
    int columns = VisibleColumns(view), changed = 0;
    for (int c = column; c < columns; ++c) {
        uint32_t shown = view.cells[row][c];
        if (shown == kUnknownCell && !written) return false;  // the terminal's own text, which must stay
        if (shown != blank || !view.renditions[row][c].Plain()) ++changed;
    }
    if (changed < kFewestWorthAnErase) return false;
    MoveTo(out, view, row, column);
    SetPen(out, view, uint8_t(blank >> 24), kPlainRendition);
    out += "\x1b[K";
    for (int c = column; c < columns; ++c) {
        view.cells[row][c] = blank;
        view.renditions[row][c] = kPlainRendition;
    }
    return true;
}

// Brings one terminal row up to `cells` (a row of video memory). A row the
// model never wrote leaves alone what the terminal shows where it is unknown.
// When a row's cells moved sideways (a character inserted or deleted in the
// middle of a line), shifting the terminal's row with ICH or DCH costs a few
// bytes where drawing the rest of it again costs the rest. Only where the
// terminal's row ends with the model's (ICH pushes cells on to the terminal's
// edge), and not across double-width characters.
void ShiftRowIfCheaper(std::string& out, TerminalView& view, int row, const uint32_t* want, const Rendition* look) {
    constexpr int kLongestShift = 4, kFewestMovedCells = 8;
    int columns = view.columns;
    if (columns > view.modelColumns) return;
    uint32_t* shownRow = view.cells[row];
    if (RowHasMarks(want, columns) || RowHasMarks(shownRow, columns)) return;  // cells and marks would part
    if (!AllPlain(look, columns) || !AllPlain(view.renditions[row], columns)) return;  // and cells and renditions
    int first = -1;
    for (int c = 0; c < columns; ++c) {
        uint32_t cell = want[c];
        if (IsUnknown(shownRow[c]) || IsContinuation(cell) || IsContinuation(shownRow[c])) return;
        if (first < 0 && shownRow[c] != cell) first = c;
    }
    if (first < 0) return;
    auto moved = [&](int shift) {  // > 0: the model's cells lie `shift` further right than the terminal's
        int count = 0;
        for (int c = first; c < columns; ++c) {
            int from = c - shift;
            if (from < first || from >= columns) continue;
            if (want[c] != shownRow[from]) return 0;
            if ((shownRow[from] & 0xFFFFFF) != ' ') ++count;
        }
        return count;
    };
    for (int shift = 1; shift <= kLongestShift; ++shift) {
        for (int sign : {1, -1}) {
            if (moved(sign * shift) < kFewestMovedCells) continue;
            MoveTo(out, view, row, first);
            out += "\x1b[" + (shift == 1 ? std::string() : std::to_string(shift)) + (sign > 0 ? "@" : "P");
            if (sign > 0) {
                memmove(shownRow + first + shift, shownRow + first, sizeof shownRow[0] * size_t(columns - first - shift));
                for (int c = first; c < first + shift; ++c) shownRow[c] = kUnknownCell;  // blanks: drawn next
            } else {
                memmove(shownRow + first, shownRow + first + shift, sizeof shownRow[0] * size_t(columns - first - shift));
                // What comes in at the end is blank, in the pen in force.
                bool plain = view.attribute == 0x07 && view.rendition.Plain();
                for (int c = columns - shift; c < columns; ++c) shownRow[c] = plain ? kBlankCell : kUnknownCell;
            }
            return;
        }
    }
}

// The marks go straight after their base, which the terminal then shows them on.
void AppendMarks(std::string& out, TerminalView& view, int row, int column, RowMarks marks) {
    if (view.marks.Empty()) view.marks.Resize(view.cells.Rows(), view.cells.Columns(), 0);
    uint32_t* inView = view.marks[row][column];
    for (int mark = 0; mark < kMarksPerCell; ++mark) {
        inView[mark] = marks ? marks[column][mark] : 0;
        if (inView[mark]) text::AppendUtf8(out, inView[mark]);
    }
    view.anyMarks = true;
}

bool IsBlankRow(const TerminalView& view, int row, int columns) {
    for (int column = 0; column < columns; ++column)
        if (view.cells[row][column] != kBlankCell) return false;
    return AllPlain(view.renditions[row], columns);
}

// Blanks a blank row shows already are stepped over when a cursor move
// costs less than writing them: indentation, mostly.
constexpr int kLongestGapWritten = 4;

// Where the row's trailing blanks (in the default colours) begin, four
// cells a step over blanks that show nothing of their own (as a
// little-endian word; elsewhere the look a cell at a time finds them).
// `look`: what the cells show of their renditions.
int TextEnd(const uint8_t* cells, const uint32_t* shown, const Rendition* look, int columns) {
    constexpr uint64_t kFourBlanks = 0x0720072007200720ull;
    int end = columns;
    for (;;) {
        while (end >= 4) {
            uint64_t four, shownFour[2];
            memcpy(&four, cells + (end - 4) * 2, sizeof four);
            memcpy(shownFour, shown + end - 4, sizeof shownFour);
            uint64_t looks = look[end - 4].bits | look[end - 3].bits | look[end - 2].bits | look[end - 1].bits;
            if (four != kFourBlanks || (shownFour[0] | shownFour[1]) != 0 || looks != 0) break;
            end -= 4;
        }
        if (end == 0 || ShownCell(cells, shown, end - 1) != kBlankCell || !look[end - 1].Plain()) return end;
        --end;
    }
}

// TextEnd of a row whose cells show nothing and no rendition of their own:
// only the cells are looked at, eight a step.
int GlyphTextEnd(const uint8_t* cells, int columns) {
    constexpr uint64_t kFourBlanks = 0x0720072007200720ull;
    int end = columns;
    while (end >= 8) {
        uint64_t eight[2];
        memcpy(eight, cells + (end - 8) * 2, sizeof eight);
        if (((eight[0] ^ kFourBlanks) | (eight[1] ^ kFourBlanks)) != 0) break;
        end -= 8;
    }
    return TextEnd(cells, model::kNothingShown, model::kNoRenditions, end);
}

// Most rows of most output: printable ASCII in one colour up to `end`,
// with no run of blanks long enough to be stepped over. Their text is
// their codes as they stand, taken and checked in one pass over the whole
// row, which the compiler does in vectors. False for any other row.
bool DrawPlainRow(std::string& out, TerminalView& view, int row, const uint8_t* cells, int end, bool keepView,
                  bool joining) {
    constexpr int kRunPadding = 4;  // so that the look for runs of blanks goes over whole vectors
    char text[kMaxScreenColumns + kRunPadding];
    if (end < 0 || end > kMaxScreenColumns) return false;  // never: a row is no wider than the largest
    uint8_t attribute = cells[1];
    uint8_t odd = 0;  // a cell before `end` that is not printable ASCII in the row's colour
    for (int column = 0; column < end; ++column) {
        uint8_t code = cells[column * 2];
        text[column] = char(code);
        uint8_t unprintable = uint8_t(code - ' ') >= uint8_t(0x7F - ' ');
        uint8_t recoloured = cells[column * 2 + 1] != attribute;
        odd |= uint8_t((unprintable | recoloured) & uint8_t(column < end));
    }
    // Blanks in the default colours, more of them in a row than are written.
    static_assert(kLongestGapWritten == 4, "the look below is for runs of five blanks");
    uint8_t longGap = 0;
    memset(text + end, 0, kRunPadding);
    for (int column = 0; column < end; ++column) {
        auto blank = [&](int at) { return uint8_t(text[at] == ' '); };
        longGap |= uint8_t(blank(column) & blank(column + 1) & blank(column + 2) & blank(column + 3) & blank(column + 4) &
                           uint8_t(column + 5 <= end));
    }
    if (odd | (longGap & uint8_t(attribute == 0x07))) return false;
    if (!joining || !ContinueOnto(view, row)) MoveTo(out, view, row, 0);
    SetPen(out, view, attribute, kPlainRendition);
    out.append(text, size_t(end));
    if (keepView)
        for (int column = 0; column < end; ++column) view.cells[row][column] = uint8_t(text[column]) | uint32_t(attribute) << 24;
    AdvanceCursor(view, row, 0, end);
    return true;
}

// A row drawn on a blank one (a line feed has just brought it in, or a
// burst of scrolls left the terminal blank): a row without marks (most of
// any output) is written straight from its cells, a run of one colour at a
// time, up to where its blanks in the default colours begin, without the
// comparison and the cursor moves cell by cell of DrawRow. With `keepView`
// false the view's row is left blank: a burst's row, which the next line
// feed carries up. False for a row with marks. With `kOwnCharacters` false
// every cell shows the glyph of its code in the colours of its attribute (a
// kept row of most output): no cell is looked at for marks, wide halves, a
// character or a rendition of its own; `look` is then kNoRenditions.
template <bool kOwnCharacters>
bool DrawOntoBlankRowOf(std::string& out, TerminalView& view, int row, const uint8_t* cells, const uint32_t* shown,
                        const Rendition* look, bool keepView, bool toEnd) {
    int columns = VisibleColumns(view);
    // kNothingShown by name, not through `shown`: a known address is the cheaper load.
    const uint32_t* rowShown = kOwnCharacters ? shown : model::kNothingShown;
    const Rendition* rowLook = kOwnCharacters ? look : model::kNoRenditions;
    auto ownAt = [&](int column) { return kOwnCharacters ? shown[column] : 0u; };
    auto cellAt = [&](int column) { return ShownCell(cells, rowShown, column); };
    auto lookAt = [&](int column) { return kOwnCharacters ? look[column] : kPlainRendition; };
    auto blankAt = [&](int column) { return cellAt(column) == kBlankCell && lookAt(column).Plain(); };
    // The cell is drawn in the pen of the cells before it.
    auto samePen = [&](int column, uint8_t attribute, Rendition rendition) {
        return cells[column * 2 + 1] == attribute && lookAt(column) == rendition;
    };
    int end = toEnd ? columns : kOwnCharacters ? TextEnd(cells, rowShown, rowLook, columns) : GlyphTextEnd(cells, columns);
    if (kOwnCharacters && RowHasMarks(shown, end)) return false;
    if (end == 0) return true;
    bool joining = Joining(view, row);
    if (!kOwnCharacters && DrawPlainRow(out, view, row, cells, end, keepView, joining)) return true;
    auto gapAt = [&](int column) {
        int gapEnd = column;
        while (gapEnd < end && blankAt(gapEnd)) ++gapEnd;
        return gapEnd - column;
    };
    // Blanks that end the row are written too when it is drawn to its end,
    // and so are those that begin a row the terminal wraps onto: it wraps
    // only for a character written, and a move would leave its cursor on
    // the row above, for the next character to overwrite that row's last.
    auto skipped = [&](int column, int gap) {
        return gap > kLongestGapWritten && !(toEnd && column + gap >= end) && !(joining && column == 0);
    };
    int column = skipped(0, gapAt(0)) ? gapAt(0) : 0;
    if (column != 0 || !joining || !ContinueOnto(view, row)) MoveTo(out, view, row, column);
    char text[kMaxScreenColumns * text::kLongestUtf8];
    bool afterLeftHalf = false;
    while (column < end) {
        uint8_t attribute = cells[column * 2 + 1];
        Rendition rendition = lookAt(column);
        SetPen(out, view, attribute, rendition);
        size_t length = 0;
        int gap = 0;
        // A right half goes with its left half, in the colours of that.
        for (; column < end && (samePen(column, attribute, rendition) || (afterLeftHalf && IsContinuation(ownAt(column))));
             ++column) {
            uint8_t code = cells[column * 2];
            if (kOwnCharacters && keepView) view.renditions[row][column] = rendition;
            // Most cells: ASCII as it stands, and a blank that no gap begins
            // at (a blank cell before the last is followed by another cell).
            if (ownAt(column) == 0 && code >= ' ' && code < 0x7F &&
                (code != ' ' || attribute != 0x07 || !rendition.Plain() || column + 1 >= end || !blankAt(column + 1))) {
                text[length++] = char(code);
                if (keepView) view.cells[row][column] = code | uint32_t(attribute) << 24;
                afterLeftHalf = false;
                continue;
            }
            uint32_t cell = cellAt(column);
            if (blankAt(column) && skipped(column, gap = gapAt(column))) {
                if (kOwnCharacters && keepView) view.renditions[row][column] = kPlainRendition;
                break;
            }
            gap = 0;
            if (keepView) view.cells[row][column] = cell;
            if (IsContinuation(cell)) {
                // Drawn with its left half, or a blank where that was written over.
                if (!afterLeftHalf) text[length++] = ' ';
                afterLeftHalf = false;
                continue;
            }
            afterLeftHalf = kOwnCharacters && IsLeftHalf(shown, column, end);
            length += text::EncodeUtf8(text + length, cell & kShownCharacterBits);
        }
        out.append(text, length);
        if (skipped(column, gap)) {
            view.cursorRow = row;  // after the cells written so far
            view.cursorColumn = column;
            view.wrapPending = false;
            MoveTo(out, view, row, column + gap);
            column += gap;
        }
    }
    AdvanceCursor(view, row, 0, end);
    return true;
}

// A kept row of glyphs only shows kNothingShown, and of colours its
// attributes say, kNoRenditions; `look` is what the cells show of their
// renditions. With `toEnd` the row is written to its last column, blanks
// too, where the terminal then waits to wrap onto the next.
bool DrawOntoBlankRow(std::string& out, TerminalView& view, int row, const uint8_t* cells, const uint32_t* shown,
                      const Rendition* look, bool keepView, bool toEnd = false) {
    if (shown == model::kNothingShown && look == model::kNoRenditions)
        return DrawOntoBlankRowOf<false>(out, view, row, cells, shown, look, keepView, toEnd);
    return DrawOntoBlankRowOf<true>(out, view, row, cells, shown, look, keepView, toEnd);
}

// Writes the cell at `column` (a double-width character with its right
// half), after a move unless `continuing` (ContinueOnto has placed it);
// its width.
int DrawCell(std::string& out, TerminalView& view, int row, int column, const uint32_t* want, const Rendition* look,
             const uint32_t* shown, RowMarks marks, int columns, bool continuing) {
    uint32_t cell = want[column];
    bool wide = IsLeftHalf(shown, column, columns);
    uint8_t attribute = uint8_t(cell >> 24);
    if (!continuing && !RewriteShortGap(out, view, row, column, attribute, look[column])) MoveTo(out, view, row, column);
    SetPen(out, view, attribute, look[column]);
    text::AppendUtf8(out, IsContinuation(cell) ? ' ' : cell & kShownCharacterBits);
    view.cells[row][column] = cell;
    view.renditions[row][column] = look[column];
    if (cell & kShownMarked) AppendMarks(out, view, row, column, marks);
    int width = 1;
    if (wide) {
        view.cells[row][column + 1] = want[column + 1];
        view.renditions[row][column + 1] = look[column];  // drawn in its left half's pen
        width = 2;
    }
    AdvanceCursor(view, row, column, width);
    return width;
}

// Whether a cell of the row shows a character or a rendition of its own.
// One pass with no early way out, which the compiler does in vectors.
bool RowHasOwnCells(const uint32_t* shown, const Rendition* renditions, int columns) {
    uint64_t any = 0;
    for (int column = 0; column < columns; ++column) any |= shown[column] | renditions[column].bits;
    return any != 0;
}

// With `toEnd` the row ends with its last column written, where the
// terminal then waits to wrap onto the next row; a row that is to go on
// from the one above (view.softWrapRow) begins with its first cell.
// `renditions`: the row's TextScreen::renditions.
void DrawRow(std::string& out, TerminalView& view, int row, const uint8_t* cells, const uint32_t* shown,
             const Rendition* renditions, RowMarks marks, bool written, bool toEnd = false) {
    int columns = VisibleColumns(view);
    if (columns <= 0) return;
    // Every row after a burst, of most output: glyphs in the colours of
    // their attributes onto a blank row, drawn from the cells alone, without
    // building what each of the row's cells must show and comparing it.
    if (!toEnd && !Joining(view, row) && !RowHasOwnCells(shown, renditions, columns) && IsBlankRow(view, row, columns)) {
        DrawOntoBlankRowOf<false>(out, view, row, cells, model::kNothingShown, model::kNoRenditions, true, false);
        return;
    }
    uint32_t want[kMaxScreenColumns];  // what each cell must show
    Rendition look[kMaxScreenColumns];  // and of its rendition
    for (int column = 0; column < columns; ++column) want[column] = ShownCell(cells, shown, column);
    ShownRenditions(cells, renditions, look, columns);
    bool joining = Joining(view, row);
    // Most rows of most frames have not changed.
    bool unchanged = !RowHasMarks(want, columns) && memcmp(view.cells[row], want, sizeof want[0] * size_t(columns)) == 0 &&
                     memcmp(view.renditions[row], look, sizeof look[0] * size_t(columns)) == 0;
    if (unchanged && !joining && !toEnd) return;
    if (!unchanged && IsBlankRow(view, row, columns) &&
        DrawOntoBlankRow(out, view, row, cells, shown, renditions == model::kNoRenditions ? model::kNoRenditions : look, true,
                         toEnd))
        return;
    if (joining && !IsContinuation(want[0]) && ContinueOnto(view, row))
        DrawCell(out, view, row, 0, want, look, shown, marks, columns, true);
    if (!unchanged) {
        if (written) ShiftRowIfCheaper(out, view, row, want, look);
        int blanksFrom = TrailingBlanks(want, look, columns);
        for (int column = 0; column < columns; ++column) {
            uint32_t cell = want[column];
            uint32_t inView = view.cells[row][column];
            if ((ViewShows(view, row, column, cell, marks) && view.renditions[row][column] == look[column]) ||
                (inView == kUnknownCell && !written))
                continue;
            if (column >= blanksFrom && EraseRestOfRow(out, view, row, column, cell, written)) break;
            // The right half of a double-width character comes with its left
            // half; a right half after another (a left half overwritten) has none
            // and is drawn alone, or the loop would step back to it for ever.
            if (IsContinuation(cell) && column > 0 && IsLeftHalf(shown, column - 1, columns)) --column;
            column += DrawCell(out, view, row, column, want, look, shown, marks, columns, false) - 1;
        }
    }
    if (toEnd && written && !WaitsAtEndOf(view, row)) {
        int last = columns - 1;
        if (IsContinuation(want[last]) && last > 0 && IsLeftHalf(shown, last - 1, columns)) --last;
        DrawCell(out, view, row, last, want, look, shown, marks, columns, false);
    }
}

// The view after a scroll of the terminal's rows: in a burst (`moveView`
// false) only its bottom row, blank unless `blankBottom` is false.
void ShiftViewUp(TerminalView& view, int rows, bool moveView, bool blankBottom) {
    if (moveView) {
        view.cells.MoveRows(0, 1, rows - 1);
        view.renditions.MoveRows(0, 1, rows - 1);
        if (view.anyMarks && !view.marks.Empty()) view.marks.MoveRows(0, 1, rows - 1);
        memmove(view.joined, view.joined + 1, sizeof view.joined[0] * size_t(rows - 1));
    }
    view.joined[rows - 1] = false;
    if (moveView || blankBottom)
        for (int column = 0; column < view.cells.Columns(); ++column) {
            view.cells[rows - 1][column] = kBlankCell;
            view.renditions[rows - 1][column] = kPlainRendition;
        }
}

// One line feed at the model's bottom row: the terminal's top row goes to
// its scrollback, and a blank row in the default colours comes in. In a
// burst (`moveView` false) only the bottom row of the view is kept up: the
// caller knows what the rest shows after it, and whether the bottom row is
// still blank (`blankBottom` false) after a row written without the view.
void FeedLine(std::string& out, TerminalView& view, int rows, bool moveView = true, bool blankBottom = true) {
    // The new row is blank in the pen in force: its background, and for
    // libvterm and the like its foreground too, which a blank keeps. Only
    // blanks in the default colours are the blanks the view takes it for.
    SetPen(out, view, 0x07, kPlainRendition);
    if (view.cursorRow != rows - 1 || view.wrapPending) MoveTo(out, view, rows - 1, 0);
    out += '\n';
    ShiftViewUp(view, rows, moveView, blankBottom);
}

// The row coming in at the bottom goes on from the bottom row, at whose end
// the terminal waits: its first cell, written now, is wrapped onto it by
// the terminal, which scrolls as for a line feed and joins the two rows
// into one line. Not for a cell whose background would fill the row that
// comes in (the terminal scrolls in the colours of the pen), or with marks.
// A cell of a rendition of its own is drawn with its row instead.
bool FeedLineByWrapping(std::string& out, TerminalView& view, int rows, const uint8_t* cells, const uint32_t* shown,
                        const Rendition* renditions, bool moveView, bool blankBottom) {
    uint32_t cell = ShownCell(cells, shown, 0);
    if ((cell & kShownMarked) || IsContinuation(cell) || ((cell >> 24) & 0x70) != 0) return false;
    if (!model::ShownRendition(uint8_t(cell >> 24), renditions[0]).Plain()) return false;
    bool wide = IsLeftHalf(shown, 0, VisibleColumns(view));
    uint8_t attribute = uint8_t(cell >> 24);
    SetPen(out, view, attribute, kPlainRendition);
    text::AppendUtf8(out, cell & kShownCharacterBits);
    ShiftViewUp(view, rows, moveView, blankBottom);
    view.cells[rows - 1][0] = cell;
    if (wide) view.cells[rows - 1][1] = ShownCell(cells, shown, 1);
    view.joined[rows - 1] = true;
    view.wrapPending = false;
    // A cell that fills the row (one column wide, or two and a wide
    // character) leaves the terminal waiting to wrap again, not past it.
    AdvanceCursor(view, rows - 1, 0, wide ? 2 : 1);
    return true;
}

// What a kept row's cells show of their renditions, in `look`: kNoRenditions
// itself for a row with none of its own.
const Rendition* KeptRowLook(const model::ScrolledRow& row, Rendition* look) {
    if (!row.HasRenditions()) return model::kNoRenditions;
    ShownRenditions(row.cells.data(), row.renditions.data(), look, row.Columns());
    return look;
}

// A long burst's rows were kept thousands of rows ago, out of the cache by
// now: while one is drawn, the cells of the one a few rows on are fetched.
void FetchRowAhead(const model::RowRing& rows, size_t drawing, size_t end) {
    constexpr size_t kRowsAhead = 4, kCacheLine = 64;
    if (drawing + kRowsAhead >= end) return;
    const model::ScrolledRow& ahead = rows[drawing + kRowsAhead];
    for (size_t at = 0; at < ahead.cells.size(); at += kCacheLine) __builtin_prefetch(ahead.cells.data() + at);
}

// Sends the scrolls the model made since the last frame as line feeds at its
// bottom row. Each row that scrolled off is first drawn where the terminal
// still shows it, or at the bottom row before the line feeds carry it up, so
// that it reaches the terminal's scrollback as it was when it left the model,
// drawn in a frame or not. The alternate screen's rows, which no scrollback
// keeps, go as plain line feeds, at most a screen of them. The kept rows
// before `sent` have gone already; on return `sent` counts those sent now
// too, and those kept from before the view was reset, which the terminal
// never gets. Of the scrolls, the oldest `scrollsNow` at most go now.
void ReplayScrolls(std::string& out, TerminalView& view, const TextScreen& model, const model::ScrolledRows& scrolled,
                   size_t& sent, size_t most = SIZE_MAX, uint32_t scrollsNow = UINT32_MAX) {
    uint32_t pending = model.scrolls - view.scrolls;
    size_t left = scrolled.rows.size() - sent;
    if (left > pending) {  // from before the view was reset
        sent += left - pending;
        left = pending;
    }
    uint32_t now = pending < scrollsNow ? pending : scrollsNow;
    if (now == 0) return;
    const size_t first = sent;
    auto keptRow = [&](size_t i) -> const model::ScrolledRow& { return scrolled.rows[first + i]; };
    int rows = model.rows;
    uint32_t unkeptInAll = pending - uint32_t(left);  // the oldest: they left before the kept ones
    uint32_t unkept = unkeptInAll < now ? unkeptInAll : now;
    size_t kept = now - unkept;
    if (kept > most) kept = most;  // the rest wait for the next frame
    view.scrolls += unkept + uint32_t(kept);
    bool region = rows < view.rows;
    if (region) {
        out += "\x1b[1;" + std::to_string(rows) + "r";
        view.cursorRow = -1;
    }
    // Rows dropped past the limit are gone: the terminal's stale copies of
    // them are drawn over, not sent to its scrollback.
    bool droppedAsOldest = scrolled.keeping && scrolled.limit > 0;
    for (uint32_t i = 0; !droppedAsOldest && i < unkept && i < uint32_t(rows); ++i) FeedLine(out, view, rows);
    // The rows in the order the terminal gets them: the kept ones, then
    // (when every scroll is replayed now) the model's; whether each goes
    // on from the one before, wrapped, is known only for those.
    bool whole = unkept == 0 && kept == left;
    struct StreamRow {
        const uint8_t* cells = nullptr;
        const uint32_t* shown = nullptr;
        const Rendition* renditions = nullptr;
        RowMarks marks = nullptr;
        bool written = false, continues = false;
    };
    auto streamRow = [&](size_t j) {
        StreamRow at;
        if (j < left) {
            const model::ScrolledRow& row = keptRow(j);
            at = StreamRow{row.cells.data(), row.Shown(), row.Renditions(), row.Marks(), row.written, row.continues};
        } else if (whole && j - left < size_t(rows)) {
            int m = int(j - left);
            at = StreamRow{model.video + CellOffset(model, uint8_t(m), 0), model.shown[m], model.renditions[m], model.marks[m],
                           model.written[m] != 0, model.lines.continues[m]};
        }
        return at;
    };
    bool wraps = TerminalWraps(view);
    // Asked of every row of a burst: only the flag is read.
    auto goesOn = [&](size_t j) {
        if (!wraps) return false;
        if (j < left) return keptRow(j).continues;
        return whole && j - left < size_t(rows) && model.lines.continues[j - left];
    };
    for (size_t i = 0; i < kept && i < size_t(rows); ++i) {
        // Wrapped onto the next row where that is drawn next: the next kept one, or the one the first line feed brings in.
        bool toEnd = (i + 1 < kept || i + 1 == size_t(rows)) && goesOn(i + 1);
        DrawRow(out, view, int(i), keptRow(i).cells.data(), keptRow(i).Shown(), keptRow(i).Renditions(), keptRow(i).Marks(),
                keptRow(i).written, toEnd);
        view.softWrapRow = toEnd && i + 1 < size_t(rows) ? int(i + 1) : -1;
        view.softWrapFrom = int(i);
    }
    view.softWrapRow = -1;
    // With a screen or more of rows, every row the terminal shows now goes
    // up to its scrollback, and so do those drawn at the bottom on the way:
    // it is left blank, and only its bottom row need be followed meanwhile.
    bool burst = kept >= size_t(rows);
    bool bottomInView = true;  // the view's bottom row shows what was drawn on it
    for (size_t i = 0; i < kept; ++i) {
        size_t incoming = i + size_t(rows);  // the row this line feed brings in, which it will carry to the top
        bool wrapped = false;
        if (goesOn(incoming)) {
            // A row of the model that stays goes up from the bottom whole, to its last column, for the wrap.
            size_t bottom = incoming - 1;
            if (!burst && bottom >= left && !WaitsAtEndOf(view, rows - 1)) {
                StreamRow row = streamRow(bottom);
                if (row.cells) DrawRow(out, view, rows - 1, row.cells, row.shown, row.renditions, row.marks, row.written, true);
            }
            StreamRow next = streamRow(incoming);
            wrapped = WaitsAtEndOf(view, rows - 1) &&
                      FeedLineByWrapping(out, view, rows, next.cells, next.shown, next.renditions, !burst, bottomInView);
        }
        if (!wrapped) FeedLine(out, view, rows, !burst, bottomInView);
        size_t comingUp = incoming;
        if (comingUp >= kept) continue;
        const model::ScrolledRow& row = keptRow(comingUp);
        FetchRowAhead(scrolled.rows, first + comingUp, first + kept);
        bool toEnd = goesOn(comingUp + 1);
        // The view's row is not kept in a burst: the next line feed blanks it.
        Rendition look[kMaxScreenColumns];
        bool plain = burst && row.written &&
                     DrawOntoBlankRow(out, view, rows - 1, row.cells.data(), row.Shown(), KeptRowLook(row, look), false, toEnd);
        if (!plain) DrawRow(out, view, rows - 1, row.cells.data(), row.Shown(), row.Renditions(), row.Marks(), row.written, toEnd);
        bottomInView = !plain;
    }
    if (burst) {
        view.cells.Fill(kBlankCell);
        view.renditions.Fill(kPlainRendition);
        for (bool& joined : view.joined) joined = false;
    }
    sent += kept;
    if (region) {
        out += "\x1b[r";
        view.cursorRow = -1;
    }
}

// A row that goes on from the one above, which the terminal does not show
// so yet, is drawn on from that one's last column by the terminal's wrap.
void DrawRows(std::string& out, TerminalView& view, const TextScreen& model, int from) {
    bool wraps = TerminalWraps(view);
    for (int row = from; row < model.rows; ++row) {
        bool toEnd = wraps && row + 1 < model.rows && model.lines.continues[row + 1] && !view.joined[row + 1];
        DrawRow(out, view, row, model.video + CellOffset(model, uint8_t(row), 0), model.shown[row], model.renditions[row],
                model.marks[row], model.written[row] != 0, toEnd);
        view.softWrapRow = toEnd ? row + 1 : -1;
        view.softWrapFrom = row;
    }
    view.softWrapRow = -1;
}

// The first row from which clearing the rest of the screen (ED) may pay: a
// row of the model that the terminal does not show, with every row below
// known (ED would wipe the terminal's own text, which the frame leaves
// alone) and some text still to go. -1 when there is none, or too few rows
// change for it to pay.
int FirstRowWorthAClear(const TerminalView& view, const TextScreen& model) {
    if (model.rows != view.rows || view.columns > view.modelColumns) return -1;
    int lastWithText = -1;  // the terminal's rows with text to go, looked at first: after a burst there are none
    for (int row = 0; row < model.rows; ++row)
        for (int column = 0; column < view.columns; ++column)
            if (view.cells[row][column] != kBlankCell || !view.renditions[row][column].Plain()) lastWithText = row;
    if (lastWithText < 0) return -1;
    int first = -1, changed = 0;
    for (int row = 0; row < model.rows; ++row) {
        const uint8_t* cells = model.video + CellOffset(model, uint8_t(row), 0);
        Rendition look[kMaxScreenColumns];
        ShownRenditions(cells, model.renditions[row], look, view.columns);
        bool same = true;
        for (int column = 0; column < view.columns && same; ++column)
            same = view.cells[row][column] == ShownCell(cells, model.shown[row], column) &&
                   view.renditions[row][column] == look[column];
        if (same) continue;
        if (first < 0) first = row;
        ++changed;
    }
    // Many terminals (tmux with scroll-on-clear, for one) copy the screen
    // into their scrollback when it is cleared from its top-left: on the
    // main screen the first row is changed in place.
    if (first == 0 && !view.alternate) first = 1;
    if (first < 0 || first > lastWithText || changed * 2 < model.rows - first) return -1;
    for (int row = first; row < model.rows; ++row)
        for (int column = 0; column < view.columns; ++column)
            if (IsUnknown(view.cells[row][column])) return -1;  // the terminal's own text, or a redraw: in place
    return first;
}

// Most of the screen changes (a pager's next page, an editor's redraw):
// clearing it from the first changed row and drawing onto blanks can cost
// fewer bytes than changing each row in place, with its erases and blanks.
// Both are made; the shorter goes.
void DrawChangedCells(std::string& out, TerminalView& view, const TextScreen& model) {
    int from = FirstRowWorthAClear(view, model);
    if (from < 0) {
        DrawRows(out, view, model, 0);
        return;
    }
    static TerminalView inPlace, cleared;  // large: not on the stack
    inPlace = view;
    cleared = view;
    std::string inPlaceBytes, clearedBytes;
    DrawRows(inPlaceBytes, inPlace, model, 0);
    MoveTo(clearedBytes, cleared, from, 0);
    SetPen(clearedBytes, cleared, 0x07, kPlainRendition);  // ED clears in the background in force
    clearedBytes += "\x1b[J";
    for (int row = from; row < model.rows; ++row)
        for (int column = 0; column < cleared.cells.Columns(); ++column) {
            cleared.cells[row][column] = kBlankCell;
            cleared.renditions[row][column] = kPlainRendition;
        }
    DrawRows(clearedBytes, cleared, model, 0);  // the rows above `from` show already
    bool clear = clearedBytes.size() < inPlaceBytes.size();
    out += clear ? clearedBytes : inPlaceBytes;
    view = clear ? cleared : inPlace;
}

// The modes the terminal must be in, as differences from those it is in:
// those going off first, as switching off one mouse mode stops the mouse
// reports that another one asked for.
void SendModeChanges(std::string& out, TerminalView& view, uint32_t wanted) {
    if (view.modesKnown && view.modes == wanted) return;
    for (bool on : {false, true}) {
        for (const model::ChildMode& mode : host::model::kChildModes) {
            uint32_t bit = uint32_t(1) << (&mode - host::model::kChildModes);
            if (((wanted & bit) != 0) != on) continue;
            if (view.modesKnown && (view.modes & bit) == (wanted & bit)) continue;
            out += on ? mode.on : mode.off;
        }
    }
    view.modes = wanted;
    view.modesKnown = true;
}

// The view of the shell's screen while the terminal shows its alternate one.
TerminalView mainView;

// The child cleared the screen or the scrollback: the rows that scrolled
// off before go to the scrollback first, then the terminal clears as the
// child asked, in the order it asked. False while rows from before the
// clear are still to go (a long burst's next part).
bool SendClears(std::string& out, TerminalView& view, const TextScreen& model, const model::ScrolledRows& scrolled, size_t& sent,
                const model::ScreenModes& modes, size_t most) {
    bool screenCleared = view.screenClears != modes.screenClears;
    bool scrollbackCleared = view.scrollbackClears != modes.scrollbackClears;
    if (!screenCleared && !scrollbackCleared) return true;
    int32_t before = int32_t(modes.scrollsAtLastClear - view.scrolls);
    if (before > 0) ReplayScrolls(out, view, model, scrolled, sent, most, uint32_t(before));
    if (int32_t(modes.scrollsAtLastClear - view.scrolls) > 0) return false;
    auto clearScreen = [&] {
        SetPen(out, view, 0x07, kPlainRendition);  // ED clears in the background in force
        out += "\x1b[2J";
        view.cells.Fill(kBlankCell);
        view.renditions.Fill(kPlainRendition);
    };
    bool scrollbackFirst = screenCleared && scrollbackCleared && !modes.scrollbackClearedLast;
    if (scrollbackFirst) out += "\x1b[3J";
    // The screen the child cleared, which the terminal is to clear (and may keep) as the child left it.
    if (screenCleared && modes.screenBeforeClear && modes.screenBeforeClear->rows == model.rows)
        DrawChangedCells(out, view, *modes.screenBeforeClear);
    if (screenCleared) clearScreen();
    if (scrollbackCleared && !scrollbackFirst) out += "\x1b[3J";
    view.screenClears = modes.screenClears;
    view.scrollbackClears = modes.scrollbackClears;
    return true;
}

// The terminal's main screen is not what the view of it says: it was
// resized meanwhile (the terminal cut or moved its rows its own way), or
// whatever ran during a stop used it. The frame draws it anew, whole.
void RedrawAfterTheScreenChanged(TerminalView& view, const TextScreen& model) {
    ResetView(view, model, view.rows, view.columns);
    RedrawInPlace(view);
}

// Into the alternate screen the terminal takes the shell's screen as the
// child left it, so that it comes back so; out of it the terminal shows the
// shell's screen as it was, and the frame goes on from there.
void SwitchScreens(std::string& out, TerminalView& view, const TextScreen& model, const model::ScrolledRows& scrolled,
                   size_t& sent, const model::ScreenModes& modes) {
    if (modes.alternate) {
        if (modes.mainScreen) {
            SendClears(out, view, *modes.mainScreen, scrolled, sent, modes, SIZE_MAX);
            ReplayScrolls(out, view, *modes.mainScreen, scrolled, sent);
            DrawChangedCells(out, view, *modes.mainScreen);
        }
        mainView = view;
        out += view.enterAlternate;
        view.cells.Fill(kBlankCell);
        view.renditions.Fill(kPlainRendition);
        for (bool& joined : view.joined) joined = false;
        view.scrolls = model.scrolls;
    } else {
        out += view.exitAlternate;
        uint32_t modesInForce = view.modes;
        bool modesKnown = view.modesKnown, lost = view.mainScreenLost;
        int rows = view.rows, columns = view.columns, shape = view.cursorShape, visible = view.cursorVisible;
        bool resized = mainView.rows != rows || mainView.columns != columns;
        uint32_t titles = view.titles;
        view = mainView;
        view.titles = titles;
        view.modes = modesInForce;
        view.modesKnown = modesKnown;
        view.rows = rows;
        view.columns = columns;
        view.cursorShape = shape;
        view.cursorVisible = visible;
        view.mainScreenLost = false;
        if (lost || resized) RedrawAfterTheScreenChanged(view, model);
    }
    view.alternate = modes.alternate;
    view.cursorRow = view.cursorColumn = -1;
    view.attribute = -1;
}

// Insert mode's tall cursor as a block, overwrite mode's low one as an underline.
int CursorShapeOf(const TextScreen& model) { return model.cursorStart <= 2 ? 2 : 4; }

}  // namespace

void ResetView(TerminalView& view, const TextScreen& model, int rows, int columns) {
    view.modelColumns = model.columns;
    int gridRows = rows > model.rows ? rows : model.rows;
    if (gridRows > kMaxVideoRows) gridRows = kMaxVideoRows;
    view.cells.Resize(gridRows, model.columns, kBlankCell);
    view.renditions.Resize(gridRows, model.columns, kPlainRendition);
    view.marks = CellGrid<uint32_t, kMarksPerCell>();
    for (bool& joined : view.joined) joined = false;
    view.softWrapRow = -1;
    view.anyMarks = false;
    view.scrolls = model.scrolls;
    view.bells = model.bells;
    view.cursorRow = -1;
    view.cursorColumn = -1;
    view.wrapPending = false;
    view.attribute = -1;
    view.cursorShape = -1;
    view.cursorVisible = -1;
    view.rows = rows;
    view.columns = columns;
}

void ForgetCells(TerminalView& view) {
    view.cells.Fill(kUnknownCell);
    for (bool& joined : view.joined) joined = false;
}

void RedrawInPlace(TerminalView& view) {
    view.cells.Fill(kStaleCell);
    for (bool& joined : view.joined) joined = false;
}

void ForgetModes(TerminalView& view) { view.modesKnown = false; }

size_t AppendFrame(std::string& out, TerminalView& view, const TextScreen& model, const model::ScrolledRows& scrolled,
                   const model::ScreenModes& modes, size_t mostScrolledRows) {
    size_t sent = 0;
    SendModeChanges(out, view, modes.childModes | modes.shellModes);
    if (modes.alternate != view.alternate) SwitchScreens(out, view, model, scrolled, sent, modes);
    if (!view.alternate && !SendClears(out, view, model, scrolled, sent, modes, mostScrolledRows)) return sent;
    ReplayScrolls(out, view, model, scrolled, sent, mostScrolledRows);
    if (sent < scrolled.rows.size()) return sent;  // the rows left come before the screen as it is now
    DrawChangedCells(out, view, model);
    int column = model.cursorColumn < VisibleColumns(view) ? model.cursorColumn : VisibleColumns(view) - 1;
    // A terminal waiting to wrap shows its cursor on the last column: it is
    // left waiting there, so that what the child writes next wraps there.
    bool waitsThere = view.wrapPending && view.cursorRow == model.cursorRow && view.cursorColumn == column;
    if (!waitsThere && !RewriteShortGap(out, view, model.cursorRow, column, -1)) MoveTo(out, view, model.cursorRow, column);
    // The editor's shapes belong to its prompt; a child gets the terminal's own or the one it asks for.
    int shape = modes.cursorShape == host::model::kShellCursorShape ? CursorShapeOf(model) : modes.cursorShape;
    if (view.cursorShape != shape) {
        out += "\x1b[" + std::to_string(shape) + " q";
        view.cursorShape = shape;
    }
    if (view.cursorVisible != int(modes.cursorVisible)) {
        out += modes.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
        view.cursorVisible = modes.cursorVisible;
    }
    if (view.bells != model.bells) {
        out += '\a';
        view.bells = model.bells;
    }
    if (view.titles != modes.titles) {
        if (!view.titleStart.empty()) out += view.titleStart + modes.title + view.titleEnd;
        view.titles = modes.titles;
    }
    return sent;
}

}  // namespace host::render
