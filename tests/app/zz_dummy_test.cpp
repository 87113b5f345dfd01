/*
 * A placeholder test whose one check compares one with one, so it always passes.
 */
#include <gtest/gtest.h>
TEST(DummyApp, Works) { EXPECT_EQ(1, 1); }
