/*
 * Queues mouse reports and shows them one at a time as the driver's buttons and position. Queuing
 * leaves the shown state alone, and a position is clamped to the ranges in force when it is shown.
 * Coordinates count eight units to a character cell.
 */
#include "platform/host/input/mouse_input.h"

#include <algorithm>

namespace host::input {

MouseDriver mouseDriver;

namespace {

uint16_t Clamp(int value, int least, int greatest) { return uint16_t(std::min(std::max(value, least), greatest)); }

}  // namespace

void QueueMouseReport(int code, int column, int row, bool release) {
    if (code & 64) return;  // the wheel is no button of the PC mouse
    // Builds on the newest queued report, so left then right pressed before either is shown gives
    // 1, then 3.
    uint16_t bits = mouseDriver.reports.empty() ? mouseDriver.buttons : mouseDriver.reports.back().buttons;
    static const uint16_t kButtonBit[4] = {1, 4, 2, 0};  // left, middle, right, none
    uint16_t bit = kButtonBit[code & 3];
    // Bit 32 marks motion, which keeps the buttons as they were.
    if (release)
        bits = uint16_t(bits & ~bit);
    else if (!(code & 32))
        bits = uint16_t(bits | bit);
    mouseDriver.reports.push_back(MouseDriver::Report{bits, column * 8, row * 8});
}

void ForgetMouseReports() {
    mouseDriver.reports.clear();
    mouseDriver.buttons = 0;
}

void FitMouseToScreen(int columns, int rows) {
    if (columns < 1 || rows < 1) return;  // no screen yet: the ranges the driver starts with
    mouseDriver.xLeast = mouseDriver.yLeast = 0;
    // 80 columns give 0 to 632, the start of the last cell.
    mouseDriver.xGreatest = (columns - 1) * 8;
    mouseDriver.yGreatest = (rows - 1) * 8;
}

bool MouseButtonsHeld() { return mouseDriver.buttons != 0; }

bool MouseReportQueued() { return !mouseDriver.reports.empty(); }

void ShowNextMouseReport() {
    if (mouseDriver.reports.empty()) return;
    MouseDriver::Report report = mouseDriver.reports.front();
    mouseDriver.reports.pop_front();
    mouseDriver.buttons = report.buttons;
    mouseDriver.x = Clamp(report.x, mouseDriver.xLeast, mouseDriver.xGreatest);
    mouseDriver.y = Clamp(report.y, mouseDriver.yLeast, mouseDriver.yGreatest);
}

}  // namespace host::input
