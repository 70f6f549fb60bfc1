// Renders a captured output stream through libvterm, as the user's terminal
// would show it, and prints what the user could then read: every row the
// terminal pushed into its scrollback, oldest first, then the screen.
//
//     vterm_render STREAM ROWS COLUMNS
//
// Output: "scrollback N", N rows, "screen R", R rows; each row right-trimmed,
// in UTF-8, a double-width character once, then a tab and its renditions
// (colours and the attributes libvterm keeps).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vterm.h>

#include <string>

#include "platform/host/text/cp437.h"

using namespace host::text;

namespace {

// The level of each component in the 6x6x6 cube of the 256-colour palette.
const int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The palette index (16 to 255) of an RGB colour that is exactly one of the
// palette's cube or grey entries, else -1: a terminal without direct colour
// shows such an RGB colour as that index, and the render must not tell the
// two apart.
int PaletteIndex(int red, int green, int blue) {
    int levels[3] = {-1, -1, -1}, components[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        for (int level = 0; level < 6; ++level) {
            if (kCubeLevels[level] == components[c]) levels[c] = level;
        }
    }
    if (levels[0] >= 0 && levels[1] >= 0 && levels[2] >= 0) return 16 + 36 * levels[0] + 6 * levels[1] + levels[2];
    if (red == green && green == blue && red >= 8 && red <= 238 && (red - 8) % 10 == 0) return 232 + (red - 8) / 10;
    return -1;
}

// One colour as a terminal of 16 colours shows it: bold on one of the
// first eight is its bright twin, and the defaults are grey on black, so
// that "\e[1;31m" and "\e[91m", "\e[0m" and "\e[37;40m" look alike.
std::string ColourName(const VTermColor& colour, bool foreground, bool bold) {
    char name[16];
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        snprintf(name, sizeof name, "%x", (foreground ? 7 : 0) + (foreground && bold ? 8 : 0));
    } else if (VTERM_COLOR_IS_INDEXED(&colour)) {
        int index = colour.indexed.idx;
        snprintf(name, sizeof name, index < 16 ? "%x" : "i%d", index + (foreground && bold && index < 8 ? 8 : 0));
    } else if (int index = PaletteIndex(colour.rgb.red, colour.rgb.green, colour.rgb.blue); index >= 0) {
        snprintf(name, sizeof name, "i%d", index);
    } else {
        snprintf(name, sizeof name, "#%02x%02x%02x", colour.rgb.red, colour.rgb.green, colour.rgb.blue);
    }
    return name;
}

// The attributes beside the colours, a letter each, none for a plain cell
// (libvterm keeps no dim; bold is in the foreground's colour).
std::string AttributeNames(const VTermScreenCellAttrs& attributes) {
    std::string names;
    if (attributes.italic) names += 'i';
    if (attributes.underline) names += 'u';
    if (attributes.blink) names += 'k';
    if (attributes.strike) names += 's';
    return names.empty() ? names : "+" + names;
}

std::string RenditionName(const VTermScreenCell& cell) {
    const VTermColor& foreground = cell.attrs.reverse ? cell.bg : cell.fg;
    const VTermColor& background = cell.attrs.reverse ? cell.fg : cell.bg;
    return ColourName(foreground, true, cell.attrs.bold) + "/" + ColourName(background, false, false) +
           AttributeNames(cell.attrs);
}

// Cells alike in all that RenditionName shows: most cells are like the one
// before, and naming each one's colours would be most of the render's time.
bool SameRendition(const VTermScreenCell& a, const VTermScreenCell& b) {
    return vterm_color_is_equal(&a.fg, &b.fg) && vterm_color_is_equal(&a.bg, &b.bg) && a.attrs.bold == b.attrs.bold &&
           a.attrs.reverse == b.attrs.reverse && a.attrs.italic == b.attrs.italic &&
           a.attrs.underline == b.attrs.underline && a.attrs.blink == b.attrs.blink && a.attrs.strike == b.attrs.strike;
}

