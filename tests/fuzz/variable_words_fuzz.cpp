// The screening's reading of a command as only variable settings, or as
// only the end of its interpreter, on any bytes up to the host's 1,024,
// against a plain reading of the same rules on std::string.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "core/shell.h"
#include "fuzz_input.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsOperator(char c) { return c == ';' || c == '&' || c == '|' || c == '<' || c == '>'; }

// Blank-separated words; quotes and backslashes stay in their word. False
// in `plain` when an unquoted operator shows or there are more than 16 words.
std::vector<std::string> Words(const std::string& text, bool& plain) {
    std::vector<std::string> words;
    plain = true;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i == text.size()) break;
        std::string word;
        char quote = 0;
        for (; i < text.size(); ++i) {
            char c = text[i];
            word += c;
            if (quote) {
                if (c == quote)
                    quote = 0;
                else if (c == '\\' && quote == '"' && i + 1 < text.size())
                    word += text[++i];
                continue;
            }
            if (IsBlank(c)) {
                word.pop_back();
                break;
            }
            if (c == '\'' || c == '"')
                quote = c;
            else if (c == '\\' && i + 1 < text.size())
                word += text[++i];
            else if (IsOperator(c))
                plain = false;
        }
        words.push_back(word);
    }
    if (words.size() > 16) plain = false;
    return words;
}

bool IsAssignment(const std::string& word) {
    size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    for (size_t k = 0; k < equals; ++k) {
        char c = word[k];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && !(k > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

bool OnlySets(const std::string& text) {
    bool plain;
    std::vector<std::string> words = Words(text, plain);
    if (!plain || words.empty()) return false;
    if (words[0] == "export" || words[0] == "unset") {
        for (size_t w = 1; w < words.size(); ++w)
            if (words[w][0] != '-') return true;
        return false;
    }
    for (const std::string& word : words)
        if (!IsAssignment(word)) return false;
    return true;
}

bool OnlyLeaves(const std::string& text) {
    bool plain;
    std::vector<std::string> words = Words(text, plain);
    return plain && !words.empty() && (words[0] == "exit" || words[0] == "logout");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CommandText command;
    command.AssignBytes(data, uint32_t(size));
    std::string text;
    for (uint16_t i = 1; i <= command.Length(); ++i) text += char(command.At(i));  // each a byte
    Require(OnlySetsVariables(command) == OnlySets(text), "a command is taken for settings just as the rules say");
    Require(OnlyLeavesInterpreter(command) == OnlyLeaves(text), "a command is taken for an exit just as the rules say");
    return 0;
}
