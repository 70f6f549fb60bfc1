/*
 * Prepares the shell for its first prompt. Unless built as the COMSPEC variant, an empty home
 * directory ends the program before the search path, colour, history and mouse are set up.
 */
#include "core/shell.h"
#include "history/history_list.h"

static void ReadPromptColour() {
    if (ParameterCount() == 0) {
        promptColour = 9;
        return;
    }
    // A word that is not a number gives 0: the conversion's failure is not looked at.
    int32_t value = 0;
    ParseInteger(ParameterText(1), value);
    // Only the low byte is kept, so 263 gives 7 and -1 gives 255.
    promptColour = uint8_t(value & 0xFF);
}

static void WriteBanner() {
    WriteCharacter(13);
    WriteText("SHELL V1.62");
    EndLine();
    WriteText("Type \"bye\" to escape to DOS");
    EndLine();
}

static void ResetMouse() {
    uint16_t status = MouseReset();
    MouseHorizontalRange(1, PointerRangeEnd(ScreenColumns()));
    MouseVerticalRange(1, PointerRangeEnd(VideoRows()));
    WriteText("Mouse ");
    // Status 0 reports no mouse; the ranges above are set either way.
    if (status == 0) WriteText("not ");
    WriteText("detected");
    EndLine();
}

void StartUp() {
    SetBreakCheck(false);
#if !SHELL_COMSPEC_VARIANT
    homeDir = EnvironmentValue("KOMBA");
    if (homeDir.IsEmpty()) {
        WriteText("SHELL: invalid KOMBA environment variable");
        EndLine();
        EndProgram(0);
        return;
    }
#endif
    searchPath = EnvironmentValue("PATH");
    ReadPromptColour();
    WriteBanner();
    EmptyHistory();
    ResetMouse();
}
