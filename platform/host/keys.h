// Terminal input decoded by libtermkey into PC key codes.
#ifndef SHELL_PLATFORM_HOST_KEYS_H
#define SHELL_PLATFORM_HOST_KEYS_H

#include <stddef.h>
#include <stdint.h>
#include <termkey.h>

namespace host {

// Codes of one key as ReadKeyCode hands them out: one ordinary code, or 0
// and a scan code; 0 codes when the key has no PC equivalent. `erase` is
// the terminal's erase character (VERASE): it is Backspace, the other of
// ^H and DEL is Ctrl+Backspace.
int MapKey(const TermKeyKey& key, uint8_t erase, uint8_t codes[2]);

void InitialiseKeys(const char* terminalName, uint8_t erase);
// Bytes from the terminal, in the order they arrived.
void FeedInputBytes(const char* bytes, size_t count);
// Waits at most `timeoutMs` for terminal input (drawing first when idle).
void WaitForInput(int timeoutMs);
bool KeyCodesWaiting();

}  // namespace host

#endif
