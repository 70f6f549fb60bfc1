#include "platform/host/input/mouse_input.h"

#include <algorithm>
#include <deque>

#include "platform/host/model/child_modes.h"
#include "platform/host/tty/terminal.h"
#include "platform/platform.h"

namespace host {

namespace {

struct Report {
    uint16_t buttons;
    int x, y;
};

struct Driver {
    bool present = false;
    int hideLevel = -1;  // the pointer is shown at 0
    uint16_t buttons = 0, x = 0, y = 0;
    int xLeast = 0, xGreatest = 639, yLeast = 0, yGreatest = 199;
    // Reports not yet shown: they arrive together when the hand is quicker
    // than the editor, and are shown one at a time, as a slower hand would
    // make them.
    std::deque<Report> reports;
    bool reporting = false;
};

Driver driver;

uint16_t Clamp(int value, int least, int greatest) { return uint16_t(std::min(std::max(value, least), greatest)); }

}  // namespace

void QueueMouseReport(int code, int column, int row, bool release) {
    if (code & 64) return;  // the wheel is no button of the PC mouse
    uint16_t bits = driver.reports.empty() ? driver.buttons : driver.reports.back().buttons;
    static const uint16_t kButtonBit[4] = {1, 4, 2, 0};  // left, middle, right, none
    uint16_t bit = kButtonBit[code & 3];
    if (release)
        bits = uint16_t(bits & ~bit);
    else if (!(code & 32))
        bits = uint16_t(bits | bit);
    driver.reports.push_back(Report{bits, column * 8, row * 8});
}

void SetMouseReporting(bool on) {
    if (!driver.present || driver.reporting == on) return;
    driver.reporting = on;
    uint32_t reporting = ChildModeBit(1002) | ChildModeBit(1006);
    screenModes.shellModes = on ? screenModes.shellModes | reporting : screenModes.shellModes & ~reporting;
    if (!on) {
        driver.reports.clear();
        driver.buttons = 0;
    }
}

bool MouseButtonsHeld() { return driver.buttons != 0; }

bool MouseReportQueued() { return !driver.reports.empty(); }

void ShowNextMouseReport() {
    if (driver.reports.empty()) return;
    Report report = driver.reports.front();
    driver.reports.pop_front();
    driver.buttons = report.buttons;
    driver.x = Clamp(report.x, driver.xLeast, driver.xGreatest);
    driver.y = Clamp(report.y, driver.yLeast, driver.yGreatest);
}

}  // namespace host

using host::driver;

uint16_t MouseReset() {
    driver.present = host::terminal.speaksMouse;
    if (!driver.present) return 0;
    driver.hideLevel = -1;
    host::SetMouseReporting(true);
    return 0xFFFF;
}

void MouseShow() {
    if (driver.present && driver.hideLevel < 0) ++driver.hideLevel;
}

void MouseHide() {
    if (driver.present) --driver.hideLevel;
}

void MouseState(uint16_t& buttons, uint16_t& x, uint16_t& y) {
    buttons = x = y = 0;
    if (!driver.present) return;
    buttons = driver.buttons;
    x = driver.x;
    y = driver.y;
}

void MouseHorizontalRange(uint16_t least, uint16_t greatest) {
    if (!driver.present) return;
    driver.xLeast = least;
    driver.xGreatest = greatest;
}

void MouseVerticalRange(uint16_t least, uint16_t greatest) {
    if (!driver.present) return;
    driver.yLeast = least;
    driver.yGreatest = greatest;
}
