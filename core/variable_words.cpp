// Commands whose whole effect is on the interpreter that runs them: on its
// variables, or its end. Each command has an interpreter of its own, so that
// effect ends with the command, as SET's does on DOS; the screening warns
// about the first and answers the second.
#include "core/shell.h"

namespace {

constexpr uint8_t kMostWords = 16;

struct Word {
    uint16_t start;  // 1-based position in the command
    uint16_t length;
};

struct Words {
    Word word[kMostWords];
    uint8_t count;
    bool plain;  // no unquoted operator: a single simple command
};

bool IsOperator(LineChar c) { return c == ';' || c == '&' || c == '|' || c == '<' || c == '>'; }
bool IsBlank(LineChar c) { return c == ' ' || c == '\t'; }

// The blank-separated words, quotes and backslashes kept inside their word.
Words SplitWords(const CommandText& command) {
    Words words = {};
    words.plain = true;
    uint16_t length = command.Length();
    uint16_t i = 1;
    while (i <= length) {
        while (i <= length && IsBlank(command.At(i))) ++i;
        if (i > length) break;
        uint16_t start = i;
        uint8_t quote = 0;
        for (; i <= length; ++i) {
            LineChar c = command.At(i);
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
                else if (c == '\\' && quote == '"')
                    ++i;
                continue;
            }
            if (IsBlank(c)) break;
            if (c == '\'' || c == '"') quote = c;
            else if (c == '\\') ++i;
            else if (IsOperator(c)) words.plain = false;
        }
        if (words.count == kMostWords) {
            words.plain = false;  // too long a command to be only settings
            break;
        }
        words.word[words.count].start = start;
        words.word[words.count].length = uint16_t((i > length ? length + 1 : i) - start);
        ++words.count;
    }
    return words;
}

bool WordIs(const CommandText& command, const Word& word, const char* text) {
    uint16_t length = TextLength(text);
    if (word.length != length) return false;
    for (uint16_t k = 0; k < length; ++k)
        if (command.At(uint16_t(word.start + k)) != uint8_t(text[k])) return false;
    return true;
}

bool IsNameCharacter(LineChar c, bool first) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return letter || (!first && c >= '0' && c <= '9');
}

// NAME=value, the name unquoted.
bool IsAssignment(const CommandText& command, const Word& word) {
    for (uint16_t k = 0; k < word.length; ++k) {
        LineChar c = command.At(uint16_t(word.start + k));
        if (c == '=') return k > 0;
        if (!IsNameCharacter(c, k == 0)) return false;
    }
    return false;
}

}  // namespace

bool OnlySetsVariables(const CommandText& command) {
    Words words = SplitWords(command);
    if (!words.plain || words.count == 0) return false;
    const Word& first = words.word[0];
    if (WordIs(command, first, "export") || WordIs(command, first, "unset")) {
        // Options alone (export -p) only list.
        for (uint8_t w = 1; w < words.count; ++w)
            if (command.At(words.word[w].start) != '-') return true;
        return false;
    }
    for (uint8_t w = 0; w < words.count; ++w)
        if (!IsAssignment(command, words.word[w])) return false;
    return true;
}

bool OnlyLeavesInterpreter(const CommandText& command) {
    Words words = SplitWords(command);
    if (!words.plain || words.count == 0) return false;
    return WordIs(command, words.word[0], "exit") || WordIs(command, words.word[0], "logout");
}
