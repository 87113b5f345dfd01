/*
 * Tests the checks that find cut-list sizes no part could be cut to. FindImpossibleCells scans
 * each grid of one cabinet's cut and yields one entry per bad cell with its grid, row, column and
 * reason. CountImpossibleParts and ImpossiblePartsLine turn those entries into a count of parts
 * and a sentence. FindProjectImpossibleParts and DescribeImpossibleParts do the same for a whole
 * project's cabinets.
 */
#include "cabinet/part_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "cut_list_test_support.h"

namespace bw {
namespace {

using testing::FactoryBase;
using testing::FactoryDefaults;

// Sizes are given in sixty-fourths: L(-96) is reported as -1 1/2 and L(-16) as -1/4.
CutSize L(Length64 sixtyFourths) {
  return CutSize::Exact(sixtyFourths);
}
const CutSize kNA = CutSize::NotApplicable();

CutRow Part(std::string name, std::optional<std::int64_t> qty, CutSize width, CutSize length,
            CutSize thick) {
  return {std::move(name), qty, width, length, thick};
}

// Every grid is filled with blank rows that have no quantity, so an empty cut yields no cells and
// a test sees only the row it sets.
CabinetCut EmptyCut() {
  CabinetCut cut;
  cut.carcass.assign(kCarcassRows - 1, Part("", std::nullopt, kNA, kNA, kNA));
  cut.faceFrame.assign(kFaceFrameRows - 1, Part("", std::nullopt, kNA, kNA, kNA));
  cut.doors.assign(kDoorRows - 1, Part("", std::nullopt, kNA, kNA, kNA));
  return cut;
}

TEST(FindImpossibleCells, FlagsEmptyZeroAndNegativeSizesOfPartsWithAQuantity) {
  struct Case {
    CutRow row;
    std::vector<std::pair<int, std::string>> expected;  // column, reason
  };
  // Columns 2, 3 and 4 are width, length and thickness; a size marked not applicable is never
  // flagged, while a blank one is.
  const Case cases[] = {
      {Part("D-Door Assy", 2, L(752), L(1920), L(48)), {}},
      {Part("C-Veneer Facing", 1, L(48), L(12800), kNA), {}},  // no thickness to cut
      {Part("C-Shelves", std::nullopt, kNA, kNA, kNA), {}},     // no part at all
      {Part("C-Shelves", std::nullopt, L(-192), L(0), L(0)), {}},  // no quantity, nothing to cut
      {Part("D-Door Assy", 2, L(-96), L(-256), L(48)),
       {{2, "the width is negative (-1 1/2)"}, {3, "the length is negative (-4)"}}},
      {Part("C-Top", 1, L(0), L(1440), L(48)), {{2, "there is no width"}}},
      {Part("C-Top", 1, L(1440), CutSize::Inches(NAN), L(48)), {{3, "the length is 0"}}},
      {Part("C-Top", 1, L(1440), L(1920), CutSize::Blank()), {{4, "there is no thickness"}}},
      {Part("C-Top", 1, L(1440), L(1920), L(-16)), {{4, "the thickness is negative (-1/4)"}}},
  };
  // doors[0] is reported as row 1 of the DOR grid, so rows count from 1.
  for (const Case& c : cases) {
    CabinetCut cut = EmptyCut();
    cut.doors[0] = c.row;
    const std::vector<ImpossibleCell> cells = FindImpossibleCells(cut);
    ASSERT_EQ(cells.size(), c.expected.size()) << c.row.part << " " << c.row.width.Text();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i].grid, DOR);
      EXPECT_EQ(cells[i].row, 1);
      EXPECT_EQ(cells[i].column, c.expected[i].first);
      EXPECT_EQ(cells[i].reason, c.expected[i].second);
    }
  }
}

TEST(FindImpossibleCells, CountsPartsNotCellsAndSaysSo) {
  CabinetCut cut = EmptyCut();
  // One part with two bad sizes gives two cells but counts once; carcass[1] is row 2, and its
  // cells come before the door's.
  cut.carcass[1] = Part("C-Top", 1, L(-64), L(-128), L(48));
  cut.doors[0] = Part("D-Door Assy", 2, L(0), L(1920), L(48));
  const std::vector<ImpossibleCell> cells = FindImpossibleCells(cut);
  EXPECT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].row, 2);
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
  // Input order is not kept: the result lists cabinets by name, Low before Zed, and leaves out the
  // one with no bad part.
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