bool IsBlank(const VTermScreenCell& cell) { return cell.chars[0] == 0 || cell.chars[0] == ' '; }

int CellWidth(const VTermScreenCell& cell) { return cell.width > 1 ? cell.width : 1; }

// A blank cell reads as a space so that gaps inside a row survive the trim;
// after a tab come the colours of the cells up to the end of the text, as
// runs of foreground/background[+attributes]*count.
std::string RowText(const VTermScreenCell* cells, int columns) {
    int end = 0;  // past the row's last cell with text
    for (int column = 0; column < columns; column += CellWidth(cells[column])) {
        if (!IsBlank(cells[column])) end = column + 1;
    }
    std::string row, colours, run;
    int runLength = 0;
    const VTermScreenCell* named = nullptr;  // the cell `run` was named from
    for (int column = 0; column < end; column += CellWidth(cells[column])) {
        const VTermScreenCell& cell = cells[column];
        if (cell.chars[0] == 0) {
            row += ' ';
        } else {
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(row, cell.chars[i]);
        }
        if (!named || !SameRendition(*named, cell)) {
            std::string colour = RenditionName(cell);
            if (colour != run) {
                if (runLength) colours += run + "*" + std::to_string(runLength) + " ";
                run = colour;
                runLength = 0;
            }
            named = &cell;
        }
        ++runLength;
    }
    if (runLength) colours += run + "*" + std::to_string(runLength);
    return row + "\t" + colours;
}

// libvterm 0.1.4 turns a UTF-8 sequence split across two writes into
// U+FFFD, so a write ends before an unfinished sequence; its bytes start the next.
size_t CompleteUtf8(const char* bytes, size_t count) {
    for (size_t back = 1; back <= 3 && back <= count; ++back) {
        unsigned char c = bytes[count - back];
        if ((c & 0xC0) == 0x80) continue;
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? count - back : count;
    }
    return count;
}

// The scrollback can hold a million rows; they go to a file as they come.
struct Scrollback {
    FILE* rows;
    long count;
};

int PushLine(int columns, const VTermScreenCell* cells, void* user) {
    Scrollback* scrollback = static_cast<Scrollback*>(user);
    std::string row = RowText(cells, columns);
    fputs(row.c_str(), scrollback->rows);
    fputc('\n', scrollback->rows);
    ++scrollback->count;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s STREAM ROWS COLUMNS\n", argv[0]);
        return 2;
    }
    FILE* stream = fopen(argv[1], "rb");
    if (!stream) {
        perror(argv[1]);
        return 1;
    }
    int rows = atoi(argv[2]), columns = atoi(argv[3]);
    VTerm* vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    Scrollback scrollback = {tmpfile(), 0};
    VTermScreenCallbacks callbacks;
    memset(&callbacks, 0, sizeof callbacks);
    callbacks.sb_pushline = PushLine;
    vterm_screen_set_callbacks(screen, &callbacks, &scrollback);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);

    static char buffer[1 << 16];
    size_t count, carried = 0;
    while ((count = fread(buffer + carried, 1, sizeof buffer - carried, stream)) > 0) {
        count += carried;
        size_t whole = CompleteUtf8(buffer, count);
        vterm_input_write(vt, buffer, whole);
        carried = count - whole;
        memmove(buffer, buffer + whole, carried);
    }
    if (carried) vterm_input_write(vt, buffer, carried);
    fclose(stream);

    printf("scrollback %ld\n", scrollback.count);
    rewind(scrollback.rows);
    while ((count = fread(buffer, 1, sizeof buffer, scrollback.rows)) > 0) fwrite(buffer, 1, count, stdout);
    printf("screen %d\n", rows);
    VTermScreenCell* cells = new VTermScreenCell[columns];
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            VTermPos position = {row, column};
            vterm_screen_get_cell(screen, position, &cells[column]);
        }
        printf("%s\n", RowText(cells, columns).c_str());
    }
    delete[] cells;
    vterm_free(vt);
    return 0;
}
