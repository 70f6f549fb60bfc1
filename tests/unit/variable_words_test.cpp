/*
 * Checks two questions asked of a command's text, whether it only sets variables and whether it
 * only ends its interpreter, by direct calls without the simulated machine. Both are about the
 * command as a whole: one part that does more, such as a following command, makes the answer
 * false.
 */
#include "sim_session.h"

namespace {

bool OnlySets(const char* command) {
    CommandText text;
    text.Assign(command);
    return OnlySetsVariables(text);
}

// A name starts with a letter or underscore and stands unquoted. Quotes and backslashes keep
// blanks and operators inside a value, so in NAME="a \" b" the escaped quote does not end it.
TEST(VariableWords, CommandsWhoseWholeEffectIsOnTheirInterpretersVariables) {
    struct Case {
        const char* command;
        bool onlySets;
    } cases[] = {
        {"export FOO=bar", true},
        {"export FOO", true},
        {"export -n FOO", true},
        {"unset HOME", true},
        {"FOO=bar", true},
        {"A=1 B=2", true},
        {"NAME='a b'", true},
        {"NAME=\"a \\\" b\" OTHER=x", true},
        {"_x9=", true},
        {"export", false},          // lists the exported variables
        {"export -p", false},
        {"unset", false},
        {"FOO=bar env", false},     // sets it for the command that follows
        {"FOO=bar; echo $FOO", false},
        {"export FOO=1 && make", false},
        {"echo FOO=bar", false},
        {"9X=1", false},
        {"=1", false},
        {"'FOO'=1", false},
        {"exports FOO=1", false},
        {"EXPORT FOO=1", false},    // POSIX words keep their case
        {"FOO='a;b'", true},        // an operator inside quotes is text
        {"FOO=a\\;b", true},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(OnlySets(c.command), c.onlySets) << c.command;
}

// With an argument or trailing blanks the command is still an exit; with a list operator or quotes
// around the word it is not.
TEST(VariableWords, CommandsThatOnlyEndTheirInterpreter) {
    struct Case {
        const char* command;
        bool onlyLeaves;
    } cases[] = {
        {"exit", true},
        {"logout", true},
        {"exit 3", true},
        {"exit  \t", true},
        {"exit $?", true},
        {"exit; ls", false},   // a list: what follows is meant to run
        {"exit && ls", false},
        {"exit | cat", false},
        {"ls; exit", false},
        {"EXIT", false},       // POSIX words keep their case
        {"exits", false},
        {"'exit'", false},
        {"echo exit", false},
        {"", false},
    };
    for (const Case& c : cases) {
        CommandText text;
        text.Assign(c.command);
        EXPECT_EQ(OnlyLeavesInterpreter(text), c.onlyLeaves) << c.command;
    }
}

TEST(VariableWords, ALongCommandOfManyWordsIsNotTakenForSettings) {
    // Twenty settings come before "make", the 21st word, so a check that stopped early could
    // answer true.
    std::string many;
    for (int i = 0; i < 20; ++i) many += "A" + std::to_string(i) + "=1 ";
    EXPECT_FALSE(OnlySets((many + "make").c_str()));
}

}  // namespace
