// How many parameters one control sequence may carry, for the bytes sent
// both to the emulator and to the user's terminal.
#ifndef SHELL_PLATFORM_HOST_TEXT_CSI_LIMITS_H
#define SHELL_PLATFORM_HOST_TEXT_CSI_LIMITS_H

namespace host::text {

// libvterm (0.1.4, and 0.3.3 alike) keeps a control sequence's parameters
// in a fixed array of 16 and does not check the index: a 17th writes past
// the array, over the parser's callback pointer, and the sequence's end
// calls through it. Neither the emulator nor a user's terminal that is
// built on libvterm (an editor's terminal window) is ever sent more.
constexpr int kMostCsiParameters = 16;

}  // namespace host::text

#endif
