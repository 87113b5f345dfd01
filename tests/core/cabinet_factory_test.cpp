/*
 * Checks how BuildBaseCabinet turns a DEF738 set of defaults into a PRJ738 base cabinet record,
 * and how CopyName numbers the name of a copy. The cabinet tests set defaults to distinct values
 * and compare whole records. They also check that frameless style zeroes the face frame, that
 * wall-cabinet and project fields play no part, and that the name is cut to 30 bytes without
 * splitting a UTF-8 character. CopyName is driven by a predicate that reports whether a name is
 * already taken.
 */
#include "cabinet/cabinet_factory.h"

#include <gtest/gtest.h>

#include <set>

#include "cut_list_test_support.h"

namespace bw {
namespace {

using testing::FactoryDefaults;

TEST(BuildBaseCabinetTest, SeedsEveryFieldFromTheDefaults) {
  DEF738 d = FactoryDefaults();
  // Distinct values so a field taken from the wrong default shows.
  d.BASEW = 30;
  d.BASED = 23;
  d.BASEH = 35;
  d.THICKS = 0.5f;
  d.THICKK = 0.25f;
  d.THICKT = 0.625f;
  d.THICKB = 0.875f;
  d.FACETHICK = 1;
  d.BACKRECESS = 0.375f;
  d.TOEH = 4.5f;
  d.TOED = 2.5f;
  d.SHELVES = {3, 4};
  d.DOORSRC = 1;
  d.JOINERY = 1;
  d.OVERLAY = 0.4375f;
  d.GAP = 0.1875f;
  d.DOORFRAME = 1.25f;
  d.DOORPANEL = 0.3125f;
  d.TGDEEP = 0.4375f;
  d.TOPRAILW = 2.25f;
  d.BOTRAILW = 2.75f;
  d.LEFTSTILEW = 1.5f;
  d.RIGHTSTILEW = 1.75f;
  d.STRETCHH = 3;
  d.STRETCHT = 0.8125f;
  d.TOPFRAMEW = 2.125f;

  PRJ738 expected;
  expected.CABINET = "Pantry";
  expected.UNITTYPE = 1;
  expected.CONSTRUCTION = 1;
  expected.FACEFRAME = 1;
  expected.CABTOPFRAME = 1;
  expected.OVWIDE = 30;
  expected.OVDEEP = 23;
  expected.OVHIGH = 35;
  expected.PTSIDE = 0.5f;
  expected.PTBACK = 0.25f;
  expected.PTTOP = 0.625f;
  expected.PTBOT = 0.875f;
  expected.FFTHICK = 1;
  expected.FFLSTILE = expected.FFRSTILE = expected.FFTRAIL = expected.FFBRAIL = 2;
  expected.RCBACK = 0.375f;
  expected.TOHIGH = 4.5f;
  expected.TODEEP = 2.5f;
  // SHQTY takes the second SHELVES entry, 4, not the first.
  expected.SHQTY = 4;
  expected.DOBUY = 1;
  expected.DOQTY = 2;
  expected.DOOVL = 0.4375f;
  expected.DOGAP = 0.1875f;
  expected.DIYTHICK = 1.25f;
  expected.DIYPANEL = 0.3125f;
  expected.DIYGROOVE = 0.4375f;
  expected.DIYTOP = 2.25f;
  expected.DIYBOT = 2.75f;
  expected.DIYLEFT = 1.5f;
  expected.DIYRIGHT = 1.75f;
  expected.FSPACERH = 3;
  expected.FSPACERT = 0.8125f;
  expected.TFRAMEW = 2.125f;

  EXPECT_EQ(BuildBaseCabinet(d, "Pantry"), expected);
}

TEST(BuildBaseCabinetTest, FramelessDefaultsGiveNoFaceFrame) {
  DEF738 d = FactoryDefaults();
  d.STYLE = 0;
  const PRJ738 c = BuildBaseCabinet(d, "Vanity");
  EXPECT_EQ(c.FACEFRAME, 0);
  EXPECT_EQ(c.FFTHICK, 0);
  EXPECT_EQ(c.FFLSTILE, 0);
  EXPECT_EQ(c.FFRSTILE, 0);
  EXPECT_EQ(c.FFTRAIL, 0);
  EXPECT_EQ(c.FFBRAIL, 0);
}

// Wall sizes, the first SHELVES entry, the overhang, facing and the project name all change here,
// and the record must stay the same.
TEST(BuildBaseCabinetTest, WallDefaultsAreNotUsed) {
  DEF738 d = FactoryDefaults();
  const PRJ738 before = BuildBaseCabinet(d, "Base");
  d.WALLW = 36;
  d.WALLD = 13;
  d.WALLH = 42;
  d.SHELVES[0] = 5;
  d.OVERHANG = 1;
  d.FACING = true;
  d.PROJNAME = "Other";
  EXPECT_EQ(BuildBaseCabinet(d, "Base"), before);
}

// 31 bytes of "x" keep 30. 29 bytes of "a" plus the 2-byte é also make 31, and here the whole é is
// dropped, leaving 29.
TEST(BuildBaseCabinetTest, NameIsKeptToThirtyBytesWithoutSplittingACharacter) {
  const DEF738 d = FactoryDefaults();
  EXPECT_EQ(BuildBaseCabinet(d, std::string(31, 'x')).CABINET, std::string(30, 'x'));
  EXPECT_EQ(BuildBaseCabinet(d, "").CABINET, "");
  // 29 ASCII bytes then a two-byte character: the character does not fit.
  EXPECT_EQ(BuildBaseCabinet(d, std::string(29, 'a') + "\xC3\xA9").CABINET, std::string(29, 'a'));
}

TEST(BuildBaseCabinetTest, FactoryDefaultCabinetHasClearFlagsAndNoNotes) {
  const PRJ738 c = BuildBaseCabinet(FactoryDefaults(), "* Default Cabinet *");
  EXPECT_EQ(c.CABINET, "* Default Cabinet *");
  EXPECT_EQ(c.NOTES, "");
  EXPECT_EQ(c.NOTEFLAGS, (std::array<std::int16_t, 3>{0, 0, 0}));
  EXPECT_EQ(c.SHQTY, 1);
  EXPECT_EQ(c.DWQTY, 0);
  EXPECT_EQ(c.DWALLHIGH, 0);
  EXPECT_EQ(c.RCLEFT, 0);
  EXPECT_EQ(c.RCRIGHT, 0);
}

// " (2)" takes 4 bytes, so 30 x's keep 26. 25 a's plus é make 27 bytes, 31 with the suffix, so é
// goes. With " b" the cut at 26 bytes leaves a trailing blank, which is dropped too. An empty name
// gets "(2)" alone, and when every name is taken the name comes back unchanged.
TEST(CopyNameTest, OffersTheFirstFreeNumberWithinThirtyBytes) {
  const std::set<std::string> names{"Base 15", "Base 15 (2)", std::string(30, 'x')};
  const auto taken = [&names](const std::string& name) { return names.count(name) > 0; };
  // "Base 15 (2)" is taken, so the first free number is 3. "Wall" gets 2 because no "Wall" name is
  // taken.
  EXPECT_EQ(CopyName("Base 15", taken), "Base 15 (3)");
  EXPECT_EQ(CopyName("Wall", taken), "Wall (2)");
  EXPECT_EQ(CopyName(std::string(30, 'x'), taken), std::string(26, 'x') + " (2)");
  // Shortened on a character boundary, and never ending in a blank before the number.
  EXPECT_EQ(CopyName(std::string(25, 'a') + "\xC3\xA9", taken), std::string(25, 'a') + " (2)");
  EXPECT_EQ(CopyName(std::string(25, 'a') + " b", taken), std::string(25, 'a') + " (2)");
  EXPECT_EQ(CopyName("", taken), "(2)");
  EXPECT_EQ(CopyName("All", [](const std::string&) { return true; }), "All");
}

}  // namespace
}  // namespace bw
