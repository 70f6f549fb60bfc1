/*
 * Opens one pseudo-terminal pair on demand and keeps both ends for the accessors and the input
 * flush.
 */
#include "platform/host/process/child_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>

namespace host::process {

namespace {

int master = -1;
int slave = -1;

}  // namespace

bool OpenChildTerminal() {
    if (master >= 0) return true;
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return false;
    // Only the master stops blocking; the slave is an open file of its own.
    fcntl(master, F_SETFL, O_NONBLOCK);
    return true;
}

int ChildTerminalMaster() { return master; }

int ChildTerminalSlave() { return slave; }

void DiscardChildTerminalInput() {
    // Drops unread input only; output bound for the master stays.
    if (slave >= 0) tcflush(slave, TCIFLUSH);
}

}  // namespace host::process
