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

void AppendEscapedName(CompletionText& out, const NameText& name) {
    for (uint16_t i = 1; i <= name.Length(); ++i) {
        uint8_t c = name.At(i);
        if (IsInterpreterSpecial(c)) out.AppendCharacter('\\');
        out.AppendCharacter(c);
    }
}
