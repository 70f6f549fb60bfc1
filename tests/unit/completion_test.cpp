/*
 * Checks Tab completion of the last word on the command line against a simulated disk. A test adds
 * files, sets searchPath and types keys with Tabs; the walk under test looks in the current
 * directory first and then in the elements of searchPath. The later tests separate the keys that
 * keep a completion in force from those that end it, and one test calls the simulated directory
 * search directly. sim::Reset drops the machine's state, so a test that resets has to add its
 * files again.
 */
#include "completion/file_completion.h"

#include "sim_session.h"

class CompletionTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::AddDirectory("C:\\DOS");
        sim::AddDirectory("C:\\UTIL");
    }
    // Lines shown after each Tab of `presses`, typed after `typed`.
    std::vector<std::string> Tabs(const std::string& typed, int presses) {
        // Keys and looks are only queued in the loop; the Edit at the end works them off. It has
        // to run before the return, because the looks fill rows through a reference.
        std::vector<std::string> rows;
        sim::TypeKeys(typed);
        for (int i = 0; i < presses; ++i) {
            sim::TypeKeys("\t");
            // The text after the first '>' is the line without its prompt. Only row 0 is read, so
            // the prompt must be at the top of the screen, and a second call in one test needs a
            // sim::Reset first.
            sim::AtThisPoint([&rows] {
                std::string row = Row(0);
                rows.push_back(row.substr(row.find('>') + 1));
            });
        }
        Edit("\r");
        return rows;
    }
};

TEST_F(CompletionTest, TheWalkGoesThroughTheOwnDirectoryThenEachPathElementThenAgain) {
    sim::AddFile("C:\\FOO.TXT");
    sim::AddFile("C:\\FOB.TXT");
    sim::AddFile("C:\\DOS\\FORMAT.COM");
    sim::AddFile("C:\\UTIL\\ZIP.EXE");
    searchPath.Assign("C:\\DOS;C:\\UTIL");
    // The first two names come from the current directory and the third from C:\DOS. The fourth
    // Tab finds no match in C:\UTIL, the last place, and shows the typed word again; the fifth
    // starts over.
    EXPECT_EQ(Tabs("fo", 5), (std::vector<std::string>{"foo.txt", "fob.txt", "format.com", "fo", "foo.txt"}));
}

TEST_F(CompletionTest, AnEmptyWordAfterABlankGetsWholeNamesInLowerCase) {
    sim::AddDirectory("C:\\WORK");
    sim::AddFile("C:\\WORK\\README.TXT");
    sim::SetCurrentDirectory("C:\\WORK");
    EXPECT_EQ(Tabs("dir ", 1), std::vector<std::string>{"dir readme.txt"});
}

TEST_F(CompletionTest, TheTypedPartKeepsItsCase) {
    sim::AddFile("C:\\README.TXT");
    // Only the added letters are in lower case: READ plus "me.txt".
    EXPECT_EQ(Tabs("type READ", 1), std::vector<std::string>{"type READme.txt"});
}

TEST_F(CompletionTest, AWordWithADirectoryOrDriveSearchesThereAtEveryPlace) {
    sim::AddFile("C:\\FOO.TXT");
    sim::AddFile("C:\\DOS\\FORMAT.COM");
    sim::AddFile("C:\\DOS\\FDISK.EXE");
    searchPath.Assign("C:\\UTIL");
    EXPECT_EQ(Tabs("c:\\dos\\fo", 3),
              (std::vector<std::string>{"c:\\dos\\format.com", "c:\\dos\\format.com", "c:\\dos\\format.com"}));
    sim::Reset();
    sim::AddDirectory("C:\\DOS");
    sim::AddFile("C:\\DOS\\FORMAT.COM");
    sim::AddFile("C:\\DOS\\FDISK.EXE");
    searchPath.Clear();
    // With no search path there is one place, and its files come in the order they were added, not
    // in alphabetical order, before the walk starts again.
    EXPECT_EQ(Tabs("c:\\dos\\", 3), (std::vector<std::string>{"c:\\dos\\format.com", "c:\\dos\\fdisk.exe",
                                                              "c:\\dos\\format.com"}));
    sim::Reset();
    sim::AddFile("A:\\DISK.TXT");
    EXPECT_EQ(Tabs("a:", 1), std::vector<std::string>{"a:disk.txt"});
}

TEST_F(CompletionTest, ATrailingSeparatorAddsTheRootAsALastPlace) {
    sim::AddFile("C:\\ROOTFILE.BAT");
    sim::SetCurrentDirectory("C:\\UTIL");
    searchPath.Assign("C:\\DOS;");
    // The empty element after the ';' stands for the root. C:\UTIL and C:\DOS hold no match, so
    // the file can only come from there, on the second round as well.
    EXPECT_EQ(Tabs("ro", 2), (std::vector<std::string>{"rootfile.bat", "rootfile.bat"}));
}

