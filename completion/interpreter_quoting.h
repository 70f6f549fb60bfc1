// How an interpreter that reads the line as sh does sees its last word, and
// how a completed name is written for it, so that the name reaches the
// command as one word and nothing else.
#ifndef SHELL_COMPLETION_INTERPRETER_QUOTING_H
#define SHELL_COMPLETION_INTERPRETER_QUOTING_H

#include "editor/editor_state.h"

// What the end of the line stands in, for the characters a completion adds.
enum QuoteState : uint8_t {
    kUnquoted,
    kInSingleQuotes,
    kInDoubleQuotes,        // "..." and $"..."
    kInDollarSingleQuotes,  // $'...', whose backslashes are escapes
    kInBraceWord,           // the word of ${NAME:-word}, unquoted
    kInQuotedBraceWord,     // the same inside "..."
};

// The last word of a line as sh reads it: the characters of the part that a
// completion continues, with the quotes and escapes taken away, and what is
// open at the end of the line.
struct InterpreterWord {
    // The word from where its search begins: after "--option=", and with a
    // leading $NAME or ${NAME} replaced by the variable's value.
    LineText text;
    QuoteState quote;
    bool escapePending;  // the line ends in a backslash that escapes what comes next
    // False when a completion cannot be sure what sh makes of added
    // characters: the word holds an expansion, or the line a construct that
    // this reading does not follow.
    bool completable;
    // The `...` substitutions that the end of the line stands in, innermost
    // in bit 0: their count, and which of them stand inside "...".
    uint8_t backquotes;
    uint16_t backquotesInDoubleQuotes;
};

// Characters that a backslash escapes inside "...", and inside "${...}" also '}'.
inline bool IsSpecialInDoubleQuotes(LineChar c) { return c == '$' || c == '`' || c == '"' || c == '\\'; }
inline bool IsSpecialInQuotedBrace(LineChar c) { return IsSpecialInDoubleQuotes(c) || c == '}'; }
// What a backslash escapes inside `...`: the one level of backslashes that
// the backquotes take away before their command is read.
inline bool IsEscapedInBackquotes(LineChar c, bool inDoubleQuotes) {
    return c == '\\' || c == '`' || c == '$' || (inDoubleQuotes && c == '"');
}

InterpreterWord LastInterpreterWord(const LineText& line);

// Characters that sh would read as syntax (blanks, operators, quotes,
// expansions, patterns) rather than as part of a word.
bool IsInterpreterSpecial(LineChar c);
// Appends `name` so that, after the line's end as `word` leaves it, sh reads
// exactly these characters, then closes the quote that the word stands in.
// False, with `out` as it was, when that cannot be written or does not fit.
bool AppendQuotedName(CompletionText& out, const NameText& name, const InterpreterWord& word);

#endif
