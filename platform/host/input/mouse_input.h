// The mouse driver of the host: xterm mouse reports (button-event tracking,
// SGR coordinates) turned into the driver's button and position state.
// MouseState answers from that state and never reads or waits.
#ifndef SHELL_PLATFORM_HOST_MOUSE_INPUT_H
#define SHELL_PLATFORM_HOST_MOUSE_INPUT_H

#include <stdint.h>

namespace host {

// One SGR report, as the input decoder gives it: the button code, the
// 0-based cell (at most the decoder's parameter limit), press or release.
void QueueMouseReport(int code, int column, int row, bool release);
// Reporting on while the editor runs, off while a child has the terminal. A
// mode of the model: the next frame sends it.
void SetMouseReporting(bool on);
bool MouseButtonsHeld();
// A report has come that the polls do not see yet.
bool MouseReportQueued();
// The oldest report not yet shown becomes the state that MouseState
// answers from. The event loop calls it once each time the editor is idle,
// so that a whole turn of the editor's polls sees each press, move and
// release, and a press gives its own position as a selection's start.
void ShowNextMouseReport();

}  // namespace host

#endif
