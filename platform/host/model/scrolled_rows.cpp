/*
 * Rows that scroll off the top of the model are copied into a bounded ring, scrolledRows.rows,
 * where they wait for the terminal. ScreenRowScrolledOff hands over the top row, KeepScrolledRow
 * makes room by dropping the oldest, and then stores only what the row really has. Once rows are
 * sent, LetGoOfSentRows copies the newest of them into a second ring, rowsAbove, and frees their
 * slots. TakeBackRowAboveTheScreen later pops that second ring, newest first, when the screen
 * grows.
 */
#include "platform/host/model/scrolled_rows.h"

#include "platform/host/model/blank_cells.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace host::model {

ScrolledRows scrolledRows;
const uint32_t kNothingShown[kMaxScreenColumns] = {};
const Rendition kNoRenditions[kMaxScreenColumns] = {};

// After this HasRenditions() is true even if the caller leaves every entry plain, because a filled
// vector is what marks a row as having renditions.
Rendition* ScrolledRow::GiveRenditions() {
    renditions.assign(cells.size() / 2, kPlainRendition);
    return renditions.data();
}

uint32_t* ScrolledRow::StartShowing() {
    shown.assign(cells.size() / 2, 0);
    anyShown = true;
    return shown.data();
}

// Columns() is worked out from `cells`, so the old width is taken before the resize. From 80 to
// 100 columns, `cells` goes from 160 to 200 bytes and columns 80 to 99 become spaces in attribute
// 7.
void ScrolledRow::Fit(int columns) {
    int before = Columns();
    if (before == columns) return;
    cells.resize(size_t(columns) * 2);
    for (int column = before; column < columns; ++column) {
        cells[size_t(column) * 2] = ' ';
        cells[size_t(column) * 2 + 1] = 0x07;
    }
    // Only the parts in use follow the new width: giving an empty `marks` or `renditions` a size
    // would make the row claim to have them.
    if (anyShown) shown.resize(size_t(columns), 0);
    if (!marks.empty()) marks.resize(size_t(columns) * kMarksPerCell, 0);
    if (!renditions.empty()) renditions.resize(size_t(columns), kPlainRendition);
}

// Hands out a slot that may still hold an earlier row's cells, so the caller must fill them all.
// The reference lasts until a later call makes the slots grow.
ScrolledRow& RowRing::emplace_back(size_t most, int columns) {
    if (count == slots.size()) {
        // Full: the slots grow, oldest first from the start again.
        std::rotate(slots.begin(), slots.begin() + long(head), slots.end());
        // The rotation has put the oldest row in slot 0. Without it the new slots would land in
        // the middle of a wrapped ring.
        head = 0;
        // With `most` at 10000 the sizes run 64, 128 and so on to 8192, then 10000. A ring already
        // full at `most` still gets one slot more, so the new row always has a place.
        slots.resize(std::max(count + 1, std::min(std::max<size_t>(64, slots.size() * 2), most)));
    }
    ScrolledRow& row = slots[Slot(count++)];
    // `shown` keeps its old contents, which are not read while anyShown is false. Clearing the
    // vectors keeps their storage for the next row.
    row.written = false;
    row.continues = false;
    row.anyShown = false;
    row.marks.clear();
    row.renditions.clear();
    row.cells.resize(size_t(columns) * 2);
    return row;
}

// Text after the number, or a value above 1000000, leaves the limit as it was. A value of 0 is
// taken and turns keeping off.
void ReadScrollbackLimit() {
    const char* value = getenv(kScrollbackVariable);
    if (!value || !*value) return;
    char* end;
    unsigned long limit = strtoul(value, &end, 10);
    if (*end == '\0' && limit <= 1000000) scrolledRows.limit = limit;
}

bool ScrolledRowsKept() { return scrolledRows.keeping && scrolledRows.limit > 0; }

// At a limit of 10000, 9999 kept rows and one incoming drop nothing, while 10000 and one drop the
// oldest. If `incoming` alone is over the limit, the ring is emptied and the loop ends.
void MakeRoomForScrolledRows(size_t incoming) {
    while (!scrolledRows.rows.empty() && scrolledRows.rows.size() + incoming > scrolledRows.limit)
        scrolledRows.rows.pop_front();
}

// Rows in rowsAbove keep their own widths; they are fitted when they are taken back.
void FitKeptRows(int columns) {
    for (size_t i = 0; i < scrolledRows.rows.size(); ++i) scrolledRows.rows[i].Fit(columns);
}

namespace {

// As kept rows, each as wide as the model was when it left.
std::vector<ScrolledRow> rowsAbove;
size_t rowsAboveNewest = 0, rowsAboveCount = 0;  // a ring: the newest is at rowsAboveNewest - 1

}  // namespace

