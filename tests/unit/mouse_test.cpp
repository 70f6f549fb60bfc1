#include "mouse/mouse_select.h"

#include "sim_session.h"

// At each size: the columns a selection reaches are the screen's.
class MouseTest : public SizedSimTest {
public:
    void SetUp() override {
        SizedSimTest::SetUp();
        sim::InstallMouseDriver();
        MouseReset();
        MouseShow();
        screen.textAttribute = 0x1E;
        // Row 0 ends in UVWXYZ in its last six columns.
        WriteText(("0123456789abcdefghij" + std::string(size_t(Columns() - 26), '.') + "UVWXYZ").c_str());
        screen.textAttribute = 0x07;
    }
    // Press at `from`, move to `to` (on `toRow`), release there. Each state
    // lasts as many polls as the editor and the selection make of it, so that
    // the next gesture begins at the editor's left-button test.
    void Drag(int from, int to, int row = 0, int toRow = -1, uint16_t buttons = 1) {
        if (toRow < 0) toRow = row;
        sim::MouseStep(buttons, uint8_t(from), uint8_t(row), 2);
        sim::MouseStep(buttons, uint8_t(to), uint8_t(toRow), 2);
        sim::MouseStep(0, uint8_t(to), uint8_t(toRow), 3);
    }
    void RightClick() {
        sim::MouseStep(2, 40, 5, 2);
        sim::MouseStep(0, 40, 5, 1);
    }
    std::string Highlighted(int row = 0) {
        std::string columns;
        for (int column = 1; column <= Columns(); ++column)
            columns += sim::AttributeAt(row, column) == kHighlightAttribute ? 'H' : '.';
        while (!columns.empty() && columns.back() == '.') columns.pop_back();
        return columns;
    }
    void LookAtHighlight(std::string& into, int row = 0) {
        sim::AtThisPoint([this, &into, row] { into = Highlighted(row); });
    }
};

TEST_P(MouseTest, DraggingHighlightsUpToTheColumnBeforeTheReleaseAndPasteAppends) {
    std::string highlight;
    Drag(5, 10);
    LookAtHighlight(highlight);
    // Black on light grey, as DOS users know a selection.
    sim::AtThisPoint([] { EXPECT_EQ(sim::AttributeAt(0, 5), 0x70); EXPECT_EQ(sim::AttributeAt(0, 9), 0x70); });
    RightClick();
    EXPECT_EQ(Edit("\r"), "45678");
    EXPECT_EQ(highlight, "....HHHHH");
    EXPECT_EQ(sim::AttributeAt(0, 5), 0x1E);  // Enter put the row back
    EXPECT_FALSE(sim::MousePointerVisible());
}

TEST_P(MouseTest, EnterPutsTheHighlightedRowBackWithoutAPaste) {
    Drag(5, 10);
    EXPECT_EQ(Edit("ab\r"), "ab");
    EXPECT_EQ(Highlighted(), "");
    EXPECT_EQ(sim::AttributeAt(0, 5), 0x1E);
    // And one that reaches the row's last columns, on a screen of any width.
    std::string highlight;
    Drag(Columns() - 5, Columns());
    LookAtHighlight(highlight);
    EXPECT_EQ(Edit("ab\r"), "ab");
    EXPECT_EQ(highlight, std::string(size_t(Columns() - 6), '.') + "HHHHH");
    EXPECT_EQ(Highlighted(), "");
    for (int column = Columns() - 5; column <= Columns(); ++column) EXPECT_EQ(sim::AttributeAt(0, column), 0x1E) << column;
}

TEST_P(MouseTest, ARightButtonHeldForManyPollsPastesOnce) {
    Drag(5, 8);
    sim::MouseStep(2, 40, 5, 25);
    sim::MouseStep(0, 40, 5, 1);
    EXPECT_EQ(Edit("\r"), "456");
}

TEST_P(MouseTest, SelectionsThatGiveOneCharacterOrNone) {
    struct Case {
        const char* name;
        std::function<void(MouseTest&)> gesture;
        std::string highlight;
        std::string pasted;
    } cases[] = {
        {"one column", [](MouseTest& t) { t.Drag(5, 6); }, "....H", "4"},
        {"a click", [](MouseTest& t) { t.Drag(5, 5); }, "", ""},
        {"back past the start", [](MouseTest& t) {
             sim::MouseStep(1, 10, 0, 2);
             sim::MouseStep(1, 13, 0, 2);
             t.Drag(13, 4, 0);
         }, "", ""},
        {"onto another row", [](MouseTest& t) { t.Drag(5, 10, 0, 3); }, "....HHHHH", "45678"},
        {"to the last column", [](MouseTest& t) { t.Drag(t.Columns() - 5, t.Columns()); },
         std::string(size_t(Columns() - 6), '.') + "HHHHH", "UVWXY"},
        // All but the last column, as much as the line holds of it.
        {"the whole row", [](MouseTest& t) { t.Drag(1, t.Columns()); }, std::string(size_t(Columns() - 1), 'H'),
         ("0123456789abcdefghij" + std::string(size_t(Columns() - 26), '.') + "UVWXY").substr(0, kLineCapacity)},
    };
    for (const Case& c : cases) {
        SetUp();
        std::string highlight;
        c.gesture(*this);
        LookAtHighlight(highlight);
        RightClick();
        EXPECT_EQ(Edit("\r"), c.pasted) << c.name;
        EXPECT_EQ(highlight, c.highlight) << c.name;
    }
}

