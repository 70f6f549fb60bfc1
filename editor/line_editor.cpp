#include "editor/line_editor.h"

#include "completion/file_completion.h"
#include "core/shell_globals.h"
#include "editor/key_codes.h"
#include "history/history_list.h"
#include "history/recall_keys.h"
#include "mouse/mouse_select.h"

static void ShowPrompt(EditorState& state) {
    if (CursorColumn() != 1) EndLine();
    SetTextColour(promptColour);
    DirectoryText directory = CurrentDirectory();
    // A host directory name may hold control characters: show them, never obey them.
    WriteGlyphs(directory);
    WriteCharacter('>');
    // Where characters take their own columns, the prompt's are what the cursor passed.
    state.promptWidth = kCharactersHaveWidths ? uint16_t(CursorColumn() - 2) : uint16_t(directory.Length());
    SetTextColour(7);
}

void BeginEdit(EditorState& state) {
    ShowPrompt(state);
    state.line.Clear();
    state.browseIndex = historyCount;
    state.cursor = 1;
    completionActive = false;
    completionRestart = true;
    state.lastCompletion.Clear();
    pathCursor = 0;
    state.extendedPending = false;
    // Caps Lock, Num Lock and the BIOS insert toggle start off at every prompt.
    SetKeyboardFlags(0);
    // Every line begins in overwrite mode, whatever the previous one ended in.
    state.insertMode = true;
    ToggleInsertMode(state);
    state.selStart = 0;
    state.selEnd = 0;
    state.clipboard.Clear();
    state.selRowOffset = kNoSavedRow;
    state.pasting = false;
    state.pasted.Clear();
    state.pasteRefused = false;
}

// Output of a job that an earlier command left running goes above the
// prompt; the prompt and the line, all the rows it wraps onto, are drawn
// again below it, the cursor where it was. Not while a selection is
// highlighted (the highlight would move away from the row it was saved
// from): such output waits, for the next command at the latest.
static bool CanShowBackgroundOutput(const EditorState& state) {
    if (SelectionHighlighted(state)) return false;
    return CursorColumn() == ColumnOfPosition(state, state.cursor);
}

static void ShowBackgroundOutput(EditorState& state) {
    MoveCursorToColumn(1);
    ClearToEndOfLine();
    WriteBackgroundOutput();
    ShowPrompt(state);
    WriteGlyphs(state.line);
    MoveCursorToColumn(ColumnOfPosition(state, state.cursor));
    // What a restore would write back belongs to a row that has moved since.
    state.selRowOffset = kNoSavedRow;
}

static void FinishLineWithEnter(EditorState& state) {
    RestoreRowAttributes(state, 1);
    // Output that waited for the highlight goes before the line is done with,
    // so that a "bye" does not leave it unshown.
    if (BackgroundOutputWaiting() && CanShowBackgroundOutput(state)) ShowBackgroundOutput(state);
    MouseHide();
    // From the end of the line, so that what follows begins below all its rows.
    MoveCursorToColumn(ColumnOfPosition(state, uint16_t(state.line.Length() + 1)));
    EndLine();
}

// A key that rewrote the line other than by typing ends a completion, so that
// the next Tab never removes characters it did not append; a key that left
// the line as it was leaves the completion in force.
static void EndCompletionIfChanged(const EditorState& state, const LineText& before) {
    if (!state.line.Equals(before)) EndCompletion();
}

static void BeginPaste(EditorState& state) {
    state.pasting = true;
    state.pasted.Clear();
    state.pasteRefused = false;
}

// The line as typing the paste would leave it: each character of it
// overwrites a character of the screen (a mark goes in), or goes in before
// the cursor. False when that would not fit the line's capacity.
static bool LineAfterPaste(const EditorState& state, LineText& after) {
    uint16_t rest = state.cursor;
    for (uint16_t i = 1; i <= state.pasted.Length() && !state.insertMode; ++i)
        if (CharacterColumns(state.pasted.At(i)) != 0 && rest <= state.line.Length())
            rest = NextScreenCharacter(state.line, rest);
    after = state.line.Substring(1, uint16_t(state.cursor - 1));
    after.Append(state.pasted);
    after.Append(state.line.Substring(rest, kLineCapacity));
    return uint32_t(state.cursor - 1) + state.pasted.Length() + uint32_t(state.line.Length() + 1 - rest) <= kLineCapacity;
}

static bool PasteFits(const EditorState& state) {
    if (kCharactersHaveWidths) {
        LineText after;
        return !state.pasteRefused && LineAfterPaste(state, after) && FitsAfterPrompt(state, after);
    }
    uint32_t length = state.line.Length(), count = state.pasted.Length();
    uint32_t after = length + count;
    if (!state.insertMode) {
        uint32_t overwritten = state.cursor - 1 + count;
        after = overwritten > length ? overwritten : length;
    }
    return !state.pasteRefused && after <= LineRoom(state);
}

// A paste goes in whole or not at all: a cut one would run a command other
// than the one copied, so one that does not fit only rings the bell.
static void FinishPaste(EditorState& state) {
    state.pasting = false;
    if (!PasteFits(state)) {
        WriteCharacter(7);
        return;
    }
    if (kCharactersHaveWidths) {
        // In one step, as typing it would leave the line, drawn once.
        EndCompletion();
        uint16_t oldEnd = EndColumn(state);
        LineText after;
        LineAfterPaste(state, after);
        state.line = after;
        state.cursor = ScreenCharacterFrom(state.line, uint16_t(state.cursor + state.pasted.Length()));
        MoveCursorToColumn(FirstInputColumn(state));
        WriteGlyphs(state.line);
        for (uint16_t column = EndColumn(state); column < oldEnd; ++column) WriteCharacter(' ');
        MoveCursorToColumn(ColumnOfPosition(state, state.cursor));
        state.lastKey = kScanPasteEnd;
        return;
    }
    for (uint16_t i = 1; i <= state.pasted.Length(); ++i) {
        state.lastKey = state.pasted.At(i);
        TypeCharacter(state);
    }
    state.lastKey = kScanPasteEnd;
}