void LetGoOfSentRows(size_t count) {
    if (count > scrolledRows.rows.size()) count = scrolledRows.rows.size();
    if (rowsAbove.empty()) rowsAbove.resize(kRowsAboveTheScreen);
    // Only the last kRowsAboveTheScreen can survive in the ring, so older ones are not copied: of
    // 1000 sent rows, with room for 200, copying starts at row 800.
    for (size_t i = count > kRowsAboveTheScreen ? count - kRowsAboveTheScreen : 0; i < count; ++i) {
        const ScrolledRow& sent = scrolledRows.rows[i];
        ScrolledRow& above = rowsAbove[rowsAboveNewest];
        above.cells.assign(sent.cells.begin(), sent.cells.end());
        above.anyShown = sent.anyShown;
        if (sent.anyShown) above.shown.assign(sent.shown.begin(), sent.shown.end());
        above.renditions.assign(sent.renditions.begin(), sent.renditions.end());
        rowsAboveNewest = (rowsAboveNewest + 1) % kRowsAboveTheScreen;
        if (rowsAboveCount < kRowsAboveTheScreen) ++rowsAboveCount;
    }
    // Dropped only after the copying, which reads the rows by their place from the front.
    scrolledRows.rows.drop_front(count);
}

size_t RowsAboveTheScreen() { return rowsAboveCount; }

// Each call gives the next older row, so a caller filling several goes from the lowest row up.
// With none left it returns without touching the buffers.
void TakeBackRowAboveTheScreen(uint8_t* cells, uint32_t* shown, Rendition* renditions, int columns) {
    if (rowsAboveCount == 0) return;
    // The ring size is added before the 1 is taken off so that the unsigned index wraps from 0 to
    // the last slot.
    rowsAboveNewest = (rowsAboveNewest + kRowsAboveTheScreen - 1) % kRowsAboveTheScreen;
    --rowsAboveCount;
    const ScrolledRow& above = rowsAbove[rowsAboveNewest];
    int width = above.Columns() < columns ? above.Columns() : columns;
    for (int column = 0; column < columns; ++column) {
        bool kept = column < width;
        cells[column * 2] = kept ? above.cells[size_t(column) * 2] : ' ';
        cells[column * 2 + 1] = kept ? above.cells[size_t(column) * 2 + 1] : 0x07;
        // Marks are not kept: a row taken back shows its bases.
        shown[column] = kept && above.anyShown ? above.shown[size_t(column)] & ~kShownMarked : 0;
        renditions[column] = kept && above.HasRenditions() ? above.renditions[size_t(column)] : kPlainRendition;
    }
}

// The position can stay where it is, since rows are found by stepping back from it and the count
// alone says how many are valid.
void ForgetRowsAboveTheScreen() { rowsAboveCount = 0; }

namespace {

// Room is made before the row is added, so the ring stays within the limit and its slots need not
// grow past it.
ScrolledRow* MakeRoom() {
    if (!ScrolledRowsKept()) return nullptr;
    MakeRoomForScrolledRows(1);
    return &scrolledRows.rows.emplace_back(scrolledRows.limit, screen.columns);
}

}  // namespace

ScrolledRow* KeepScrolledRow(const uint8_t* cells, const uint32_t* shown, const uint32_t (*marks)[kMarksPerCell],
                             const Rendition* renditions, bool written, bool looksPlain) {
    ScrolledRow* row = MakeRoom();
    if (!row) return nullptr;
    int columns = row->Columns();
    memcpy(row->cells.data(), cells, row->cells.size());
    row->written = written;
    // `continues` is still false here, and ScreenRowScrolledOff sets it on the returned row.
    if (looksPlain) {
        row->anyShown = false;
        return row;
    }
    uint64_t anyRendition = 0;
    for (int column = 0; column < columns; ++column) anyRendition |= renditions[column].bits;
    if (anyRendition) row->renditions.assign(renditions, renditions + columns);
    // One pass with no early way out, which the compiler does in vectors: most rows show nothing of their own.
    uint32_t any = 0;
    for (int column = 0; column < columns; ++column) any |= shown[column];
    row->anyShown = any != 0;
    if (!row->anyShown) return row;
    row->shown.assign(shown, shown + columns);
    // The combined bits also tell whether some cell has marks, so `marks` is not read for a row
    // without them.
    if (any & kShownMarked) row->marks.assign(&marks[0][0], &marks[0][0] + columns * kMarksPerCell);
    return row;
}

ScrolledRow* KeepBlankRow(uint8_t attribute, Rendition rendition) {
    ScrolledRow* row = MakeRoom();
    if (!row) return nullptr;
    BlankCells(row->cells.data(), row->Columns(), attribute);
    if (!rendition.Plain()) row->renditions.assign(size_t(row->Columns()), rendition);
    row->written = true;
    return row;
}

}  // namespace host::model

// The row that leaves is the model's top one.
void ScreenRowScrolledOff(const uint8_t* cells, bool written) {
    // Reads row 0 of the screen's arrays, so it has to run while that row is still in place there.
    if (host::model::ScrolledRow* row = host::model::KeepScrolledRow(cells, screen.shown[0], screen.marks[0], screen.renditions[0], written,
                                                                     screen.looksPlain[0] != 0))
        row->continues = screen.lines.continues[0];
}
