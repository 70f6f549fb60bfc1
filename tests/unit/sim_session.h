// Helpers for tests that run the system on the simulated machine.
#ifndef SHELL_TESTS_SIM_SESSION_H
#define SHELL_TESTS_SIM_SESSION_H

#include <gtest/gtest.h>

#include <string>

#include "core/shell.h"
#include "editor/key_codes.h"
#include "editor/line_editor.h"
#include "history/history_list.h"
#include "platform/sim/sim_machine.h"

inline std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

inline std::string Row(int row) { return TrimRight(sim::RowText(row)); }

// Every non-blank row of the screen, top to bottom, right-trimmed.
inline std::vector<std::string> ScreenLines() {
    std::vector<std::string> lines;
    for (int row = 0; row < 25; ++row) lines.push_back(Row(row));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

template <uint16_t N>
std::string Str(const CountedString<N>& text) {
    return std::string(reinterpret_cast<const char*>(text.chars), text.Length());
}

// The cursor's column on its screen row, 1 to 80.
inline int CursorColumn1() { return screen.cursorColumn + 1; }

// What the prompt row shows at one moment of an edit.
struct Snapshot {
    std::string row;
    int column;
};

inline Snapshot TakeSnapshot() { return Snapshot{Row(sim::CursorRow()), CursorColumn1()}; }

inline std::string Key(uint8_t scan) { return std::string(1, '\0') + char(scan); }

// A machine with KOMBA set, C:\ current, nothing typed yet.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        sim::SetEnvironment({"KOMBA=C:\\KOMBA", "PATH=C:\\DOS"});
        ResetGlobals();
    }
    static void ResetGlobals() {
        homeDir.Clear();
        searchPath.Clear();
        promptColour = 9;
        commandText.Clear();
        for (auto& slot : history) slot.Clear();
        historyCount = 0;
    }
    // Records commands as the command loop would, oldest first.
    static void Record(const std::vector<std::string>& commands) {
        for (const std::string& command : commands) {
            commandText.Assign(command.c_str());
            AddToHistory();
        }
    }
    // Runs one edit; the script must end with Enter or Esc.
    std::string Edit(const std::string& keys = "") {
        if (!keys.empty()) sim::TypeKeys(keys);
        std::string result;
        outcome = sim::RunOnMachine([&] { result = Str(ReadCommandLine()); });
        // A script that runs out leaves the edit unfinished: its result means nothing.
        EXPECT_FALSE(outcome.inputRanOut) << "the keys ran out before the edit ended";
        return result;
    }
    void Extended(uint8_t scan) { sim::TypeExtended(scan); }
    // Types `keys`, notes the prompt row, then ends the edit with Enter.
    Snapshot EditAndLook(const std::string& keys) {
        Snapshot snapshot;
        sim::TypeKeys(keys);
        sim::AtThisPoint([&] { snapshot = TakeSnapshot(); });
        lineAfterEnter = Edit("\r");
        return snapshot;
    }
    std::string lineAfterEnter;
    sim::Outcome outcome{};
};

#endif
