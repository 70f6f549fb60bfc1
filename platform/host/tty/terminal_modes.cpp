/*
 * Two flags remember what was last asked, so a repeated call returns early and only a change
 * touches the shell's bits in the model.
 */
#include "platform/host/tty/terminal_modes.h"

#include <stdint.h>

#include "platform/host/input/mouse_input.h"
#include "platform/host/model/child_modes.h"

namespace host::tty {

namespace {

bool pasteBracketing = false;
bool mouseReporting = false;

void SetShellModes(uint32_t modes, bool on) {
    model::screenModes.shellModes = on ? model::screenModes.shellModes | modes : model::screenModes.shellModes & ~modes;
}

}  // namespace

void SetPasteBracketing(bool on) {
    if (pasteBracketing == on) return;
    pasteBracketing = on;
    SetShellModes(model::ChildModeBit(2004), on);
}

void SetMouseReporting(bool on) {
    // Without the driver, even switching off stops here.
    if (!input::mouseDriver.present || mouseReporting == on) return;
    mouseReporting = on;
    // 1002 reports buttons and drags; 1006 selects the SGR encoding, whose coordinates may pass
    // 223.
    SetShellModes(model::ChildModeBit(1002) | model::ChildModeBit(1006), on);
    if (!on) input::ForgetMouseReports();
}

}  // namespace host::tty
