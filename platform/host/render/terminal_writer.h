// The bytes for the user's terminal, written on a thread of their own.
//
// A pseudo-terminal's write costs the kernel about as much as the model's
// own work on the same bytes (the copy into its buffer, the wake-up of the
// reader); done in the main thread the two add up, done here they overlap,
// and a fast child's output reaches the terminal about as fast as it would
// without the shell in between.
//
// One batch at a time: a batch is taken only when the last one has been
// written, so the main thread still sees a busy terminal as it did when it
// wrote itself, and drops frames for changes in place meanwhile.
#ifndef SHELL_PLATFORM_HOST_TERMINAL_WRITER_H
#define SHELL_PLATFORM_HOST_TERMINAL_WRITER_H

#include <string>

namespace host::render {

// Starts writing to `fd`, which is non-blocking; false when no thread could
// be started: the caller then writes itself.
bool StartTerminalWriter(int fd);
bool TerminalWriterRunning();
// Takes `bytes`, leaving it empty, when the last batch has been written;
// otherwise false, and `bytes` is left as it was.
bool HandOverToWriter(std::string& bytes);
// Every batch handed over has been written, or the terminal is gone.
bool WriterIdle();
// Readable once the writer has finished a batch; DrainWriterSignal empties it.
int WriterSignal();
void DrainWriterSignal();
// No write starts after this returns; one in progress is waited for until
// `deadline` (MillisecondsNow). Safe in a signal handler.
void HaltWriter(long deadline);
// Writing goes on, after a stop.
void ResumeWriter();
// After HaltWriter: the batch not written yet is given up.
void DropWriterBatch();

}  // namespace host::render

#endif
