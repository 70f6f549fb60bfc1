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

// The line after a change: drawn whole, the columns it gave up blanked, the
// cursor at its position.
static void ShowChangedLine(const EditorState& state, uint16_t oldEnd) {
    MoveCursorToColumn(FirstInputColumn(state));
    WriteGlyphs(state.line);
    for (uint16_t column = EndColumn(state); column < oldEnd; ++column) WriteCharacter(' ');
    MoveCursorToColumn(ColumnOfPosition(state, state.cursor));
}

// Where characters take their own columns: a mark joins the character
// before it; any other character replaces the whole character of the screen
// under the cursor (overwrite) or goes in before it (insert).
static void TypeCharacterOfItsWidth(EditorState& state) {
    LineChar c = state.lastKey;
    uint16_t length = state.line.Length(), oldEnd = EndColumn(state);
    bool mark = CharacterColumns(c) == 0;
    bool overwrite = !state.insertMode && !mark && state.cursor <= length;
    uint16_t replaced = overwrite ? uint16_t(NextScreenCharacter(state.line, state.cursor) - state.cursor) : 0;
    LineText after = state.line;
    after.Remove(state.cursor, replaced);
    uint16_t before = after.Length();
    after.InsertCharacter(state.cursor, c);
    uint16_t fit = CharactersThatFit(state, after.chars, after.Length());
    // Only an insertion into the line may push its last characters out (rung
    // too); a character with no place, or one the screen could not show,
    // leaves the line as it is and rings.
    bool inserted = after.Length() > before || after.At(state.cursor) == c;
    bool pushesOut = state.insertMode && state.cursor <= length && FitsAfterPrompt(state, state.line);
    if (!inserted || fit < state.cursor || (fit < after.Length() && !pushesOut)) {
        WriteCharacter(7);
        return;
    }
    if (fit < after.Length()) {
        WriteCharacter(7);
        after.Truncate(fit);
    }
    bool inPlace = replaced == 1 && CharacterColumns(state.line.At(state.cursor)) == CharacterColumns(c);
    bool atEnd = state.cursor > length && !mark;
    state.line = after;
    state.cursor = ScreenCharacterFrom(state.line, uint16_t(state.cursor + 1));
    if (inPlace || atEnd) {
        // Nothing after it moves: the character alone is written.
        WriteGlyph(c);
        return;
    }
    ShowChangedLine(state, oldEnd);
}

void TypeCharacter(EditorState& state) {
    EndCompletion();
    if (kCharactersHaveWidths) {
        TypeCharacterOfItsWidth(state);
        return;
    }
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
    uint16_t start = PreviousScreenCharacter(state.line, state.cursor);
    uint16_t removed = uint16_t(state.cursor - start);
    if (kCharactersHaveWidths) {
        uint16_t oldEnd = EndColumn(state);
        state.line.Remove(start, removed);
        state.cursor = start;
        ShowChangedLine(state, oldEnd);
    } else if (state.cursor <= state.line.Length()) {
        state.line.Remove(uint16_t(state.cursor - 1), 1);
        RedrawLine(state, true);
        MoveCursorToColumn(ColumnOfPosition(state, uint16_t(state.cursor - 1)));
        --state.cursor;
    } else {
        state.line.Truncate(uint16_t(state.line.Length() - 1));
        WriteText("\b \b");
        --state.cursor;
    }
    if (completionActive) {
        uint16_t kept = state.lastCompletion.Length() > removed ? uint16_t(state.lastCompletion.Length() - removed) : 0;
        state.lastCompletion.Truncate(kept);
        completionRestart = true;
    }
}

void DeleteUnderCursor(EditorState& state) {
    if (state.cursor > state.line.Length()) return;
    uint16_t oldEnd = EndColumn(state);
    state.line.Remove(state.cursor, uint16_t(NextScreenCharacter(state.line, state.cursor) - state.cursor));
    if (kCharactersHaveWidths) {
        ShowChangedLine(state, oldEnd);
        return;
    }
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
    state.cursor = PreviousScreenCharacter(state.line, state.cursor);
    if (kCharactersHaveWidths)
        MoveCursorToColumn(ColumnOfPosition(state, state.cursor));
    else
        WriteCharacter(8);
}

// Stops on the last character: only End and typing reach the end position.
void MoveCursorRight(EditorState& state) {
    uint16_t next = NextScreenCharacter(state.line, state.cursor);
    if (next > state.line.Length()) return;
    state.cursor = next;
    if (kCharactersHaveWidths)
        MoveCursorToColumn(ColumnOfPosition(state, state.cursor));
    else
        MoveCursorToColumn(uint16_t(CursorColumn() + 1));
}
