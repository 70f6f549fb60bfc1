// Terminal input bytes turned into PC key codes and mouse reports. Pure:
// the caller gives the bytes and the time they arrived, and asks for held
// bytes to be settled once their time is up; the decoder reads no clock and
// touches no global, so a split sequence, a burst and the Esc timeout are
// plain table tests.
#ifndef SHELL_PLATFORM_HOST_INPUT_DECODER_H
#define SHELL_PLATFORM_HOST_INPUT_DECODER_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace host::input {

struct InputEvent {
    // kUnheldCharacter: bytes that are no character (no valid UTF-8, a
    // character cut short), typed or pasted (`pasted`); it has no code.
    enum Kind : uint8_t { kKey, kMouse, kPasteStart, kPasteEnd, kUnheldCharacter };
    Kind kind;
    // kKey: one ordinary code, a whole Unicode character, or
    // kExtendedPrefix and a scan code.
    uint32_t codes[2];
    uint8_t count;
    // kKey, kUnheldCharacter: typed between the paste markers, not by a key.
    // Pasted text is every byte as it came, each a character (controls and
    // ESC included), with every form of line break as one LF; never a key.
    bool pasted;
    // kMouse: the SGR button code, the 0-based cell and press or release.
    int button, column, row;
    bool release;
};

// The longest control sequence kept; a longer one is read to its end and dropped.
constexpr size_t kMaxSequenceBytes = 32;
// The largest number a mouse report or key parameter counts up to.
constexpr int kParameterLimit = 9999;
constexpr int kMaxParameters = 4;

struct InputDecoder {
    // The terminal's erase character (VERASE). DEL is always Backspace, and
    // so is ^H, unless the erase character is DEL: then ^H can only be the
    // other key, Ctrl+Backspace, which terminals send as ^H.
    uint8_t erase = 0x7F;
    // A lone ESC is the Esc key once this long has passed without another byte.
    long escapeTimeoutMs = 25;
    // A paste whose end marker never comes ends after this long without
    // input: a terminal writes a paste at once, and a hand that types
    // pauses longer between keys.
    long pasteIdleMs = 50;
    // A paste of more characters than a line holds ends there, refused
    // whatever follows; the rest of it is dropped until its end marker
    // comes or the input pauses for overflowIdleMs. No hand types that
    // many characters without a pause: the rest is still the paste, however
    // slowly it comes.
    size_t pasteLimit = 1024;
    long overflowIdleMs = 1000;

    // What the decoder is in the middle of; the rest is its working state.
    enum State : uint8_t { kGround, kUtf8, kEscape, kCsi, kSs3, kLinuxFunction, kX10Mouse, kDiscard };
    State state = kGround;
    bool alt = false;       // an ESC came before the pending character
    bool inPaste = false;
    bool pasteOverflow = false;  // past pasteLimit: the rest of the paste is dropped
    size_t pastedCount = 0;      // characters of the paste so far
    uint8_t endMatched = 0;      // bytes of the paste's end marker seen so far
    bool endEightBit = false;    // the marker began with the 8-bit CSI
    bool pastedCr = false;  // the last byte was a pasted CR: an LF after it adds no line break
    long lastByteTime = 0;
    uint32_t codepoint = 0;  // the UTF-8 character so far
    uint32_t least = 0;      // the smallest code point its length may encode
    int continuations = 0;   // UTF-8 bytes still to come
    uint8_t privateMarker = 0;  // '<', '=', '>' or '?' after the CSI
    bool intermediates = false;  // bytes 0x20 to 0x2F: no key of ours has them
    bool subParameters = false;  // inside a ':' part of a parameter
    int parameters[kMaxParameters];
    int parameterCount = 0;  // parameters started; later ones are counted but not kept
    bool parameterStarted = false;
    size_t length = 0;       // bytes of the sequence so far
};

// Decodes `count` bytes that arrived at `now` (milliseconds, any steady clock),
// appending the events they complete. Bytes fed are taken as in time: held
// bytes are settled only by SettleInputDecoder, which the caller calls when its
// wait for more input has run out.
void DecodeInputBytes(InputDecoder& decoder, const uint8_t* bytes, size_t count, long now, std::vector<InputEvent>& events);
// When DecodeInputBytes holds bytes that time can settle (a lone ESC, an unfinished
// sequence, an unended paste): the moment to call SettleInputDecoder; else -1.
long InputDecoderDeadline(const InputDecoder& decoder);
// Settles held bytes whose time is up at `now`: a lone ESC becomes the Esc
// key, an unfinished sequence is dropped, an unended paste ends.
void SettleInputDecoder(InputDecoder& decoder, long now, std::vector<InputEvent>& events);
// Bytes that waited to be decoded, each with the time it arrived (never
// decreasing): decoded as they would have been when they came, what each
// byte left held settled by the time the next one came.
void DecodeHeldInputBytes(InputDecoder& decoder, const uint8_t* bytes, const long* arrivals, size_t count,
                        std::vector<InputEvent>& events);

}  // namespace host::input

#endif
