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
#include "platform/host/text/cp437.h"
#include "platform/sim/sim_machine.h"

namespace {

template <uint16_t N>
std::string Codes(const CountedString<N>& text) {
    std::string out;
    for (uint16_t i = 1; i <= text.Length(); ++i)
        out += text.At(i) >= 0x20 && text.At(i) < 0x7F ? std::string(1, char(text.At(i))) : "<" + std::to_string(text.At(i)) + ">";
    return out;
}

void RequireSound(const EditorState& state, bool editing = true) {
    if (getenv("FUZZ_DEBUG"))  // set it when replaying an input to follow the edit
        fprintf(stderr, "key %u cursor %d line [%s] completion [%s]\n", unsigned(state.lastKey), state.cursor,
                Codes(state.line).c_str(), Codes(state.lastCompletion).c_str());
    Require(state.cursor >= 1 && state.cursor <= state.line.Length() + 1, "cursor is within 1 and length + 1");
    Require(state.line.Length() <= LineText::capacity, "line is within its capacity");
    Require(state.lastCompletion.Length() <= NameText::capacity, "lastCompletion is within its capacity");
    Require(state.clipboard.Length() <= ClipboardText::capacity, "clipboard is within its capacity");
    Require(screen.cursorRow < screen.rows && screen.cursorColumn < screen.columns, "the screen cursor is on it");
    if (!kCharactersHaveWidths) return;
    // Where characters take their own columns, the cursor stands on a
    // character of the screen, never inside one, and where the line says.
    Require(state.cursor > state.line.Length() || state.cursor == 1 || CharacterColumns(state.line.At(state.cursor)) != 0,
            "the cursor stands at the start of a character of the screen");
    if (editing && !state.pasting && !state.extendedPending && state.line.Length() <= LineRoomFor(state, state.line))
        Require(CursorColumn() == ColumnOfPosition(state, state.cursor), "the screen cursor stands where the line says");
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

// Where characters take their own columns, a byte from 0x80 to 0xF7 and the
// next one pick a character of some width near the edges of the width table.
uint32_t InterestingCharacter(uint8_t kind, uint8_t offset) {
    static const uint32_t kBases[] = {0x00E9, 0x0300, 0x0416, 0x1100, 0x1160, 0x200B, 0x200D, 0x231A,
                                      0x3000, 0x4E00, 0xAC00, 0xE000, 0xFE0F, 0xFF01, 0x1F600, 0x20000};
    return kBases[kind % 16] + offset % 64;
}

std::string Utf8Of(uint32_t c) {
    std::string out;
    host::text::AppendUtf8(out, c);
    return out;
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
        else if (kCharactersHaveWidths && byte >= 0x80)
            sim::TypeKeys(Utf8Of(InterestingCharacter(byte, input.Take())));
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
            RequireSound(state, turn == kStillEditing);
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
