// Output of jobs that earlier commands left running, shown while a line is edited.
#include "mouse/mouse_select.h"

#include "sim_session.h"

namespace {

class BackgroundOutput : public SimTest {
protected:
    // Output arrives at this point of the script; PgUp, which changes
    // nothing, gives the editor the pass in which it may show it.
    void JobWrites(const std::string& output) {
        sim::AtThisPoint([output] { sim::WriteFromBackgroundJob(output); });
        sim::TypeKeys(Key(kScanPgUp));
    }
    void Look(Snapshot& into, std::vector<std::string>& lines) {
        sim::AtThisPoint([&] {
            into = TakeSnapshot();
            lines = ScreenLines();
        });
    }
};

TEST_F(BackgroundOutput, GoesAboveThePromptWhichIsDrawnAgainWithTheLineAndTheCursor) {
    struct Case {
        const char* name;
        std::string output;
        std::vector<std::string> screen;
    } cases[] = {
        {"a whole line", "job says hi\r\n", {"job says hi", "C:\\>abc"}},
        {"two lines", "one\r\ntwo\r\n", {"one", "two", "C:\\>abc"}},
        {"no line end: the prompt starts a line of its own", "partial", {"partial", "C:\\>abc"}},
    };
    for (const Case& c : cases) {
        SetUp();
        sim::TypeKeys("abc" + Key(kScanLeft));
        JobWrites(c.output);
        Snapshot seen;
        std::vector<std::string> lines;
        sim::TypeKeys(Key(kScanHome) + Key(kScanRight) + Key(kScanRight));  // keys still work on the drawn line
        Look(seen, lines);
        EXPECT_EQ(Edit("X\r"), "abX") << c.name;
        EXPECT_EQ(lines, c.screen) << c.name;
        EXPECT_EQ(seen.row, "C:\\>abc") << c.name;
        EXPECT_EQ(seen.column, 7) << c.name;
    }
}

TEST_F(BackgroundOutput, GoesAboveALineThatRunsPastTheRowAndEveryRowOfItIsDrawnAgain) {
    std::string full(75, 'x');  // "C:\>" and 75 characters: the cursor is in column 80
    sim::TypeKeys(full);
    JobWrites("first\r\n");
    Snapshot fits, wrapped;
    std::vector<std::string> fitsLines, wrappedLines;
    Look(fits, fitsLines);
    sim::TypeKeys("yz" + Key(kScanLeft));  // the line goes on on the next row, the cursor on its "z"
    JobWrites("second\r\n");
    Look(wrapped, wrappedLines);
    EXPECT_EQ(Edit("\b\r"), full + "z");
    EXPECT_EQ(fitsLines, std::vector<std::string>({"first", "C:\\>" + full}));
    EXPECT_EQ(fits.column, 80);
    EXPECT_EQ(wrappedLines, std::vector<std::string>({"first", "second", "C:\\>" + full + "y", "z"}));
    EXPECT_EQ(wrapped.row, "z");  // the cursor is back on the "z", on the line's second row
    EXPECT_EQ(wrapped.column, 1);
}

// A line that a job has not ended keeps its row: what the job writes next
// goes on from where it stopped, a carriage return rewrites the row, and the
// prompt and the line are drawn again below it each time.
TEST_F(BackgroundOutput, ALineWrittenInPartsKeepsItsRowAboveThePrompt) {
    struct Case {
        const char* name;
        std::vector<std::string> parts;
        std::vector<std::string> screen;
    } cases[] = {
        {"text in two parts", {"partial", " ...rest\r\n"}, {"partial ...rest", "C:\\>abc"}},
        {"a progress line rewritten by carriage returns",
         {"\rprogress 1/5", "\rprogress 2/5", "\rprogress 5/5", "\r\n"},
         {"progress 5/5", "C:\\>abc"}},
        {"parts that end in a carriage return", {"step 1\r", "step 2\r", "\n"}, {"step 2", "C:\\>abc"}},
        {"not ended yet", {"\rprogress 1/5", "\rprogress 2/5"}, {"progress 2/5", "C:\\>abc"}},
        {"an unfinished line, then whole ones", {"partial", " rest\r\nnext\r\n"}, {"partial rest", "next", "C:\\>abc"}},
        {"whole lines, then an unfinished one", {"one\r\ntwo", " more"}, {"one", "two more", "C:\\>abc"}},
        {"a line longer than a row", {std::string(100, 'x'), "yz\r\n"},
         {std::string(80, 'x'), std::string(20, 'x') + "yz", "C:\\>abc"}},
        {"ended by a line end alone", {"done", "\r\n", "next\r\n"}, {"done", "next", "C:\\>abc"}},
    };
    for (const Case& c : cases) {
        SetUp();
        sim::TypeKeys("abc" + Key(kScanLeft));
        for (const std::string& part : c.parts) JobWrites(part);
        Snapshot seen;
        std::vector<std::string> lines;
        Look(seen, lines);
        EXPECT_EQ(Edit("X\r"), "abX") << c.name;
        EXPECT_EQ(lines, c.screen) << c.name;
        EXPECT_EQ(seen.row, "C:\\>abc") << c.name;
        EXPECT_EQ(seen.column, 7) << c.name;
    }
}

// At the bottom of the screen, the line typed below the row wraps onto a
// new row and scrolls it up; the row is still the job's.
TEST_F(BackgroundOutput, AnUnfinishedLineKeepsItsRowAsTheScreenScrolls) {
    for (int row = 1; row <= 24; ++row) {
        WriteText(("row " + std::to_string(row)).c_str());
        EndLine();
    }
    JobWrites("partial");
    std::string typed(80, 't');
    sim::TypeKeys(typed);
    JobWrites(" ...rest\r\n");
    std::vector<std::string> lines;
    Snapshot seen;
    Look(seen, lines);
    EXPECT_EQ(Edit("\r"), typed);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              std::vector<std::string>({"row 24", "partial ...rest", "C:\\>" + typed.substr(0, 76), typed.substr(76)}));
}

