// The mouse driver of the host: xterm mouse reports (button-event tracking,
// SGR coordinates) turned into the driver's button and position state.
#ifndef SHELL_PLATFORM_HOST_MOUSE_INPUT_H
#define SHELL_PLATFORM_HOST_MOUSE_INPUT_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace host {

// One SGR report: the button code, the 0-based cell, press or release.
void QueueMouseReport(int code, int column, int row, bool release);
// Takes SGR mouse reports ("ESC [ < b ; x ; y M/m") out of terminal input;
// returns the other bytes in order. A report cut by the end of a read waits
// for the rest.
std::string ExtractMouseReports(const char* bytes, size_t count);
// Reporting on while the editor runs, off while a child has the terminal.
void SetMouseReporting(bool on);
bool MouseButtonsHeld();

}  // namespace host

#endif
