// One process holds the children's pseudo-terminal as its controlling
// terminal for the whole run. Each command runs as a process group of that
// session, in the foreground while it runs, so that the end of a command's
// interpreter ends nothing else: jobs it left in the background live on, as
// they do under an interactive POSIX shell. When the shell ends (or the
// pseudo-terminal is hung up) the holder sends every job SIGHUP, as such a
// shell does when its terminal goes away, and ends too.
#ifndef SHELL_PLATFORM_HOST_SESSION_HOLDER_H
#define SHELL_PLATFORM_HOST_SESSION_HOLDER_H

#include <string>
#include <vector>

namespace host::process {

// Starts the holder on `slave` unless it runs already; false when it cannot.
// It keeps none of the shell's other descriptors open (the master side,
// above all: its close is the hang-up).
bool StartSessionHolder(int slave);

// One command for the holder to start: `path` with `arguments` after its
// name, in the directory open as `directoryFd`, with `reportFd` as
// descriptor `reportNumber` and `environment` as its whole environment.
struct JobRequest {
    std::string path;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int directoryFd = -1;
    int reportFd = -1;
    int reportNumber = 9;
};
bool SendJobRequest(const JobRequest& request);

// What the holder says about the job it started last.
struct HolderReply {
    enum Kind { kNothing, kStarted, kEnded, kGone } kind = kNothing;
    int value = 0;  // kStarted: the exec error (0 when it ran); kEnded: the wait status
};
// Readable when a reply is waiting.
int HolderDescriptor();
// Never blocks: kNothing when no whole reply is there yet.
HolderReply ReadHolderReply();
// Blocks until a reply (or the holder's end).
HolderReply WaitForHolderReply();

}  // namespace host::process

#endif
