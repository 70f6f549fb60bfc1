// What goes into a child's terminal, and who wrote each byte: the user's
// keys or the emulator's answers to the child's queries. Only the user's
// keys may come back as type-ahead when the child leaves them unread.
#ifndef SHELL_PLATFORM_HOST_CHILD_INPUT_H
#define SHELL_PLATFORM_HOST_CHILD_INPUT_H

#include <stddef.h>

#include <string>

namespace host {

enum class InputOrigin : char { kTyped = 't', kAnswer = 'a' };

// A new child: nothing written yet.
void ForgetChildInput();
// Writes what the descriptor takes without waiting and notes its origin;
// returns the count written.
size_t WriteChildInput(int fd, const char* bytes, size_t count, InputOrigin origin);
// `unread` is what the child's terminal still held when the child ended,
// the tail of all that was written, with CR turned into LF when `crToNl`.
// Returns the user's part of it, as typed.
std::string TypedPartOfUnread(const std::string& unread, bool crToNl);

}  // namespace host

#endif
