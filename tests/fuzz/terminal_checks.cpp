/*
 * Checks output bound for a terminal in two ways: by its form, and by what it makes a terminal
 * show. The first walks the bytes from left to right; its helpers return how many bytes an
 * accepted item takes, or 0 to refuse it. The second feeds the bytes to a libvterm terminal and
 * compares that terminal's cells and cursor with a TextScreen. Cells and cursor position are asked
 * of libvterm at comparison time, while cursor visibility and shape arrive through a callback as
 * bytes are fed, so the output to be judged must be fed first.
 */
#include "terminal_checks.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/host/text/cp437.h"
#include "platform/host/text/csi_limits.h"
#include "platform/host/model/rendition.h"
#include "platform/host/render/sgr.h"
#include "utf8_reference.h"

using namespace host::render;
using namespace host::text;

namespace {

// The length of the well-formed UTF-8 character at `i` that is no C1 code, or 0.
size_t TextCharacterLength(const std::string& text, size_t i) {
    // C1 codes are well-formed UTF-8 (C2 80 to C2 9F), so they need a test of their own: a
    // terminal may obey them, as U+009B stands for ESC [.
    bool c1 = static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
              static_cast<unsigned char>(text[i + 1]) < 0xA0;  // U+0080..U+009F
    return c1 ? 0 : StrictCharacterLength(text, i);
}

// The length of the control sequence at `i` (ESC [ already seen at i), or 0:
// also for one of more parameters than libvterm holds.
size_t ControlSequenceLength(const std::string& bytes, size_t i) {
    size_t k = i + 2;
    if (k < bytes.size() && bytes[k] == '?') ++k;
    // Separators are counted, not numbers, so the count starts at 1: ESC [ m has one parameter,
    // left empty, and ESC [ 1;31m has two.
    int parameters = 1;
    for (; k < bytes.size() && ((bytes[k] >= '0' && bytes[k] <= '9') || bytes[k] == ';'); ++k)
        if (bytes[k] == ';' && ++parameters > host::text::kMostCsiParameters) return 0;
    if (k < bytes.size() && bytes[k] == ' ') ++k;  // DECSCUSR: "ESC [ 2 SP q"
    // A sequence cut off by the end of the bytes is refused, so output must be checked in whole
    // sequences.
    if (k >= bytes.size()) return 0;
    char final = bytes[k];
    bool isFinal = (final >= 'A' && final <= 'Z') || (final >= 'a' && final <= 'z') || final == '@';
    // The final byte counts too: for ESC [ 1;31m at i = 0, k stops at 6 and the length is 7.
    return isFinal ? k + 1 - i : 0;
}

// The length of a window title at `i` (ESC ] already seen there): OSC 2,
// at most 256 printable characters, ended by BEL; or 0.
size_t TitleLength(const std::string& bytes, size_t i) {
    if (bytes.compare(i, 4, "\x1b]2;") != 0) return 0;
    size_t k = i + 4;
    for (int characters = 0; k < bytes.size() && bytes[k] != '\a'; ++characters) {
        unsigned char c = static_cast<unsigned char>(bytes[k]);
        size_t length = c >= 0x80 ? TextCharacterLength(bytes, k) : (c >= 0x20 && c < 0x7F ? 1 : 0);
        // `characters` holds the count before this one, so the 256th passes and a 257th is
        // refused, however many bytes each takes.
        if (length == 0 || characters >= 256) return 0;
        k += length;
    }
    // Without its BEL a title is refused: a terminal would take the output after it as more of the
    // title.
    return k < bytes.size() ? k + 1 - i : 0;
}

}  // namespace

// Works as a list of what is allowed: a byte no branch accepts, such as a tab, DEL or an ESC at
// the very end, leaves the length at 0 and is refused. `why` is written only on refusal.
bool IsSafeForTerminal(const std::string& bytes, std::string& why) {
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        if (c >= 0x20 && c < 0x7F) {
            length = 1;
        } else if (c == '\r' || c == '\n' || c == '\b' || c == '\a') {
            length = 1;
        } else if (c == 0x1B) {
            char next = i + 1 < bytes.size() ? bytes[i + 1] : 0;
            if (next == '=' || next == '>') length = 2;
            if (next == '[') length = ControlSequenceLength(bytes, i);
            if (next == ']') length = TitleLength(bytes, i);
        } else if (c >= 0x80) {
            length = TextCharacterLength(bytes, i);
        }
        if (length == 0) {
            char where[64];
            snprintf(where, sizeof where, "byte 0x%02X at %zu of %zu: ", c, i, bytes.size());
            // Up to 8 bytes before the refused one, 24 in all, or fewer near the end.
            std::string around = bytes.substr(i < 8 ? 0 : i - 8, 24);
            why = where;
            for (unsigned char a : around) {
                char shown[8];
                snprintf(shown, sizeof shown, a >= 0x20 && a < 0x7F ? "%c" : "\\x%02X", a);
                why += shown;
            }
            return false;
        }
        i += length;
    }
    return true;
}

