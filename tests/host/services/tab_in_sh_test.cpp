// Tab against a real sh, over random names, typed parts and every quoting
// context: the completed word is the name, and nothing else runs.
#include <gtest/gtest.h>

#include <random>

#include "tests/fuzz/tab_in_sh.h"

namespace {

TEST(TabInSh, EveryCompletedWordIsTheNameAndNothingElseRuns) {
    std::mt19937 random(20261226);
    auto next = [&random] { return unsigned(random()); };
    std::vector<size_t> completed(tab_in_sh::kContextCount, 0);
    for (int i = 0; i < 1000; ++i) {
        tab_in_sh::Case c = tab_in_sh::MakeCase(next);
        tab_in_sh::Outcome outcome = tab_in_sh::Check(c);
        ASSERT_EQ(outcome.failure, "") << "case " << i;
        if (outcome.completed) ++completed[c.context];
    }
    // Refusing every hostile name would hold too: each context completes some.
    for (size_t context = 0; context < tab_in_sh::kContextCount; ++context)
        if (!tab_in_sh::kContexts[context].refused)
            EXPECT_GT(completed[context], 10u) << tab_in_sh::kContexts[context].name;
}

}  // namespace
