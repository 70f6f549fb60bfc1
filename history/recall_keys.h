// Editor keys that bring history entries back into the line.
#ifndef SHELL_HISTORY_RECALL_KEYS_H
#define SHELL_HISTORY_RECALL_KEYS_H

#include "editor/editor_state.h"

void RecallHistory(EditorState& state, bool up);  // Up, Down
void SearchHistory(EditorState& state);           // F8
void CopyHistoryCharacter(EditorState& state);    // F1
void CompleteFromHistory(EditorState& state);     // F3

#endif
