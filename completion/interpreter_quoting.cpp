#include "completion/interpreter_quoting.h"

bool IsInterpreterSpecial(uint8_t c) {
    switch (c) {
    case ' ': case '\t': case '\n':
    case '!': case '"': case '#': case '$': case '&': case '\'': case '(': case ')':
    case '*': case ';': case '<': case '=': case '>': case '?': case '[': case '\\':
    case ']': case '`': case '{': case '|': case '}': case '~':
        return true;
    default:
        return false;
    }
}

// Characters that a backslash escapes inside double quotes; before any other
// the backslash stays as it is.
static bool IsSpecialInDoubleQuotes(uint8_t c) { return c == '$' || c == '`' || c == '"' || c == '\\'; }

// Unquoted characters that end a word: blanks, line breaks and the operators.
static bool EndsWord(uint8_t c) {
    switch (c) {
    case ' ': case '\t': case '\n': case ';': case '&': case '|': case '<': case '>': case '(': case ')':
        return true;
    default:
        return false;
    }
}

static void ReadInDoubleQuotes(InterpreterWord& word, uint8_t c) {
    if (word.escapePending) {
        word.escapePending = false;
        if (c == '\n') return;  // an escaped line break joins the lines
        if (!IsSpecialInDoubleQuotes(c)) word.text.AppendCharacter('\\');
        word.text.AppendCharacter(c);
    } else if (c == '\\') {
        word.escapePending = true;
    } else if (c == '"') {
        word.quote = kUnquoted;
    } else {
        word.text.AppendCharacter(c);
    }
}

static void ReadUnquoted(InterpreterWord& word, uint8_t c) {
    if (word.escapePending) {
        word.escapePending = false;
        if (c != '\n') word.text.AppendCharacter(c);
    } else if (c == '\\') {
        word.escapePending = true;
    } else if (c == '\'') {
        word.quote = kInSingleQuotes;
    } else if (c == '"') {
        word.quote = kInDoubleQuotes;
    } else if (EndsWord(c)) {
        word.text.Clear();
    } else {
        word.text.AppendCharacter(c);
    }
}

InterpreterWord LastInterpreterWord(const LineText& line) {
    InterpreterWord word;
    word.text.Clear();
    word.quote = kUnquoted;
    word.escapePending = false;
    for (uint16_t i = 1; i <= line.Length(); ++i) {
        uint8_t c = line.At(i);
        if (word.quote == kInSingleQuotes) {
            if (c == '\'')
                word.quote = kUnquoted;
            else
                word.text.AppendCharacter(c);
        } else if (word.quote == kInDoubleQuotes) {
            ReadInDoubleQuotes(word, c);
        } else {
            ReadUnquoted(word, c);
        }
    }
    // Inside double quotes a final backslash is itself unless what follows
    // pairs with it: the word has it, and AppendQuotedName keeps it so.
    if (word.quote == kInDoubleQuotes && word.escapePending) word.text.AppendCharacter('\\');
    return word;
}

static void AppendUnquoted(CompletionText& out, const NameText& name, bool escapePending) {
    for (uint16_t i = 1; i <= name.Length(); ++i) {
        uint8_t c = name.At(i);
        // The line's own final backslash already escapes the first character.
        if (IsInterpreterSpecial(c) && !(i == 1 && escapePending)) out.AppendCharacter('\\');
        out.AppendCharacter(c);
    }
}

static void AppendInDoubleQuotes(CompletionText& out, const NameText& name, bool escapePending) {
    for (uint16_t i = 1; i <= name.Length(); ++i) {
        uint8_t c = name.At(i);
        if (IsSpecialInDoubleQuotes(c)) {
            // After the line's final backslash, one more makes it the literal
            // backslash that the word holds.
            if (i == 1 && escapePending) out.AppendCharacter('\\');
            out.AppendCharacter('\\');
        }
        out.AppendCharacter(c);
    }
}

static void AppendInSingleQuotes(CompletionText& out, const NameText& name) {
    for (uint16_t i = 1; i <= name.Length(); ++i) {
        uint8_t c = name.At(i);
        if (c == '\'')
            out.Append("'\\''");  // close, an escaped quote, open again
        else
            out.AppendCharacter(c);
    }
}

void AppendQuotedName(CompletionText& out, const NameText& name, const InterpreterWord& word) {
    switch (word.quote) {
    case kUnquoted: AppendUnquoted(out, name, word.escapePending); break;
    case kInDoubleQuotes: AppendInDoubleQuotes(out, name, word.escapePending); break;
    case kInSingleQuotes: AppendInSingleQuotes(out, name); break;
    }
}
