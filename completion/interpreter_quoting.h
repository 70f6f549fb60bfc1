// How a completed name is written for an interpreter that reads the line as
// sh does, so that the name reaches the command as one word.
#ifndef SHELL_COMPLETION_INTERPRETER_QUOTING_H
#define SHELL_COMPLETION_INTERPRETER_QUOTING_H

#include "editor/editor_state.h"

// Characters that sh would read as syntax (blanks, operators, quotes,
// expansions, patterns) rather than as part of a word.
bool IsInterpreterSpecial(uint8_t c);
// Appends `name`, each special character escaped with a backslash.
void AppendEscapedName(CompletionText& out, const NameText& name);

#endif
