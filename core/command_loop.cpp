/*
 * Reads a line into the shared commandText, expands a leading '!', records it, and gives what
 * ScreenCommand does not take to the command interpreter as "/C " plus the line, until the line is
 * exactly "bye".
 */
#include "core/shell.h"
#include "editor/line_editor.h"
#include "history/history_list.h"

static const char kMacroPrefix[] = "C:\\KOMBA\\SH_";

static PathText InterpreterPath() {
#if SHELL_COMSPEC_VARIANT
    return EnvironmentValue("COMSPEC");
#else
    PathText path = homeDir;
    path.AppendCharacter(kDirectorySeparator);
    path.Append("COMMAND.COM");
    return path;
#endif
}

static void ReportRunFailure(uint8_t code) {
    switch (code) {
    case 0:
        return;
    case 2:
        WriteText("SHELL: Command interpreter missing");
        break;
    case 3:
        WriteText("SHELL: Bad KOMBA directory");
        break;
    case 8:
        WriteText("SHELL: Out of memory or system error");
        break;
    default:
        WriteText("SHELL: error ");
        WriteNumber(code, 0);
        break;
    }
    EndLine();
}

static void RunCommand() {
    SwapInterruptVectors();
    PathText path = InterpreterPath();
    TailText tail;
    tail.Assign("/C ");
    tail.Append(commandText);
    uint8_t code = RunProgram(path, tail);
    // Undoes the first swap, so the two calls must stay paired with no return between them.
    SwapInterruptVectors();
    ReportRunFailure(code);
}

void CommandLoop() {
    for (;;) {
        MouseShow();
        MouseVerticalRange(1, PointerRangeEnd(VideoRows()));
        commandText.Assign(ReadCommandLine());
        if (commandText.At(1) == '!') ExpandHistoryReference();
        // Tested after the expansion, which may change the text; At(1) above is 0 for an empty
        // line.
        if (commandText.IsEmpty()) continue;
        if (!commandText.BeginsWith(kMacroPrefix)) AddToHistory();
        // Already in the history by now; "BYE" does not match and goes on to ScreenCommand.
        if (commandText.Equals("bye")) return;
        if (!ScreenCommand(commandText)) RunCommand();
    }
}
