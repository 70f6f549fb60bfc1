// The shell's readers of typed text, on any bytes: ParseInteger against a
// plain reading of the same rules, a "!" history reference against the
// history it names, and the screening of a command on the simulated machine.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "core/shell.h"
#include "fuzz_input.h"
#include "history/history_list.h"
#include "platform/sim/sim_machine.h"

namespace {

// Blanks, a sign, '$' for hexadecimal, then digits only; decimal within
// -2^31..2^31-1, hexadecimal any 32 bits.
bool ReadInteger(const std::string& text, int32_t& value) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    bool hexadecimal = i < text.size() && text[i] == '$';
    if (hexadecimal) ++i;
    // A sign or '$' with nothing after it, such as "-$", is refused here, so the loop below has at
    // least one digit to judge.
    if (i == text.size()) return false;
    // The limit is on the magnitude, before the sign is applied: "-2147483648" passes while
    // "2147483648" does not. Hexadecimal has one limit for either sign.
    int64_t limit = hexadecimal ? 0xFFFFFFFFll : negative ? 0x80000000ll : 0x7FFFFFFFll;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : -1;
        if (hexadecimal && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (hexadecimal && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        magnitude = magnitude * (hexadecimal ? 16 : 10) + digit;
        // Checking after each digit keeps the 64-bit magnitude from overflowing, however long the
        // text is.
        if (magnitude > limit) return false;
    }
    // The cast through uint32_t wraps modulo 2^32, so "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives
    // 1.
    value = int32_t(uint32_t(negative ? -magnitude : magnitude));
    return true;
}

// The length is passed in 16 bits, so the text must be no longer than 0xFFFF bytes; the entry
// point cuts it to that.
void CheckParseInteger(const std::string& text) {
    int32_t value = 0, expected = 0;
    bool parsed = ParseInteger(reinterpret_cast<const uint8_t*>(text.data()), uint16_t(text.size()), value);
    Require(parsed == ReadInteger(text, expected), "ParseInteger accepts what the rules accept");
    if (parsed) Require(value == expected, "ParseInteger gives the value of the text");
}

CommandText Text(const std::string& bytes) {
    CommandText text;
    text.AssignBytes(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
    return text;
}

// Lines before the last are recorded as history; the last is the reference.
void CheckHistoryReference(const std::vector<std::string>& lines) {
    // The history is global and outlives one input, so entries from an earlier input would
    // otherwise answer this reference.
    EmptyHistory();
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        commandText = Text(lines[i]);
        AddToHistory();
    }
    Require(historyCount <= kHistoryEntries, "the history keeps at most twenty entries");
    CountedString<79> reference;
    reference.Assign(Text(lines.back()).Substring(1, 79));
    commandText = Text("!" + lines.back());
    ExpandHistoryReference();
    Require(commandText.Length() <= CommandText::capacity, "the expanded command is within its capacity");
    if (commandText.IsEmpty()) return;
    int32_t number = 0;
    // A number in range wins over a prefix: with five entries, "3" means slot 3 even if some entry
    // begins with "3". One out of range, such as "99", is tried as a prefix below.
    if (ParseInteger(reference, number) && number >= 1 && number <= historyCount) {
        Require(commandText.Equals(history[number]), "a number names its history slot");
        return;
    }
    // Slots count from 1, so 0 can stand for no match; later matches replace earlier ones, leaving
    // the highest slot.
    uint8_t newest = 0;
    for (uint8_t slot = 1; slot <= historyCount; ++slot)
        if (history[slot].BeginsWith(reference)) newest = slot;
    Require(newest != 0 && commandText.Equals(history[newest]), "a prefix names the newest entry it begins");
}

void CheckScreenCommand(const std::string& line) {
    sim::Reset();
    CommandText command = Text(line);
    std::string upper;
    for (uint16_t i = 1; i <= command.Length(); ++i) upper += char(UpperCaseLetter(command.At(i)));
    bool refused = false;
    sim::Outcome outcome = sim::RunOnMachine([&] { refused = ScreenCommand(command); });
    Require(!outcome.ended && !outcome.inputRanOut, "ScreenCommand neither ends the program nor waits for keys");
    // The words count anywhere in the line, even inside others: "model shell" is guarded, since
    // MODEL contains DEL. HISTORY, in contrast, must be the whole command.
    bool guarded = upper.find("SHELL") != std::string::npos &&
                   (upper.find("DEL") != std::string::npos || upper.find("REN") != std::string::npos);
    Require(refused == (upper == "HISTORY" || guarded), "ScreenCommand refuses just HISTORY and the guarded commands");
    Require(screen.cursorRow < screen.rows && screen.cursorColumn < screen.columns, "the cursor stays on the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size < 0xFFFF ? size : 0xFFFF);
    CheckParseInteger(text);
    // Starting with one empty line keeps back() valid for empty input; a final newline likewise
    // leaves an empty last line.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    CheckHistoryReference(lines);
    CheckScreenCommand(lines.back());
    return 0;
}
