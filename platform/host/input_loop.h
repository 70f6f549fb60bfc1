// The host's one wait: terminal input, signals, and frames drawn while idle.
#ifndef SHELL_PLATFORM_HOST_INPUT_LOOP_H
#define SHELL_PLATFORM_HOST_INPUT_LOOP_H

namespace host {

// Waits at most `timeoutMs` for terminal input (drawing first when idle),
// decodes what came, follows a resize and ends the program on a hang-up.
void WaitForInput(int timeoutMs);

}  // namespace host

#endif
