// Text between the paste markers is inserted as it is and never acts as keys.
#include "sim_session.h"

class PasteTest : public SimTest {};

TEST_F(PasteTest, APasteKeepsItsTabsAndLineBreaksAndRunsOnlyOnEnter) {
    sim::TypeKeys("echo ");
    Extended(kScanPasteStart);
    sim::TypeKeys("a\tb\nc\x1b");
    Extended(kScanPasteEnd);
    sim::TypeKeys("d");
    Snapshot shown;
    sim::AtThisPoint([&] { shown = TakeSnapshot(); });
    EXPECT_EQ(Edit("\r"), "echo a\tb\nc\x1b" "d");
    EXPECT_EQ(shown.column, 4 + 12 + 1);  // after "C:\\>" and twelve characters: each one column, as its glyph
}

TEST_F(PasteTest, AfterThePasteKeysActAgain) {
    Extended(kScanPasteStart);
    sim::TypeKeys("ab");
    Extended(kScanPasteEnd);
    sim::TypeKeys("\b");
    Extended(kScanHome);
    sim::TypeKeys("x");
    EXPECT_EQ(Edit("\r"), "x");
}

class PasteThatDoesNotFit : public SimTest {
protected:
    std::string PasteAfter(const std::string& before, const std::string& pasted) {
        sim::TypeKeys(before);
        Extended(kScanPasteStart);
        sim::TypeKeys(pasted);
        Extended(kScanPasteEnd);
        return Edit("\r");
    }
};

TEST_F(PasteThatDoesNotFit, IsRefusedWholeWithTheBellAndOneThatFitsIsTakenWhole) {
    std::string typed(124, 'y');
    struct Case {
        const char* name;
        std::string before, pasted, line;
        uint32_t bells;
    } cases[] = {
        {"three fit", typed, "abc", typed + "abc", 0},
        {"four do not", typed, "abcd", typed, 1},
        {"more than a line holds", "", std::string(200, 'p'), "", 1},
        {"overwriting the end of a full line fits",
         std::string(127, 'y') + Key(kScanLeft) + Key(kScanLeft), "ab", std::string(125, 'y') + "ab", 0},
        {"inserting into a full line does not",
         std::string(127, 'y') + Key(kScanHome) + Key(kScanIns), "a", std::string(127, 'y'), 1},
    };
    for (const Case& c : cases) {
        sim::Reset();
        EXPECT_EQ(PasteAfter(c.before, c.pasted), c.line) << c.name;
        EXPECT_EQ(screen.bells, c.bells) << c.name;
    }
}

// A character the terminal sent that no line can hold has no code of its own.
TEST_F(PasteThatDoesNotFit, ACharacterNoLineHoldsRingsWhenTypedAndRefusesItsPaste) {
    const std::string unheld = Key(kScanUnheldCharacter);
    struct Case {
        const char* name;
        std::string before, pasted, line;
        uint32_t bells;
    } cases[] = {
        {"typed between two letters", "a" + unheld + "b", "", "ab", 1},
        {"inside a paste", "rm -i ", "/tmp/x" + unheld + "y", "rm -i ", 1},
        {"a paste of nothing else", "ls", unheld, "ls", 1},
    };
    for (const Case& c : cases) {
        sim::Reset();
        EXPECT_EQ(c.pasted.empty() ? Edit(c.before + "\r") : PasteAfter(c.before, c.pasted), c.line) << c.name;
        EXPECT_EQ(screen.bells, c.bells) << c.name;
    }
}

// Controls in a paste are characters of the command, as typed Ctrl+letters
// are: stored as they came, shown as their glyphs, never obeyed (the bell's
// code rings nothing, Backspace's erases nothing).
TEST_F(PasteTest, AControlCharacterInAPasteIsStoredAndShownAsItsGlyph) {
    const std::string pasted = "x\x01y\x07z\x7fw\x08v\x1b[31m";
    for (bool insert : {false, true}) {
        sim::Reset();
        sim::TypeKeys("ab");
        Extended(kScanHome);
        if (insert) Extended(kScanIns);
        Extended(kScanPasteStart);
        sim::TypeKeys(pasted);
        Extended(kScanPasteEnd);
        Snapshot shown;
        sim::AtThisPoint([&] { shown = TakeSnapshot(); });
        EXPECT_EQ(Edit("\r"), insert ? pasted + "ab" : pasted) << insert;
        EXPECT_EQ(shown.row, "C:\\>" + (insert ? pasted + "ab" : pasted)) << insert;
        EXPECT_EQ(shown.column, 4 + int(pasted.size()) + 1) << insert;
        EXPECT_EQ(screen.bells, 0u) << insert;
    }
}
