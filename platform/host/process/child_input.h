// What goes into a child's terminal, and who wrote each byte: the user's
// keys or the emulator's answers to the child's queries. Only the user's
// keys may come back as type-ahead when the child leaves them unread, each
// with the time it came from the terminal, so that the next prompt decodes
// them as it would have decoded them live.
#ifndef SHELL_PLATFORM_HOST_CHILD_INPUT_H
#define SHELL_PLATFORM_HOST_CHILD_INPUT_H

#include <stddef.h>

#include <string>
#include <vector>

namespace host::process {

enum class InputOrigin : char { kTyped = 't', kAnswer = 'a' };

// Keys read from the terminal, each with the time it arrived (MillisecondsNow).
struct TimedKeys {
    std::string bytes;
    std::vector<long> arrivals;  // one a byte
};
void AppendKeys(TimedKeys& keys, const char* bytes, size_t count, long arrival);
void AppendKeys(TimedKeys& keys, const TimedKeys& more);

// A new child: nothing written yet.
void ForgetChildInput();
// Writes what the descriptor takes without waiting and notes its origin;
// returns the count written. Bytes written here have no time of their own.
size_t WriteChildInput(int fd, const char* bytes, size_t count, InputOrigin origin);
// The emulator's answer to a child's query, noted as an answer.
void WriteAnswer(int fd, const char* bytes, size_t count);
// The user's keys: what the descriptor takes without waiting leaves `keys`,
// noted as typed with the times the keys arrived.
void WriteTypedKeys(int fd, TimedKeys& keys);
// `unread` is what the child's terminal still held when the child ended,
// the tail of all that was written, with CR turned into LF when `crToNl`.
// Returns the user's part of it, as typed, with the times it arrived.
TimedKeys TypedPartOfUnread(const std::string& unread, bool crToNl);

}  // namespace host::process

#endif
