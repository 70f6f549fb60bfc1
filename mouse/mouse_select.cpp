/*
 * Copies text dragged over in one screen row and pastes text into the line. MouseSelect saves the
 * row's attributes in the state, paints the highlight over them while the left button is down, and
 * returns the characters. The highlight stays until RestoreRowAttributes puts the saved attributes
 * back, so selRowOffset and savedAttrs must describe the same row. PasteClipboard restores them
 * before it writes.
 */
#include "mouse/mouse_select.h"

#include "editor/key_codes.h"

constexpr uint16_t kLeftButton = 1;
constexpr uint16_t kRightButton = 2;

// A cell is a character byte and then its attribute byte. Columns count from 1, so column 1 has
// its character at offset 0 of the row and its attribute at 1.
static VideoOffset AttributeOffset(VideoOffset rowOffset, ScreenCoordinate column) {
    return VideoOffset(rowOffset + 2 * column - 1);
}
static VideoOffset CharacterOffset(VideoOffset rowOffset, ScreenCoordinate column) {
    return VideoOffset(rowOffset + 2 * column - 2);
}

// Eight mouse units make a column: x from 0 to 7 is column 1.
static ScreenCoordinate PointerColumn(uint16_t x) { return ScreenCoordinate(x / 8 + 1); }

bool MouseButtonDown(uint8_t which) {
    uint16_t buttons, x, y;
    MouseState(buttons, x, y);
    uint16_t wanted = which == kScanLeft ? kLeftButton : kRightButton;
    return buttons == wanted || buttons == (kLeftButton | kRightButton);
}

void SaveRowAttributes(EditorState& state) {
    MouseHide();
    for (ScreenCoordinate column = 1; column <= ScreenColumns(); ++column)
        state.savedAttrs[column] = VideoByte(AttributeOffset(state.selRowOffset, column));
    MouseShow();
}

void RestoreRowAttributes(EditorState& state, ScreenCoordinate fromColumn) {
    if (state.selRowOffset == kNoSavedRow || fromColumn > ScreenColumns()) return;
    for (ScreenCoordinate column = fromColumn; column <= ScreenColumns(); ++column)
        SetVideoByte(AttributeOffset(state.selRowOffset, column), state.savedAttrs[column]);
}

ClipboardText MouseSelect(EditorState& state) {
    MouseHide();
    // The earlier highlight goes first, while selRowOffset and the saved attributes still describe
    // its row.
    RestoreRowAttributes(state, 1);
    uint16_t buttons, x, y;
    MouseState(buttons, x, y);
    state.selStart = PointerColumn(x);
    state.selRowOffset = VideoOffset((y / 8) * RowBytes());
    SaveRowAttributes(state);
    ScreenCoordinate column;
    do {
        WaitWhileIdle();
        MouseState(buttons, x, y);
        column = PointerColumn(x);
        // The pointer's own column stays out: from column 5 with the pointer at 9, columns 5 to 8
        // light up and selEnd becomes 8. At or left of the start nothing lights up and the text is
        // empty.
        for (ScreenCoordinate c = state.selStart; c < column; ++c)
            SetVideoByte(AttributeOffset(state.selRowOffset, c), kHighlightAttribute);
        // Takes the highlight off cells the pointer has drawn back from.
        RestoreRowAttributes(state, column);
    } while (MouseButtonDown(kScanLeft));
    MouseShow();
    state.selEnd = ScreenCoordinate(column - 1);
    ClipboardText text;
    text.Clear();
    // Each cell as the line holds it: where characters take their own
    // columns, a wide one once and a character with its marks.
    for (ScreenCoordinate column = state.selStart; column <= state.selEnd; ++column) {
        VideoOffset offset = CharacterOffset(state.selRowOffset, column);
        if (!kCharactersHaveWidths) {
            text.AppendCharacter(VideoByte(offset));
            continue;
        }
        LineChar shown[kMostCellCharacters];
        text.AppendBytes(shown, CellCharacters(offset, shown));
    }
    return text;
}

bool SelectionHighlighted(const EditorState& state) {
    if (state.selRowOffset == kNoSavedRow || state.selEnd < state.selStart) return false;
    return VideoByte(AttributeOffset(state.selRowOffset, state.selStart)) == kHighlightAttribute;
}

// Characters of the line and the clipboard after it that fit after the prompt.
static uint16_t RoomForClipboard(const EditorState& state) {
    if (!kCharactersHaveWidths) return LineRoom(state);
    LineText whole = state.line;
    whole.Append(state.clipboard);
    return LineRoomFor(state, whole);
}

// Appends what fits of the clipboard at the end of the line: a text that
// does not fit is cut, and the line shows the cut before Enter runs it.
void PasteClipboard(EditorState& state) {
    // This comes before the writing, which may scroll the screen and leave selRowOffset on another
    // row.
    RestoreRowAttributes(state, 1);
    MoveCursorToColumn(ColumnOfPosition(state, uint16_t(state.line.Length() + 1)));
    uint16_t before = state.line.Length(), room = RoomForClipboard(state);
    // The test keeps the subtraction from wrapping below zero; 120 characters with room for 127
    // leave 7.
    uint16_t fits = before < room ? uint16_t(room - before) : 0;
    uint16_t added = state.clipboard.Length() < fits ? state.clipboard.Length() : fits;
    state.line.AppendBytes(state.clipboard.chars, added);
    WriteGlyphs(state.line.chars + before, added);
    state.cursor = uint16_t(state.line.Length() + 1);
    while (MouseButtonDown(kScanRight)) WaitWhileIdle();
}
