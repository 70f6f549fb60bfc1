// A completed name written for sh where the line ends: escaped for the quote
// that stands open there, the quote closed, and each `...` around it given
// its level of backslashes.
#include "completion/interpreter_quoting.h"

bool IsInterpreterSpecial(LineChar c) {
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

namespace {

// Text that fails, rather than being cut, when it does not fit.
struct Written {
    CompletionText text;
    bool fits;

    void Put(LineChar c) {
        if (text.Length() == CompletionText::capacity) fits = false;
        text.AppendCharacter(c);
    }
    void Put(const char* s) {
        while (*s) Put(uint8_t(*s++));
    }
};

// A control character in a name cannot be written as itself in every
// context (an escaped line break joins lines); such names are never offered.
bool HoldsControlCharacter(const NameText& name) {
    for (uint16_t i = 1; i <= name.Length(); ++i)
        if (name.At(i) < 0x20 || name.At(i) == 0x7F) return true;
    return false;
}

void WriteUnquoted(Written& out, const NameText& name, bool escapePending) {
    for (uint16_t i = 1; i <= name.Length(); ++i) {
        LineChar c = name.At(i);
        // The line's own final backslash already escapes the first character.
        if (IsInterpreterSpecial(c) && !(i == 1 && escapePending)) out.Put('\\');
        out.Put(c);
    }
}

void WriteInDoubleQuotes(Written& out, const NameText& name, bool escapePending, bool inBrace) {
    for (uint16_t i = 1; i <= name.Length(); ++i) {
        LineChar c = name.At(i);
        if (inBrace ? IsSpecialInQuotedBrace(c) : IsSpecialInDoubleQuotes(c)) {
            // After the line's final backslash, one more makes it the literal
            // backslash that the word holds.
            if (i == 1 && escapePending) out.Put('\\');
            out.Put('\\');
        }
        out.Put(c);
    }
}

void WriteInSingleQuotes(Written& out, const NameText& name, uint16_t from) {
    for (uint16_t i = from; i <= name.Length(); ++i) {
        LineChar c = name.At(i);
        if (c == '\'')
            out.Put("'\\''");  // close, an escaped quote, open again
        else
            out.Put(c);
    }
}

// Inside $'...' a backslash or quote ends the string, goes in escaped, and
// the rest follows in plain single quotes: read alike by the shells that
// know $'...' and by those that read it as '$' and '...'.
void WriteInDollarSingleQuotes(Written& out, const NameText& name) {
    for (uint16_t i = 1; i <= name.Length(); ++i) {
        LineChar c = name.At(i);
        if (c != '\\' && c != '\'') {
            out.Put(c);
            continue;
        }
        out.Put('\'');
        out.Put('\\');
        out.Put(c);
        out.Put('\'');
        WriteInSingleQuotes(out, name, uint16_t(i + 1));
        return;
    }
}

bool WriteName(Written& out, const NameText& name, const InterpreterWord& word) {
    switch (word.quote) {
    case kUnquoted: case kInBraceWord: WriteUnquoted(out, name, word.escapePending); break;
    case kInDoubleQuotes: WriteInDoubleQuotes(out, name, word.escapePending, false); out.Put('"'); break;
    case kInQuotedBraceWord:
        // A quote inside "${...}" is a quote to some shells and a letter to others.
        if (name.FindCharacter('\'') != 0) return false;
        WriteInDoubleQuotes(out, name, word.escapePending, true);
        break;
    case kInSingleQuotes: WriteInSingleQuotes(out, name, 1); out.Put('\''); break;
    case kInDollarSingleQuotes: WriteInDollarSingleQuotes(out, name); out.Put('\''); break;
    }
    return out.fits;
}

// The backslashes that one `...` takes away again before its command is read.
void EscapeForBackquotes(Written& out, const CompletionText& inner, bool inDoubleQuotes) {
    for (uint16_t i = 1; i <= inner.Length(); ++i) {
        LineChar c = inner.At(i);
        if (IsEscapedInBackquotes(c, inDoubleQuotes)) out.Put('\\');
        out.Put(c);
    }
}

}  // namespace

bool AppendQuotedName(CompletionText& result, const NameText& name, const InterpreterWord& word) {
    if (HoldsControlCharacter(name)) return false;
    Written out;
    out.text.Clear();
    out.fits = true;
    if (!WriteName(out, name, word)) return false;
    for (uint8_t level = 0; level < word.backquotes; ++level) {
        Written outer;
        outer.text.Clear();
        outer.fits = true;
        EscapeForBackquotes(outer, out.text, (word.backquotesInDoubleQuotes >> level) & 1);
        if (!outer.fits) return false;
        out.text = outer.text;
    }
    uint16_t before = result.Length();
    result.Append(out.text);
    if (result.Length() - before != out.text.Length()) {
        result.Truncate(before);
        return false;
    }
    return true;
}
