/*
 * Checks how the program reads its settings: numbers from text, words from the command tail and
 * values from the environment. A word or variable that is not there comes back as empty text, so
 * callers get no separate sign of failure.
 */
#include "sim_session.h"

struct IntegerCase {
    const char* text;
    bool ok;
    int32_t value;
};

TEST(ParseInteger, DecimalAndDollarHexadecimal) {
    // Leading blanks are accepted, trailing ones refused. Hexadecimal may fill all 32 bits, so
    // $FFFFFFFF is -1, while decimal 2147483648 is out of range.
    const IntegerCase cases[] = {
        {"12", true, 12},      {"$0c", true, 12},      {" +12", true, 12},      {"$0C", true, 12},
        {"-1", true, -1},      {"300", true, 300},     {"  7", true, 7},        {"-$A", true, -10},
        {"2147483647", true, 2147483647},              {"-2147483648", true, INT32_MIN},
        {"$FFFFFFFF", true, -1}, {"2147483648", false, 0}, {"$100000000", false, 0},
        {"12 ", false, 0},     {"0x12", false, 0},     {"-", false, 0},         {"", false, 0},
        {"   ", false, 0},     {"$", false, 0},        {"abc", false, 0},       {"12x", false, 0},
        {"+-1", false, 0},     {"1 2", false, 0},
    };
    for (const IntegerCase& c : cases) {
        // Starts at neither 0 nor an expected result, which proves that a refused text sets the
        // value to 0.
        int32_t value = 99;
        auto text = MakeText<40>(c.text);
        EXPECT_EQ(ParseInteger(text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

class ParameterTest : public SimTest {};

TEST_F(ParameterTest, WordsAreSplitAtEveryControlOrBlank) {
    sim::SetCommandTail("  14\t2 \x01x  ");
    EXPECT_EQ(ParameterCount(), 3);
    EXPECT_EQ(Str(ParameterText(1)), "14");
    EXPECT_EQ(Str(ParameterText(2)), "2");
    EXPECT_EQ(Str(ParameterText(3)), "x");
    EXPECT_EQ(Str(ParameterText(4)), "");
    sim::SetCommandTail("   ");
    EXPECT_EQ(ParameterCount(), 0);
}

TEST_F(ParameterTest, EnvironmentNamesAreUpperCasedAndMatchWholeNames) {
    // PATHEXT stands before PATH so that a search matching only the name's beginning would return
    // .COM.
    sim::SetEnvironment({"PATHEXT=.COM", "PATH=C:\\DOS;C:\\UTIL", "komba=lower", "KOMBA=", "EMPTY="});
    EXPECT_EQ(Str(EnvironmentValue("path")), "C:\\DOS;C:\\UTIL");
    EXPECT_EQ(Str(EnvironmentValue("PATHEXT")), ".COM");
    EXPECT_EQ(Str(EnvironmentValue("KOMBA")), "");  // "komba=" is another name
    EXPECT_EQ(Str(EnvironmentValue("MISSING")), "");
    sim::SetEnvironment({"PATH=" + std::string(100, 'x')});
    // Only the value counts towards the 79 characters kept; the rest is cut.
    EXPECT_EQ(EnvironmentValue("PATH").Length(), 79);
}
