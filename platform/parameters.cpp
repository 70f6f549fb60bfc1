// The platform-independent parts of the DOS services: integer conversion,
// the word split of the command tail and the environment-name rule.
#include "platform/platform.h"

namespace {

// Takes both cases, so 'b' and 'B' give 11; -1 marks a character that is no digit.
int HexDigitValue(LineChar c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Control codes such as tab separate words just as the space does.
bool IsWordSeparator(uint8_t c) { return c <= 32; }

// Finds word `index` (1-based) of the command tail; false when there are fewer.
bool FindWord(uint8_t index, const uint8_t*& start, uint16_t& count) {
    // Each call scans from the start of the tail. `start` points into the platform's tail, and on
    // false neither output is set.
    uint16_t tailLength = 0;
    const uint8_t* tail = RawCommandTail(tailLength);
    uint16_t i = 0;
    uint8_t word = 0;
    while (i < tailLength) {
        while (i < tailLength && IsWordSeparator(tail[i])) ++i;
        // Separators at the end of the tail must not count as an empty last word.
        if (i == tailLength) break;
        uint16_t begin = i;
        while (i < tailLength && !IsWordSeparator(tail[i])) ++i;
        if (++word == index) {
            start = tail + begin;
            count = uint16_t(i - begin);
            return true;
        }
    }
    return false;
}

}  // namespace

// Takes leading spaces, one sign, then '$' for hexadecimal, and digits up to the very end: a
// trailing space fails. On failure `value` is 0.
bool ParseInteger(const LineChar* text, uint16_t count, int32_t& value) {
    value = 0;
    uint16_t i = 0;
    while (i < count && text[i] == ' ') ++i;
    bool negative = false;
    if (i < count && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool hexadecimal = i < count && text[i] == '$';
    if (hexadecimal) ++i;
    // Nothing but spaces, a sign or '$' is not a number.
    if (i == count) return false;
    // Decimal values may reach 2^31 before the sign is applied; hexadecimal any 32 bits.
    uint32_t limit = hexadecimal ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    uint32_t base = hexadecimal ? 16 : 10;
    uint32_t magnitude = 0;
    for (; i < count; ++i) {
        int digit = hexadecimal ? HexDigitValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) return false;
        // Tested before multiplying, which could wrap. At 214748364 a further 7 passes but 8
        // fails, unless the number is negative.
        if (magnitude > (limit - uint32_t(digit)) / base) return false;
        magnitude = magnitude * base + uint32_t(digit);
    }
    // Negated unsigned, so 2^31 becomes the lowest int32_t without signed overflow; "$FFFFFFFF"
    // gives -1.
    uint32_t bits = negative ? 0u - magnitude : magnitude;
    value = int32_t(bits);
    return true;
}

// Stops at 255, so that the next index cannot wrap to 0.
uint8_t ParameterCount() {
    uint8_t count = 0;
    const uint8_t* start;
    uint16_t length;
    while (count < 255 && FindWord(uint8_t(count + 1), start, length)) ++count;
    return count;
}

CountedString<127> ParameterText(uint8_t index) {
    CountedString<127> word;
    word.Clear();
    const uint8_t* start;
    uint16_t length;
    // Index 0 or one past the last word leaves the text empty.
    if (index >= 1 && FindWord(index, start, length)) word.AssignBytes(start, length);
    return word;
}

PathText EnvironmentValue(const char* name) {
    CountedString<31> upperName;
    upperName.Assign(name);
    upperName.ToUpper();
    CountedString<32> key;
    key.Assign(upperName);
    // With '=' in the key, PATH does not match an entry that begins "PATHEXT=".
    key.AppendCharacter('=');
    PathText value;
    value.Clear();
    uint16_t keyLength = key.Length();
    for (uint16_t index = 0;; ++index) {
        const LineChar* entry = RawEnvironmentEntry(index);
        if (entry == 0) break;
        // At counts from 1, `entry` from 0. A shorter entry differs at its closing 0, so the
        // comparison never runs past it.
        uint16_t i = 0;
        while (i < keyLength && entry[i] == key.At(uint16_t(i + 1))) ++i;
        if (i == keyLength) {
            // The first match wins; a name not found gives the same empty text as an empty value.
            value.AssignBytes(entry + keyLength, CharacterCount(entry + keyLength));
            break;
        }
    }
    return value;
}
