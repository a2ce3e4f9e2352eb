/*
 * Pins the numbers that Random produces, so that a change to its algorithm shows up as a failing
 * test. Two parameterised suites replay seeds against tables of integer and float draws, and plain
 * tests cover empty, reversed and float ranges. Under libstdc++ a last test runs range() in step
 * with std::uniform_int_distribution on an equally seeded engine. Each test seeds its own
 * generators, and a draw depends on how many came before it, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "host/random.h"

namespace lr {
namespace {

// Known draws: a seed replays the same game on every platform and with every standard
// library, so these numbers must never change (recordings and dumps depend on them).
struct IntDraws {
    uint64_t seed;
    // Arguments of range(a, b), where b itself is not drawn: -100 to -99 can give only -100.
    int32_t a, b;
    std::vector<int32_t> draws;
};
class RandomIntDraws : public ::testing::TestWithParam<IntDraws> {};
TEST_P(RandomIntDraws, SeedGivesTheKnownSequence) {
    const IntDraws& c = GetParam();
    Random r(c.seed);
    std::vector<int32_t> got;
    for (size_t i = 0; i < c.draws.size(); ++i)
        got.push_back(r.range(c.a, c.b));
    EXPECT_EQ(got, c.draws);
}
// The first two rows share seed 1 and a span of 10, so their draws differ only by the start: 1
// becomes -4 and 9 becomes 4.
INSTANTIATE_TEST_SUITE_P(
    Host, RandomIntDraws,
    ::testing::Values(
        IntDraws{1u, 0, 10, {1, 1, 4, 0, 3, 9}}, IntDraws{1u, -5, 5, {-4, -4, -1, -5, -2, 4}},
        IntDraws{42u, 0, 3, {2, 1, 2, 0, 2, 0}},
        IntDraws{7u, 0, 1000000, {754385, 949301, 117414, 891913, 141271, 55093}},
        IntDraws{123456789u,
                 INT32_MIN,
                 INT32_MAX,
                 {-649091087, -1001218254, -1560592283, -2024832837, 1584556324, -640573345}},
        IntDraws{99u, 0, 2, {0, 1, 1, 0, 1, 0}},
        IntDraws{2026u, -100, -99, {-100, -100, -100, -100, -100, -100}},
        IntDraws{
            5u, 0, 1 << 30, {722697937, 41333273, 241901746, 725776657, 97030708, 103446895}}));

struct FloatDraws {
    uint64_t seed;
    std::vector<uint32_t> steps; // value() * 2^24
};
class RandomFloatDraws : public ::testing::TestWithParam<FloatDraws> {};
TEST_P(RandomFloatDraws, SeedGivesTheKnownSequence) {
    const FloatDraws& c = GetParam();
    Random r(c.seed);
    // Exact comparison works because an integer below 2^24 fits a float and dividing by a power of
    // two loses nothing.
    for (uint32_t step : c.steps)
        EXPECT_EQ(r.value(), static_cast<float>(step) / static_cast<float>(1u << 24));
}
INSTANTIATE_TEST_SUITE_P(
    Host, RandomFloatDraws,
    ::testing::Values(
        FloatDraws{1u, {2246077u, 2288530u, 7570130u, 352728u, 5887093u, 15290051u}},
        FloatDraws{77u, {3954744u, 8281695u, 3253774u, 16703381u, 9994446u, 8342609u}},
        FloatDraws{31337u, {2707018u, 8576766u, 6553383u, 183453u, 16201710u, 2262808u}}));

TEST(Random, EmptyOrReversedRangeGivesItsStartAndDrawsNothing) {
    // Both start from the same seed; if either degenerate call used up a draw, r would be out of
    // step with fresh at the last check.
    Random r(3), fresh(3);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(7, -7), 7);
    EXPECT_EQ(r.range(0, 100), fresh.range(0, 100));
}

TEST(Random, FloatRangeKeepsBothEnds) {
    Random r(11);
    for (int i = 0; i < 20000; ++i) {
        float f = r.range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        // The upper end is accepted here, unlike in the integer range.
        ASSERT_LE(f, 3.0f);
    }
}

#ifdef __GLIBCXX__
// Where the standard library is libstdc++, the written-out draw matches its distribution over
// many spans, including the widest one and spans that are not powers of two.
TEST(Random, MatchesTheDrawsRecordingsWereMadeWith) {
    const int32_t spans[][2] = {
        {0, 1},     {0, 2},         {0, 3},         {-1, 6},        {0, 1000},
        {0, 65537}, {-50, 1 << 29}, {0, INT32_MAX}, {INT32_MIN, 0}, {INT32_MIN, INT32_MAX}};
    for (const auto& s : spans) {
        std::mt19937_64 engine(static_cast<uint64_t>(s[1]) * 31u + 5u);
        Random r(static_cast<uint64_t>(s[1]) * 31u + 5u);
        // Widened to 64 bits before subtracting, since INT32_MAX - INT32_MIN is 4294967295 and
        // overflows int32_t.
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(s[1]) - s[0]);
        for (int i = 0; i < 20000; ++i) {
            // The distribution includes both its bounds while range() leaves out its end, hence
            // span - 1.
            std::uniform_int_distribution<uint64_t> d(0, span - 1);
            const auto want = static_cast<int32_t>(s[0] + static_cast<int64_t>(d(engine)));
            ASSERT_EQ(r.range(s[0], s[1]), want)
                << "span " << s[0] << ".." << s[1] << " draw " << i;
        }
    }
}
#endif

} // namespace
} // namespace lr