ReferenceTerminal::ReferenceTerminal(int rows, int columns) : rows(rows), columns(columns) {
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    vtScreen = vterm_obtain_screen(vt);
    // libvterm keeps the pointer to this table, so it must outlive the terminal. All terminals can
    // share it because `this` is passed along as the user pointer.
    static VTermScreenCallbacks callbacks;
    memset(&callbacks, 0, sizeof callbacks);
    callbacks.settermprop = OnTermProp;
    vterm_screen_set_callbacks(vtScreen, &callbacks, this);
    // Comes after the callbacks are set, so that the cursor properties the reset establishes reach
    // OnTermProp.
    vterm_screen_reset(vtScreen, 1);
}

ReferenceTerminal::~ReferenceTerminal() { vterm_free(vt); }

int ReferenceTerminal::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<ReferenceTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape = value->number;
    // 1 accepts the property; on 0 libvterm would not apply the change itself.
    return 1;
}

void ReferenceTerminal::Resize(int newRows, int newColumns) {
    // Kept in step with libvterm's size, since the comparisons clip to these fields.
    rows = newRows;
    columns = newColumns;
    vterm_set_size(vt, rows, columns);
}

void ReferenceTerminal::Feed(const std::string& bytes) {
    if (!bytes.empty()) vterm_input_write(vt, bytes.data(), bytes.size());
}

namespace {

bool SameColour(const VTermColor& shown, int dosColour, bool foreground) {
    // DOS colours 7 on 0 stand for the terminal's own defaults, so an explicit palette entry does
    // not match there. Swapped, as 0 on 7, both must be explicit.
    bool isDefault = foreground ? dosColour == 7 : dosColour == 0;
    if (isDefault) return foreground ? VTERM_COLOR_IS_DEFAULT_FG(&shown) : VTERM_COLOR_IS_DEFAULT_BG(&shown);
    int index = DosToAnsiColour(dosColour) + (dosColour & 8);
    // A default colour also carries an indexed or RGB type, so the type alone would not tell it
    // from a chosen colour.
    return VTERM_COLOR_IS_INDEXED(&shown) && !VTERM_COLOR_IS_DEFAULT_FG(&shown) &&
           !VTERM_COLOR_IS_DEFAULT_BG(&shown) && shown.indexed.idx == index;
}

// A child's colour, as a terminal of 256 and 24-bit colours shows it.
bool SameColour(const VTermColor& shown, Colour colour, bool foreground) {
    bool isDefault = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&shown) : VTERM_COLOR_IS_DEFAULT_BG(&shown);
    switch (colour.kind) {
    case kIndexedColour: return !isDefault && VTERM_COLOR_IS_INDEXED(&shown) && shown.indexed.idx == colour.value;
    case kRgbColour:
        // Packed as 0xRRGGBB: red 10, green 200, blue 30 give 0x0AC81E.
        return !isDefault && VTERM_COLOR_IS_RGB(&shown) &&
               (uint32_t(shown.rgb.red) << 16 | uint32_t(shown.rgb.green) << 8 | shown.rgb.blue) == colour.value;
    default: return isDefault;
    }
}

// A cell showing a rendition of its own: its colours and the attributes
// libvterm keeps (not dim or invisible). A blank shows only its
// background, unless reversed.
bool ShowsRendition(const VTermScreenCell& cell, Rendition rendition, bool blank) {
    uint8_t attributes = rendition.Attributes();
    bool reverse = (attributes & kReverse) != 0;
    // libvterm reports reverse as an attribute and leaves the two colours unswapped, so each is
    // compared with its own counterpart.
    if (bool(cell.attrs.reverse) != reverse || !SameColour(cell.bg, rendition.Background(), false)) return false;
    // A reversed blank goes on to the full comparison, because its foreground is what fills the
    // cell.
    if (blank && !reverse) return true;
    return SameColour(cell.fg, rendition.Foreground(), true) && bool(cell.attrs.bold) == bool(attributes & kBold) &&
           bool(cell.attrs.italic) == bool(attributes & kItalic) &&
           bool(cell.attrs.underline) == bool(attributes & kUnderline) &&
           bool(cell.attrs.blink) == bool(attributes & kBlink) && bool(cell.attrs.strike) == bool(attributes & kStrike);
}

}  // namespace

