/*
 * Turns terminal bytes into PC key codes and runs the wait that brings those bytes in.
 * WaitForInput reads the terminal and passes the bytes to FeedInputBytes, which takes out mouse
 * reports and gives the rest to libtermkey; DecodeKeys then drains the decoder through MapKey into
 * the keyCodes queue. KeyWaiting and ReadKeyCode serve the editor from that queue and wait only
 * while it is empty. InitialiseKeys has to run before the first wait, because the decoder is null
 * until then.
 */
#include "platform/host/keys.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <deque>
#include <string>

#include "platform/host/cp437.h"
#include "platform/host/mouse_input.h"
#include "platform/host/terminal.h"
#include "platform/platform.h"

namespace host {

namespace {

TermKey* decoder = nullptr;
uint8_t eraseCharacter = 0x7F;
std::deque<uint8_t> keyCodes;
long escapeDeadline = -1;  // when a lone ESC counts as the Esc key

// The leading 0 tells the reader that a scan code follows. Like Ordinary, it returns the number of
// codes written, which the mapping functions pass straight on to QueueKey.
int Extended(uint8_t scan, uint8_t codes[2]) {
    codes[0] = 0;
    codes[1] = scan;
    return 2;
}

int Ordinary(uint8_t code, uint8_t codes[2]) {
    codes[0] = code;
    return 1;
}

// Scan codes of the letter keys, as the PC keyboard reports them with Alt.
uint8_t LetterScanCode(uint32_t letter) {
    // Indexed from 'a', so the caller must already have folded the letter to lower case and
    // checked its range.
    static const uint8_t kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return kScan[letter - 'a'];
}

// Shift is masked out of the modifiers, since the codepoint already reflects it. Alt and Ctrl held
// together match neither branch and give no codes.
int MapCharacter(const TermKeyKey& key, uint8_t erase, uint8_t codes[2]) {
    uint32_t c = uint32_t(key.code.codepoint);
    int modifiers = key.modifiers & (TERMKEY_KEYMOD_ALT | TERMKEY_KEYMOD_CTRL);
    if (modifiers == TERMKEY_KEYMOD_ALT) {
        uint32_t lower = (c >= 'A' && c <= 'Z') ? c + 32 : c;
        if (lower >= 'a' && lower <= 'z') return Extended(LetterScanCode(lower), codes);
        // Alt+1 gives scan 120 and Alt+9 gives 128; Alt+0 follows them at 129, as 0 comes after 9
        // on the keyboard.
        if (c >= '1' && c <= '9') return Extended(uint8_t(120 + (c - '1')), codes);
        if (c == '0') return Extended(129, codes);
        return 0;
    }
    if (modifiers == TERMKEY_KEYMOD_CTRL) {
        // Must come before the letter range, which would turn Ctrl+H into 8 whatever the erase
        // character is.
        if (c == 'h') return Ordinary(erase == 0x08 ? 8 : 127, codes);
        if (c >= 'a' && c <= 'z') return Ordinary(uint8_t(c - 'a' + 1), codes);
        if (c == ' ' || c == '@') return Extended(3, codes);  // Ctrl+@ is 0 and scan 3 on the PC
        // Continues the control codes after Ctrl+Z (26): '[' gives 27 and '_' gives 31.
        if (c >= '[' && c <= '_') return Ordinary(uint8_t(c - '[' + 27), codes);
        return 0;
    }
    if (modifiers != 0) return 0;
    int code = UnicodeToCp437(c);
    return code < 0 ? 0 : Ordinary(uint8_t(code), codes);
}

int MapSymbol(const TermKeyKey& key, uint8_t erase, uint8_t codes[2]) {
    bool shift = key.modifiers & TERMKEY_KEYMOD_SHIFT;
    // Ctrl and Alt with these keys have codes the editor does not name.
    if (key.modifiers & (TERMKEY_KEYMOD_CTRL | TERMKEY_KEYMOD_ALT)) return 0;
    switch (key.code.sym) {
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL: return Ordinary(erase == 0x7F ? 8 : 127, codes);
    case TERMKEY_SYM_TAB: return shift ? Extended(15, codes) : Ordinary(9, codes);
    case TERMKEY_SYM_ENTER: return Ordinary(13, codes);
    case TERMKEY_SYM_ESCAPE: return Ordinary(27, codes);
    case TERMKEY_SYM_SPACE: return Ordinary(' ', codes);
    case TERMKEY_SYM_UP: return Extended(72, codes);
    case TERMKEY_SYM_DOWN: return Extended(80, codes);
    case TERMKEY_SYM_LEFT: return Extended(75, codes);
    case TERMKEY_SYM_RIGHT: return Extended(77, codes);
    case TERMKEY_SYM_HOME: return Extended(71, codes);
    case TERMKEY_SYM_END: return Extended(79, codes);
    case TERMKEY_SYM_PAGEUP: return Extended(73, codes);
    case TERMKEY_SYM_PAGEDOWN: return Extended(81, codes);
    case TERMKEY_SYM_INSERT: return Extended(82, codes);
    case TERMKEY_SYM_DELETE: return Extended(83, codes);
    default: return 0;
    }
}

// Both codes of an extended key are queued together, so a 0 in the queue always has its scan code
// behind it. A key that maps to nothing adds nothing.
void QueueKey(const TermKeyKey& key) {
    uint8_t codes[2];
    int count = MapKey(key, eraseCharacter, codes);
    for (int i = 0; i < count; ++i) keyCodes.push_back(codes[i]);
}

void DecodeKeys() {
    TermKeyKey key;
    for (;;) {
        TermKeyResult result = termkey_getkey(decoder, &key);
        if (result == TERMKEY_RES_KEY) {
            QueueKey(key);
            continue;
        }
        if (result == TERMKEY_RES_AGAIN) {
            // Set only when the unfinished sequence is first seen; renewing it on each call would
            // keep pushing the Esc key away. If that happens at 1000 ms with a wait of 25, calls
            // before 1025 return and the first one from then on forces the key out.
            if (escapeDeadline < 0) escapeDeadline = MillisecondsNow() + termkey_get_waittime(decoder);
            if (MillisecondsNow() >= escapeDeadline && termkey_getkey_force(decoder, &key) == TERMKEY_RES_KEY) {
                escapeDeadline = -1;
                QueueKey(key);
                continue;
            }
            return;
        }
        // Nothing unfinished is left, so the next lone ESC must start a deadline of its own.
        escapeDeadline = -1;
        return;
    }
}

}  // namespace

int MapKey(const TermKeyKey& key, uint8_t erase, uint8_t codes[2]) {
    switch (key.type) {
    case TERMKEY_TYPE_UNICODE: return MapCharacter(key, erase, codes);
    case TERMKEY_TYPE_KEYSYM: return MapSymbol(key, erase, codes);
    case TERMKEY_TYPE_FUNCTION:
        if (key.modifiers != 0) return 0;
        // F1 becomes 59 and F10 becomes 68; F11 and F12 lie outside that run and have their own
        // codes.
        if (key.code.number >= 1 && key.code.number <= 10) return Extended(uint8_t(58 + key.code.number), codes);
        if (key.code.number == 11) return Extended(133, codes);
        if (key.code.number == 12) return Extended(134, codes);
        return 0;
    default: return 0;
    }
}

void InitialiseKeys(const char* terminalName, uint8_t erase) {
    eraseCharacter = erase;
    // An abstract instance has no file descriptor: it sees only the bytes that FeedInputBytes
    // pushes.
    decoder = termkey_new_abstract(terminalName, TERMKEY_FLAG_UTF8);
    termkey_set_waittime(decoder, 25);
}

void FeedInputBytes(const char* bytes, size_t count) {
    // Mouse reports are taken out first: the terminfo entry's key_mouse would
    // make libtermkey read SGR reports as the older three-byte form.
    std::string keys = ExtractMouseReports(bytes, count);
    if (!keys.empty()) termkey_push_bytes(decoder, keys.data(), keys.size());
    DecodeKeys();
}

bool KeyCodesWaiting() { return !keyCodes.empty(); }

void WaitForInput(int timeoutMs) {
    struct pollfd fds[2] = {{terminal.in, POLLIN, 0}, {terminal.signalPipe[0], POLLIN, 0}};
    // Draw only when no input is pending, so that a burst of keys costs one frame.
    if (poll(fds, 2, 0) == 0) DrawFrame();
    // Sleeping past the deadline would hold back an Esc key that no further byte may come to
    // settle.
    if (escapeDeadline >= 0) {
        long left = escapeDeadline - MillisecondsNow();
        if (left < timeoutMs) timeoutMs = left < 0 ? 0 : int(left);
    }
    if (!terminal.pending.empty()) {
        // The terminal has not taken the last frame: wait for it too, but keep reading keys.
        if (timeoutMs > 10 || timeoutMs < 0) timeoutMs = 10;
    }
    if (poll(fds, 2, timeoutMs) > 0) {
        if (fds[1].revents & POLLIN) {
            bool resized = false, childChanged = false;
            DrainSignals(resized, childChanged);
            if (resized) HandleResize();
        }
        if (fds[0].revents & POLLIN) {
            char buffer[65536];
            ssize_t count = read(terminal.in, buffer, sizeof buffer);
            if (count > 0) FeedInputBytes(buffer, size_t(count));
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) EndProgram(0);  // the terminal hung up
        }
    }
    FlushOutput();
    // Runs even when nothing was read, because a lone ESC is settled by time passing rather than
    // by new input.
    DecodeKeys();
}

}  // namespace host

bool KeyWaiting() {
    if (host::KeyCodesWaiting()) return true;
    host::WaitForInput(5);
    return host::KeyCodesWaiting();
}

// An extended key takes two calls: Up returns 0, then 72 without waiting.
uint8_t ReadKeyCode() {
    while (!host::KeyCodesWaiting()) host::WaitForInput(100);
    uint8_t code = host::keyCodes.front();
    host::keyCodes.pop_front();
    return code;
}
