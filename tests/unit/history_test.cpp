/*
 * Checks the command history and the '!' references to it, both kept in globals of the shell.
 * Slots run from 1, the oldest entry, to historyCount, the newest. The first fixture fills the
 * list with Record and expands references directly; the second types them into the running shell
 * to see what is run and recorded.
 */
#include "sim_session.h"

class HistoryTest : public SimTest {
protected:
    std::vector<std::string> Entries() {
        std::vector<std::string> entries;
        for (int slot = 1; slot <= historyCount; ++slot) entries.push_back(Str(history[slot]));
        return entries;
    }
    std::string Expand(const std::string& reference) {
        // ExpandHistoryReference takes its input from commandText and leaves the result there,
        // empty if nothing matches.
        commandText.Assign(reference.c_str());
        ExpandHistoryReference();
        return Str(commandText);
    }
};

TEST_F(HistoryTest, ARepeatMovesToTheNewestPlace) {
    Record({"a", "b", "c", "d", "e", "c"});
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a", "b", "d", "e", "c"}));
    Record({"c"});
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a", "b", "d", "e", "c"}));
}

TEST_F(HistoryTest, CaseAndTrailingBlanksMakeDistinctEntries) {
    // The last "dir" removes only the first entry, the one equal to it byte for byte, and takes
    // the newest place.
    Record({"dir", "dir ", "DIR", "dir"});
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dir ", "DIR", "dir"}));
}

TEST_F(HistoryTest, The21stDistinctCommandDropsTheOldest) {
    for (int i = 1; i <= 21; ++i) Record({"cmd" + std::to_string(i)});
    ASSERT_EQ(historyCount, 20);
    EXPECT_EQ(Str(history[1]), "cmd2");
    EXPECT_EQ(Str(history[20]), "cmd21");
    history[kHistoryScratchSlot].Assign("scratch");
    EmptyHistory();
    EXPECT_EQ(historyCount, 0);
    EXPECT_EQ(Str(history[kHistoryScratchSlot]), "scratch");  // slot 21 is not the list's
}

TEST_F(HistoryTest, ReferencesByNumberThenByNewestPrefix) {
    std::vector<std::string> entries = {"copy a b", "dir", "type x", "del x", "e1", "e2", "e3", "e4", "e5", "e10"};
    Record(entries);
    // A number may have a leading blank, a plus sign or be hexadecimal: $A is 10. A trailing blank
    // makes it a prefix, so "!3 " finds nothing. Among several matches the newest wins: "!d" gives
    // "del x", not "dir".
    struct { const char* reference; const char* expected; } cases[] = {
        {"!3", "type x"},  {"! 3", "type x"}, {"!$A", "e10"},   {"!+2", "dir"},   {"!d", "del x"},
        {"!di", "dir"},    {"!e1", "e10"},    {"!3 ", ""},      {"! dir", ""},    {"!", ""},
        {"!0", ""},        {"!11", ""},       {"!-1", ""},      {"!D", ""},       {"!copy a b", "copy a b"},
    };
    for (auto c : cases) EXPECT_EQ(Expand(c.reference), c.expected) << c.reference;
}

TEST_F(HistoryTest, ANumberOutsideTheListIsSearchedAsAPrefix) {
    // With two entries, 3 is out of range and is tried as the start of a command instead.
    Record({"3com", "dir"});
    EXPECT_EQ(Expand("!3"), "3com");
    EXPECT_EQ(Expand("!0"), "");
    EmptyHistory();
    EXPECT_EQ(Expand("!1"), "");
}

TEST_F(HistoryTest, TheReferenceIsCutTo79Characters) {
    std::string entry(100, 'x');
    Record({entry});
    // Uncut, the 81 characters would match nothing because of the "yz" at the end.
    EXPECT_EQ(Expand("!" + std::string(79, 'x') + "yz"), entry);
}

TEST_F(HistoryTest, TheCutKeepsTheSeventyNinthCharacter) {
    // The entries first differ at character 79. A cut to 78 would match both and give the newer
    // one.
    const std::string older = std::string(78, 'x') + "a" + std::string(10, '1');
    const std::string newer = std::string(78, 'x') + "b" + std::string(10, '2');
    Record({older, newer});
    EXPECT_EQ(Expand("!" + std::string(78, 'x') + "a" + "zz"), older);
}

class HistoryLoopTest : public SimTest {};

TEST_F(HistoryLoopTest, ReferencesRunAndRecordTheExpandedCommand) {
    // "!1" runs "one" again and moves it to the newest place, so "two" becomes slot 1. "!zz" and
    // "!" expand to nothing and are not run.
    sim::TypeKeys("one\rtwo\rthree\r!1\r!zz\r!\rbye\r");
    sim::RunShell();
    ASSERT_EQ(sim::Runs().size(), 4u);
    EXPECT_EQ(sim::Runs()[3].tail, "/C one");
    EXPECT_EQ(Str(history[1]), "two");
    EXPECT_EQ(Str(history[3]), "one");
    EXPECT_EQ(historyCount, 4);  // and bye; the empty expansions left no trace
}