// Once the prompt is no longer right below the row, the row is another's:
// the job's next output begins a row of its own.
TEST_F(BackgroundOutput, AnUnfinishedLineIsNotGoneOnWithBelowALaterPrompt) {
    JobWrites("partial");
    Edit("\r");
    JobWrites(" rest\r\n");
    std::vector<std::string> lines;
    Snapshot seen;
    Look(seen, lines);
    Edit("\r");
    EXPECT_EQ(lines, std::vector<std::string>({"partial", "C:\\>", " rest", "C:\\>"}));
}

class BackgroundOutputAndMouse : public BackgroundOutput {
protected:
    void SetUp() override {
        BackgroundOutput::SetUp();
        sim::InstallMouseDriver();
        MouseReset();
        MouseShow();
        WriteText("0123456789abcdefghij");
        EndLine();
    }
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

TEST_F(BackgroundOutputAndMouse, WaitsWhileASelectionIsHighlightedAndComesAfterThePaste) {
    Drag(3, 8, 0);  // columns 3 to 7: "23456"
    JobWrites("late\r\n");
    Snapshot highlighted, pasted;
    std::vector<std::string> whileHighlighted, afterPaste;
    Look(highlighted, whileHighlighted);
    RightClick();
    Look(pasted, afterPaste);
    EXPECT_EQ(Edit("\r"), "23456");
    EXPECT_EQ(whileHighlighted, std::vector<std::string>({"0123456789abcdefghij", "C:\\>"}));
    EXPECT_EQ(afterPaste, std::vector<std::string>({"0123456789abcdefghij", "late", "C:\\>23456"}));
    EXPECT_EQ(pasted.column, 10);
    for (int column = 1; column <= 20; ++column)
        EXPECT_EQ(sim::AttributeAt(0, column), 0x07) << "the copied row keeps its colours, column " << column;
}

TEST_F(BackgroundOutputAndMouse, OutputThatWaitedForTheHighlightComesAtEnterAtTheLatest) {
    Drag(3, 8, 0);
    JobWrites("late\r\n");
    sim::TypeKeys("bye");
    EXPECT_EQ(Edit("\r"), "bye");
    EXPECT_EQ(ScreenLines(), std::vector<std::string>({"0123456789abcdefghij", "late", "C:\\>bye"}));
    EXPECT_EQ(sim::CursorRow(), 3);
}

}  // namespace
