#include "platform/host/emulation/plain_text.h"

#include <string.h>

#include "platform/host/model/blank_cells.h"
#include "platform/host/text/byte_runs.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/memory_screen/text_screen.h"

namespace host::emulation {

namespace {

// Moves the cursor as libvterm does for the pieces, telling `onText` of
// each span of ASCII within a row, `onCharacter` of each character past
// ASCII and `onNewRow` of each step to the next row (whether it scrolled
// the screen, and whether it was a wrap, with which the row goes on from
// the one before, rather than a line feed; then
// the screen), with the piece they are of. A line feed at the bottom row
// keeps a wrap that waits; one that moves the cursor, or a CR, drops it. A
// character that does not fit in the row goes to the next; one that ends
// at the last column leaves the cursor on it, waiting to wrap.
template <typename Text, typename Character, typename NewRow>
TextCursor Walk(const TextPiece* pieces, size_t count, const TextCharacter* characters, TextCursor cursor, int rows,
                Text onText, Character onCharacter, NewRow onNewRow) {
    const int columns = screen.columns;
    for (size_t p = 0; p < count; ++p) {
        const TextPiece& piece = pieces[p];
        const char* bytes = piece.bytes;
        const TextCharacter* character = characters + piece.firstCharacter;
        auto lineFeed = [&](bool wrapped) {
            bool scrolls = cursor.row == rows - 1;
            if (!scrolls) ++cursor.row;
            onNewRow(scrolls, wrapped, piece);
            return scrolls;
        };
        auto wrap = [&] {
            lineFeed(true);
            cursor.column = 0;
            cursor.pendingWrap = false;
        };
        for (size_t i = 0; i < piece.count;) {
            unsigned char byte = static_cast<unsigned char>(bytes[i]);
            if (byte == '\r') {
                cursor.column = 0;
                cursor.pendingWrap = false;
                ++i;
                continue;
            }
            if (byte == '\n') {
                if (!lineFeed(false)) cursor.pendingWrap = false;
                ++i;
                continue;
            }
            if (byte >= 0x80) {
                int width = character->width;
                if (cursor.pendingWrap || cursor.column + width > columns) wrap();
                onCharacter(cursor, bytes + i, *character, piece);
                if (cursor.column + width >= columns)
                    cursor.pendingWrap = true;
                else
                    cursor.column += width;
                i += character->length;
                ++character;
                continue;
            }
            size_t end = i + text::PrintableRun(bytes + i, piece.count - i);
            while (i < end) {
                if (cursor.pendingWrap) wrap();
                int span = columns - cursor.column;
                if (size_t(span) > end - i) span = int(end - i);
                onText(cursor, bytes + i, span, piece);
                cursor.column += span;
                i += size_t(span);
                if (cursor.column == columns) {
                    cursor.column = columns - 1;
                    cursor.pendingWrap = true;
                }
            }
        }
    }
    return cursor;
}

// Where one row's characters go: a row of the model, a row kept for the
// scrollback, or nowhere (a row that scrolls off with nothing keeping it).
// A kept row's `shown` is null until one of its cells has a character of
// its own (ScrolledRow::anyShown), and its `renditions` until one has a
// rendition of its own.
struct RowCells {
    uint8_t* cells = nullptr;
    uint32_t* shown = nullptr;
    Rendition* renditions = nullptr;
    uint8_t* modelWritten = nullptr;
    model::ScrolledRow* kept = nullptr;
    int modelRow = -1;
    // The cells from this one on are still the blanks the row came in with,
    // showing nothing of their own: text written there parts no double-width
    // character. Most rows of a burst come in blank and are written left to right.
    int blankFrom = kMaxScreenColumns;
};

RowCells ModelRow(int row) {
    return RowCells{screen.video + CellOffset(uint8_t(row), 0), screen.shown[row], screen.renditions[row],
                    &screen.written[row], nullptr, row};
}

RowCells KeptRow(model::ScrolledRow* row) {
    if (!row) return RowCells();
    return RowCells{row->cells.data(), row->anyShown ? row->shown.data() : nullptr,
                    row->HasRenditions() ? row->renditions.data() : nullptr, nullptr, row};
}

// The cells from `column` on, `count` of them, take `rendition`: a kept
// row that had none of its own gets them now.
void PutRenditions(RowCells& row, int column, int count, Rendition rendition) {
    if (row.modelRow >= 0 && !rendition.Plain()) screen.looksPlain[row.modelRow] = 0;
    if (!row.renditions) {
        if (rendition.Plain()) return;
        row.renditions = row.kept->GiveRenditions();
    }
    for (int c = column; c < column + count; ++c) row.renditions[c] = rendition;
}

// The row goes on from the one before: the text wrapped into it.
void MarkContinues(const RowCells& row) {
    if (row.modelRow >= 0) RowContinues(screen.lines, uint8_t(row.modelRow), true);
    if (row.kept) row.kept->continues = true;
}

void MarkWritten(const RowCells& row) {
    if (row.modelWritten) *row.modelWritten = 1;
    if (row.kept) row.kept->written = true;
}

// The cells written over take with them the double-width characters they
// were halves of, as in the model; only the span's two ends can part one.
void PutSpan(RowCells& row, int column, const char* text, int count, uint8_t attribute, Rendition rendition) {
    if (!row.cells) return;
    int end = column + count;
    if (row.shown && column < row.blankFrom) {
        RowCellRewritten(row.cells, row.shown, uint16_t(column), screen.columns);
        RowCellRewritten(row.cells, row.shown, uint16_t(end - 1), screen.columns);
        for (int c = column; c < end; ++c) row.shown[c] = 0;
    }
    // Through a pointer of its own: a store of a byte could change row.cells, to the compiler.
    uint8_t* cells = row.cells;
    for (int c = column; c < end; ++c) {
        cells[c * 2] = uint8_t(text[c - column]);
        cells[c * 2 + 1] = attribute;
    }
    PutRenditions(row, column, count, rendition);
    if (end > row.blankFrom) row.blankFrom = end;
    MarkWritten(row);
}

void PutCharacter(RowCells& row, int column, const TextCharacter& character, uint8_t attribute, Rendition rendition) {
    if (!row.cells) return;
    bool wide = character.width == 2 && column + 1 < screen.columns;
    int end = column + (wide ? 2 : 1);
    PutRenditions(row, column, end - column, rendition);
    bool onBlanks = column >= row.blankFrom;
    if (end > row.blankFrom) row.blankFrom = end;
    MarkWritten(row);
    if (!row.shown && !character.shown) {  // a kept row of CP437 glyphs, and one more
        row.cells[column * 2] = character.code;
        row.cells[column * 2 + 1] = attribute;
        if (wide) {
            row.cells[column * 2 + 2] = ' ';
            row.cells[column * 2 + 3] = attribute;
        }
        return;
    }
    if (!row.shown) row.shown = row.kept->StartShowing();
    if (row.modelRow >= 0 && character.shown) screen.looksPlain[row.modelRow] = 0;
    uint32_t rightHalf = character.shown ? kShownContinuation : 0;
    if (!onBlanks) {
        RowPutCell(row.cells, row.shown, uint16_t(column), screen.columns, character.code, attribute, character.shown);
        if (wide) RowPutCell(row.cells, row.shown, uint16_t(column + 1), screen.columns, ' ', attribute, rightHalf);
        return;
    }
    row.cells[column * 2] = character.code;
    row.cells[column * 2 + 1] = attribute;
    row.shown[column] = character.shown;
    if (wide) {
        row.cells[column * 2 + 2] = ' ';
        row.cells[column * 2 + 3] = attribute;
        row.shown[column + 1] = rightHalf;
    }
}

// A row of the model that a scroll brings in, blank in the pen's background
// then. A row that looks plain already keeps its renditions and shown
// characters, which saves a wide row most of its stores.
RowCells BlankModelRow(int row, uint8_t attribute, Rendition rendition) {
    // Through pointers of their own, one array at a time: a store of a byte
    // could change any of them, to the compiler, which would then reload
    // them and store a cell at a time.
    int columns = screen.columns;
    model::BlankCells(screen.video + CellOffset(uint8_t(row), 0), columns, attribute);
    if (!screen.looksPlain[row] || !rendition.Plain()) {
        Rendition* renditions = screen.renditions[row];
        for (int column = 0; column < columns; ++column) renditions[column] = rendition;
        memset(screen.shown[row], 0, sizeof screen.shown[row][0] * size_t(columns));
    }
    screen.looksPlain[row] = uint8_t(rendition.Plain());
    screen.written[row] = 1;
    RowCells blank = ModelRow(row);
    blank.blankFrom = 0;
    return blank;
}

// How many of the rows that a burst scrolls off reach the ring: only the
// newest `limit` could stay, as one at a time the older ones would have
// been dropped; room is made for them at once, so that none of those kept
// is dropped while the burst is written.
struct Keeping {
    bool any = false;
    size_t first = 0;  // the first row (counted from the model's top) that is kept
    size_t base = 0;   // its place in the ring
};

Keeping MakeRoomFor(int scrolls) {
    Keeping keeping;
    keeping.any = model::ScrolledRowsKept();
    if (!keeping.any) return keeping;
    size_t leaving = size_t(scrolls);
    keeping.first = leaving > model::scrolledRows.limit ? leaving - model::scrolledRows.limit : 0;
    size_t incoming = leaving - keeping.first;
    model::MakeRoomForScrolledRows(incoming);
    keeping.base = model::scrolledRows.rows.size();
    return keeping;
}

// The model after `scrolls` whole-screen scrolls at once: the rows that
// leave go to the ring as they are now (the text still to come is written
// to them there), the others move up. The rows that come in are blanked as
// the text reaches each, in the colours of that moment. A row that leaves
// still holds in its arrays what the ring was given from it, so what
// keeping found out about it holds for the row until it is moved onto.
void ScrollModel(int scrolls, const Keeping& keeping) {
    int rows = screen.rows;
    int leaving = scrolls < rows ? scrolls : rows;
    for (int row = 0; row < leaving; ++row)
        if (keeping.any && size_t(row) >= keeping.first)
            if (model::ScrolledRow* kept = model::KeepScrolledRow(screen.video + CellOffset(uint8_t(row), 0), screen.shown[row],
                                                    screen.marks[row], screen.renditions[row], screen.written[row] != 0,
                                                    screen.looksPlain[row] != 0)) {
                kept->continues = screen.lines.continues[row];
                screen.looksPlain[row] = uint8_t(!kept->HasRenditions() && !kept->anyShown);
            }
    int staying = rows - leaving;
    if (staying > 0) {
        size_t rowBytes = size_t(screen.columns) * 2;
        memmove(screen.video, screen.video + size_t(leaving) * rowBytes, size_t(staying) * rowBytes);
        memmove(screen.written, screen.written + leaving, size_t(staying));
        ScreenMoveRowsUp(screen, leaving, staying);
    }
    for (int i = 0; i < scrolls && i <= rows; ++i) LogicalLinesScrolledUp(screen.lines, uint8_t(rows - 1));
    screen.scrolls += uint32_t(scrolls);
}

}  // namespace

TextCursor WritePlainText(const TextPiece* pieces, size_t count, const TextCharacter* characters, TextCursor cursor,
                          LastCharacter& last) {
    int rows = screen.rows;
    int scrolls = 0;
    Walk(
        pieces, count, characters, cursor, rows, [](const TextCursor&, const char*, int, const TextPiece&) {},
        [](const TextCursor&, const char*, const TextCharacter&, const TextPiece&) {},
        [&](bool scrolled, bool, const TextPiece&) { scrolls += scrolled; });

    // Rows are counted from the model's top as it is now: those above
    // `scrolls` leave it, to the ring; those from `rows` on come in blank.
    Keeping keeping = MakeRoomFor(scrolls);
    if (scrolls > 0) ScrollModel(scrolls, keeping);
    auto rowFor = [&](int row, uint8_t eraseAttribute, Rendition eraseRendition) -> RowCells {
        if (row >= scrolls) {
            if (row < rows) return ModelRow(row - scrolls);
            return BlankModelRow(row - scrolls, eraseAttribute, eraseRendition);
        }
        if (!keeping.any || size_t(row) < keeping.first) return RowCells();
        if (row < rows) return KeptRow(&model::scrolledRows.rows[keeping.base + (size_t(row) - keeping.first)]);
        RowCells blank = KeptRow(model::KeepBlankRow(eraseAttribute, eraseRendition));
        blank.blankFrom = 0;
        return blank;
    };
    int virtualRow = cursor.row;
    RowCells target = rowFor(virtualRow, 0x07, kPlainRendition);
    // The last character's bytes are copied once, at the end.
    const char* lastBytes = nullptr;
    int lastLength = 0;
    TextCursor end = Walk(
        pieces, count, characters, cursor, rows,
        [&](const TextCursor& at, const char* text, int span, const TextPiece& piece) {
            PutSpan(target, at.column, text, span, piece.attribute, piece.rendition);
            last.row = at.row;
            last.column = at.column + span - 1;
            lastBytes = text + span - 1;
            lastLength = 1;
        },
        [&](const TextCursor& at, const char* bytes, const TextCharacter& character, const TextPiece& piece) {
            PutCharacter(target, at.column, character, piece.attribute, piece.rendition);
            last.row = at.row;
            last.column = at.column;
            lastBytes = bytes;
            lastLength = character.length;
        },
        [&](bool, bool wrapped, const TextPiece& piece) {
            target = rowFor(++virtualRow, piece.eraseAttribute, piece.eraseRendition);
            if (wrapped) MarkContinues(target);
        });
    if (lastBytes) {
        last.any = true;
        last.length = lastLength;
        memcpy(last.bytes, lastBytes, size_t(lastLength));
    }
    screen.cursorRow = uint8_t(end.row);
    screen.cursorColumn = uint16_t(end.column);
    return end;
}

}  // namespace host::emulation
