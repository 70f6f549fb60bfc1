// A child's output on its way to the screen model: a filter for what
// libvterm 0.1.4 gets wrong or does not pass on, then libvterm's state layer,
// whose callbacks write the model: cells, cursor, the child's modes, cursor
// visibility and shape, which screen is shown. Nothing here writes to the
// terminal; the frame code alone does.
#ifndef SHELL_PLATFORM_HOST_CHILD_OUTPUT_H
#define SHELL_PLATFORM_HOST_CHILD_OUTPUT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

namespace host::emulation {

// Hands one of the emulator's replies to the child's queries to `fd`; the
// process layer writes it and notes it as no key of the user's.
using AnswerWriter = void (*)(int fd, const char* bytes, size_t count);
// `answerFd` receives the emulator's replies, through `writeAnswer`.
void InitialiseEmulator(int answerFd, AnswerWriter writeAnswer);
void ResizeEmulator(int rows, int columns);
// Places the emulator's cursor where the model's is and resets its pen.
void BeginChildOutput();
void TakeChildOutput(const char* bytes, size_t count);
// For tests: false sends plain text through the emulator too, as the
// shortcut round it must match.
void UsePlainTextShortcut(bool use);
// Puts back what a child may have left: the alternate screen, key and mouse modes.
void EndChildOutput();

// The last character written, with its marks: what REP repeats. It holds
// a character and the four marks that the filter lets through, of up to
// four bytes each; a longer one is not kept whole, nor repeated whole.
struct RepeatedCharacter {
    static constexpr size_t kRoom = (1 + 4) * 4;
    char bytes[kRoom];
    size_t length = 0;
    bool empty() const { return length == 0; }
    void assign(const char* from, size_t count) {
        length = 0;
        append(from, count);
    }
    void append(const char* from, size_t count) {
        if (count > kRoom - length) return;
        memcpy(bytes + length, from, count);
        length += count;
    }
};

// The filter alone, for tests: makes every sequence safe for libvterm 0.1.4
// (see output_filter.cpp for the fault each rule guards), splits private
// mode sequences with several parameters, caps combining marks, decodes
// UTF-8 strictly, and collects the mode changes that the user's terminal
// must see too.
struct OutputFilter {
    enum State { kGround, kEscape, kCsi, kCsiTooLong, kString, kStringEscape } state = kGround;
    std::string held;           // the escape sequence so far
    RepeatedCharacter lastCharacter;
    int combining = 0;          // combining marks in a row so far
    std::string utf8Bytes;      // the character being decoded
    uint32_t utf8Value = 0;
    int utf8Left = 0;
    unsigned char utf8Lowest = 0x80, utf8Highest = 0xBF;  // the next byte's range
    // The one string that is not dropped: a window title (OSC 0 or 2) of
    // printable UTF-8, for the model to take once `titleSet`.
    bool inOsc = false;
    std::string osc;            // the OSC so far, while it can still be a title
    bool oscTooLong = false;
    std::string title;
    bool titleSet = false;
};
void FilterForLibvterm(OutputFilter& filter, const char* bytes, size_t count, std::string& toEmulator,
                       std::string& toTerminal);
// The same filter without its shortcuts for runs that pass unchanged (plain
// text, whole characters, plain CSIs): each byte goes through every rule.
// What FilterForLibvterm gives must never differ from it, for tests.
void FilterForLibvtermByteByByte(OutputFilter& filter, const char* bytes, size_t count, std::string& toEmulator,
                                 std::string& toTerminal);
// The longest window title a child may set, in characters.
constexpr size_t kLongestTitle = 256;
// The marks that the filter caps and the screen shows on their base; other
// characters of no width (format characters among them) are not kept.
bool IsCombiningMark(uint32_t c);

}  // namespace host::emulation

#endif
