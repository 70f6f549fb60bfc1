#include "platform/host/tty/terminal_modes.h"

#include <stdint.h>

#include "platform/host/input/mouse_input.h"
#include "platform/host/model/child_modes.h"

namespace host {

namespace {

bool pasteBracketing = false;
bool mouseReporting = false;

void SetShellModes(uint32_t modes, bool on) {
    screenModes.shellModes = on ? screenModes.shellModes | modes : screenModes.shellModes & ~modes;
}

}  // namespace

void SetPasteBracketing(bool on) {
    if (pasteBracketing == on) return;
    pasteBracketing = on;
    SetShellModes(ChildModeBit(2004), on);
}

void SetMouseReporting(bool on) {
    if (!mouseDriver.present || mouseReporting == on) return;
    mouseReporting = on;
    SetShellModes(ChildModeBit(1002) | ChildModeBit(1006), on);
    if (!on) ForgetMouseReports();
}

}  // namespace host
