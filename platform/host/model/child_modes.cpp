#include "platform/host/model/child_modes.h"

#include <string.h>

namespace host::model {

ScreenModes screenModes;

const ChildMode* FindChildMode(int number) {
    for (const ChildMode& mode : kChildModes)
        if (mode.number == number) return &mode;
    return nullptr;
}

uint32_t ChildModeBit(int number) {
    const ChildMode* mode = FindChildMode(number);
    return mode ? uint32_t(1) << (mode - kChildModes) : 0;
}

// A terminal tracks the mouse in one way at a time: setting one of these
// modes replaces the other, and resetting any of them ends the tracking
// (xterm, tmux and libvterm alike), so that `ESC [?1000l`, with which many
// programs end, also ends the 1002 they asked for.
uint32_t MouseTrackingBits() {
    return ChildModeBit(9) | ChildModeBit(1000) | ChildModeBit(1002) | ChildModeBit(1003);
}

void ApplyChildModes(const std::string& sequences, uint32_t& modes) {
    for (size_t i = 0; i < sequences.size();) {
        size_t before = i;
        for (const ChildMode& mode : kChildModes) {
            uint32_t bit = uint32_t(1) << (&mode - kChildModes);
            for (const char* sequence : {mode.on, mode.off}) {
                size_t length = strlen(sequence);
                if (sequences.compare(i, length, sequence) != 0) continue;
                uint32_t cleared = bit & MouseTrackingBits() ? MouseTrackingBits() : bit;
                modes = sequence == mode.on ? (modes & ~cleared) | bit : modes & ~cleared;
                i += length;
                break;
            }
            if (i != before) break;
        }
        if (i == before) ++i;  // not one of them: passed over
    }
}

std::string ChildModesOff() {
    std::string bytes;
    for (const ChildMode& mode : kChildModes) bytes += mode.off;
    return bytes;
}

}  // namespace host::model
