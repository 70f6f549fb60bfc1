// The host's one wait: terminal input, signals, output of background jobs,
// and frames drawn while idle.
#ifndef SHELL_PLATFORM_HOST_INPUT_LOOP_H
#define SHELL_PLATFORM_HOST_INPUT_LOOP_H

namespace host {

// Waits at most `timeoutMs` (-1: until something happens) for terminal input,
// a signal, a job's output or, while a frame is pending, the terminal taking
// more; draws first when idle, decodes what came, follows a resize and ends
// the program on a hang-up. Never waits past the held input's deadline.
void WaitForInput(int timeoutMs);
// `limitMs` (-1: none) cut short by the held input's deadline.
int WaitTimeout(int limitMs);
// How long the editor's poll for a key may wait: not at all while input it
// has not fully read is there, else until something happens (-1). Nothing
// at the prompt changes with time alone, so an idle shell does not wake.
int KeyWaitLimit();

}  // namespace host

#endif