TEST_P(MouseTest, ASecondSelectionRemovesTheFirstHighlight) {
    std::string first, second;
    Drag(2, 4);
    LookAtHighlight(first);
    Drag(8, 10);
    LookAtHighlight(second);
    RightClick();
    EXPECT_EQ(Edit("\r"), "78");
    EXPECT_EQ(first, ".HH");
    EXPECT_EQ(second, ".......HH");
}

TEST_P(MouseTest, RightClicksRemoveTheHighlightAndAppendAtTheEndEachTime) {
    std::string afterPaste;
    Drag(1, 4);
    sim::TypeKeys("x");
    sim::TypeExtended(kScanHome);
    RightClick();
    LookAtHighlight(afterPaste);
    RightClick();
    sim::AtThisPoint([] { EXPECT_EQ(CursorColumn1(), 5 + 7); });
    EXPECT_EQ(Edit("\r"), "x012012");
    EXPECT_EQ(afterPaste, "");
}

TEST_P(MouseTest, BothButtonsSelectThenPasteAtOnceWhenTheLeftComesUpFirst) {
    sim::MouseStep(3, 5, 0, 2);
    sim::MouseStep(3, 8, 0, 2);
    sim::MouseStep(2, 8, 0, 3);  // left released: the same pass pastes
    sim::MouseStep(0, 8, 0, 1);
    EXPECT_EQ(Edit("\r"), "456");
}

TEST_P(MouseTest, TheMiddleButtonWithAnotherCountsAsNoButton) {
    Drag(5, 10, 0, -1, 1 | 4);
    sim::MouseStep(2 | 4, 40, 5, 2);
    sim::MouseStep(0, 40, 5, 1);
    EXPECT_EQ(Edit("\r"), "");
    EXPECT_EQ(Highlighted(), "");
}

TEST_P(MouseTest, EscLeavesTheHighlightAndTheNextPromptStartsWithAnEmptyClipboard) {
    Drag(5, 8);
    Edit("\x1b");
    EXPECT_EQ(Highlighted(), "....HHH");
    RightClick();
    EXPECT_EQ(Edit("\r"), "");
    EXPECT_EQ(Highlighted(), "....HHH");  // no row of this prompt to put back
}

// The copied text is one row of the screen, which the user sees: what does
// not fit is cut, and the line shows the cut before Enter runs it.
TEST_P(MouseTest, APasteThatDoesNotFitIsCutToWhatFits) {
    struct Case {
        const char* name;
        std::string typed;
        int dragTo;
        std::string line;
    } cases[] = {
        {"two of nine fit", std::string(125, 'y') + Key(kScanHome), 10, std::string(125, 'y') + "01"},
        {"a full line takes none", std::string(127, 'y'), 10, std::string(127, 'y')},
        {"what fits goes in whole", std::string(125, 'y'), 3, std::string(125, 'y') + "01"},
    };
    for (const Case& c : cases) {
        SetUp();
        Snapshot shown{};
        std::string highlight = "unread";
        Drag(1, c.dragTo);
        sim::TypeKeys(c.typed);
        RightClick();
        sim::AtThisPoint([&] {
            shown = TakeSnapshot();
            highlight = Highlighted();
        });
        EXPECT_EQ(Edit("\r"), c.line) << c.name;
        EXPECT_EQ(screen.bells, 0u) << c.name;
        EXPECT_EQ(highlight, "") << c.name;
        // The line's end, on the last row it wraps onto after the prompt's 4 columns.
        const std::string shownLine = "C:\\>" + c.line;
        const size_t lastRowStart = shownLine.size() / size_t(Columns()) * size_t(Columns());
        EXPECT_EQ(shown.row, shownLine.substr(lastRowStart)) << c.name;
        EXPECT_EQ(shown.column, int(shownLine.size() - lastRowStart) + 1) << c.name;
    }
}

TEST_P(MouseTest, ThePointerIsHiddenWhileDraggingAndShownAfter) {
    bool visibleDuring = true;
    sim::MouseStep(1, 5, 0, 2);
    sim::MouseStep(1, 7, 0, 1);
    sim::AtThisPoint([&] { visibleDuring = sim::MousePointerVisible(); });
    sim::MouseStep(1, 7, 0, 1);
    sim::MouseStep(0, 7, 0, 3);
    sim::AtThisPoint([] { EXPECT_TRUE(sim::MousePointerVisible()); });
    Edit("\r");
    EXPECT_FALSE(visibleDuring);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MouseTest, ::testing::ValuesIn(TriedSizes()), SizeName);

// Start-up gives the pointer the whole screen, at each size.
TEST_P(MouseTest, StartUpGivesThePointerEveryColumnAndRowOfVideoMemory) {
    sim::SetEnvironment({"KOMBA=C:\\KOMBA"});
    sim::TypeKeys("bye\r");
    sim::RunShell();
    EXPECT_EQ(sim::MouseHorizontalGreatest(), (Columns() - 1) * 8);
    EXPECT_EQ(sim::MouseVerticalGreatest(), (VideoRows() - 1) * 8);
}

class NoMouseDriverTest : public SimTest {};

TEST_F(NoMouseDriverTest, EveryCallDoesNothingAndNoButtonIsEverDown) {
    EXPECT_EQ(MouseReset(), 0);
    MouseShow();
    MouseHorizontalRange(1, PointerRangeEnd(ScreenColumns()));
    EXPECT_FALSE(sim::MousePointerVisible());
    EXPECT_EQ(sim::MouseHorizontalGreatest(), 639);
    EXPECT_FALSE(MouseButtonDown(kScanLeft));
    EXPECT_FALSE(MouseButtonDown(kScanRight));
    EXPECT_EQ(Edit("dir\r"), "dir");
}
