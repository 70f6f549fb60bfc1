// Helpers for tests that run the system on the simulated machine.
#ifndef SHELL_TESTS_SIM_SESSION_H
#define SHELL_TESTS_SIM_SESSION_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    for (int row = 0; row < screen.rows; ++row) lines.push_back(Row(row));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

template <uint16_t N>
std::string Str(const CountedString<N>& text) {
    return std::string(reinterpret_cast<const char*>(text.chars), text.Length());
}

// The cursor's column on its screen row, from 1.
inline int CursorColumn1() { return screen.cursorColumn + 1; }

// What the prompt row shows at one moment of an edit.
struct Snapshot {
    std::string row;
    int column;
};

inline Snapshot TakeSnapshot() { return Snapshot{Row(sim::CursorRow()), CursorColumn1()}; }

inline std::string Key(uint8_t scan) { return std::string(1, '\0') + char(scan); }

struct ScreenSize {
    int columns, rows;
};

// The sizes the editor, the long lines and the mouse are tried at: the PC's
// own, one narrower than any prompt here, and a wide VGA text mode.
inline std::vector<ScreenSize> TriedSizes() { return {{80, 25}, {40, 12}, {132, 43}}; }
inline std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
}

// A machine with KOMBA set, C:\ current, nothing typed yet, at the size
// that Size() gives (80x25 unless a test says otherwise).
class SimTest : public ::testing::Test {
protected:
    virtual ScreenSize Size() const { return ScreenSize{kDefaultScreenColumns, kDefaultScreenRows}; }
    void SetUp() override {
        sim::UseScreenSize(Size().columns, Size().rows);
        sim::Reset();
        sim::SetEnvironment({"KOMBA=C:\\KOMBA", "PATH=C:\\DOS"});
        ResetGlobals();
    }
    // A test that runs the machine without this fixture gets the PC's size.
    void TearDown() override { sim::UseScreenSize(kDefaultScreenColumns, kDefaultScreenRows); }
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

// The same machine at each of TriedSizes().
class SizedSimTest : public SimTest, public ::testing::WithParamInterface<ScreenSize> {
public:
    int Columns() const { return GetParam().columns; }
    int Rows() const { return GetParam().rows; }

protected:
    ScreenSize Size() const override { return GetParam(); }
};

#endif
