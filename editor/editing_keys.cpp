// The ordinary editing keys of the line editor.
#include "completion/file_completion.h"
#include "editor/line_editor.h"

void ToggleInsertMode(EditorState& state) {
    state.insertMode = !state.insertMode;
    if (state.insertMode)
        SetCursorShape(1, 4);
    else
        SetCursorShape(4, 5);
}

static void RedrawLine(const EditorState& state, bool eraseOneMore) {
    MoveCursorToColumn(FirstInputColumn(state));
    WriteGlyphs(state.line);
    if (eraseOneMore) WriteCharacter(' ');
}

void TypeCharacter(EditorState& state) {
    EndCompletion();
    LineChar c = state.lastKey;
    uint16_t room = LineRoom(state);
    bool full = state.line.Length() >= room;
    // A character typed at the end of a full line has no place: the line stays
    // as it is and the bell says so, rather than a key being lost unheard. A
    // line longer than its room (the screen lost rows) takes no insertion.
    if (full && (state.cursor > state.line.Length() || (state.insertMode && state.line.Length() > room))) {
        WriteCharacter(7);
        return;
    }
    if (state.insertMode) {
        // Inserted into a full line, it pushes the last character out: rung too.
        if (full) WriteCharacter(7);
        state.line.InsertCharacter(state.cursor, c);
        state.line.Truncate(room);
        ++state.cursor;
        RedrawLine(state, false);
        MoveCursorToColumn(ColumnOfPosition(state, state.cursor));
        return;
    }
    if (state.cursor > state.line.Length())
        state.line.AppendCharacter(c);
    else
        state.line.SetAt(state.cursor, c);
    WriteGlyph(c);
    ++state.cursor;
}

void DeleteBeforeCursor(EditorState& state) {
    if (state.cursor <= 1) return;
    if (state.line.Last() == ' ') EndCompletion();
    if (state.cursor <= state.line.Length()) {
        state.line.Remove(uint16_t(state.cursor - 1), 1);
        RedrawLine(state, true);
        MoveCursorToColumn(ColumnOfPosition(state, uint16_t(state.cursor - 1)));
    } else {
        state.line.Truncate(uint16_t(state.line.Length() - 1));
        WriteText("\b \b");
    }
    --state.cursor;
    if (completionActive) {
        if (!state.lastCompletion.IsEmpty()) state.lastCompletion.Truncate(uint16_t(state.lastCompletion.Length() - 1));
        completionRestart = true;
    }
}

void DeleteUnderCursor(EditorState& state) {
    if (state.cursor > state.line.Length()) return;
    state.line.Remove(state.cursor, 1);
    RedrawLine(state, true);
    MoveCursorToColumn(ColumnOfPosition(state, state.cursor));
}

void MoveCursorHome(EditorState& state) {
    MoveCursorToColumn(FirstInputColumn(state));
    state.cursor = 1;
}

void MoveCursorEnd(EditorState& state) {
    MoveCursorToColumn(ColumnOfPosition(state, uint16_t(state.line.Length() + 1)));
    state.cursor = uint16_t(state.line.Length() + 1);
}

void MoveCursorLeft(EditorState& state) {
    if (state.cursor <= 1) return;
    WriteCharacter(8);
    --state.cursor;
}

// Stops on the last character: only End and typing reach the end position.
void MoveCursorRight(EditorState& state) {
    if (state.cursor >= state.line.Length()) return;
    MoveCursorToColumn(uint16_t(CursorColumn() + 1));
    ++state.cursor;
}
