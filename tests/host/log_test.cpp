#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/log.h"

namespace lr {
namespace {

std::vector<std::string> kept(const Log& log) { return {log.lines().begin(), log.lines().end()}; }

struct LogCase {
    size_t capacity;
    int written;
    std::vector<std::string> expected; // oldest first
};
class LogKeepsTheNewest : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogKeepsTheNewest, OldestFirstAfterWrappingRound) {
    Log log;
    log.capacity = GetParam().capacity;
    for (int i = 1; i <= GetParam().written; ++i)
        log.write("line " + std::to_string(i));
    EXPECT_EQ(kept(log), GetParam().expected);
    ASSERT_EQ(log.lines().size(), GetParam().expected.size());
    for (size_t i = 0; i < GetParam().expected.size(); ++i)
        EXPECT_EQ(log.lines()[i], GetParam().expected[i]);
    if (!log.lines().empty()) {
        EXPECT_EQ(log.lines().back(), GetParam().expected.back());
    }
}
INSTANTIATE_TEST_SUITE_P(Host, LogKeepsTheNewest,
                         ::testing::Values(LogCase{3, 0, {}}, LogCase{3, 2, {"line 1", "line 2"}},
                                           LogCase{3, 3, {"line 1", "line 2", "line 3"}},
                                           LogCase{3, 4, {"line 2", "line 3", "line 4"}},
                                           LogCase{3, 8, {"line 6", "line 7", "line 8"}},
                                           LogCase{1, 5, {"line 5"}}));

TEST(Log, ClearedLogStartsAgainAndErrorsArePrefixed) {
    Log log;
    log.capacity = 2;
    for (int i = 0; i < 5; ++i)
        log.write("old");
    log.clear();
    EXPECT_TRUE(log.lines().empty());
    log.write("new");
    log.error("broken");
    log.write("last");
    EXPECT_EQ(kept(log), (std::vector<std::string>{"error: broken", "last"}));
}

} // namespace
} // namespace lr
