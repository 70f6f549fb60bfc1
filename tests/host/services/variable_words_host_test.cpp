// The variable-words reading on the host's long lines.
#include <gtest/gtest.h>

#include <string>

#include "core/shell.h"

namespace {

// Turns a string into a CommandText and asks OnlySetsVariables about it, with words longer than
// 255 characters.
bool OnlySets(const std::string& command) {
    CommandText text;
    text.AssignBytes(reinterpret_cast<const uint8_t*>(command.data()), uint32_t(command.size()));
    return OnlySetsVariables(text);
}

TEST(VariableWordsOnTheHost, WordsPastTheFirst255CharactersAreReadWhole) {
    // The longest line below has 7 + 400 + 2 = 409 characters, so this capacity takes each one
    // uncut.
    ASSERT_GE(CommandText::capacity, 600);
    EXPECT_TRUE(OnlySets(std::string(260, 'B') + "=1"));
    EXPECT_TRUE(OnlySets("A=" + std::string(300, 'x') + " B=2"));
    EXPECT_FALSE(OnlySets("A=" + std::string(300, 'x') + " make"));
    EXPECT_FALSE(OnlySets("A=" + std::string(300, 'x') + ";make"));
    EXPECT_TRUE(OnlySets("export " + std::string(400, 'y') + "=1"));
}

}  // namespace
