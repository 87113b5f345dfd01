#include "part_checks.h"

#include <gtest/gtest.h>

#include "cut_list_test_support.h"

namespace bw {
namespace {

using testing::FactoryBase;
using testing::FactoryDefaults;
using testing::Row;

TEST(FindImpossibleCells, FlagsEmptyZeroAndNegativeSizesOfPartsWithAQuantity) {
  struct Case {
    GridRow row;
    std::vector<std::pair<int, std::string>> expected;  // column, reason
  };
  const Case cases[] = {
      {Row("D-Door Assy", "2", "11 3/4", "30", "3/4"), {}},
      {Row("C-Veneer Facing", "1", "3/4", "200", "N/A"), {}},  // no thickness to cut
      {Row("C-Shelves", "", "N/A", "N/A", "N/A"), {}},         // no part at all
      {Row("C-Shelves", "", "-3", "", "0"), {}},               // no quantity, nothing to cut
      {Row("D-Door Assy", "2", "-1 1/2", "-4", "3/4"),
       {{2, "the width is negative (-1 1/2)"}, {3, "the length is negative (-4)"}}},
      {Row("C-Top", "1", "", "22 1/2", "3/4"), {{2, "there is no width"}}},
      {Row("C-Top", "1", "22 1/2", "0", "3/4"), {{3, "the length is 0"}}},
      {Row("C-Top", "1", "22 1/2", "30", ""), {{4, "there is no thickness"}}},
      {Row("C-Top", "1", "22 1/2", "30", "-1/4"), {{4, "the thickness is negative (-1/4)"}}},
  };
  for (const Case& c : cases) {
    CutList list = BuildGrids();
    list.doors[1] = c.row;
    const std::vector<ImpossibleCell> cells = FindImpossibleCells(list);
    ASSERT_EQ(cells.size(), c.expected.size()) << c.row[0] << " " << c.row[2];
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i].grid, DOR);
      EXPECT_EQ(cells[i].row, 1);
      EXPECT_EQ(cells[i].column, c.expected[i].first);
      EXPECT_EQ(cells[i].reason, c.expected[i].second);
    }
  }
}

TEST(FindImpossibleCells, CountsPartsNotCellsAndSaysSo) {
  CutList list = BuildGrids();
  list.carcass[2] = Row("C-Top", "1", "-1", "-2", "3/4");
  list.doors[1] = Row("D-Door Assy", "2", "", "30", "3/4");
  const std::vector<ImpossibleCell> cells = FindImpossibleCells(list);
  EXPECT_EQ(cells.size(), 3u);
  EXPECT_EQ(CountImpossibleParts(cells), 2);
  EXPECT_EQ(ImpossiblePartsLine(2), "2 parts of this cabinet have impossible sizes");
  EXPECT_EQ(ImpossiblePartsLine(1), "1 part of this cabinet has an impossible size");
  EXPECT_EQ(ImpossiblePartsLine(0), "");
}

TEST(FindProjectImpossibleParts, NamesCabinetsInReportOrderWithTheirParts) {
  PRJ738 sound = FactoryBase();
  sound.CABINET = "A sound one";
  PRJ738 noWidth = FactoryBase();
  noWidth.CABINET = "Zed no width";
  noWidth.OVWIDE = 0;  // an empty width field
  PRJ738 low = FactoryBase();
  low.CABINET = "Low";
  low.OVHIGH = 3;  // below the toe kick
  const auto found = FindProjectImpossibleParts({noWidth, sound, low}, FactoryDefaults());
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].cabinet, "Low");
  EXPECT_EQ(found[1].cabinet, "Zed no width");
  const std::vector<std::string> lines = DescribeImpossibleParts(found);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Low: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("F-Left Stile (length -1)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("C-Bottom (length -1 1/2)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("C-Back (width -1 1/2)"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace bw
