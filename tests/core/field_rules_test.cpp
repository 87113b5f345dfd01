#include "field_rules.h"

#include <gtest/gtest.h>

#include "messages.h"
#include "tape.h"

namespace bw {
namespace {

TEST(CalculatedOverlay, SideLessHalfTheGap) {
  EXPECT_EQ(FloatToFraction(CalculatedOverlay(0.75f, 0.125f)), " 11/16");
  EXPECT_EQ(CalculatedOverlay(0.75f, 0.125f), 0.6875f);
  EXPECT_EQ(CalculatedOverlay(0.75f, 0.0f), 0.75f);
  EXPECT_EQ(FloatToFraction(CalculatedOverlay(0.5f, 1.5f)), "-1/4");
}

TEST(CountLimits, TheirMessagesNameTheLimitsTheWindowApplies) {
  EXPECT_EQ(CusErrText(9405), "At most " + std::to_string(kMostShelves) + " shelves in one cabinet");
  EXPECT_EQ(CusErrText(9406), "At most " + std::to_string(kMostDrawers) + " drawers in one cabinet");
  EXPECT_EQ(CusErrText(9407), "At most " + std::to_string(kMostDoors) + " doors in one cabinet");
}

TEST(ParseCount, DigitsOnlyWithinSixteenBits) {
  struct Case {
    const char* text;
    std::optional<std::int16_t> value;
  };
  const Case cases[] = {
      {"2", 2},
      {"", 0},
      {"   ", 0},
      {" 12 ", 12},
      {"007", 7},
      {"32767", 32767},
      {"32768", std::nullopt},
      {"99999999999", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1 2", std::nullopt},
      {"1.5", std::nullopt},
      {"x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCount(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace bw
