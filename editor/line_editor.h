// The interactive editor of one command line.
#ifndef SHELL_EDITOR_LINE_EDITOR_H
#define SHELL_EDITOR_LINE_EDITOR_H

#include "editor/editor_state.h"

// Shows the prompt, edits one line and returns it with leading blanks removed
// (empty after Esc). Code 127 ends the program instead.
CountedString<kResultCapacity> ReadCommandLine();

// ReadCommandLine a turn at a time, for tests that look at the state between
// keys: the prompt and a fresh state, then the mouse buttons and at most one key a turn.
enum EditTurn { kStillEditing, kEditEntered, kEditEscaped };
void BeginEdit(EditorState& state);
EditTurn TakeEditTurn(EditorState& state);

void ToggleInsertMode(EditorState& state);
void TypeCharacter(EditorState& state);
void DeleteBeforeCursor(EditorState& state);  // Backspace
void DeleteUnderCursor(EditorState& state);   // Del
void MoveCursorHome(EditorState& state);
void MoveCursorEnd(EditorState& state);
void MoveCursorLeft(EditorState& state);
void MoveCursorRight(EditorState& state);

// Alt+letter: replaces the line by the letter's macro command and ends the edit.
void BuildMacroCommand(EditorState& state);

#endif
