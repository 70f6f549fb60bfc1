// The mouse driver of the host: xterm mouse reports (button-event tracking,
// SGR coordinates) turned into the driver's button and position state.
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
// A report has come that the editor has not yet read as often as it reads
// each one: its next reads change what it sees without any new input.
bool MouseReportUnread();

}  // namespace host

#endif
