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
    if (history[state.browseIndex].Length() > LineRoom(state)) {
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
            if (history[slot].Length() > LineRoom(state)) {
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

// With the cursor inside the line the character replaces the one under the
// cursor, so that the line holds what the screen shows.
void CopyHistoryCharacter(EditorState& state) {
    if (historyCount == 0) return;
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
}