void ReferenceTerminal::RequireShows(const TextScreen& model, bool wantCursorVisible) {
    std::string why;
    // `why` doubles as the verdict: Shows fills it before each return of false.
    if (!Shows(model, wantCursorVisible, why)) fprintf(stderr, "%s\n", why.c_str());
    Require(why.empty(), "the terminal shows the model");
}

VTermScreenCell ReferenceTerminal::CellAt(int row, int column) const {
    VTermScreenCell cell;
    // The position must lie inside the terminal; outside it libvterm leaves the cell unfilled.
    vterm_screen_get_cell(vtScreen, VTermPos{row, column}, &cell);
    return cell;
}

bool ReferenceTerminal::ShowsBlanksWhereUnwritten(const TextScreen& model) const {
    int shownColumns = columns < model.columns ? columns : model.columns;
    int shownRows = rows < model.rows ? rows : model.rows;
    for (int row = 0; row < shownRows; ++row) {
        if (model.written[row]) continue;
        for (int column = 0; column < shownColumns; ++column) {
            VTermScreenCell cell = CellAt(row, column);
            bool blank = cell.chars[0] == 0 || cell.chars[0] == ' ';
            // Reverse or a background colour would make even a space visible. The foreground is
            // not compared, as a blank does not show it.
            if (!blank || cell.attrs.reverse || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) return false;
        }
    }
    return true;
}

bool ReferenceTerminal::Shows(const TextScreen& model, bool wantCursorVisible, std::string& why) const {
    char line[200];
    int shownColumns = columns < model.columns ? columns : model.columns;
    int shownRows = rows < model.rows ? rows : model.rows;
    for (int row = 0; row < shownRows; ++row) {
        for (int column = 0; column < shownColumns; ++column) {
            // Each cell is two bytes, the character and then its attribute. Only the area common
            // to model and terminal is compared.
            VideoOffset offset = CellOffset(model, uint8_t(row), uint16_t(column));
            uint8_t character = model.video[offset], attribute = model.video[offset + 1];
            VTermScreenCell cell;
            vterm_screen_get_cell(vtScreen, VTermPos{row, column}, &cell);
            // libvterm gives 0 for an erased cell, which looks like a space. Only the first code
            // point is compared, so marks joined to it are not checked.
            uint32_t shown = cell.chars[0] ? cell.chars[0] : ' ';
            // A blank shows only its background: the terminal may fill new
            // lines with any pen's foreground, as libvterm does on a scroll.
            bool blank = shown == ' ' || shown == 0xA0;
            Rendition rendition = host::model::ShownRendition(attribute, model.renditions[row][column]);
            // A plain rendition is judged by the attribute byte: 0x9F means background 1,
            // foreground 15 and blink, its top bit being blink and not part of the background. Any
            // other rendition is judged by its own colours and attributes.
            bool looksSame = shown == Cp437ToUnicode(character) &&
                             (rendition.Plain() ? SameColour(cell.bg, (attribute >> 4) & 0x07, false) &&
                                                      (blank || (SameColour(cell.fg, attribute & 0x0F, true) &&
                                                                 bool(cell.attrs.blink) == bool(attribute & 0x80)))
                                                : ShowsRendition(cell, rendition, blank));
            if (!looksSame) {
                snprintf(line, sizeof line, "cell %d,%d: model %02X/%02X, terminal U+%04X fg %s %d bg %s %d blink %d",
                         row, column, character, attribute, shown,
                         VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? "default" : "index", cell.fg.indexed.idx,
                         VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? "default" : "index", cell.bg.indexed.idx,
                         int(cell.attrs.blink));
                why = line;
                return false;
            }
        }
    }
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
    // A model wider than the terminal may have its cursor past the edge, where the last shared
    // column is expected: column 79 on 60 columns becomes 59. A cursor row below the terminal is
    // not compared at all.
    int wantColumn = model.cursorColumn < shownColumns ? model.cursorColumn : shownColumns - 1;
    if (model.cursorRow < rows && (cursor.row != model.cursorRow || cursor.col != wantColumn)) {
        snprintf(line, sizeof line, "cursor: model %d,%d, terminal %d,%d", model.cursorRow, wantColumn, cursor.row,
                 cursor.col);
        why = line;
        return false;
    }
    if (cursorVisible != wantCursorVisible) {
        why = "the cursor is not shown as the model wants";
        return false;
    }
    // Only these two shapes are ever wanted, so a bar cursor fails for every model.
    int wantShape = model.cursorStart <= 2 ? VTERM_PROP_CURSORSHAPE_BLOCK : VTERM_PROP_CURSORSHAPE_UNDERLINE;
    if (cursorShape != wantShape) {
        why = "the cursor has not the model's shape";
        return false;
    }
    return true;
}
