// Terminal input as the rest of the host sees it: the decoder's key codes
// wait in one queue for ReadKeyCode, its mouse reports go to the mouse driver,
// and a paste comes as its text between kScanPasteStart and kScanPasteEnd.
#ifndef SHELL_PLATFORM_HOST_KEYS_H
#define SHELL_PLATFORM_HOST_KEYS_H

#include <stddef.h>
#include <stdint.h>

namespace host::input {

// `erase` is the terminal's erase character (VERASE); a paste longer than
// `pasteLimit` bytes is cut there.
void InitialiseKeyQueue(uint8_t erase, size_t pasteLimit);
// Bytes from the terminal, in the order they arrived.
void TakeTerminalBytes(const char* bytes, size_t count);
// Bytes that waited while a command had the terminal, each with the time it
// arrived (MillisecondsNow): decoded as they would have been live. Bytes fed
// later came after `heldUntil`.
void TakeHeldTerminalBytes(const char* bytes, const long* arrivals, size_t count, long heldUntil);
// When held bytes (a lone ESC, a sequence not yet complete) must be settled
// by SettleHeldInput; -1 when nothing is held.
long HeldInputDeadline();
void SettleHeldInput();
bool KeyCodesQueued();
// An ordinary key is a whole Unicode character.
uint32_t DequeueKeyCode();

}  // namespace host::input

#endif
