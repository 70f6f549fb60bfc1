// The line editor on the simulated machine, under any keys and mouse states:
// after every turn of the edit its state keeps within its bounds. Lines that
// end with Enter go to the history, as the command loop does, so that the
// recall keys see them.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "core/shell.h"
#include "editor/line_editor.h"
#include "fuzz_input.h"
#include "history/history_list.h"
#include "platform/sim/sim_machine.h"

namespace {

void RequireSound(const EditorState& state) {
    if (getenv("FUZZ_DEBUG"))  // set it when replaying an input to follow the edit
        fprintf(stderr, "key %d cursor %d line [%.*s] completion [%.*s]\n", state.lastKey, state.cursor,
                state.line.Length(), reinterpret_cast<const char*>(state.line.chars), state.lastCompletion.Length(),
                reinterpret_cast<const char*>(state.lastCompletion.chars));
    Require(state.cursor >= 1 && state.cursor <= state.line.Length() + 1, "cursor is within 1 and length + 1");
    Require(state.line.Length() <= LineText::capacity, "line is within its capacity");
    Require(state.lastCompletion.Length() <= NameText::capacity, "lastCompletion is within its capacity");
    Require(state.clipboard.Length() <= ClipboardText::capacity, "clipboard is within its capacity");
    Require(screen.cursorRow < screen.rows && screen.cursorColumn < screen.columns, "the screen cursor is on it");
}

// A tree with names to complete from the current directory and PATH.
void PrepareMachine() {
    sim::Reset();
    sim::SetEnvironment({"KOMBA=C:\\KOMBA", "PATH=C:\\DOS;C:\\UTIL"});
    sim::InstallMouseDriver();
    for (const char* directory : {"C:\\DOS", "C:\\UTIL", "C:\\KOMBA", "C:\\WORK", "C:\\WORK\\DEEPER"})
        sim::AddDirectory(directory);
    for (const char* file : {"C:\\FOO.TXT", "C:\\FOB.TXT", "C:\\README.TXT", "C:\\DOS\\FORMAT.COM",
                             "C:\\DOS\\FDISK.EXE", "C:\\UTIL\\ZIP.EXE", "C:\\WORK\\ABCDEFGH.IJK",
                             "C:\\WORK\\DEEPER\\A.B", "C:\\KOMBA\\SH_A.BAT"})
        sim::AddFile(file);
    homeDir.Clear();
    searchPath.Clear();
    commandText.Clear();
    EmptyHistory();
}

// Bytes 0xF8 and above are mouse states (buttons in the low bits, then the
// column, row and how many polls it lasts); 0 is the prefix of an extended
// key whose scan code follows; any other byte is that key code. The buttons
// are let go before a key: the simulated machine would otherwise wait on the
// held button until it gives up, which costs the fuzzer most of its speed.
void ScriptInput(ByteReader input) {
    uint16_t held = 0;
    auto letGo = [&] {
        if (held != 0) sim::MouseStep(0, 1, 0);
        held = 0;
    };
    while (!input.Done()) {
        uint8_t byte = input.Take();
        if (byte >= 0xF8) {
            int column = 1 + input.Take() % screen.columns, row = input.Take() % screen.rows;
            held = byte & 3;
            sim::MouseStep(held, column, row, 1 + input.Take() % 3);
            continue;
        }
        letGo();
        if (byte == 0)
            sim::TypeExtended(input.Take());
        else
            sim::TypeKeys(std::string(1, char(byte)));
    }
    letGo();
}

void EditUntilInputRunsOut() {
    StartUp();
    for (const char* command : {"dir", "cd work", "copy foo.txt fob.txt"}) {
        commandText.Assign(command);
        AddToHistory();
    }
    for (;;) {
        MouseShow();
        MouseVerticalRange(1, 392);
        EditorState state = {};
        BeginEdit(state);
        RequireSound(state);
        EditTurn turn;
        do {
            turn = TakeEditTurn(state);
            RequireSound(state);
        } while (turn == kStillEditing);
        if (turn == kEditEntered && !state.line.IsEmpty()) {
            commandText.Assign(state.line);
            AddToHistory();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrepareMachine();
    ScriptInput(ByteReader{data, size});
    // The end of the script ends the program at once, without waiting for more.
    sim::AtThisPoint([] { EndProgram(0); });
    sim::RunOnMachine(EditUntilInputRunsOut);
    return 0;
}
