// Fixed-capacity, length-prefixed text: the only kind of text in the system.
// Every store cuts to the capacity; positions are 1-based; nothing is allocated.
#ifndef SHELL_CORE_COUNTED_STRING_H
#define SHELL_CORE_COUNTED_STRING_H

#include <stddef.h>
#include <stdint.h>

// LineChar, the character of every text: each platform says what it is.
#include "platform_constants.h"

inline uint16_t TextLength(const char* text) {
    uint16_t length = 0;
    while (text[length] != 0 && length < 0xFFFF) ++length;
    return length;
}

// The same for a text of any platform's characters, ended by 0.
template <typename Char>
inline uint16_t CharacterCount(const Char* text) {
    uint16_t length = 0;
    while (text[length] != 0 && length < 0xFFFF) ++length;
    return length;
}

inline uint8_t UpperCaseLetter(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }
inline uint8_t LowerCaseLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : c; }
// The same on a character of any platform: only a to z and A to Z change.
template <typename Char>
inline Char UpperCaseCharacter(Char c) { return (c >= 'a' && c <= 'z') ? Char(c - 32) : c; }
template <typename Char>
inline Char LowerCaseCharacter(Char c) { return (c >= 'A' && c <= 'Z') ? Char(c + 32) : c; }

template <uint16_t Capacity>
struct CountedString {
    uint16_t length;
    LineChar chars[Capacity];

    static constexpr uint16_t capacity = Capacity;

    uint16_t Length() const { return length; }
    bool IsEmpty() const { return length == 0; }
    // Character at a 1-based position; 0 outside the text.
    LineChar At(uint16_t position) const {
        return (position >= 1 && position <= length) ? chars[position - 1] : 0;
    }
    LineChar Last() const { return At(length); }

    void Clear() { length = 0; }
    void SetAt(uint16_t position, LineChar c) {
        if (position >= 1 && position <= length) chars[position - 1] = c;
    }

    // From characters of any width: bytes (a literal, ASCII) or LineChars.
    template <typename Char>
    void AssignBytes(const Char* bytes, uint32_t count) {
        length = 0;
        AppendBytes(bytes, count);
    }
    void Assign(const char* text) { AssignBytes(reinterpret_cast<const uint8_t*>(text), TextLength(text)); }
    template <uint16_t N>
    void Assign(const CountedString<N>& other) {
        if (static_cast<const void*>(&other) == static_cast<const void*>(this)) return;
        AssignBytes(other.chars, other.length);
    }

    template <typename Char>
    void AppendBytes(const Char* bytes, uint32_t count) {
        for (uint32_t i = 0; i < count && length < Capacity; ++i) chars[length++] = LineChar(bytes[i]);
    }
    void AppendCharacter(LineChar c) {
        if (length < Capacity) chars[length++] = c;
    }
    void Append(const char* text) { AppendBytes(reinterpret_cast<const uint8_t*>(text), TextLength(text)); }
    template <uint16_t N>
    void Append(const CountedString<N>& other) {
        // Copy the count first so that appending a text to itself is well defined.
        uint16_t count = other.length;
        for (uint16_t i = 0; i < count && length < Capacity; ++i) chars[length++] = other.chars[i];
    }

    // Inserts before `position`; a position past the end appends. The last
    // character falls out when the text is full.
    void InsertCharacter(uint16_t position, LineChar c) {
        if (position < 1) position = 1;
        if (position > length + 1) position = length + 1;
        if (position > Capacity) return;
        uint16_t newLength = length < Capacity ? uint16_t(length + 1) : Capacity;
        for (uint16_t i = newLength - 1; i >= position; --i) chars[i] = chars[i - 1];
        chars[position - 1] = c;
        length = newLength;
    }
    // Removes `count` characters from `position` on, as far as there are any.
    void Remove(uint16_t position, uint16_t count) {
        if (position < 1 || position > length || count == 0) return;
        uint16_t available = uint16_t(length - position + 1);
        if (count > available) count = available;
        for (uint16_t i = uint16_t(position - 1); i + count < length; ++i) chars[i] = chars[i + count];
        length = uint16_t(length - count);
    }
    void Truncate(uint16_t newLength) {
        if (newLength < length) length = newLength;
    }

    // Characters from `position` on, at most `count` of them; empty beyond the end.
    CountedString Substring(uint16_t position, uint16_t count) const {
        CountedString result;
        result.length = 0;
        if (position < 1 || position > length) return result;
        uint16_t available = uint16_t(length - position + 1);
        result.AppendBytes(chars + position - 1, count < available ? count : available);
        return result;
    }

    template <typename Char>
    bool EqualsBytes(const Char* bytes, uint16_t count) const {
        if (count != length) return false;
        for (uint16_t i = 0; i < count; ++i)
            if (chars[i] != LineChar(bytes[i])) return false;
        return true;
    }
    bool Equals(const char* text) const {
        return EqualsBytes(reinterpret_cast<const uint8_t*>(text), TextLength(text));
    }
    template <uint16_t N>
    bool Equals(const CountedString<N>& other) const {
        return EqualsBytes(other.chars, other.length);
    }

    // 1-based position of the first occurrence, 0 when absent; the empty text is found nowhere.
    template <typename Char>
    uint16_t FindBytes(const Char* bytes, uint16_t count) const {
        if (count == 0 || count > length) return 0;
        for (uint16_t start = 0; start + count <= length; ++start) {
            uint16_t i = 0;
            while (i < count && chars[start + i] == LineChar(bytes[i])) ++i;
            if (i == count) return uint16_t(start + 1);
        }
        return 0;
    }
    uint16_t Find(const char* text) const {
        return FindBytes(reinterpret_cast<const uint8_t*>(text), TextLength(text));
    }
    template <uint16_t N>
    uint16_t Find(const CountedString<N>& other) const {
        return FindBytes(other.chars, other.length);
    }
    uint16_t FindCharacter(LineChar c) const { return FindBytes(&c, 1); }
    uint16_t FindLastCharacter(LineChar c) const {
        for (uint16_t i = length; i >= 1; --i)
            if (chars[i - 1] == c) return i;
        return 0;
    }

    bool BeginsWith(const char* text) const {
        uint16_t count = TextLength(text);
        return count > 0 && count <= length && Substring(1, count).Equals(text);
    }
    template <uint16_t N>
    bool BeginsWith(const CountedString<N>& other) const {
        if (other.length == 0 || other.length > length) return false;
        for (uint16_t i = 0; i < other.length; ++i)
            if (chars[i] != other.chars[i]) return false;
        return true;
    }

    void ToUpper() {
        for (uint16_t i = 0; i < length; ++i) chars[i] = UpperCaseCharacter(chars[i]);
    }
    void ToLower() {
        for (uint16_t i = 0; i < length; ++i) chars[i] = LowerCaseCharacter(chars[i]);
    }
};

// Builds a text from a C literal, for tests and fixed messages.
template <uint16_t Capacity>
CountedString<Capacity> MakeText(const char* text) {
    CountedString<Capacity> result;
    result.Assign(text);
    return result;
}

#endif
