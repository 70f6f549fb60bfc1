// Copying text from a screen row with the left button, pasting it with the right.
#ifndef SHELL_MOUSE_MOUSE_SELECT_H
#define SHELL_MOUSE_MOUSE_SELECT_H

#include "editor/editor_state.h"

constexpr uint8_t kHighlightAttribute = 0x70;

// kScanLeft asks for the left button, anything else for the right one.
bool MouseButtonDown(uint8_t which);
void SaveRowAttributes(EditorState& state);
void RestoreRowAttributes(EditorState& state, ScreenCoordinate fromColumn);
// Follows the left button until it is released; returns the selected text.
ClipboardText MouseSelect(EditorState& state);
// True while the row of the last selection shows its highlight.
bool SelectionHighlighted(const EditorState& state);
// Appends the clipboard to the line; returns when the right button is up.
void PasteClipboard(EditorState& state);

#endif
