// The host's one wait: terminal input, signals, output of background jobs,
// and frames drawn while idle. Only WaitWhileIdle and ReadKeyCode run it;
// the editor's polls (KeyWaiting, MouseState) read the state it keeps.
#ifndef SHELL_PLATFORM_HOST_INPUT_LOOP_H
#define SHELL_PLATFORM_HOST_INPUT_LOOP_H

namespace host::services {

// Waits at most `timeoutMs` (-1: until something happens) for terminal input,
// a signal, a job's output or, while a frame is pending, the terminal taking
// more; draws first when idle, decodes what came, follows a resize and ends
// the program on a hang-up. Never waits past the held input's deadline.
void WaitForInput(int timeoutMs);
// `limitMs` (-1: none) cut short by the held input's deadline; 0 while rows
// or a dropped frame can be drawn.
int WaitTimeout(int limitMs);
// How long the idle editor may wait: not at all while a mouse report waits
// to be shown, else until something happens (-1). Nothing at the prompt
// changes with time alone, so an idle shell does not wake.
int IdleWaitLimit();

}  // namespace host::services

#endif
