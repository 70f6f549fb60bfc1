/*
 * Searches kChildModes by number, giving null for an unlisted one, and joins its off strings in
 * table order.
 */
#include "platform/host/child_modes.h"

namespace host {

ScreenModes screenModes;

const ChildMode* FindChildMode(int number) {
    for (const ChildMode& mode : kChildModes)
        if (mode.number == number) return &mode;
    return nullptr;
}

std::string ChildModesOff() {
    std::string bytes;
    for (const ChildMode& mode : kChildModes) bytes += mode.off;
    return bytes;
}

}  // namespace host
