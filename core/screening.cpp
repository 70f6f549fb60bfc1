#include "core/shell.h"
#include "history/history_list.h"

static void ListHistory() {
    uint8_t count = historyCount;
    for (uint8_t slot = 1; slot <= count; ++slot) {
        WriteNumber(slot, 2);
        WriteCharacter(' ');
        WriteGlyphs(history[slot]);  // as typed: a control character in an entry is shown, not obeyed
        EndLine();
    }
}

bool ScreenCommand(const CommandText& command) {
    CommandText upper;
    upper.Assign(command);
    upper.ToUpper();
    bool refused = false;
    // A warning only: the command still goes on to the other tests and may run.
    if (upper.BeginsWith("SET ") || (kPosixVariableWords && OnlySetsVariables(command))) {
        WriteText("SHELL: Cannot set environment variables");
        EndLine();
    }
    // It would end only the command's own interpreter, which ends anyway.
    if (kPosixExitWords && OnlyLeavesInterpreter(command)) {
        WriteText("SHELL: Type \"bye\" to leave");
        EndLine();
        refused = true;
    }
    if (upper.Equals("HISTORY")) {
        ListHistory();
        refused = true;
    }
    // Guards the shell's own files; plain substrings, so DELTA and CHILDREN count too.
    if (upper.Find("SHELL") != 0 && (upper.Find("DEL") != 0 || upper.Find("REN") != 0)) {
        WriteText("SHELL: Access denied");
        EndLine();
        refused = true;
    }
    return refused;
}
