/*
 * Pins down the rules of the fixed-capacity string that the shell keeps its text in. Positions
 * count from 1, and a search that finds nothing returns 0. Text that does not fit is cut without
 * an error, and positions or counts beyond the end are harmless. Str turns the content into a
 * std::string for comparison.
 */
#include <gtest/gtest.h>

#include "core/counted_string.h"
#include "sim_session.h"

TEST(CountedString, StoringCutsToCapacity) {
    CountedString<5> text;
    text.Assign("abcdefgh");
    EXPECT_EQ(Str(text), "abcde");
    text.AppendCharacter('x');
    EXPECT_EQ(Str(text), "abcde");
    CountedString<3> small;
    // Copying from a text of larger capacity cuts in the same way.
    small.Assign(text);
    EXPECT_EQ(Str(small), "abc");
}

TEST(CountedString, EqualityIsBytewiseAndNeedsEqualLengths) {
    auto dir = MakeText<20>("dir");
    EXPECT_TRUE(dir.Equals("dir"));
    EXPECT_FALSE(dir.Equals("DIR"));
    EXPECT_FALSE(dir.Equals("dir "));
    EXPECT_FALSE(dir.Equals("di"));
    EXPECT_TRUE(dir.Equals(MakeText<3>("dir")));
}

TEST(CountedString, CaseChangeTouchesOnlyAsciiLetters) {
    CountedString<20> text;
    // '@' stands just before 'A', '{' just after 'z', and 0x84 lies outside ASCII: a range check
    // that is off by one would change one of the neighbours.
    const uint8_t bytes[] = {'a', 'Z', '1', 0x84, '{', '@', ' '};
    text.AssignBytes(bytes, sizeof bytes);
    text.ToUpper();
    const uint8_t upper[] = {'A', 'Z', '1', 0x84, '{', '@', ' '};
    EXPECT_TRUE(text.EqualsBytes(upper, sizeof upper));
    text.ToLower();
    const uint8_t lower[] = {'a', 'z', '1', 0x84, '{', '@', ' '};
    EXPECT_TRUE(text.EqualsBytes(lower, sizeof lower));
}

TEST(CountedString, BeginsWithAndFind) {
    auto text = MakeText<40>("copy shell.exe delta");
    EXPECT_TRUE(text.BeginsWith("copy"));
    EXPECT_TRUE(text.BeginsWith(MakeText<40>("copy shell.exe delta")));
    EXPECT_FALSE(text.BeginsWith("copy shell.exe delta!"));
    // An empty text counts neither as a prefix nor as found, unlike with std::string, where
    // find("") succeeds.
    EXPECT_FALSE(text.BeginsWith(""));
    EXPECT_EQ(text.Find("shell"), 6);
    EXPECT_EQ(text.Find("del"), 16);
    EXPECT_EQ(text.Find(""), 0);
    EXPECT_EQ(text.Find("ren"), 0);
    EXPECT_EQ(MakeText<5>("").Find("a"), 0);
}

TEST(CountedString, SubstringBeyondTheEndIsEmptyAndLongCountsGiveWhatThereIs) {
    auto text = MakeText<10>("abcdef");
    EXPECT_EQ(Str(text.Substring(3, 2)), "cd");
    // Two characters are left from position 5, so the count of 100 gives just those.
    EXPECT_EQ(Str(text.Substring(5, 100)), "ef");
    EXPECT_EQ(Str(text.Substring(7, 1)), "");
    EXPECT_EQ(Str(text.Substring(200, 1)), "");
}

TEST(CountedString, InsertAndRemove) {
    auto text = MakeText<5>("abde");
    text.InsertCharacter(3, 'c');
    EXPECT_EQ(Str(text), "abcde");
    text.InsertCharacter(1, 'x');  // full: the last character falls out
    EXPECT_EQ(Str(text), "xabcd");
    text.InsertCharacter(6, 'y');  // appending to a full text stores nothing
    EXPECT_EQ(Str(text), "xabcd");
    text.Remove(2, 2);
    EXPECT_EQ(Str(text), "xcd");
    // Only one character is left from position 3; a start beyond the end, as in the next call,
    // removes nothing.
    text.Remove(3, 10);
    EXPECT_EQ(Str(text), "xc");
    text.Remove(5, 1);
    EXPECT_EQ(Str(text), "xc");
}
