// The simulated machine with the characters of a Unicode terminal: texts in
// and out of the tests are UTF-8, each character of them one key.
#ifndef SHELL_TESTS_UNICODE_SESSION_H
#define SHELL_TESTS_UNICODE_SESSION_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell.h"
#include "editor/key_codes.h"
#include "editor/line_editor.h"
#include "history/history_list.h"
#include "platform/host/text/cp437.h"
#include "platform/memory_screen/text_screen.h"
#include "platform/sim/sim_machine.h"

template <uint16_t N>
std::string Utf8(const CountedString<N>& text) {
    return host::text::Utf8OfCodePoints(text.chars, text.Length());
}

// The row as it shows, right-trimmed.
inline std::string ShownRow(int row) {
    std::string text = sim::RowCharacters(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

inline std::string Key(uint8_t scan) { return std::string(1, '\0') + char(scan); }

// The cursor's column in the prompt's logical line, from 1.
inline int LogicalCursorColumn() { return CursorColumn(); }

class UnicodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        sim::SetEnvironment({"KOMBA=C:\\KOMBA", "PATH="});
        homeDir.Clear();
        searchPath.Clear();
        promptColour = 9;
        commandText.Clear();
        for (auto& slot : history) slot.Clear();
        historyCount = 0;
    }
    static void Record(const std::vector<std::string>& commands) {
        for (const std::string& command : commands) {
            commandText.Clear();
            std::u32string chars;
            EXPECT_TRUE(host::text::CodePointsOfUtf8(command, chars)) << command;
            commandText.AssignBytes(reinterpret_cast<const uint32_t*>(chars.data()), uint32_t(chars.size()));
            AddToHistory();
        }
    }
    // Runs one edit; the keys must end it with Enter or Esc.
    std::string Edit(const std::string& keys = "") {
        if (!keys.empty()) sim::TypeKeys(keys);
        std::string result;
        outcome = sim::RunOnMachine([&] { result = Utf8(ReadCommandLine()); });
        EXPECT_FALSE(outcome.inputRanOut) << "the keys ran out before the edit ended";
        return result;
    }
    // What the prompt's row shows and where the cursor stands, after `keys`.
    struct Look {
        std::string row;
        int column;
    };
    Look EditAndLook(const std::string& keys, int row = 0) {
        Look look;
        sim::TypeKeys(keys);
        sim::AtThisPoint([&] { look = Look{ShownRow(row), LogicalCursorColumn()}; });
        lineAfterEnter = Edit("\r");
        return look;
    }
    std::string lineAfterEnter;
    sim::Outcome outcome{};
};

#endif