TEST_F(CompletionTest, TabBackspaceTabRemovesTheRestAndGoesOnAtTheNextPlace) {
    sim::AddFile("C:\\FOO.TXT");
    sim::AddFile("C:\\DOS\\FORMAT.COM");
    searchPath.Assign("C:\\DOS");
    // The completion adds "o.txt" to "fo". Two Backspaces leave "foo.t", so the second Tab takes
    // back the remaining three characters and completes "fo" from C:\DOS.
    sim::TypeKeys("fo\t\b\b\t");
    sim::AtThisPoint([] { EXPECT_EQ(Row(0), "C:\\>format.com"); });
    EXPECT_EQ(Edit("\r"), "format.com");
}

// Backspace inside the completed part shortens what the next Tab takes back,
// so that the next Tab removes only what the completion added.
TEST_F(CompletionTest, TabBackspaceTabTakesBackOnlyWhatTheCompletionAdded) {
    sim::AddFile("C:\\FOB.TXT");
    sim::AddFile("C:\\FOO.TXT");
    // This file matches "f" and comes before FORMAT.COM: a Tab that took back one character too
    // many would offer file.com.
    sim::AddFile("C:\\DOS\\FILE.COM");
    sim::AddFile("C:\\DOS\\FORMAT.COM");
    searchPath.Assign("C:\\DOS");
    // FOO.TXT is not offered although it is the current directory's next match: after a Backspace
    // the walk goes on at the next place.
    sim::TypeKeys("type fo\t\b\t");
    sim::AtThisPoint([] { EXPECT_EQ(Row(0), "C:\\>type format.com"); });
    EXPECT_EQ(Edit("\r"), "type format.com");
}

TEST_F(CompletionTest, AWordThatMatchesNothingStaysAsTyped) {
    sim::AddFile("C:\\FOO.TXT");
    // C:\NOWHERE does not exist; a place that cannot be searched is passed over like one without a
    // match.
    searchPath.Assign("C:\\DOS;C:\\NOWHERE");
    EXPECT_EQ(Tabs("zz", 3), (std::vector<std::string>{"zz", "zz", "zz"}));
}

TEST_F(CompletionTest, HiddenSystemAndDirectoriesAreOfferedVolumeLabelsNot) {
    sim::AddFile("C:\\VOLUME", 0x08);
    sim::AddFile("C:\\VHIDDEN.SYS", 0x02);
    sim::AddFile("C:\\VSYSTEM.SYS", 0x04);
    sim::AddDirectory("C:\\VDIR");
    // The fourth Tab is back at the first name, so the entry with the volume label attribute 0x08
    // was left out of the whole round.
    EXPECT_EQ(Tabs("v", 4), (std::vector<std::string>{"vhidden.sys", "vsystem.sys", "vdir", "vhidden.sys"}));
}

TEST_F(CompletionTest, DotEntriesOfASubdirectoryAreSkipped) {
    sim::SetCurrentDirectory("C:\\DOS");
    sim::AddFile("C:\\DOS\\A.COM");
    // An empty word matches every entry, so "." and ".." would come first if they were not
    // skipped.
    EXPECT_EQ(Tabs("", 2), (std::vector<std::string>{"a.com", "a.com"}));
}

TEST_F(CompletionTest, TheNextWordsWalkBeginsWhereTheLastStopped) {
    sim::AddFile("C:\\FOO.TXT");
    sim::AddFile("C:\\DOS\\FOX.COM");
    searchPath.Assign("C:\\DOS");
    // "foo.txt" was the current directory's only match: the walk went on to C:\DOS.
    EXPECT_EQ(Edit("fo\t fo\t\r"), "foo.txt fox.com");
    EXPECT_EQ(Edit("fo\t\r"), "foo.txt");  // a new prompt starts at the own directory again
}

TEST_F(CompletionTest, TabCompletesTheLastWordWhereverTheCursorIs) {
    sim::AddFile("C:\\FOO.TXT");
    // Home puts the cursor on the first character, yet "fo" is completed and the cursor ends
    // behind the text: 4 columns of prompt and 12 characters give column 17.
    Snapshot s = EditAndLook("type fo" + Key(kScanHome) + "\t");
    EXPECT_EQ(s.row, "C:\\>type foo.txt");
    EXPECT_EQ(s.column, 17);
}

TEST_F(CompletionTest, ACompletionThatDoesNotFitNeverCostsTypedCharacters) {
    sim::AddFile("C:\\LONGNAME.TXT");
    sim::AddFile("C:\\LONGFILE.TXT");
    std::string typed(120, 'x');
    typed += " lo";  // 123 characters: five more fit
    // The result is 127 characters long, a full line, so only "ngna" of the ten missing characters
    // is stored. The second Tab must take back those four, not ten, or it would remove typed text.
    EXPECT_EQ(Edit(typed + "\t\r"), typed + "ngna");
    EXPECT_EQ(Edit(typed + "\t\t\r"), typed + "ngfi");
}

