// A prompt and line that reach past a row's last column: the rows the line
// wraps onto show it as it is, and the cursor stands on the character it
// edits, on screens of each width.
#include <algorithm>

#include "sim_session.h"

namespace {

// A text whose characters tell their positions apart.
std::string Text(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += char('a' + i % 26);
    return text;
}

std::string Keys(uint8_t scan, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += Key(scan);
    return keys;
}

}  // namespace

class LongLineTest : public SizedSimTest {
protected:
    // Prompts that end early in a row, in its middle and in its last column
    // (or as near it as a directory text of 127 characters reaches).
    std::vector<int> PromptWidths() const { return {3, Columns() / 2, std::min(Columns() - 1, 127)}; }
    // A current directory whose prompt text has `width` characters.
    std::string PromptOf(int width) {
        std::string directory = "C:\\" + std::string(size_t(width - 3), 'D');
        if (width > 3) sim::SetCurrentDirectory(directory);
        return directory + ">";
    }
    // The logical line that begins with `prompt`: its rows joined, and the
    // cursor's cell counted along them from 0; -1 when the prompt is not shown.
    struct LogicalLine {
        std::string text;
        int cursorCell;
        int firstRow;
    };
    static LogicalLine ReadLogicalLine(const std::string& prompt) {
        LogicalLine line{"", -1, -1};
        for (int row = 0; row < screen.rows && line.firstRow < 0; ++row)
            if (sim::RowText(row).compare(0, prompt.size(), prompt) == 0) line.firstRow = row;
        if (line.firstRow < 0) return line;
        for (int row = line.firstRow; row < screen.rows; ++row) line.text += sim::RowText(row);
        line.cursorCell = (sim::CursorRow() - line.firstRow) * screen.columns + CursorColumn1() - 1;
        return line;
    }
    // Runs `keys`, then checks the screen against the line that Enter returns.
    void ExpectScreenTrue(const std::string& prompt, const std::string& keys, const std::string& line,
                          int cursor, const std::string& name) {
        LogicalLine shown;
        sim::TypeKeys(keys);
        sim::AtThisPoint([&] { shown = ReadLogicalLine(prompt); });
        EXPECT_EQ(Edit("\r"), line) << name;
        ASSERT_GE(shown.firstRow, 0) << name;
        std::string expected = prompt + line;
        expected.resize(shown.text.size(), ' ');
        EXPECT_EQ(shown.text, expected) << name;
        EXPECT_EQ(shown.cursorCell, int(prompt.size()) + cursor - 1) << name;
    }
};

TEST_P(LongLineTest, EveryEditOfAWrappedLineShowsTheLineThatRuns) {
    const std::string t = Text(120);
    struct Case {
        const char* name;
        std::vector<std::string> history;
        std::string keys;
        std::string line;
        int cursor;
    } cases[] = {
        {"typing", {}, t, t, 121},
        {"insert in the middle", {}, t + Key(kScanHome) + Keys(kScanRight, 60) + Key(kScanIns) + "XYZ",
         t.substr(0, 60) + "XYZ" + t.substr(60), 64},
        {"overwrite in the middle", {}, t + Key(kScanHome) + Keys(kScanRight, 70) + "XY",
         t.substr(0, 70) + "XY" + t.substr(72), 73},
        {"backspace in the middle", {}, t + Key(kScanHome) + Keys(kScanRight, 80) + "\b", t.substr(0, 79) + t.substr(80), 80},
        {"backspace twice at the end", {}, t + "\b\b", t.substr(0, 118), 119},
        {"del in the middle", {}, t + Key(kScanHome) + Keys(kScanRight, 75) + Key(kScanDel), t.substr(0, 75) + t.substr(76), 76},
        {"left back over the wrap", {}, t + Keys(kScanLeft, 50), t, 71},
        {"home", {}, t + Key(kScanHome), t, 1},
        {"home then end", {}, t + Key(kScanHome) + Key(kScanEnd), t, 121},
        {"recall of a long entry, then a short one", {"short", t}, Key(kScanUp) + Key(kScanUp), "short", 6},
        {"recall of a short entry, then a long one", {t, "short"}, Key(kScanUp) + Key(kScanUp), t, 121},
        {"f8 to a long entry", {t}, "ab" + Key(kScanF8), t, 121},
        {"f3 over a long entry", {t}, "XY" + Key(kScanF3), "XY" + t.substr(2), 121},
        {"f1 copies to a long line", {t}, Keys(kScanF1, 100), t.substr(0, 100), 101},
        {"insert at home pushes every row on", {}, t + Key(kScanHome) + Key(kScanIns) + "12", "12" + t, 3},
    };
    for (int width : PromptWidths()) {
        for (const Case& c : cases) {
            sim::Reset();
            ResetGlobals();
            Record(c.history);
            std::string prompt = PromptOf(width);
            ExpectScreenTrue(prompt, c.keys, c.line, c.cursor, std::string(c.name) + ", prompt " + std::to_string(width));
        }
    }
}

