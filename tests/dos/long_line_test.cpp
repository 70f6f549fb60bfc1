// Lines that wrap past column 80 on the real screen: the same cases as on
// the simulated machine, through the BIOS's cursor and the DOS console.
#include <gtest/gtest.h>

#include "tests/dos/dosbox_session.h"

using namespace dosbox;

namespace {

// A text whose characters tell their positions apart.
std::string Text(size_t length) {
    std::string text;
    // The letters repeat every 26 positions, so index 60 holds 'i' (60 % 26 = 8). A character that
    // is lost, doubled or moved by one place therefore spoils the comparison.
    for (size_t i = 0; i < length; ++i) text += char('a' + i % 26);
    return text;
}

// Collects key steps and hands them to a Script later, so that a table row can be written as one
// expression. The operators change the object itself and return a reference to it. Case keeps its
// Keys by value, which copies the steps before the temporary Keys() dies at the end of the full
// expression.
struct Keys {
    std::vector<std::pair<bool, uint16_t>> steps;  // (extended, key)
    Keys& operator+(const std::string& typed) {
        // The cast to uint8_t matters where char is signed: 0xE1 would otherwise widen to FFE1h in
        // the 16-bit step.
        for (char c : typed) steps.push_back({false, uint8_t(c)});
        return *this;
    }
    Keys& operator+(Scan scan) {
        steps.push_back({true, scan});
        return *this;
    }
    Keys& Repeat(Scan scan, int times) {
        for (int i = 0; i < times; ++i) steps.push_back({true, scan});
        return *this;
    }
    void AddTo(Script& script) const {
        for (const auto& [extended, key] : steps) {
            if (extended)
                script.Extended(uint8_t(key));
            else
                script.Type(std::string(1, char(key)));
        }
    }
};

struct Case {
    const char* name;
    std::vector<std::string> history;  // run before the case, oldest first
    Keys keys;
    std::string line;
    int cursor;  // 1-based position in the line
};

const std::string t = Text(120);

// The cursor values follow from the keys. In the middle backspace, Home and 80 steps right leave
// 80 characters before the cursor; the key removes the last of them, index 79, and the cursor ends
// at position 80. Row edges are met too: "12" put before the text makes 122 characters, which fill
// two rows of 80 exactly after the 38-character prompt, while "XYZ" makes 123 and spills one cell
// into a third row.
std::vector<Case> Cases() {
    return {
        {"typing", {}, Keys() + t, t, 121},
        {"insert in the middle", {}, (Keys() + t + kHome).Repeat(kRight, 60) + kInsert + "XYZ",
         t.substr(0, 60) + "XYZ" + t.substr(60), 64},
        {"overwrite in the middle", {}, (Keys() + t + kHome).Repeat(kRight, 70) + "XY", t.substr(0, 70) + "XY" + t.substr(72), 73},
        {"backspace in the middle", {}, (Keys() + t + kHome).Repeat(kRight, 80) + "\b", t.substr(0, 79) + t.substr(80), 80},
        {"backspace twice at the end", {}, Keys() + t + "\b\b", t.substr(0, 118), 119},
        {"del in the middle", {}, (Keys() + t + kHome).Repeat(kRight, 75) + kDelete, t.substr(0, 75) + t.substr(76), 76},
        {"left back over the wrap", {}, (Keys() + t).Repeat(kLeft, 50), t, 71},
        {"home", {}, Keys() + t + kHome, t, 1},
        {"home then end", {}, Keys() + t + kHome + kEnd, t, 121},
        {"recall of a long entry, then a short one", {"short", t}, Keys() + kUp + kUp, "short", 6},
        {"recall of a short entry, then a long one", {t, "short"}, Keys() + kUp + kUp, t, 121},
        {"f8 to a long entry", {t}, Keys() + "ab" + kF8, t, 121},
        {"f3 over a long entry", {t}, Keys() + "XY" + kF3, "XY" + t.substr(2), 121},
        {"f1 copies to a long line", {t}, Keys().Repeat(kF1, 100), t.substr(0, 100), 101},
        {"insert at home pushes every row on", {}, Keys() + t + kHome + kInsert + "12", "12" + t, 3},
    };
}

// A current directory whose prompt is 3 characters ("C:\>") or 38.
struct PromptWidth {
    int width;
    std::string prompt;
    std::vector<std::string> directories;
    std::string cd;
};

PromptWidth Prompt(int width) {
    // Any width other than 3 gets the long prompt.
    if (width == 3) return {3, "C:\\>", {}, ""};
    return {38, "C:\\DIRONE01\\DIRTWO02\\DIRTHREE\\DIRFOUR>",
            {"DIRONE01", "DIRONE01/DIRTWO02", "DIRONE01/DIRTWO02/DIRTHREE", "DIRONE01/DIRTWO02/DIRTHREE/DIRFOUR"},
            "cd \\DIRONE01\\DIRTWO02\\DIRTHREE\\DIRFOUR"};
}

Machine MachineWithPrompt(const PromptWidth& prompt) {
    Machine machine;
    machine.directories = {"KOMBA"};
    machine.directories.insert(machine.directories.end(), prompt.directories.begin(), prompt.directories.end());
    machine.before = {"set KOMBA=C:\\KOMBA", "copy Z:\\COMMAND.COM C:\\KOMBA\\COMMAND.COM >NUL"};
    if (!prompt.cd.empty()) machine.before.push_back(prompt.cd);
    return machine;
}

void ExpectRanToTheEnd(const Outcome& run, size_t snapshots) {
    ASSERT_TRUE(run.finished) << run.log;
    ASSERT_TRUE(run.dumped) << run.log;
    // One snapshot more than the script's own is expected, so a script with two Snapshot() steps
    // must yield three.
    ASSERT_EQ(run.snapshots.size(), snapshots + 1);
    // A shell that ended too early would leave records unused; one that did not end at "bye" would
    // go on to read past the script's end.
    EXPECT_EQ(run.counters.recordsUsed, run.counters.recordCount) << run.Final().Text();
    EXPECT_EQ(run.counters.readsAfterEnd, 0) << run.Final().Text();
}

}  // namespace

