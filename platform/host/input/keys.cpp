/*
 * Feeds terminal bytes to one lasting decoder and sorts the events it yields into a queue of key
 * codes and the mouse driver's reports. Taking or settling bytes fills a shared event list, which
 * is delivered and emptied before the call returns. A sequence may stay half read between calls,
 * so the caller watches the deadline and settles once it passes.
 */
#include "platform/host/input/keys.h"

#include <deque>
#include <vector>

#include "editor/key_codes.h"
#include "platform/host/input/input_decoder.h"
#include "platform/host/input/mouse_input.h"
#include "platform/host/text/clock.h"

namespace host::input {

namespace {

InputDecoder decoder;
std::deque<uint32_t> keyCodes;
std::vector<InputEvent> events;

void DeliverEvents() {
    for (const InputEvent& event : events) {
        switch (event.kind) {
        case InputEvent::kKey:
            // An extended key takes two entries: Up is read as kExtendedPrefix, then kScanUp.
            for (int i = 0; i < event.count; ++i) keyCodes.push_back(event.codes[i]);
            break;
        case InputEvent::kMouse: QueueMouseReport(event.button, event.column, event.row, event.release); break;
        case InputEvent::kPasteStart:
            keyCodes.push_back(kExtendedPrefix);
            keyCodes.push_back(kScanPasteStart);
            break;
        case InputEvent::kPasteEnd:
            keyCodes.push_back(kExtendedPrefix);
            keyCodes.push_back(kScanPasteEnd);
            break;
        case InputEvent::kUnheldCharacter:
            keyCodes.push_back(kExtendedPrefix);
            keyCodes.push_back(kScanUnheldCharacter);
            break;
        }
    }
    // The decoder only appends, so events left here would be delivered twice.
    events.clear();
}

}  // namespace

void InitialiseKeyQueue(uint8_t erase, size_t pasteLimit) {
    decoder.erase = erase;
    decoder.pasteLimit = pasteLimit;
}

void TakeTerminalBytes(const char* bytes, size_t count) {
    DecodeInputBytes(decoder, reinterpret_cast<const uint8_t*>(bytes), count, text::MillisecondsNow(), events);
    DeliverEvents();
}

void TakeHeldTerminalBytes(const char* bytes, const long* arrivals, size_t count, long heldUntil) {
    DecodeHeldInputBytes(decoder, reinterpret_cast<const uint8_t*>(bytes), arrivals, count, events);
    // With the 25 ms timeout, a last ESC from 100 becomes the Esc key if heldUntil is 130 but
    // stays held if it is 110.
    SettleInputDecoder(decoder, heldUntil, events);
    DeliverEvents();
}

long HeldInputDeadline() { return InputDecoderDeadline(decoder); }

void SettleHeldInput() {
    SettleInputDecoder(decoder, text::MillisecondsNow(), events);
    DeliverEvents();
}

bool KeyCodesQueued() { return !keyCodes.empty(); }

// The queue must not be empty: front() on an empty deque is undefined.
uint32_t DequeueKeyCode() {
    uint32_t code = keyCodes.front();
    keyCodes.pop_front();
    return code;
}

}  // namespace host::input
