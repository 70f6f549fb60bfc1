// The mouse driver of the host: xterm mouse reports (button-event tracking,
// SGR coordinates) turned into the driver's button and position state.
// MouseState answers from that state and never reads or waits.
#ifndef SHELL_PLATFORM_HOST_MOUSE_INPUT_H
#define SHELL_PLATFORM_HOST_MOUSE_INPUT_H

#include <stdint.h>

#include <deque>

namespace host::input {

// The driver's state: what the mouse calls of platform.h answer from.
struct MouseDriver {
    struct Report {
        uint16_t buttons;
        int x, y;
    };
    bool present = false;
    int hideLevel = -1;  // the pointer is shown at 0
    uint16_t buttons = 0, x = 0, y = 0;
    int xLeast = 0, xGreatest = 639, yLeast = 0, yGreatest = 199;
    // Reports not yet shown: they arrive together when the hand is quicker
    // than the editor, and are shown one at a time, as a slower hand would
    // make them.
    std::deque<Report> reports;
};

extern MouseDriver mouseDriver;

// One SGR report, as the input decoder gives it: the button code, the
// 0-based cell (at most the decoder's parameter limit), press or release.
void QueueMouseReport(int code, int column, int row, bool release);
// Reports stop coming: those not shown yet are dropped, and no button is held.
void ForgetMouseReports();
bool MouseButtonsHeld();
// The pointer's ranges become the whole of a screen of this size.
void FitMouseToScreen(int columns, int rows);
// A report has come that the polls do not see yet.
bool MouseReportQueued();
// The oldest report not yet shown becomes the state that MouseState
// answers from. The event loop calls it once each time the editor is idle,
// so that a whole turn of the editor's polls sees each press, move and
// release, and a press gives its own position as a selection's start.
void ShowNextMouseReport();

}  // namespace host::input

#endif
