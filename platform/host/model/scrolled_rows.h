// The rows that left the top of the model since the last frame, oldest
// first, kept for the terminal's scrollback. Bounded: the child's output is
// read no further while the ring is full (child.cpp); only scroll sequences
// that move many rows at once can still push the oldest out.
#ifndef SHELL_PLATFORM_HOST_SCROLLED_ROWS_H
#define SHELL_PLATFORM_HOST_SCROLLED_ROWS_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "platform/memory_screen/text_screen.h"

namespace host::model {

constexpr size_t kDefaultScrollbackRows = 10000;
// The environment variable that changes the limit.
constexpr char kScrollbackVariable[] = "SHELL_SCROLLBACK_ROWS";

// A row is as wide as the model was when it left: its slot keeps the room
// of the widest row it held, so that a narrow terminal's rows cost only
// their own columns and a slot used again allocates nothing.
struct ScrolledRow {
    std::vector<uint8_t> cells;  // characters and attributes, as in video memory
    bool written;                // else the terminal's own row, which it keeps as it is
    bool continues;              // it goes on from the row before it: one line, wrapped
    // False while every cell shows the glyph of its CP437 code (most rows of
    // most output): `shown` is then neither filled nor read, so that a burst
    // of thousands of rows moves a third of the bytes through the cache.
    bool anyShown;
    // The row's TextScreen::marks, kept only when one of its cells had marks.
    std::vector<uint32_t> marks;
    std::vector<uint32_t> shown;  // what each cell showed (see TextScreen::shown), read through Shown()
    // The row's TextScreen::renditions, kept only when one of its cells had
    // a rendition of its own: most rows are in colours its attributes say.
    std::vector<Rendition> renditions;
    bool HasRenditions() const { return !renditions.empty(); }
    // Renditions for a row that had none, every one plain, for the caller to fill.
    Rendition* GiveRenditions();
    const Rendition* Renditions() const;
    int Columns() const { return int(cells.size() / 2); }
    const uint32_t* Shown() const;
    // `shown` in use, every cell showing its own glyph so far.
    uint32_t* StartShowing();
    // The row takes `columns`: cut, or with blanks after it in attribute 7.
    void Fit(int columns);
    const uint32_t (*Marks() const)[kMarksPerCell] {
        return marks.empty() ? nullptr : reinterpret_cast<const uint32_t(*)[kMarksPerCell]>(marks.data());
    }
};

// What a row's cells show when none has a character of its own.
extern const uint32_t kNothingShown[kMaxScreenColumns];
inline const uint32_t* ScrolledRow::Shown() const { return anyShown ? shown.data() : kNothingShown; }
// The renditions of a row whose cells have none of their own.
extern const Rendition kNoRenditions[kMaxScreenColumns];
inline const Rendition* ScrolledRow::Renditions() const { return renditions.empty() ? kNoRenditions : renditions.data(); }

// A ring of rows whose slots are used again: a fast child scrolls off
// thousands of rows a second, and none of them costs an allocation.
class RowRing {
public:
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    ScrolledRow& operator[](size_t i) { return slots[Slot(i)]; }
    const ScrolledRow& operator[](size_t i) const { return slots[Slot(i)]; }
    void pop_front() { drop_front(1); }
    void drop_front(size_t dropped) {
        if (dropped > count) dropped = count;
        if (dropped == 0) return;
        head = Slot(dropped);
        count -= dropped;
        if (count == 0) head = 0;  // the slots used next are the ones still in the cache
    }
    // A new row of `columns` at the end, without marks or characters of its
    // own, its cells to be filled in. The ring grows by doubling, to no more
    // than `most` slots if it can.
    ScrolledRow& emplace_back(size_t most, int columns);

private:
    // The slot of the row `i` after the first: no division, as a burst asks it of every row.
    size_t Slot(size_t i) const {
        size_t slot = head + i;
        return slot < slots.size() ? slot : slot - slots.size();
    }
    std::vector<ScrolledRow> slots;
    size_t head = 0, count = 0;
};

struct ScrolledRows {
    RowRing rows;
    size_t limit = kDefaultScrollbackRows;
    bool keeping = true;  // false while a child has the alternate screen, whose rows no scrollback keeps
};

extern ScrolledRows scrolledRows;

// Takes the limit from the environment, when it holds a number.
void ReadScrollbackLimit();

// Rows that scroll off are kept: not while a child has the alternate
// screen, whose rows no scrollback keeps, nor with a limit of 0.
bool ScrolledRowsKept();
// Drops the oldest kept rows until `incoming` more fit within the limit:
// the one rule for which kept row leaves.
void MakeRoomForScrolledRows(size_t incoming);

// Keeps a row of the model that scrolls off (unless nothing is being kept),
// dropping the oldest at the limit; `marks` and `renditions` are the row's
// TextScreen::marks and TextScreen::renditions. The row has the model's
// columns. With `looksPlain` (the row's TextScreen::looksPlain) neither
// `shown` nor `renditions` is read. Returns the row kept, or nullptr.
ScrolledRow* KeepScrolledRow(const uint8_t* cells, const uint32_t* shown, const uint32_t (*marks)[kMarksPerCell],
                             const Rendition* renditions, bool written, bool looksPlain = false);
// Keeps a row that came in blank, in `attribute` and `rendition`.
ScrolledRow* KeepBlankRow(uint8_t attribute, Rendition rendition = kPlainRendition);
// The terminal has been sent the `count` oldest kept rows (a frame says
// how many): they leave the ring, making room for the child's next ones.
// The newest of them stay as the rows just above the screen (below).
void LetGoOfSentRows(size_t count);
// The model's rows are `columns` wide now: the kept rows too, cut or with blanks after them.
void FitKeptRows(int columns);

// The last rows the terminal's scrollback got, up to a screen of them: a
// terminal that grows taller takes them back onto its screen, above what it
// showed, and the model does the same (screen_fit.h). Gone when the
// scrollback is cleared.
constexpr size_t kRowsAboveTheScreen = kMaxVideoRows;
size_t RowsAboveTheScreen();
// Takes the newest of them back: its cells, and what they show, go to
// `cells`, `shown` and `renditions`, a row of `columns` (cut, or with blanks after it).
void TakeBackRowAboveTheScreen(uint8_t* cells, uint32_t* shown, Rendition* renditions, int columns);
void ForgetRowsAboveTheScreen();

}  // namespace host::model

#endif
