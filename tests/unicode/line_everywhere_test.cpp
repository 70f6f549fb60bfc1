// Everywhere the line goes, its characters go whole: to the interpreter,
// into the history and back, through Tab, a paste and the mouse copy.
#include "mouse/mouse_select.h"
#include "unicode_session.h"

namespace {

// Types lines of mixed scripts and widths into the simulated shell and checks that no character is
// split or altered on the way. Tests of the whole shell queue their keys, run it, and read the
// commands recorded in sim::Runs(); tests of editing stop after one line, through Edit or
// EditAndLook. Expected columns count from 5, the first after the prompt.
const std::string kReproduction = "echo привет € 日本 😀 Ωμέγα";

class EverywhereTest : public UnicodeTest {
protected:
    // The keys are queued before the shell starts, and each caller ends them with "bye" so that
    // the shell ends too.
    sim::Outcome RunShellWith(const std::string& keys) {
        sim::TypeKeys(keys);
        return sim::RunShell();
    }
};

TEST_F(EverywhereTest, ALineInEveryScriptRunsAsTyped) {
    RunShellWith(kReproduction + "\rbye\r");
    ASSERT_EQ(sim::Runs().size(), 1u);
    EXPECT_EQ(sim::Runs()[0].passedTail, "/C " + kReproduction);
}

TEST_F(EverywhereTest, HistoryListsAndUpRecallsTheLineAsTyped) {
    // The first Up brings back "history" and the second the line before it. The history command
    // itself is not among the runs, so two remain.
    RunShellWith(kReproduction + "\rhistory\r" + Key(kScanUp) + Key(kScanUp) + "\rbye\r");
    ASSERT_EQ(sim::Runs().size(), 2u);
    EXPECT_EQ(sim::Runs()[1].passedTail, "/C " + kReproduction);
    bool listed = false;
    for (int row = 0; row < 25; ++row) listed = listed || ShownRow(row) == " 1 " + kReproduction;
    EXPECT_TRUE(listed);
}

TEST_F(EverywhereTest, AReferenceFindsAnEntryByItsCharacters) {
    // The newer entry "echo b" does not begin with "echo Ж", so the search has to go past it.
    RunShellWith("echo Жук\recho b\r!echo Ж\rbye\r");
    ASSERT_EQ(sim::Runs().size(), 3u);
    EXPECT_EQ(sim::Runs()[2].passedTail, "/C echo Жук");
}

TEST_F(EverywhereTest, AMacroKeyRunsTheBatchFileOfAHomeInAnyScript) {
    sim::SetEnvironment({"KOMBA=C:\\ДОМ", "PATH="});
    // Scan codes follow the keyboard's row A, S, D, which puts Alt+D two after Alt+A.
    RunShellWith(Key(kScanAltA + 2) + "bye\r");  // Alt+D
    ASSERT_EQ(sim::Runs().size(), 1u);
    EXPECT_EQ(sim::Runs()[0].passedTail, "/C C:\\ДОМ\\SH_d.BAT");
}

TEST_F(EverywhereTest, ScreeningComparesTheWordsAsTyped) {
    RunShellWith("del shell.txt Жук\recho ок\rbye\r");
    // The del line never reached the interpreter; the echo is the only run.
    ASSERT_EQ(sim::Runs().size(), 1u);
    EXPECT_EQ(sim::Runs()[0].passedTail, "/C echo ок");
}

TEST_F(EverywhereTest, F8FindsTheEntryThatBeginsWithWhatIsTyped) {
    Record({"日本 one", "ab"});
    EXPECT_EQ(Edit("日" + Key(kScanF8) + "\r"), "日本 one");
}

TEST_F(EverywhereTest, F1CopiesOneCharacterOfTheScreenAtATime) {
    Record({"日e\xcc\x81x"});
    // Two keys copy three code points, because the mark comes along with its "e". The cursor ends
    // at 5 + 2 + 1 = 8.
    Look look = EditAndLook(Key(kScanF1) + Key(kScanF1));
    EXPECT_EQ(look.row, "C:\\>日e\xcc\x81");
    EXPECT_EQ(look.column, 8);
    EXPECT_EQ(lineAfterEnter, "日e\xcc\x81");
}

TEST_F(EverywhereTest, F3CompletesFromTheEntryWhateverTheWidthsOfWhatIsTyped) {
    Record({"abcdef"});
    // The typed character counts as one against the entry although it is two columns wide: it
    // stands for "a", and the copy goes on from "b".
    Look look = EditAndLook("日" + Key(kScanF3));
    EXPECT_EQ(look.row, "C:\\>日bcdef");
    EXPECT_EQ(lineAfterEnter, "日bcdef");
}

TEST_F(EverywhereTest, TabOffersNamesInAnyScript) {
    sim::AddFile("C:\\ПРИВЕТ.TXT");
    sim::AddFile("C:\\日本語.TXT");
    sim::AddFile("C:\\ΕΛΛΆΔΑ.TXT");
    sim::AddFile("C:\\NAÏVE.TXT");
    EXPECT_EQ(Edit("cat ПРИ\t\r"), "cat ПРИВЕТ.txt");
    EXPECT_EQ(Edit("cat 日\t\r"), "cat 日本語.txt");
}

TEST_F(EverywhereTest, TabAfterAWideCharacterRemovesItsCompletionWhole) {
    sim::AddFile("C:\\日本語.TXT");
    sim::AddFile("C:\\日記.TXT");
    Look look = EditAndLook("type 日\t\t");
    EXPECT_EQ(look.row, "C:\\>type 日記.txt");
    // The line begins in column 5; "type " adds 5, the two wide characters 2 each, and ".txt" 4,
    // which gives 18.
    EXPECT_EQ(look.column, 5 + 5 + 2 + 2 + 4);
}

TEST_F(EverywhereTest, APasteGoesInWholeAsTypingWouldLeaveIt) {
    sim::TypeKeys("abc" + Key(kScanHome));
    sim::TypeExtended(kScanPasteStart);
    sim::TypeKeys("日\ne\xcc\x81");
    sim::TypeExtended(kScanPasteEnd);
    // The keys are already queued, so this adds only the look and the Enter.
    Look look = EditAndLook("");
    // Each pasted character overwrote one of the screen; the mark went in.
    EXPECT_EQ(lineAfterEnter, "日\ne\xcc\x81");
    // The wide character takes two columns, the line feed one, and the "e" with its mark one: the
    // cursor stands in column 9.
    EXPECT_EQ(look.column, 5 + 2 + 1 + 1);
}

TEST_F(EverywhereTest, APasteThatDoesNotFitItsColumnsIsRefused) {
    ScreenReset(2);
    std::string wide;
    // Two rows leave 160 - 5 = 155 columns, and 78 wide characters need 156.
    for (int i = 0; i < 78; ++i) wide += "日";
    sim::TypeExtended(kScanPasteStart);
    sim::TypeKeys(wide);
    sim::TypeExtended(kScanPasteEnd);
    // The paste is refused as a whole: nothing of it stays in the line, and the bell sounds once
    // rather than per character.
    EXPECT_EQ(Edit("\r"), "");
    EXPECT_EQ(screen.bells, 1u);
}

class UnicodeMouseTest : public UnicodeTest {
protected:
    void SetUp() override {
        // The base comes first because it resets the simulated machine; the driver is then
        // installed on the fresh one.
        UnicodeTest::SetUp();
        sim::InstallMouseDriver();
        MouseReset();
        MouseShow();
    }
    // Presses the left button at `from`, moves to `to` with it held, and releases it there. The
    // column `to` is not part of the selection.
    void Drag(int from, int to, int row) {
        sim::MouseStep(1, uint8_t(from), uint8_t(row), 2);
        sim::MouseStep(1, uint8_t(to), uint8_t(row), 2);
        sim::MouseStep(0, uint8_t(to), uint8_t(row), 3);
    }
    void RightClick() {
        sim::MouseStep(2, 40, 5, 2);
        sim::MouseStep(0, 40, 5, 1);
    }
};

TEST_F(UnicodeMouseTest, TheCopyTakesWhatTheScreenShowsCharacterForCharacter) {
    // Below the banner and the prompt, a child's line: pick-Жук-here in
    // columns 1 to 13, then a wide character and one with a mark.
    sim::ScriptRun(0, "pick-Жук-here 日e\xcc\x81!\r\n");
    sim::TypeKeys("x\r");
    const int childRow = 4;
    sim::AtThisPoint([] { ASSERT_EQ(ShownRow(childRow), "pick-Жук-here 日e\xcc\x81!"); });
    // The wide character fills columns 15 and 16 and the marked "e" column 17, so ending at 18
    // leaves out the "!".
    Drag(1, 18, childRow);
    RightClick();
    sim::TypeKeys("\rbye\r");
    sim::RunShell();
    // The first run is "x"; the second is the pasted copy, sent by the Enter after the right
    // click.
    ASSERT_EQ(sim::Runs().size(), 2u);
    EXPECT_EQ(sim::Runs()[1].passedTail, "/C pick-Жук-here 日e\xcc\x81");
}

}  // namespace
