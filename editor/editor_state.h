// The line editor's working record: one per call of ReadCommandLine.
#ifndef SHELL_EDITOR_EDITOR_STATE_H
#define SHELL_EDITOR_EDITOR_STATE_H

#include "platform/platform.h"

// ReadCommandLine's result: 255 as DOS programs hold a line, or the longer line of a platform.
constexpr uint16_t kResultCapacity = kLineCapacity > 255 ? kLineCapacity : 255;
// Odd, so never the offset of a row.
constexpr VideoOffset kNoSavedRow = 0x8001;

typedef CountedString<kLineCapacity> LineText;
typedef CountedString<kClipboardCapacity> ClipboardText;
static_assert(kClipboardCapacity >= kMaxScreenColumns, "the clipboard holds a selection of a whole row");
typedef CountedString<kCompletionCapacity> CompletionText;

struct EditorState {
    uint16_t cursor;      // 1-based index in line of the character under the screen cursor
    uint8_t scratchByte;  // work byte of one key handler, never carried to the next key
    LineChar lastKey;     // last code read; after a 0 prefix, the scan code
    LineText line;
    CompletionText lastCompletion;  // what the last Tab appended
    uint8_t browseIndex;      // history slot that the next Up or Down shows
    bool extendedPending;     // a 0 code was read: the next code is a scan code
    ScreenCoordinate selStart;  // column where the left button went down
    ScreenCoordinate selEnd;    // last selected column
    VideoOffset selRowOffset;   // video offset of the saved row, kNoSavedRow when none
    ClipboardText clipboard;
    uint8_t savedAttrs[kMaxScreenColumns + 1];  // indexed by column 1..ScreenColumns()
    bool insertMode;
    uint16_t promptWidth;  // columns of the directory text of the prompt
    bool pasting;         // between the paste markers: every code is text
    LineText pasted;      // the paste so far: it goes into the line whole or not at all
    bool pasteRefused;    // more was pasted than any line holds, or a character none holds
};

// Column of the first character of the line; columns past the row's last
// are on the rows that the prompt's logical line wraps onto.
inline uint16_t FirstInputColumn(const EditorState& state) { return uint16_t(state.promptWidth + 2); }

// The logical column after `count` characters drawn from `column` on, each
// taking its columns; a wide one that would begin in the last column of a
// row begins the next row, as a terminal puts it, and never splits.
uint16_t ColumnAfterCharacters(uint16_t column, const LineChar* chars, uint16_t count);

// Column in which line position `position` is shown: a wide character
// that went on to the next row stands there, the cursor on it too.
inline uint16_t ColumnOfPosition(const EditorState& state, uint16_t position) {
    if (!kCharactersHaveWidths) return uint16_t(state.promptWidth + 1 + position);
    uint16_t column = ColumnAfterCharacters(FirstInputColumn(state), state.line.chars, uint16_t(position - 1));
    bool wentOn = position <= state.line.Length() && CharacterColumns(state.line.At(position)) == 2 &&
                  column % ScreenColumns() == 0;
    return wentOn ? uint16_t(column + 1) : column;
}
// Column of the end position, where the cursor stands after the last character.
inline uint16_t EndColumn(const EditorState& state) {
    return ColumnOfPosition(state, uint16_t(state.line.Length() + 1));
}

// Characters the line may hold: no more than fit on the screen after the
// prompt, with the cell the cursor stands on after the last one, so that the
// whole line stays on the screen and every character of it can be edited.
inline uint16_t LineRoom(const EditorState& state) {
    int32_t onScreen = int32_t(ScreenLineSpan()) - int32_t(FirstInputColumn(state));
    if (onScreen < 0) return 0;
    return onScreen < int32_t(kLineCapacity) ? uint16_t(onScreen) : kLineCapacity;
}
// How many of the first characters of `text` fit after the prompt as the
// line does: the room counts columns where characters take more or fewer.
uint16_t CharactersThatFit(const EditorState& state, const LineChar* chars, uint16_t count);
template <uint16_t N>
uint16_t LineRoomFor(const EditorState& state, const CountedString<N>& text) {
    if (!kCharactersHaveWidths) return LineRoom(state);
    return CharactersThatFit(state, text.chars, text.Length());
}
template <uint16_t N>
bool FitsAfterPrompt(const EditorState& state, const CountedString<N>& text) {
    return text.Length() <= LineRoomFor(state, text);
}

// A character of the screen is a character of the line with the marks that
// follow it (combining marks, joiners), which take no column of their own:
// the cursor moves over, and the keys remove, whole characters of the screen.
template <uint16_t N>
uint16_t NextScreenCharacter(const CountedString<N>& text, uint16_t position) {
    if (!kCharactersHaveWidths) return uint16_t(position + 1);
    do ++position;
    while (position <= text.Length() && CharacterColumns(text.At(position)) == 0);
    return position;
}
// The position itself when a character of the screen begins there, else the
// next one that does: where the cursor stands after marks went in before it.
template <uint16_t N>
uint16_t ScreenCharacterFrom(const CountedString<N>& text, uint16_t position) {
    while (position > 1 && position <= text.Length() && CharacterColumns(text.At(position)) == 0) ++position;
    return position;
}
template <uint16_t N>
uint16_t PreviousScreenCharacter(const CountedString<N>& text, uint16_t position) {
    if (!kCharactersHaveWidths) return uint16_t(position - 1);
    do --position;
    while (position > 1 && CharacterColumns(text.At(position)) == 0);
    return position;
}

#endif
