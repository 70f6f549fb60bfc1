// The mouse calls of platform.h on the host: answered from the driver's
// state, which the event loop keeps; none of them reads or waits.
#include <stdint.h>

#include "platform/host/input/mouse_input.h"
#include "platform/host/tty/terminal.h"
#include "platform/host/tty/terminal_modes.h"
#include "platform/memory_screen/text_screen.h"
#include "platform/platform.h"

using host::input::mouseDriver;

uint16_t MouseReset() {
    mouseDriver.present = host::tty::terminal.speaksMouse;
    if (!mouseDriver.present) return 0;
    mouseDriver.hideLevel = -1;
    // As a driver's reset does: the pointer reaches the whole screen.
    host::input::FitMouseToScreen(screen.columns, screen.rows);
    host::tty::SetMouseReporting(true);
    return 0xFFFF;
}

void MouseShow() {
    if (mouseDriver.present && mouseDriver.hideLevel < 0) ++mouseDriver.hideLevel;
}

void MouseHide() {
    if (mouseDriver.present) --mouseDriver.hideLevel;
}

void MouseState(uint16_t& buttons, uint16_t& x, uint16_t& y) {
    buttons = x = y = 0;
    if (!mouseDriver.present) return;
    buttons = mouseDriver.buttons;
    x = mouseDriver.x;
    y = mouseDriver.y;
}

void MouseHorizontalRange(uint16_t least, uint16_t greatest) {
    if (!mouseDriver.present) return;
    mouseDriver.xLeast = least;
    mouseDriver.xGreatest = greatest;
}

void MouseVerticalRange(uint16_t least, uint16_t greatest) {
    if (!mouseDriver.present) return;
    mouseDriver.yLeast = least;
    mouseDriver.yGreatest = greatest;
}
