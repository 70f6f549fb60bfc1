// Alt+letter runs the letter's batch file from the home directory.
#include "core/shell_globals.h"
#include "editor/key_codes.h"
#include "editor/line_editor.h"

// Letters of the keys with scan codes 16 to 50; "!" marks codes that are no macro keys.
static const char macroLetters[] = "qwertyuiop!!!!asdfghjkl!!!!!zxcvbnm";

void BuildMacroCommand(EditorState& state) {
    uint8_t letter = uint8_t(macroLetters[state.lastKey - kScanAltQ]);
    state.line.Assign(homeDir);
    state.line.AppendCharacter(kDirectorySeparator);
    state.line.Append("SH_");
    state.line.AppendCharacter(letter);
    state.line.Append(".BAT");
    // The cursor stands after the command, wherever it stood in the line it replaced.
    state.cursor = uint16_t(state.line.Length() + 1);
    state.lastKey = kKeyEnter;
}
