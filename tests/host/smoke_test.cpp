/*
 * Checks that lr::formatInt keeps the sign of a negative number.
 */
#include <gtest/gtest.h>

#include "host/format.h"

TEST(NumberDisplay, Placeholder) { EXPECT_EQ(lr::formatInt(-50), "-50"); }
