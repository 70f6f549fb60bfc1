/*
 * Drives the recall keys through whole edits on the simulated machine and checks the line that
 * Enter returns and, where it matters, the prompt row and the cursor. Record fills the history
 * first, then keys are queued and Edit reads them up to Enter. Checks made in mid-edit are queued
 * among the keys, so they must be in place before the Edit that reaches them.
 */
#include "history/recall_keys.h"

#include "sim_session.h"

class RecallKeysTest : public SimTest {};

// Each key shows the entry at the index and then moves the index, Up to the older and Down to the
// newer. The fourth Up shows "third" and leaves the index on "second", so the first Down shows
// "second".
TEST_F(RecallKeysTest, UpAndDownShareOneIndexAndWrapAround) {
    Record({"first", "second", "third"});
    struct Step {
        uint8_t key;
        const char* shown;
    } steps[] = {{kScanUp, "third"},    {kScanUp, "second"}, {kScanUp, "first"}, {kScanUp, "third"},
                 {kScanDown, "second"}, {kScanDown, "third"}, {kScanDown, "first"}};
    for (const Step& step : steps) {
        Extended(step.key);
        std::string expected = std::string("C:\\>") + step.shown;
        // Both values are captured by copy, since the check runs in the Edit below, when this
        // loop's variables are gone.
        sim::AtThisPoint([expected, step] {
            EXPECT_EQ(Row(0), expected);
            EXPECT_EQ(CursorColumn1(), int(expected.size()) + 1);
        });
    }
    EXPECT_EQ(Edit("\r"), "first");
}

TEST_F(RecallKeysTest, DownAtAFreshPromptShowsTheNewestThenTheOldest) {
    Record({"first", "second", "third"});
    Extended(kScanDown);
    sim::AtThisPoint([] { EXPECT_EQ(Row(0), "C:\\>third"); });
    Extended(kScanDown);
    EXPECT_EQ(Edit("\r"), "first");
}

TEST_F(RecallKeysTest, ARecalledShorterEntryLeavesNothingOfTheOldText) {
    Record({"ab"});
    EXPECT_EQ(Edit("a much longer typed text" + Key(kScanUp) + "\r"), "ab");
    EXPECT_EQ(Row(0), "C:\\>ab");
}

TEST_F(RecallKeysTest, EmptyHistoryChangesNothing) {
    Snapshot s = EditAndLook("xy" + Key(kScanLeft) + Key(kScanUp) + Key(kScanDown) + Key(kScanF1) + Key(kScanF8) + Key(kScanF3));
    EXPECT_EQ(s.row, "C:\\>xy");
    // The prompt and "xy" fill 6 columns, so the cursor stood in 7 and Left put it in 6.
    EXPECT_EQ(s.column, 6);
    EXPECT_EQ(lineAfterEnter, "xy");
}

TEST_F(RecallKeysTest, OneEntryShowsEveryTime) {
    Record({"only"});
    EXPECT_EQ(Edit(Key(kScanUp) + Key(kScanUp) + Key(kScanDown) + "\r"), "only");
}

TEST_F(RecallKeysTest, F8FindsTheNewestEntryBeginningWithTheWholeLine) {
    Record({"dir", "del x", "type dir"});
    EXPECT_EQ(Edit("d" + Key(kScanF8) + "\r"), "del x");
    EXPECT_EQ(Edit(Key(kScanF8) + "\r"), "");
    // The cursor is at the start, yet all of "dir" is searched for, and the cursor ends after it:
    // 4 + 3 + 1 = 8.
    Snapshot s = EditAndLook("dir" + Key(kScanHome) + Key(kScanF8));
    EXPECT_EQ(s.row, "C:\\>dir");
    EXPECT_EQ(s.column, 8);
    EXPECT_EQ(Edit("zz" + Key(kScanF8) + "\r"), "zz");
}

TEST_F(RecallKeysTest, F1CopiesTheNewestEntryOneCharacterAtATime) {
    Record({"dir /w"});
    EXPECT_EQ(Edit(Key(kScanF1) + "\r"), "d");
    EXPECT_EQ(Edit(Key(kScanF1) + Key(kScanF1) + Key(kScanF1) + "\r"), "dir");
    // F1 takes the character at the cursor's own place, here the second of "dir /w".
    EXPECT_EQ(Edit("x" + Key(kScanF1) + "\r"), "xi");
    std::string all;
    for (int i = 0; i < 10; ++i) all += Key(kScanF1);
    EXPECT_EQ(Edit(all + "\r"), "dir /w");  // no further than the entry
}

TEST_F(RecallKeysTest, F1InsideTheLineReplacesTheCharacterTheScreenShowsReplaced) {
    Record({"abcdef"});
    Snapshot s = EditAndLook("xyz" + Key(kScanHome) + Key(kScanF1));
    EXPECT_EQ(s.row, "C:\\>ayz");
    EXPECT_EQ(lineAfterEnter, "ayz");
}

TEST_F(RecallKeysTest, F3KeepsTheTypedTextAndCompletesFromTheEntry) {
    Record({"dir /w"});
    // The two typed characters stand in for the entry's first two, so "r /w" is added.
    Snapshot s = EditAndLook("xy" + Key(kScanF3));
    EXPECT_EQ(s.row, "C:\\>xyr /w");
    EXPECT_EQ(s.column, 11);
    EXPECT_EQ(lineAfterEnter, "xyr /w");
}

TEST_F(RecallKeysTest, F3WithTypedTextLongerThanTheEntryKeepsTheTextAndStopsInside) {
    Record({"dir"});
    Snapshot s = EditAndLook("copy a b" + Key(kScanF3));
    EXPECT_EQ(s.row, "C:\\>copy a b");
    EXPECT_EQ(s.column, 8);  // on the fourth character
    EXPECT_EQ(lineAfterEnter, "copy a b");
}

TEST_F(RecallKeysTest, F3OnAnEmptyLineActsAsUpAndStepsTheIndex) {
    Record({"older", "newer"});
    EXPECT_EQ(Edit(Key(kScanF3) + "\r"), "newer");
    EXPECT_EQ(Edit(Key(kScanF3) + Key(kScanUp) + "\r"), "older");
}
