#include "history/recall_keys.h"

#include "history/history_list.h"

static void ShowWholeLine(EditorState& state) {
    MoveCursorToColumn(FirstInputColumn(state));
    WriteGlyphs(state.line);
    state.cursor = uint16_t(state.line.Length() + 1);
}

void RecallHistory(EditorState& state, bool up) {
    if (historyCount == 0) return;
    // An entry longer than the screen now holds after this prompt is passed
    // over with the bell: shown, its first rows would be off the screen.
    if (!FitsAfterPrompt(state, history[state.browseIndex])) {
        WriteCharacter(7);
    } else {
        MoveCursorToColumn(FirstInputColumn(state));
        ClearToEndOfLine();
        state.line = history[state.browseIndex];
        ShowWholeLine(state);
    }
    // One index serves both keys: it steps after the entry has been shown.
    if (up) {
        if (--state.browseIndex == 0) state.browseIndex = historyCount;
    } else {
        if (++state.browseIndex == historyCount + 1) state.browseIndex = 1;
    }
}

void SearchHistory(EditorState& state) {
    for (uint8_t slot = historyCount; slot >= 1; --slot) {
        if (history[slot].BeginsWith(state.line)) {
            if (!FitsAfterPrompt(state, history[slot])) {
                WriteCharacter(7);
                return;
            }
            // The entry begins with the old text and so covers it: nothing to clear.
            state.line = history[slot];
            ShowWholeLine(state);
            return;
        }
    }
}

// Where characters take their own columns, F1 copies the character of the
// screen (with its marks) that begins at the cursor's position in the newest
// command, in place of the one under the cursor.
static void CopyScreenCharacter(EditorState& state, const CommandText& newest) {
    uint16_t end = NextScreenCharacter(newest, state.cursor);
    uint16_t length = state.line.Length(), oldEnd = EndColumn(state);
    LineText after = state.line;
    if (state.cursor <= length) after.Remove(state.cursor, uint16_t(NextScreenCharacter(after, state.cursor) - state.cursor));
    LineText rest = after.Substring(state.cursor, kLineCapacity);
    after.Truncate(uint16_t(state.cursor - 1));
    after.Append(newest.Substring(state.cursor, uint16_t(end - state.cursor)));
    uint16_t cursor = uint16_t(after.Length() + 1);
    after.Append(rest);
    bool whole = uint32_t(cursor - 1) + rest.Length() <= kLineCapacity;
    if (!whole || !FitsAfterPrompt(state, after)) {
        WriteCharacter(7);
        return;
    }
    state.line = after;
    state.cursor = ScreenCharacterFrom(after, cursor);
    MoveCursorToColumn(FirstInputColumn(state));
    WriteGlyphs(state.line);
    for (uint16_t column = EndColumn(state); column < oldEnd; ++column) WriteCharacter(' ');
    MoveCursorToColumn(ColumnOfPosition(state, state.cursor));
}

// With the cursor inside the line the character replaces the one under the
// cursor, so that the line holds what the screen shows.
void CopyHistoryCharacter(EditorState& state) {
    if (historyCount == 0) return;
    if (kCharactersHaveWidths) {
        const CommandText& newest = history[historyCount];
        if (state.cursor <= newest.Length()) CopyScreenCharacter(state, newest);
        return;
    }
    const CommandText& newest = history[historyCount];
    if (state.cursor > newest.Length()) return;
    if (state.cursor > state.line.Length() && state.line.Length() >= LineRoom(state)) {
        WriteCharacter(7);
        return;
    }
    LineChar c = newest.At(state.cursor);
    if (state.cursor > state.line.Length())
        state.line.AppendCharacter(c);
    else
        state.line.SetAt(state.cursor, c);
    WriteGlyph(c);
    ++state.cursor;
}

void CompleteFromHistory(EditorState& state) {
    CommandText& typed = history[kHistoryScratchSlot];
    typed = state.line;
    RecallHistory(state, true);
    MoveCursorToColumn(FirstInputColumn(state));
    WriteGlyphs(typed);
    MoveCursorToColumn(ColumnOfPosition(state, state.cursor));
    LineText rest = state.line.Substring(uint16_t(typed.Length() + 1), kLineCapacity);
    state.line = typed;
    state.line.Append(rest);
    if (!kCharactersHaveWidths) return;
    // The typed text may take other columns than what it covered: the line is
    // drawn again whole, no more of it than the screen holds.
    state.line.Truncate(LineRoomFor(state, state.line));
    if (state.cursor > state.line.Length() + 1) state.cursor = uint16_t(state.line.Length() + 1);
    state.cursor = ScreenCharacterFrom(state.line, state.cursor);
    MoveCursorToColumn(FirstInputColumn(state));
    ClearToEndOfLine();
    WriteGlyphs(state.line);
    MoveCursorToColumn(ColumnOfPosition(state, state.cursor));
}
