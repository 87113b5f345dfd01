/*
 * A trivial test whose expectation always holds.
 */
#include <gtest/gtest.h>
TEST(Dummy, Works) { EXPECT_EQ(1, 1); }
