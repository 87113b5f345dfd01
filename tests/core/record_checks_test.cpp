/*
 * Tests FindDamage, which returns one FieldDamage for each bad field of a cabinet record (PRJ738)
 * or a defaults record (DEF738). It also tests DescribeDamage, which turns one finding into a
 * sentence naming the field, its label and the fault, with the value where there is one. Each case
 * starts from a factory record and damages only the fields under test.
 */
#include "project/record_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "cut_list_test_support.h"

namespace bw {
namespace {

TEST(FindDamage, SoundRecordsHaveNone) {
  EXPECT_TRUE(FindDamage(testing::FactoryBase()).empty());
  EXPECT_TRUE(FindDamage(testing::FactoryDefaults()).empty());
  // Values just inside every limit must pass: 8999.984375 is 9000 - 1/64, zero stands for an
  // emptied field, 32767 is the largest 16-bit count and 2 the highest top-type choice.
  PRJ738 edge = testing::FactoryBase();
  edge.OVWIDE = 8999.984375f;  // the largest typed size
  edge.OVHIGH = 0;             // an emptied field
  edge.SHQTY = 32767;
  edge.CABTOPFRAME = 2;
  EXPECT_TRUE(FindDamage(edge).empty());
}

TEST(FindDamage, NamesEachDamagedFieldOfACabinet) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::function<void(PRJ738&)> damage;
    std::string described;
  };
  // NaN and infinity both read as not a number, 9000 is the first size refused, and the lowest
  // 16-bit value, -32768, counts as a negative count.
  const Case cases[] = {
      {[nan](PRJ738& c) { c.OVWIDE = nan; }, "OVWIDE (outside width) is not a number"},
      {[inf](PRJ738& c) { c.DOGAP = inf; }, "DOGAP (door gap) is not a number"},
      {[](PRJ738& c) { c.PTSIDE = -0.75f; }, "PTSIDE (side thickness) is negative (-0.75)"},
      {[](PRJ738& c) { c.OVHIGH = 9000; }, "OVHIGH (outside height) is 9000 inches or more (9000)"},
      {[](PRJ738& c) { c.SHQTY = -32768; }, "SHQTY (shelf count) is negative (-32768)"},
      {[](PRJ738& c) { c.DOQTY = -1; }, "DOQTY (door count) is negative (-1)"},
      {[](PRJ738& c) { c.UNITTYPE = 2; }, "UNITTYPE (unit type) is not one of its choices (2)"},
      {[](PRJ738& c) { c.CABTOPFRAME = 3; },
       "CABTOPFRAME (top type) is not one of its choices (3)"},
      {[](PRJ738& c) { c.DOBUY = -1; }, "DOBUY (door source) is not one of its choices (-1)"},
  };
  for (const Case& c : cases) {
    PRJ738 cabinet = testing::FactoryBase();
    c.damage(cabinet);
    const std::vector<FieldDamage> found = FindDamage(cabinet);
    ASSERT_EQ(found.size(), 1u) << c.described;
    EXPECT_EQ(DescribeDamage(found[0]), c.described);
  }
}

TEST(FindDamage, NamesEachDamagedFieldOfTheDefaults) {
  DEF738 defaults = testing::FactoryDefaults();
  defaults.GAP = std::numeric_limits<float>::quiet_NaN();
  defaults.BASEH = -1;
  defaults.STYLE = 7;
  // Three damaged fields give three findings in a fixed order. STYLE is expected first although
  // GAP and BASEH lie earlier in the defaults record's bytes, so the order is not byte order.
  const std::vector<FieldDamage> found = FindDamage(defaults);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(DescribeDamage(found[0]), "STYLE (front style) is not one of its choices (7)");
  EXPECT_EQ(DescribeDamage(found[1]), "GAP (door gap) is not a number");
  EXPECT_EQ(DescribeDamage(found[2]), "BASEH (base unit height) is negative (-1)");
}

}  // namespace
}  // namespace bw
