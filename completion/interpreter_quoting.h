// How an interpreter that reads the line as sh does sees its last word, and
// how a completed name is written for it, so that the name reaches the
// command as one word and nothing else.
#ifndef SHELL_COMPLETION_INTERPRETER_QUOTING_H
#define SHELL_COMPLETION_INTERPRETER_QUOTING_H

#include "editor/editor_state.h"

enum QuoteState : uint8_t { kUnquoted, kInSingleQuotes, kInDoubleQuotes };

// The last word of a line as sh reads it: its characters with the quotes and
// escapes taken away, and what is open at the end of the line.
struct InterpreterWord {
    LineText text;
    QuoteState quote;
    bool escapePending;  // the line ends in a backslash that escapes what comes next
};

InterpreterWord LastInterpreterWord(const LineText& line);

// Characters that sh would read as syntax (blanks, operators, quotes,
// expansions, patterns) rather than as part of a word.
bool IsInterpreterSpecial(uint8_t c);
// Appends `name` so that, after the line's end as `word` leaves it, sh reads
// exactly these characters: outside quotes each special escaped with a
// backslash, inside double quotes $ ` " and \ escaped, inside single quotes a
// quote as '\''.
void AppendQuotedName(CompletionText& out, const NameText& name, const InterpreterWord& word);

#endif