TEST_F(CompletionTest, RecallingAnEntryEndsTheCompletion) {
    sim::AddFile("C:\\FOO.TXT");
    Record({"abc"});
    // Without the end, this Tab would remove five characters of "abc fo".
    EXPECT_EQ(Edit("fo\t" + Key(kScanUp) + " fo\t\r"), "abc foo.txt");
}

TEST_F(CompletionTest, TheMachinesDirectorySearchFollowsDos) {
    sim::AddFile("C:\\DOS\\Format.Com");
    sim::AddFile("C:\\DOS\\FDISK.EXE", 0x01);
    SearchRecord record = {};
    std::vector<std::string> names;
    // The mask 0x37 lacks 0x08, the volume label bit. The record carries the position of the
    // search, so FindNextEntry has to get the same one that FindFirstEntry filled.
    uint8_t code = FindFirstEntry(MakeText<kPathCapacity>("c:\\dos\\*.*"), 0x37, record);
    while (code == 0) {
        names.push_back(Str(record.foundName));
        code = FindNextEntry(record);
    }
    // 18 is the DOS code for no more files, given at the end of a walk and also when a first
    // search matches nothing. A missing directory gives 3, path not found.
    EXPECT_EQ(code, 18);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Format.Com", "FDISK.EXE"}));
    EXPECT_EQ(FindFirstEntry(MakeText<kPathCapacity>("C:\\DOS\\FORMAT.*"), 0x37, record), 0);
    EXPECT_EQ(Str(record.foundName), "Format.Com");  // any letter case matches
    EXPECT_EQ(FindFirstEntry(MakeText<kPathCapacity>("C:\\DOS\\ZZ*.*"), 0x37, record), 18);
    EXPECT_EQ(FindFirstEntry(MakeText<kPathCapacity>("C:\\NOPE\\*.*"), 0x37, record), 3);
    EXPECT_EQ(Str(record.foundName), "Format.Com");  // kept on failure
}

TEST_F(CompletionTest, KeysThatLeaveTheLineAsItWasLeaveTheCompletionInForce) {
    struct Case {
        const char* name;
        std::vector<std::string> history;
        std::string between;
    } cases[] = {
        {"del at the end", {}, Key(kScanDel)},
        {"up with an empty history", {}, Key(kScanUp)},
        {"down with an empty history", {}, Key(kScanDown)},
        {"f8 without a match", {"dir"}, Key(kScanF8)},
        {"f1 past the newest entry", {"ab"}, Key(kScanF1)},
        {"f3 with an empty history", {}, Key(kScanF3)},
        {"cursor keys and ins", {}, Key(kScanHome) + Key(kScanRight) + Key(kScanLeft) + Key(kScanEnd) + Key(kScanIns)},
        {"a right click with an empty clipboard", {}, ""},
    };
    for (const Case& c : cases) {
        sim::Reset();
        ResetGlobals();
        sim::InstallMouseDriver();
        MouseReset();
        sim::AddFile("C:\\FOO.TXT");
        sim::AddFile("C:\\FOB.TXT");
        // The entries are chosen so that the key finds nothing to do: "dir" does not begin with
        // "foo.txt", and "ab" is shorter than the seven characters on the line.
        Record(c.history);
        sim::TypeKeys("fo\t" + c.between);
        // The case without keys is the mouse case: button 2 is pressed and released instead.
        if (c.between.empty()) {
            sim::MouseStep(2, 40, 5, 2);
            sim::MouseStep(0, 40, 5, 1);
        }
        // A completion in force moves on to the second match. Had the key ended it, "foo.txt"
        // would be completed afresh and stay.
        EXPECT_EQ(Edit("\t\r"), "fob.txt") << c.name;
    }
}

TEST_F(CompletionTest, KeysThatChangedTheLineEndTheCompletion) {
    sim::AddFile("C:\\FOO.TXT");
    sim::AddFile("C:\\FOB.TXT");
    // Del took the last 't': the next Tab completes "foo.tx" afresh instead of
    // removing five characters that are no longer the completion.
    EXPECT_EQ(Edit("fo\t" + Key(kScanLeft) + Key(kScanDel) + "\t\r"), "foo.txt");
    Record({"fo"});
    // Up brought back "fo": the next Tab completes it afresh.
    EXPECT_EQ(Edit("fo\t" + Key(kScanUp) + "\t\r"), "foo.txt");
}

// COMMAND.COM has no quoting: '$', '~' and quotes are letters of a DOS name
// or of the word, and the completion neither refuses nor closes anything.
TEST_F(CompletionTest, DosReadsNoShSyntaxInTheWord) {
    sim::AddFile("C:\\$VAR.TXT");
    sim::AddFile("C:\\A~1.TXT");
    EXPECT_EQ(Edit("dir $v\t\r"), "dir $var.txt");
    EXPECT_EQ(Edit("dir a~\t\r"), "dir a~1.txt");
    // The blank inside the open quote still separates words, so only "a" is completed, and no
    // closing quote is added.
    EXPECT_EQ(Edit("echo \"x a\t\r"), "echo \"x a~1.txt");
}
