/*
 * Checks the text that formatFloat and formatInt produce: a table of float and text pairs runs
 * through one parameterised test, and integers are checked by direct calls, including the smallest
 * 64-bit value and a string passed in for reuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "host/format.h"

namespace lr {
namespace {

struct FloatCase {
    float value;
    const char* text;
};
class FloatDisplay : public ::testing::TestWithParam<FloatCase> {};
TEST_P(FloatDisplay, GeneralFormatWithSevenSignificantDigits) {
    EXPECT_EQ(formatFloat(GetParam().value), GetParam().text);
}
// Sums 0.1f thirty times in float, so rounding errors pile up and the result prints as 2.999999,
// where 3.0f would not.
float thirtyTenths() {
    float z = 0;
    for (int i = 0; i < 30; ++i)
        z += 0.1f;
    return z;
}
INSTANTIATE_TEST_SUITE_P(
    Host, FloatDisplay,
    ::testing::Values(FloatCase{1.0f, "1"}, FloatCase{0.30000001f, "0.3"},
                      FloatCase{thirtyTenths(), "2.999999"}, FloatCase{12.0f, "12"},
                      FloatCase{2.5f, "2.5"}, FloatCase{0.0f, "0"}, FloatCase{-0.5f, "-0.5"},
                      FloatCase{1234567.0f, "1234567"}, FloatCase{12345678.0f, "1.234568e+07"},
                      FloatCase{1e10f, "1e+10"}, FloatCase{0.0001f, "0.0001"},
                      FloatCase{0.00001234f, "1.234e-05"}, FloatCase{-0.0f, "-0"},
                      FloatCase{INFINITY, "Infinity"}, FloatCase{-INFINITY, "-Infinity"},
                      FloatCase{std::nanf(""), "NaN"}));

TEST(IntDisplay, PlainDecimal) {
    EXPECT_EQ(formatInt(-50), "-50");
    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(1000000), "1000000");
    EXPECT_EQ(formatInt(INT64_MIN), "-9223372036854775808");
    // The old text must be replaced, not appended to.
    std::string reused = "something long";
    formatInt(7, reused);
    EXPECT_EQ(reused, "7");
}

} // namespace
} // namespace lr
