// Control characters in the edit line are drawn as their glyphs on every path
// that shows the line, so that the row always shows what the line holds.
#include "mouse/mouse_select.h"

#include "sim_session.h"

class LineGlyphsTest : public SimTest {
protected:
    // The prompt row and the bells rung, looked at before Enter.
    struct Look {
        Snapshot snapshot;
        uint32_t bells;
    };
    // Keys and look are only queued here; Edit then takes the keys, reaches the look and last gets
    // the Esc. The look has to come before that Esc, which clears the line.
    Look EditAndLookAtBells(const std::string& keys) {
        Look look{};
        sim::TypeKeys(keys);
        sim::AtThisPoint([&] { look = Look{TakeSnapshot(), screen.bells}; });
        lineAfterEnter = Edit("\x1b");
        return look;
    }
};

TEST_F(LineGlyphsTest, EveryKeyThatShowsTheLineDrawsControlsAsGlyphs) {
    struct Case {
        const char* name;
        std::vector<std::string> history;
        std::string keys;
        // Literals are split where b follows \x07, because a hex escape takes in every hex digit
        // after it and \x07b would be one character.
        std::string row;
        // Counts from 1, past the prompt's four columns and the characters before the cursor: a,
        // bell and b give 4 + 3 + 1 = 8. The bell inserted between a and b leaves it at 7.
        int column;
    } cases[] = {
        {"typed bell, overwrite", {}, "a\x07" "b", "C:\\>a\x07" "b", 8},
        {"typed bell, insert", {}, "ab" + Key(kScanLeft) + Key(kScanIns) + "\x07", "C:\\>a\x07" "b", 7},
        {"up", {"echo bs\bx"}, Key(kScanUp), "C:\\>echo bs\bx", 14},
        {"down", {"cr\rx"}, Key(kScanDown), "C:\\>cr\rx", 9},
        {"f8", {"echo a\nb"}, "ec" + Key(kScanF8), "C:\\>echo a\nb", 13},
        {"f3", {"echo a\x07" "b"}, "ec" + Key(kScanF3), "C:\\>echo a\x07" "b", 13},
        {"f1", {"b\bx"}, Key(kScanF1) + Key(kScanF1) + Key(kScanF1), "C:\\>b\bx", 8},
        {"backspace inside", {"a\rbc"}, Key(kScanUp) + Key(kScanLeft) + "\b", "C:\\>a\rc", 7},
        {"del", {"a\rbc"}, Key(kScanUp) + Key(kScanHome) + Key(kScanDel), "C:\\>\rbc", 5},
        {"insert before a control", {"\bz"}, Key(kScanUp) + Key(kScanHome) + Key(kScanIns) + "y", "C:\\>y\bz", 6},
    };
    for (const Case& c : cases) {
        // Without a fresh history, Up, F8 or F3 could find an entry of the case before.
        sim::Reset();
        ResetGlobals();
        Record(c.history);
        Look look = EditAndLookAtBells(c.keys);
        EXPECT_EQ(look.snapshot.row, c.row) << c.name;
        EXPECT_EQ(look.snapshot.column, c.column) << c.name;
        EXPECT_EQ(look.bells, 0u) << c.name;
    }
}

TEST_F(LineGlyphsTest, ACompletedNameWithControlsIsDrawnAsGlyphs) {
    sim::AddFile("C:\\BS\bX");
    Look look = EditAndLookAtBells("type b\t");
    EXPECT_EQ(look.snapshot.row, "C:\\>type bs\bx");
    // The backspace in the name takes a column like any letter: 4 + 9 + 1 = 14.
    EXPECT_EQ(look.snapshot.column, 14);
}

TEST_F(LineGlyphsTest, APasteOfControlsFromTheScreenIsDrawnAsGlyphs) {
    sim::InstallMouseDriver();
    MouseReset();
    MouseShow();
    // A child drew the glyphs of 8, 13 and 7 on row 3.
    screen.cursorRow = 3;
    WriteGlyphs(reinterpret_cast<const uint8_t*>("\b\r\a"), 3);
    screen.cursorRow = 0;
    screen.cursorColumn = 0;
    sim::TypeKeys("x");
    // Mouse columns count from 1, rows from 0. A selection stops before the release column, so 1
    // to 4 takes the three glyphs in columns 1 to 3.
    sim::MouseStep(1, 1, 3, 2);
    sim::MouseStep(1, 4, 3, 2);
    sim::MouseStep(0, 4, 3, 3);
    sim::MouseStep(2, 40, 5, 2);
    sim::MouseStep(0, 40, 5, 1);
    // The x and the mouse steps are already queued, so no keys are added.
    Look look = EditAndLookAtBells("");
    EXPECT_EQ(look.snapshot.row, "C:\\>x\b\r\a");
    EXPECT_EQ(look.snapshot.column, 9);
    EXPECT_EQ(look.bells, 0u);
}

TEST_F(LineGlyphsTest, ThePromptAndTheHistoryListShowControlsAsGlyphs) {
    sim::AddDirectory("C:\\A\rB");
    sim::SetCurrentDirectory("C:\\A\rB");
    Record({"echo x\ry", "history"});
    commandText.Assign("history");
    ScreenCommand(commandText);
    EXPECT_EQ(Row(0), " 1 echo x\ry");
    Edit("\r");
    // A carriage return that was obeyed would put B> over the row's start and leave B>\A.
    EXPECT_EQ(Row(2), "C:\\A\rB>");
}