TEST_P(LongLineTest, ALineEndingAtARowsEdgePutsTheCursorOnTheNextRow) {
    for (int width : PromptWidths()) {
        sim::Reset();
        std::string prompt = PromptOf(width);
        // The line's last character in the last column of a row: not on a
        // screen wider than the prompt and the longest line together.
        const size_t columns = size_t(Columns());
        if (prompt.size() + kLineCapacity < columns) continue;
        std::string t = Text((prompt.size() + kLineCapacity) / columns * columns - prompt.size());
        ExpectScreenTrue(prompt, t, t, int(t.size()) + 1, "to the edge, prompt " + std::to_string(width));
        sim::Reset();
        PromptOf(width);
        ExpectScreenTrue(prompt, t + "\b", t.substr(0, t.size() - 1), int(t.size()),
                         "back from the edge, prompt " + std::to_string(width));
    }
}

TEST_P(LongLineTest, EscOnAWrappedLineClearsAllItsRows) {
    for (int width : PromptWidths()) {
        sim::Reset();
        std::string prompt = PromptOf(width);
        WriteText("kept above");
        EndLine();
        EXPECT_EQ(Edit(Text(150) + Key(kScanHome) + "\x1b"), "") << width;
        EXPECT_EQ(Row(0), "kept above") << width;
        const int rowsOfLine = int(prompt.size() + 150) / Columns() + 1;
        for (int row = 1; row <= rowsOfLine + 1 && row < Rows(); ++row) EXPECT_EQ(Row(row), "") << width << " row " << row;
        EXPECT_EQ(sim::CursorRow(), 1) << width;
        EXPECT_EQ(CursorColumn1(), 1) << width;
        // The next prompt takes the cleared row, and a short line keeps to it.
        EXPECT_EQ(Edit("dir\r"), "dir");
        EXPECT_EQ(TrimRight(sim::RowText(1) + sim::RowText(2)), prompt + "dir") << width;
        EXPECT_EQ(Row(3), "") << width;
    }
}

TEST_P(LongLineTest, ALineThatScrollsTheScreenMovesItsStartUpWithIt) {
    for (int width : PromptWidths()) {
        sim::Reset();
        ResetGlobals();
        std::string prompt = PromptOf(width);
        for (int i = 0; i < Rows() - 1; ++i) EndLine();  // the prompt comes on the bottom row
        const std::string t = Text(120);
        const std::string line = t.substr(0, 10) + "+" + t.substr(10, 60) + t.substr(71);
        std::string name = "prompt " + std::to_string(width);
        const size_t columns = size_t(Columns());
        if (prompt.size() + line.size() < columns) continue;  // one row, which scrolls nothing
        ExpectScreenTrue(prompt, t + Key(kScanHome) + Keys(kScanRight, 10) + Key(kScanIns) + "+" + Key(kScanEnd) + Keys(kScanLeft, 50) +
                                     Key(kScanDel),
                         line, 72, name);
        EXPECT_GT(screen.scrolls, 1u) << name;
        // Enter leaves the cursor below the line's last row.
        EXPECT_EQ(CursorColumn1(), 1) << name;
        EXPECT_EQ(Row(sim::CursorRow()), "") << name;
        std::string shown = prompt + line;
        // A line that fills its last row leaves the cursor on the row after
        // it, and Enter goes on from there.
        int lastRow = sim::CursorRow() - 1 - (shown.size() % columns == 0 ? 1 : 0);
        EXPECT_EQ(Row(lastRow), shown.substr(((shown.size() - 1) / columns) * columns)) << name;
    }
}

