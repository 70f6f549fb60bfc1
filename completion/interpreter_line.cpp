// The line read as sh reads it, up to its end, where Tab adds a name: which
// quotes and substitutions stand open there, and what the last word is.
// What this reading does not follow makes the word not completable, so that
// nothing is added where the interpreter might read it otherwise.
#include "completion/interpreter_quoting.h"

namespace {

enum FrameKind : uint8_t {
    kTopLevel,
    kCommandSubstitution,  // $(...)
    kBackquotes,           // `...`
    kArithmetic,           // $((...))
    kSingle,               // '...'
    kDouble,               // "..."
    kDollarSingle,         // $'...'
    kDollarDouble,         // $"..."
    kBrace,                // ${...}
};

enum BracePart : uint8_t { kBraceName, kBraceColon, kBraceWord, kBraceOther };

enum VariableState : uint8_t {
    kNoVariable,
    kVariableName,    // $NAME at the start of the word is being read
    kVariableBraced,  // ${NAME} at the start of the word is being read
    kVariableEnd,     // the name has ended: a '/' must follow
};

struct Frame {
    FrameKind kind;
    bool inDoubleQuotes;  // kBackquotes, kBrace: opened inside "..."
    bool backslash;       // kBackquotes: a backslash waits for the character it may escape
    bool escape;          // a backslash escapes the next character of this frame's text
    bool dollar;          // an unescaped '$' waits for the character that says what it starts
    bool comment;         // command frames: a comment runs to the end of the line
    bool lastWasLess;     // command frames: '<' was the last character
    bool lastWasParen;    // command frames: '(' was the last character
    bool fresh;           // kCommandSubstitution: nothing read yet, so "((" is arithmetic
    BracePart bracePart;
    uint8_t parens;  // command frames: '(' open; kArithmetic: parentheses open
};

constexpr uint8_t kMostFrames = 16;
constexpr uint16_t kVariableNameCapacity = 64;
constexpr uint16_t kLongestEnvironmentName = 31;  // what EnvironmentValue compares

struct Reader {
    Frame frames[kMostFrames];
    uint8_t depth;
    bool unmodelled;     // the line holds what this reading does not follow
    bool hereDocument;   // '<<' was read: later lines are a body with rules of its own
    LineText text;       // the word being read, quotes and escapes taken away
    uint16_t searchStart;  // characters of text before the part a search uses
    bool begun;            // something of the word was read, a quote or an escape too
    bool expanded;         // the word holds an expansion
    bool tildeWaits;       // the word began with an unquoted '~': a '/' must follow
    bool tildeRule;        // the word begins with an unquoted "~/", HOME's directory
    VariableState variable;
    bool variableUnquoted;
    CountedString<kVariableNameCapacity> variableName;
};

Frame& Top(Reader& r) { return r.frames[r.depth - 1]; }

bool IsNameStart(LineChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameCharacter(LineChar c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsBlank(LineChar c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsCommandFrame(FrameKind kind) {
    return kind == kTopLevel || kind == kCommandSubstitution || kind == kBackquotes;
}
// Values that sh would split into words or take as patterns when unquoted.
bool SplitsOrMatches(LineChar c) { return IsBlank(c) || c == '*' || c == '?' || c == '['; }

void NewWord(Reader& r) {
    r.text.Clear();
    r.searchStart = 0;
    r.begun = false;
    r.expanded = false;
    r.tildeWaits = false;
    r.tildeRule = false;
    r.variable = kNoVariable;
}

// After a substitution the rest of the word is beyond any completion.
void AfterSubstitution(Reader& r) {
    NewWord(r);
    r.expanded = true;
    r.begun = true;
}

bool SearchPartEmpty(const Reader& r) {
    return r.text.Length() == r.searchStart && r.variable == kNoVariable && !r.expanded;
}

void Push(Reader& r, FrameKind kind, bool inDoubleQuotes = false) {
    if (r.depth == kMostFrames) {
        r.unmodelled = true;
        return;
    }
    Frame& f = r.frames[r.depth++];
    f = Frame();
    f.kind = kind;
    f.inDoubleQuotes = inDoubleQuotes;
    f.fresh = true;
}

void Pop(Reader& r) {
    if (r.depth > 1) --r.depth;
}

// The environment is searched by DOS's rule, the name upper-cased and cut:
// sh's names are case-sensitive, so only a name that rule leaves as it is
// finds the variable sh would read ($d must not find D's value).
bool LookedUpAsWritten(const CountedString<kVariableNameCapacity>& name) {
    if (name.Length() > kLongestEnvironmentName) return false;
    for (uint16_t i = 1; i <= name.Length(); ++i)
        if (name.At(i) >= 'a' && name.At(i) <= 'z') return false;
    return true;
}

// $NAME/ or ${NAME}/ at the start of the search: the variable's value stands for it.
void ResolveVariable(Reader& r, LineChar c) {
    r.variable = kNoVariable;
    char name[kVariableNameCapacity + 1];
    for (uint16_t i = 0; i < r.variableName.Length(); ++i) name[i] = char(r.variableName.At(uint16_t(i + 1)));
    name[r.variableName.Length()] = 0;
    PathText value = EnvironmentValue(name);
    bool usable = c == kDirectorySeparator && LookedUpAsWritten(r.variableName) && !value.IsEmpty() && value.At(1) != '~' &&
                  uint32_t(r.text.Length()) + value.Length() < LineText::capacity;
    for (uint16_t i = 1; usable && i <= value.Length(); ++i)
        if (r.variableUnquoted && SplitsOrMatches(value.At(i))) usable = false;
    if (!usable) {
        r.expanded = true;
        return;
    }
    r.text.Append(value);
}

void Append(Reader& r, LineChar c) {
    if (r.variable == kVariableEnd) ResolveVariable(r, c);
    if (r.tildeWaits) {
        r.tildeWaits = false;
        if (c == '/')
            r.tildeRule = true;
        else
            r.expanded = true;
    }
    if (r.text.Length() == LineText::capacity) r.expanded = true;
    bool option = c == '=' && r.searchStart == 0 && r.text.At(1) == '-';
    r.text.AppendCharacter(c);
    if (option) r.searchStart = r.text.Length();
    r.begun = true;
}

void EndWord(Reader& r, const Frame& f, LineChar c) {
    if (f.kind == kCommandSubstitution && r.text.Equals("case"))
        r.unmodelled = true;  // its patterns end in ')' that do not end the substitution
    if (c == '\n' && r.hereDocument) r.unmodelled = true;
    NewWord(r);
}

void PushBackquotes(Reader& r, bool inDoubleQuotes) {
    r.expanded = true;
    Push(r, kBackquotes, inDoubleQuotes);
    NewWord(r);
}

// The character after an unescaped '$'; true when it belongs to the '$'.
bool ReadAfterDollar(Reader& r, LineChar c, bool unquoted, bool inDoubleQuotes) {
    bool atStart = SearchPartEmpty(r);
    if (c == '(') {
        r.expanded = true;
        Push(r, kCommandSubstitution);
        NewWord(r);
        return true;
    }
    if (c == '{') {
        if (atStart) {
            r.variable = kVariableBraced;
            r.variableUnquoted = unquoted;
            r.variableName.Clear();
        } else {
            r.expanded = true;
        }
        Push(r, kBrace, inDoubleQuotes);
        return true;
    }
    if (unquoted && (c == '\'' || c == '"')) {
        Push(r, c == '\'' ? kDollarSingle : kDollarDouble);
        return true;
    }
    if (atStart && IsNameStart(c)) {
        r.variable = kVariableName;
        r.variableUnquoted = unquoted;
        r.variableName.Clear();
        r.variableName.AppendCharacter(c);
        return true;
    }
    // Any other '$' expands or is a '$' by rules this reading does not trust.
    r.expanded = true;
    return IsNameCharacter(c) || c == '@' || c == '*' || c == '#' || c == '?' || c == '-' || c == '$' ||
           c == '!';
}

void OpenParenthesis(Reader& r, Frame& f, bool afterParenthesis) {
    if (afterParenthesis) {
        // "((" is arithmetic, whose names are evaluated, not words.
        --f.parens;
        Push(r, kArithmetic);
        Top(r).parens = 2;
        return;
    }
    ++f.parens;
    f.lastWasParen = true;
}

void CloseParenthesis(Reader& r, Frame& f) {
    if (f.parens > 0) {
        --f.parens;
    } else if (f.kind == kCommandSubstitution) {
        Pop(r);
        AfterSubstitution(r);
    }
}

void ReadInCommand(Reader& r, Frame& f, LineChar c) {
    if (f.comment) {
        if (c == '\n') {
            f.comment = false;
            EndWord(r, f, c);
        }
        return;
    }
    bool fresh = f.fresh;
    f.fresh = false;
    if (f.escape) {
        f.escape = false;
        if (c != '\n') Append(r, c);
        return;
    }
    if (fresh && f.kind == kCommandSubstitution && c == '(') {
        f.kind = kArithmetic;
        f.parens = 2;
        return;
    }
    bool less = f.lastWasLess;
    bool paren = f.lastWasParen;
    f.lastWasLess = false;
    f.lastWasParen = false;
    switch (c) {
    case ' ': case '\t': case '\n': case ';': case '&': case '|': case '>':
        EndWord(r, f, c);
        break;
    case '<':
        EndWord(r, f, c);
        if (less) r.hereDocument = true;
        f.lastWasLess = true;
        break;
    case '(':
        EndWord(r, f, c);
        OpenParenthesis(r, f, paren);
        break;
    case ')':
        EndWord(r, f, c);
        CloseParenthesis(r, f);
        break;
    case '\\': f.escape = true; r.begun = true; break;
    case '\'': Push(r, kSingle); r.begun = true; break;
    case '"': Push(r, kDouble); r.begun = true; break;
    case '`': PushBackquotes(r, false); break;
    case '$':
        f.dollar = true;
        r.begun = true;
        break;
    case '#':
        if (r.begun)
            Append(r, c);
        else
            f.comment = true;
        break;
    case '~': {
        bool first = !r.begun;
        Append(r, c);
        if (first) r.tildeWaits = true;
        break;
    }
    case '*': case '?': case '[': case '{':
        r.expanded = true;
        Append(r, c);
        break;
    default: Append(r, c); break;
    }
}

void ReadInDoubleQuotes(Reader& r, Frame& f, LineChar c) {
    if (f.escape) {
        f.escape = false;
        if (c == '\n') return;  // an escaped line break joins the lines
        if (!IsSpecialInDoubleQuotes(c)) Append(r, '\\');
        Append(r, c);
    } else if (c == '\\') {
        f.escape = true;
    } else if (c == '"') {
        Pop(r);
    } else if (c == '$') {
        f.dollar = true;
    } else if (c == '`') {
        PushBackquotes(r, true);
    } else {
        Append(r, c);
    }
}

void ReadInDollarSingle(Reader& r, Frame& f, LineChar c) {
    if (f.escape) {
        f.escape = false;  // the escape sequences are not followed: no completion in this word
    } else if (c == '\\') {
        f.escape = true;
        r.expanded = true;
    } else if (c == '\'') {
        Pop(r);
    } else {
        Append(r, c);
    }
}

void CloseBrace(Reader& r) {
    Pop(r);
    if (r.variable == kVariableBraced && !r.variableName.IsEmpty()) {
        r.variable = kVariableEnd;
        return;
    }
    AfterSubstitution(r);
}

void ReadBraceHead(Reader& r, Frame& f, LineChar c) {
    bool operatorCharacter = c == '-' || c == '=' || c == '+' || c == '?';
    if (f.bracePart == kBraceName) {
        if (c == '}') return CloseBrace(r);
        if (IsNameCharacter(c)) {
            if (r.variable == kVariableBraced && (IsNameStart(c) || !r.variableName.IsEmpty()) &&
                r.variableName.Length() + 1 < kVariableNameCapacity)
                r.variableName.AppendCharacter(c);
            else
                r.variable = kNoVariable;
            return;
        }
        if (c == ':') {
            f.bracePart = kBraceColon;
            return;
        }
    }
    r.variable = kNoVariable;
    if (operatorCharacter) {
        f.bracePart = kBraceWord;
        NewWord(r);
    } else {
        f.bracePart = kBraceOther;
    }
}

void ReadBraceWord(Reader& r, Frame& f, LineChar c) {
    bool quoted = f.inDoubleQuotes;
    if (f.escape) {
        f.escape = false;
        if (c == '\n') return;
        if (quoted && !IsSpecialInQuotedBrace(c)) Append(r, '\\');
        Append(r, c);
        return;
    }
    switch (c) {
    case '\\': f.escape = true; r.begun = true; break;
    case '}': CloseBrace(r); break;
    case '$': f.dollar = true; break;
    case '`':
        if (quoted) r.unmodelled = true;
        PushBackquotes(r, false);
        break;
    case '\'': case '"':
        // Inside "${...}" the shells do not agree on what a quote does.
        if (quoted) r.unmodelled = true;
        Push(r, c == '\'' ? kSingle : kDouble);
        r.begun = true;
        break;
    case ' ': case '\t': case '\n': case ';': case '&': case '|': case '<': case '>': case '(': case ')':
    case '*': case '?': case '[': case '{': case '~':
        if (!quoted) r.expanded = true;  // split, matched or expanded when unquoted
        Append(r, c);
        break;
    default: Append(r, c); break;
    }
}

void ReadInArithmetic(Reader& r, Frame& f, LineChar c) {
    if (c == '(') {
        ++f.parens;
    } else if (c == ')') {
        if (--f.parens == 0) {
            Pop(r);
            AfterSubstitution(r);
        }
    } else if (c == '\'' || c == '"' || c == '`' || c == '\\') {
        r.unmodelled = true;
    }
}

bool InUnquotedFrame(const Frame& f) {
    return IsCommandFrame(f.kind) || (f.kind == kBrace && !f.inDoubleQuotes);
}

// One character for the innermost frame, after every `...` around it has
// taken its level of backslashes away.
void Read(Reader& r, LineChar c) {
    Frame& f = Top(r);
    if (r.variable == kVariableName) {
        if (IsNameCharacter(c) && r.variableName.Length() + 1 < kVariableNameCapacity) {
            r.variableName.AppendCharacter(c);
            return;
        }
        r.variable = IsNameCharacter(c) ? kNoVariable : kVariableEnd;
        if (r.variable == kNoVariable) r.expanded = true;
    }
    if (f.dollar) {
        f.dollar = false;
        bool quotedFrame = f.kind == kDouble || f.kind == kDollarDouble || (f.kind == kBrace && f.inDoubleQuotes);
        if (ReadAfterDollar(r, c, InUnquotedFrame(f), quotedFrame)) return;
    }
    switch (f.kind) {
    case kTopLevel: case kCommandSubstitution: case kBackquotes: ReadInCommand(r, f, c); break;
    case kArithmetic: ReadInArithmetic(r, f, c); break;
    case kSingle:
        if (c == '\'')
            Pop(r);
        else
            Append(r, c);
        break;
    case kDouble: case kDollarDouble: ReadInDoubleQuotes(r, f, c); break;
    case kDollarSingle: ReadInDollarSingle(r, f, c); break;
    case kBrace:
        if (f.bracePart == kBraceName || f.bracePart == kBraceColon)
            ReadBraceHead(r, f, c);
        else
            ReadBraceWord(r, f, c);
        break;
    }
}

bool BackquoteEscapes(const Frame& f, LineChar c) { return IsEscapedInBackquotes(c, f.inDoubleQuotes); }

// A character of the line at frame `from` and above: each `...` takes one
// level of backslashes away and ends at its unescaped backquote.
void Deliver(Reader& r, uint8_t from, LineChar c) {
    for (uint8_t j = from; j < r.depth; ++j) {
        Frame& f = r.frames[j];
        if (f.kind != kBackquotes) continue;
        if (f.backslash) {
            f.backslash = false;
            if (!BackquoteEscapes(f, c)) Deliver(r, uint8_t(j + 1), '\\');
            Deliver(r, uint8_t(j + 1), c);
            return;
        }
        if (c == '\\') {
            f.backslash = true;
            return;
        }
        if (c == '`') {
            // Whatever stood open inside ends with it: sh would fail on it.
            if (r.depth != j + 1) r.unmodelled = true;
            r.depth = j;
            AfterSubstitution(r);
            return;
        }
    }
    Read(r, c);
}

QuoteState QuoteAtEnd(const Frame& f) {
    switch (f.kind) {
    case kSingle: return kInSingleQuotes;
    case kDouble: case kDollarDouble: return kInDoubleQuotes;
    case kDollarSingle: return kInDollarSingleQuotes;
    case kBrace: return f.inDoubleQuotes ? kInQuotedBraceWord : kInBraceWord;
    default: return kUnquoted;
    }
}

bool CompletableAtEnd(const Reader& r) {
    const Frame& f = r.frames[r.depth - 1];
    if (r.unmodelled || r.expanded || r.tildeWaits || f.dollar || r.variable != kNoVariable) return false;
    if (f.kind == kArithmetic || f.comment) return false;
    if (f.kind == kBrace && f.bracePart != kBraceWord) return false;
    if (f.kind == kDollarSingle && f.escape) return false;
    uint8_t backquotes = 0;
    for (uint8_t j = 0; j < r.depth; ++j) {
        if (r.frames[j].backslash) return false;
        if (r.frames[j].kind == kBackquotes) ++backquotes;
    }
    // In a `...` inside a `...` inside "...", bash takes some escapes away
    // once too often (brace expansion comes through).
    if (backquotes > 1) return false;
    // A literal '~' first would be taken for HOME by the search; '*' and '?'
    // for patterns.
    if (r.text.At(uint16_t(r.searchStart + 1)) == '~' && !r.tildeRule) return false;
    for (uint16_t i = uint16_t(r.searchStart + 1); i <= r.text.Length(); ++i)
        if (r.text.At(i) == '*' || r.text.At(i) == '?') return false;
    return true;
}

}  // namespace

InterpreterWord LastInterpreterWord(const LineText& line) {
    Reader r;
    r.depth = 0;
    r.unmodelled = false;
    r.hereDocument = false;
    Push(r, kTopLevel);
    NewWord(r);
    for (uint16_t i = 1; i <= line.Length(); ++i) Deliver(r, 0, line.At(i));
    const Frame& f = Top(r);
    InterpreterWord word;
    word.text = r.text.Substring(uint16_t(r.searchStart + 1), LineText::capacity);
    word.quote = QuoteAtEnd(f);
    word.escapePending = f.escape;
    word.completable = CompletableAtEnd(r);
    word.backquotes = 0;
    word.backquotesInDoubleQuotes = 0;
    for (uint8_t j = r.depth; j-- > 0;) {
        if (r.frames[j].kind != kBackquotes) continue;
        if (r.frames[j].inDoubleQuotes) word.backquotesInDoubleQuotes |= uint16_t(1u << word.backquotes);
        ++word.backquotes;
    }
    // Inside double quotes a final backslash is itself unless what follows
    // pairs with it: the word has it, and AppendQuotedName keeps it so.
    if (word.escapePending && (word.quote == kInDoubleQuotes || word.quote == kInQuotedBraceWord))
        word.text.AppendCharacter('\\');
    return word;
}