static void DispatchExtendedKey(EditorState& state) {
    state.extendedPending = false;
    uint8_t scan = state.lastKey;
    if (IsAltLetterScan(scan)) {
        BuildMacroCommand(state);
        return;
    }
    LineText before = state.line;
    switch (scan) {
    case kScanF1: CopyHistoryCharacter(state); break;
    case kScanF3: CompleteFromHistory(state); break;
    case kScanF8: SearchHistory(state); break;
    case kScanHome: MoveCursorHome(state); break;
    case kScanUp: RecallHistory(state, true); break;
    case kScanLeft: MoveCursorLeft(state); break;
    case kScanRight: MoveCursorRight(state); break;
    case kScanEnd: MoveCursorEnd(state); break;
    case kScanDown: RecallHistory(state, false); break;
    case kScanIns: ToggleInsertMode(state); break;
    case kScanDel: DeleteUnderCursor(state); break;
    case kScanPasteStart: BeginPaste(state); break;
    case kScanPasteEnd: FinishPaste(state); break;
    case kScanUnheldCharacter:
        if (state.pasting)
            state.pasteRefused = true;
        else
            WriteCharacter(7);
        break;
    default: break;  // PgUp, PgDn and unnamed keys do nothing
    }
    EndCompletionIfChanged(state, before);
}

// Returns false when the edit ends at once (Esc).
static bool DispatchOrdinaryKey(EditorState& state) {
    // A paste never acts by itself: its Tabs and line breaks stay in the line
    // as characters of the command, which runs on the next Enter.
    if (state.pasting && state.lastKey != kExtendedPrefix) {
        if (state.pasted.Length() == state.pasted.capacity) state.pasteRefused = true;
        state.pasted.AppendCharacter(state.lastKey);
        return true;
    }
    switch (state.lastKey) {
    case kExtendedPrefix: state.extendedPending = true; break;
    case kKeyCtrlC: break;  // Ctrl+C and Ctrl+Break stop nothing
    case kKeyBackspace: DeleteBeforeCursor(state); break;
    case kKeyTab: CompleteAtEndOfLine(state); break;
    case kKeyEnter: FinishLineWithEnter(state); break;
    case kKeyEsc:
        MoveCursorToColumn(1);
        ClearToEndOfLine();
        return false;
    case kKeyCtrlBackspace: EndProgram(0); break;
    default: TypeCharacter(state); break;
    }
    return true;
}

// A line longer than the screen now holds (the window lost rows while it
// was edited) has rows off the screen, where the cursor cannot stand: until
// it fits again only the keys that touch no hidden character work on it.
static bool KeyWorksOnAHiddenLine(const EditorState& state) {
    if (state.pasting) return true;  // gathered, and refused whole at its end
    if (state.extendedPending) return state.lastKey == kScanPasteStart || state.lastKey == kScanPasteEnd;
    switch (state.lastKey) {
    case kExtendedPrefix:
    case kKeyEnter:
    case kKeyEsc: return true;
    case kKeyBackspace: return state.cursor > state.line.Length();
    default: return false;
    }
}

static bool LineFitsScreen(const EditorState& state) { return FitsAfterPrompt(state, state.line); }

// Its first rows may be off the top: the line is shown whole again below.
static void ShowLineAgain(EditorState& state) {
    EndLine();
    ShowPrompt(state);
    WriteGlyphs(state.line);
    state.selRowOffset = kNoSavedRow;
}

static EditTurn DispatchKey(EditorState& state) {
    if (state.extendedPending)
        DispatchExtendedKey(state);
    else if (!DispatchOrdinaryKey(state))
        return kEditEscaped;
    return state.lastKey == kKeyEnter ? kEditEntered : kStillEditing;
}

EditTurn TakeEditTurn(EditorState& state) {
    if (MouseButtonDown(kScanLeft)) state.clipboard.Assign(MouseSelect(state));
    if (MouseButtonDown(kScanRight)) {
        LineText before = state.line;
        PasteClipboard(state);
        EndCompletionIfChanged(state, before);
    }
    if (BackgroundOutputWaiting() && CanShowBackgroundOutput(state)) ShowBackgroundOutput(state);
    if (!KeyWaiting()) {
        WaitWhileIdle();
        return kStillEditing;
    }
    state.lastKey = ReadKeyCode();
    if (LineFitsScreen(state)) return DispatchKey(state);
    if (!KeyWorksOnAHiddenLine(state)) {
        state.extendedPending = false;
        WriteCharacter(7);
        return kStillEditing;
    }
    EditTurn turn = DispatchKey(state);
    if (turn == kStillEditing && LineFitsScreen(state)) ShowLineAgain(state);
    return turn;
}

CountedString<kResultCapacity> ReadCommandLine() {
    EditorState state = {};
    BeginEdit(state);
    EditTurn turn;
    do {
        turn = TakeEditTurn(state);
    } while (turn == kStillEditing);
    CountedString<kResultCapacity> result;
    result.Clear();
    if (turn == kEditEscaped) return result;
    uint16_t blanks = 0;
    while (state.line.At(uint16_t(blanks + 1)) == ' ') ++blanks;
    state.line.Remove(1, blanks);
    result.Assign(state.line);
    return result;
}