TEST_P(LongLineTest, EnterInTheMiddleOfAWrappedLineEndsBelowAllItsRows) {
    const std::string t = Text(120);
    sim::ScriptRun(0, "child output\r\n");
    sim::TypeKeys(t + Key(kScanHome) + "\rbye\r");
    sim::RunShell();
    const std::string shown = "C:\\>" + t;
    const size_t columns = size_t(Columns());
    int row = 3;  // below the banner's three rows
    for (size_t start = 0; start < shown.size(); start += columns) EXPECT_EQ(Row(row++), shown.substr(start, columns));
    EXPECT_EQ(Row(row), "child output");  // a line of its own, not joined to the prompt's
    EXPECT_EQ(Row(row + 1), "C:\\>bye");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LongLineTest, ::testing::ValuesIn(TriedSizes()), SizeName);

// The screens of two or three rows are the PC's 80 columns.
class ShortScreenLongLineTest : public LongLineTest {};

// On a screen of two rows, a 40-character prompt leaves room for 118
// characters: one more would push the prompt's row off the top, where Home
// could not reach it. What would go past that rings the bell.
TEST_P(ShortScreenLongLineTest, ALineNeverGrowsPastWhatTheScreenShowsFromItsPrompt) {
    const std::string t = Text(130);
    const std::string full = t.substr(0, 118);
    const std::string paste = Key(kScanPasteStart) + "123" + Key(kScanPasteEnd);
    struct Case {
        const char* name;
        std::vector<std::string> history;
        std::string keys;
        std::string line;
        int cursor;
        uint32_t bells;
    } cases[] = {
        {"typing past the room", {}, t, full, 119, 12},
        {"home then overwrite", {}, t + Key(kScanHome) + "Q", "Q" + full.substr(1), 2, 12},
        {"insert at home pushes the last one out", {}, full + Key(kScanHome) + Key(kScanIns) + "Q",
         "Q" + full.substr(0, 117), 2, 1},
        {"a paste past the room is refused whole", {}, full.substr(0, 116) + paste, full.substr(0, 116), 117, 1},
        {"a paste that fits goes in", {}, full.substr(0, 115) + paste, full.substr(0, 115) + "123", 119, 0},
        {"f1 past the room", {full + "xyz"}, full + Key(kScanF1), full, 119, 1},
        {"recall of an entry past the room", {t}, "ab" + Key(kScanUp), "ab", 3, 1},
        {"f8 to an entry past the room", {t}, "ab" + Key(kScanF8), "ab", 3, 1},
    };
    for (const Case& c : cases) {
        sim::Reset();
        ResetGlobals();
        Record(c.history);
        ScreenReset(2);
        std::string prompt = PromptOf(40);
        ExpectScreenTrue(prompt, c.keys, c.line, c.cursor, c.name);
        EXPECT_EQ(screen.bells, c.bells) << c.name;
    }
}

// The window loses a row while a line of three rows is edited, as the host's
// resize does it: the screen moves up and the prompt's row leaves the top.
// Until the line fits again only keys that touch no hidden character work;
// once it does, it is shown whole again below and every key works.
TEST_P(ShortScreenLongLineTest, ALineTallerThanTheScreenLeftTakesOnlyKeysThatTouchNoHiddenCharacter) {
    ScreenReset(3);
    std::string prompt = PromptOf(40);
    const std::string t = Text(127);
    sim::TypeKeys(t);
    sim::AtThisPoint([] {
        while (screen.cursorRow >= 2) {
            ScreenScrollUp();
            --screen.cursorRow;
        }
        screen.rows = 2;
        screen.bells = 0;
    });
    uint32_t bells = 0;
    sim::TypeKeys(Key(kScanHome) + Key(kScanLeft) + "x" + Key(kScanIns) + "\x01");
    sim::AtThisPoint([&] { bells = screen.bells; });
    ExpectScreenTrue(prompt, std::string(9, '\b') + Key(kScanHome) + "Q", "Q" + t.substr(1, 117), 2,
                     "shortened to fit, then home");
    EXPECT_EQ(bells, 5u);
}

INSTANTIATE_TEST_SUITE_P(Pc, ShortScreenLongLineTest, ::testing::Values(ScreenSize{80, 25}), SizeName);