// Each run takes a few cases (the feeder holds a bounded script): the edit,
// a snapshot, then Esc, which clears every row of the line for the next case.
class DosLongLine : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(DosLongLine, EveryEditOfAWrappedLineShowsTheLineThatRuns) {
    auto [width, part] = GetParam();
    PromptWidth prompt = Prompt(width);
    std::vector<Case> all = Cases();
    std::vector<Case> cases;
    // Takes every third case, so part 0 gets indices 0, 3, 6, 9 and 12. All 15 cases together need
    // about 2300 keys, far above the feeder's 1024 records, while a third stays below 800. A
    // longer table may need a larger divisor, and then more part values in the instantiation
    // below.
    for (size_t i = 0; i < all.size(); ++i)
        if (int(i % 3) == part) cases.push_back(all[i]);
    Script script;
    for (const Case& c : cases) {
        // Entered directly before the case's own keys, so that these are the newest entries when
        // Up, F8, F3 or F1 looks for one, whatever earlier cases of the same run left in the
        // history.
        for (const std::string& entry : c.history) script.Type(entry + "\r");
        c.keys.AddTo(script);
        script.Snapshot().Type("\x1b");
    }
    script.Type("bye\r");
    Outcome run = RunInDosBox(MachineWithPrompt(prompt), script);
    ExpectRanToTheEnd(run, cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Screen& screen = run.snapshots[i];
        std::string name = std::string(c.name) + ", prompt " + std::to_string(width);
        Screen::LogicalLine shown = screen.ReadLogicalLine(prompt.prompt);
        ASSERT_GE(shown.firstRow, 0) << name << "\n" << screen.Text();
        std::string expected = prompt.prompt + c.line;
        // Padding with blanks to the full length read from the screen makes the comparison cover
        // the cells behind the line as well, where a shortening edit could leave old characters.
        expected.resize(shown.text.size(), ' ');
        EXPECT_EQ(shown.text, expected) << name << "\n" << screen.Text();
        // The cell counts from 0 at the prompt's start and c.cursor from 1, hence the - 1:
        // "typing" after "C:\>" gives 4 + 121 - 1 = 124.
        EXPECT_EQ(shown.cursorCell, int(prompt.prompt.size()) + c.cursor - 1) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DosLongLine, ::testing::Combine(::testing::Values(3, 38), ::testing::Values(0, 1, 2)));

TEST(DosLongLineScreen, EscClearsAllRowsAndEnterEndsBelowThemBeforeTheChildsOutput) {
    Script script;
    // Home puts the cursor on the line's first row, so Esc has to clear the wrapped row below the
    // cursor too.
    script.Type(Text(150)).Extended(kHome).Type("\x1b").Snapshot();
    script.Type(t).Extended(kHome).Type("\r").Snapshot();
    script.Type("bye\r");
    Outcome run = RunInDosBox(MachineWithPrompt(Prompt(3)), script);
    ExpectRanToTheEnd(run, 2);
    const Screen& cleared = run.snapshots[0];
    EXPECT_EQ(cleared.Row(3), "C:\\>") << cleared.Text();
    for (int row = 4; row < 6; ++row) EXPECT_EQ(cleared.Row(row), "") << row;
    EXPECT_EQ(cleared.raw.cursorRow, 3);
    EXPECT_EQ(cleared.raw.cursorColumn, 4);
    // DOSBox's interpreter refuses the line as a command; its message is a line of its own.
    const Screen& ran = run.snapshots[1];
    // The prompt takes 4 of the 80 columns, which leaves 76 characters for row 3 and 44 for row 4.
    // Enter was pressed on row 3, yet the child's output must not start before row 5.
    EXPECT_EQ(ran.Row(3), "C:\\>" + t.substr(0, 76)) << ran.Text();
    EXPECT_EQ(ran.Row(4), t.substr(76));
    EXPECT_NE(ran.Row(5), "");
    EXPECT_EQ(ran.Row(ran.raw.cursorRow), "C:\\>");
    EXPECT_GT(ran.raw.cursorRow, 5);
}

TEST(DosLongLineScreen, ALineThatScrollsTheScreenMovesItsStartUpWithIt) {
    Script script;
    // The first prompt is on row 3, and an empty line moves it down by one: 3 + 21 = 24, the last
    // row counted from 0.
    for (int i = 0; i < 21; ++i) script.Type("\r");  // the prompt comes on the bottom row
    script.Snapshot();
    // Prompt and text take 124 cells, so the wrap scrolls the screen once and the line's start
    // moves from row 24 to 23. The edits that follow come out right only if the shell has moved
    // its own idea of the start as well.
    script.Type(t).Extended(kHome).Extended(kRight);
    for (int i = 1; i < 10; ++i) script.Extended(kRight);
    script.Extended(kInsert).Type("+").Extended(kEnd);
    // With the "+" the line has 121 characters, so 50 steps left from the end stop at index 71.
    // The "+" has shifted the text by one, and Delete there removes t[70].
    for (int i = 0; i < 50; ++i) script.Extended(kLeft);
    script.Extended(kDelete).Snapshot();
    script.Type("\x1b").Type("bye\r");
    Outcome run = RunInDosBox(MachineWithPrompt(Prompt(3)), script);
    ExpectRanToTheEnd(run, 2);
    ASSERT_EQ(run.snapshots[0].raw.cursorRow, 24) << run.snapshots[0].Text();
    const std::string line = t.substr(0, 10) + "+" + t.substr(10, 60) + t.substr(71);
    const Screen& screen = run.snapshots[1];
    // The empty lines left bare "C:\>" prompts above, so the search text includes the first ten
    // characters to find the edited line.
    Screen::LogicalLine shown = screen.ReadLogicalLine("C:\\>" + line.substr(0, 10));
    ASSERT_EQ(shown.firstRow, 23) << screen.Text();
    std::string expected = "C:\\>" + line;
    expected.resize(shown.text.size(), ' ');
    EXPECT_EQ(shown.text, expected) << screen.Text();
    EXPECT_EQ(shown.cursorCell, 4 + 72 - 1);
}
