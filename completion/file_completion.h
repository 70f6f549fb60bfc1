// Tab completion of the last word of the line over its own directory and PATH.
#ifndef SHELL_COMPLETION_FILE_COMPLETION_H
#define SHELL_COMPLETION_FILE_COMPLETION_H

#include "editor/editor_state.h"

// Where the next fresh walk begins: 0 the word's own directory, k the PATH
// element that begins at character k of searchPath.
extern uint16_t pathCursor;
extern bool completionRestart;  // the next Tab starts a fresh walk
extern bool completionActive;   // the next Tab first removes lastCompletion
extern SearchRecord completionSearch;

// The text to append for the next candidate, or the empty text.
CompletionText CompleteFileName(LineText line);
// The Tab key's step in the editor.
void CompleteAtEndOfLine(EditorState& state);
// Typing ends a completion; so do the keys that change the line otherwise.
void EndCompletion();

#endif
