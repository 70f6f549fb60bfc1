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
