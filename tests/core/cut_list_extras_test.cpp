// Drawer fronts and boxes, tall units and the hardware count: the rows a cabinet's extras add to
// its cut list, checked against sizes worked out by hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cabinet/cut_list.h"
#include "cut_list_test_support.h"
#include "cabinet/part_checks.h"

namespace bw {
namespace {

using testing::FactoryBase;
using testing::FactoryDefaults;
using testing::NotNeeded;
using testing::Row;

const std::string k12 = " 1/2";
const std::string k14 = " 1/4";
const std::string k34 = " 3/4";

// The rows of a grid from data row `first` on, compared with `expected` to the end.
void ExpectRowsFrom(const Grid& grid, std::size_t first, const std::vector<GridRow>& expected) {
  ASSERT_EQ(grid.size(), first + expected.size()) << "rows from " << first;
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(grid[first + i], expected[i]) << "row " << first + i;
}

CabinetExtras Drawers(std::function<void(DrawerExtras&)> change = {}) {
  CabinetExtras extras;
  extras.drawers = DrawerExtras{};
  if (change) change(*extras.drawers);
  return extras;
}

// The worked example: a frameless base 18 wide, 34 1/2 high, 24 deep, sides 3/4, back 1/4 set in
// 1/4, overlay 1/2, gap 1/8, no doors, three drawers in 28 3/4.
PRJ738 WorkedExample() {
  PRJ738 c = FactoryBase();
  c.FACEFRAME = 0;
  c.FFTHICK = 0;
  c.FFLSTILE = c.FFRSTILE = c.FFTRAIL = c.FFBRAIL = 0;
  c.OVWIDE = 18;
  c.OVHIGH = 34.5f;
  c.OVDEEP = 24;
  c.PTSIDE = c.PTTOP = c.PTBOT = 0.75f;
  c.PTBACK = 0.25f;
  c.RCBACK = 0.25f;
  c.DOOVL = 0.5f;
  c.DOGAP = 0.125f;
  c.DOQTY = 0;
  c.SHQTY = 0;
  c.DWQTY = 3;
  c.DWALLHIGH = 28.75f;
  return c;
}

TEST(DrawerPartsTest, WorkedExampleExactly) {
  const PRJ738 cabinet = WorkedExample();
  const CabinetExtras extras = Drawers();
  const CabinetCut cut = ComputeCut(cabinet, FactoryDefaults(), &extras);
  const CutList list = FormatCutList(cut);
  // The one-piece face is not cut as well.
  EXPECT_EQ(list.carcass[11], NotNeeded("C-Drawer Face (3)"));
  // Fronts: (28 3/4 - 2 x 1/8) / 3 = 9 1/2 high, 16 1/2 + 2 x 1/2 = 17 1/2 long.
  // Box: 16 1/2 - 2 x 1/2 = 15 1/2 wide, 9 1/2 - 1 = 8 1/2 high; inside depth
  // 24 - 1/4 - 1/4 = 23 1/2, so the 22 in slide (at most 23). Front and back 15 1/2 - 1 = 14 1/2;
  // bottom 15 1/2 - 1 + 1/2 = 15 by 22 - 1 + 1/2 = 21 1/2.
  ExpectRowsFrom(list.carcass, 15,
                 {Row("DR-Front", "3", "9 1/2", "17 1/2", k34),
                  Row("DR-Box Sides", "6", "8 1/2", "22", k12),
                  Row("DR-Box Front/Back", "6", "8 1/2", "14 1/2", k12),
                  Row("DR-Box Bottom", "3", "15", "21 1/2", k14)});
  EXPECT_EQ(cut.hardware, (HardwareCounts{{HardwareKind::SlidePair, 22 * 64, 3},
                                          {HardwareKind::Pull, 0, 3}}));
  EXPECT_EQ(HardwareSummary(cut.hardware), "3 pairs of 22 in slides, 3 pulls");
  EXPECT_TRUE(FindImpossibleCells(cut).empty());
}

struct DrawerCase {
  const char* name;
  std::function<void(PRJ738&)> cabinet;  // from the worked example
  std::function<void(DrawerExtras&)> setting;
  std::vector<GridRow> carcassFrom15;
  std::vector<GridRow> faceFrameFrom5;
  GridRow door;  // row 1 of the doors
  bool stackFits;  // the boxes with their clearance and the rails between fit the opening
};

PRJ738 FramedBase(PRJ738& c) {
  c = FactoryBase();  // framed, 24 wide, opening 20 x 26 1/2, two doors, overlay 1/2
  c.SHQTY = 0;
  c.DWQTY = 1;
  c.DWALLHIGH = 6;
  return c;
}

std::vector<DrawerCase> DrawerCases() {
  return {
      {"typed fronts 6 and 9; the last takes the rest: 28 3/4 - 1/4 - 15 = 13 1/2", {},
       [](DrawerExtras& d) {
         d.equalFronts = false;
         d.frontHeights = {6 * 64, 9 * 64};
       },
       {Row("DR-Front", "1", "6", "17 1/2", k34), Row("DR-Front", "1", "9", "17 1/2", k34),
        Row("DR-Front", "1", "13 1/2", "17 1/2", k34), Row("DR-Box Sides", "2", "5", "22", k12),
        Row("DR-Box Front/Back", "2", "5", "14 1/2", k12), Row("DR-Box Sides", "2", "8", "22", k12),
        Row("DR-Box Front/Back", "2", "8", "14 1/2", k12),
        Row("DR-Box Sides", "2", "12 1/2", "22", k12),
        Row("DR-Box Front/Back", "2", "12 1/2", "14 1/2", k12),
        Row("DR-Box Bottom", "3", "15", "21 1/2", k14)},
       {},
       NotNeeded("D-Door Assy"), true},
      {"equal fronts of odd 64ths: 28 33/64 less two gaps is 3 x 9 27/64",
       [](PRJ738& c) { c.DWALLHIGH = 28.515625f; },  // 1825 64ths; fronts fill 1809 = 3 x 603
       [](DrawerExtras& d) { d.boxes = false; },
       {Row("DR-Front", "3", "9 27/64", "17 1/2", k34)},
       {},
       NotNeeded("D-Door Assy"), true},
      {"equal fronts rounded down, the bottom one takes the rest: 2 x 9 27/64 and 9 7/16",
       [](PRJ738& c) { c.DWALLHIGH = 28.53125f; },  // 1826 64ths; fronts fill 1810
       [](DrawerExtras& d) { d.boxes = false; },
       {Row("DR-Front", "2", "9 27/64", "17 1/2", k34),
        Row("DR-Front", "1", "9 7/16", "17 1/2", k34)},
       {},
       NotNeeded("D-Door Assy"), true},
      {"frameless with doors: the doors start one gap below the last front",
       [](PRJ738& c) {
         c = testing::FramelessWithDrawer();  // 24 wide, overlay 11/16, two doors
         c.SHQTY = 0;
         c.DWQTY = 3;
         c.DWALLHIGH = 12;
       },
       [](DrawerExtras& d) { d.boxes = false; },
       // (12 - 1/4) / 3 = 3 59/64 and a bit: 250 64ths each, the bottom 252; 22 1/2 + 1 3/8 long.
       {Row("DR-Front", "2", "3 29/32", "23 7/8", k34), Row("DR-Front", "1", "3 15/16", "23 7/8", k34)},
       {},
       // Opening 34 1/2 - 3/4 - 4 - 2 = 27 3/4; doors 1 3/8 + 27 3/4 - 12 - 1/8 = 17 long.
       Row("D-Door Assy", "2", "11 7/8", "17", "N/A"), true},
      // The front overlays its opening by 1/2 at the top rail and at the rail under it: the
      // opening is 6 - 1 = 5, and a box of 5 with 1/2 for its slides does not go in.
      {"framed with doors: a mid rail under the drawer, 2 x 1/2 + 1/8 wide; the box too high",
       [](PRJ738& c) { FramedBase(c); }, {},
       // Inside depth 24 - 3/4 - 1/4 - 3/4 = 22 1/4: the 20 in slide. Box 20 - 1 = 19 wide.
       {Row("DR-Front", "1", "6", "21", k34), Row("DR-Box Sides", "2", "5", "20", k12),
        Row("DR-Box Front/Back", "2", "5", "18", k12), Row("DR-Box Bottom", "1", "18 1/2", "19 1/2", k14)},
       {Row("F-Drawer Rail", "1", "1 1/8", "20", k34)},
       // 1 + 26 1/2 - 6 - 1/8 = 21 3/8: the door meets the rail a gap below the front.
       Row("D-Door Assy", "2", "10 7/16", "21 3/8", "N/A"), false},
      {"framed, three drawers, own rail width",
       [](PRJ738& c) {
         FramedBase(c);
         c.DWQTY = 3;
         c.DWALLHIGH = 18.25f;  // 3 x 6 and two gaps
       },
       [](DrawerExtras& d) {
         d.boxes = false;
         d.railWidth = 96;
       },
       {Row("DR-Front", "3", "6", "21", k34)},
       {Row("F-Drawer Rail", "3", "1 1/2", "20", k34)},
       Row("D-Door Assy", "2", "10 7/16", "9 1/8", "N/A"), true},
      {"a front too small for its box is flagged, not hidden", {},
       [](DrawerExtras& d) {
         d.equalFronts = false;
         d.frontHeights = {32, 28 * 64};  // 1/2, then 28: the last is 28 3/4 - 1/4 - 28 1/2 = 0
       },
       {Row("DR-Front", "1", k12, "17 1/2", k34), Row("DR-Front", "1", "28", "17 1/2", k34),
        Row("DR-Front", "1", "", "17 1/2", k34), Row("DR-Box Sides", "2", "-1/2", "22", k12),
        Row("DR-Box Front/Back", "2", "-1/2", "14 1/2", k12),
        Row("DR-Box Sides", "2", "27", "22", k12), Row("DR-Box Front/Back", "2", "27", "14 1/2", k12),
        Row("DR-Box Sides", "2", "-1", "22", k12), Row("DR-Box Front/Back", "2", "-1", "14 1/2", k12),
        Row("DR-Box Bottom", "3", "15", "21 1/2", k14)},
       {},
       NotNeeded("D-Door Assy"), true},
      {"too shallow for a 10 in slide: the box has no length",
       [](PRJ738& c) { c.OVDEEP = 10.25f; },  // inside 9 3/4, room 9 1/4
       {},
       {Row("DR-Front", "3", "9 1/2", "17 1/2", k34), Row("DR-Box Sides", "6", "8 1/2", "", k12),
        Row("DR-Box Front/Back", "6", "8 1/2", "14 1/2", k12),
        Row("DR-Box Bottom", "3", "15", "-1/2", k14)},
       {},
       NotNeeded("D-Door Assy"), true},
  };
}

TEST(DrawerPartsTest, RowsForEachDesign) {
  for (const DrawerCase& test : DrawerCases()) {
    SCOPED_TRACE(test.name);
    PRJ738 cabinet = WorkedExample();
    if (test.cabinet) test.cabinet(cabinet);
    CompleteDoorDefaults(cabinet, FactoryDefaults());
    const CabinetExtras extras = Drawers(test.setting);
    const CabinetCut cut = ComputeCut(cabinet, FactoryDefaults(), &extras);
    const CutList list = FormatCutList(cut);
    ExpectRowsFrom(list.carcass, kCarcassRows, test.carcassFrom15);
    ExpectRowsFrom(list.faceFrame, kFaceFrameRows, test.faceFrameFrom5);
    EXPECT_EQ(list.doors[1], test.door);
    // The sizes nobody can cut are the ones flagged.
    bool impossibleRow = false;
    for (const GridRow& row : test.carcassFrom15) {
      impossibleRow = impossibleRow || row[2].empty() || row[3].empty() || row[2].front() == '-' ||
                      row[3].front() == '-';
    }
    const std::vector<ImpossibleCell> cells = FindImpossibleCells(cut);
    EXPECT_EQ(!cells.empty(), impossibleRow || !test.stackFits);
    if (!test.stackFits) {
      ASSERT_EQ(cells.size(), 2u);  // the box sides and fronts and backs, on their height
      EXPECT_EQ(cells[0].reason,
                "the drawer stack is 5 1/2 high (boxes, their slide clearance) in a drawer opening of 5");
      EXPECT_EQ(list.carcass[static_cast<std::size_t>(cells[1].row)][0], "DR-Box Front/Back");
    }
  }
}

TEST(DrawerPartsTest, WithoutTheSettingOrWithoutDrawersTheRecordAloneCounts) {
  const PRJ738 cabinet = WorkedExample();
  const CutList plain = DoCutList(cabinet, FactoryDefaults());
  EXPECT_EQ(plain.carcass.size(), static_cast<std::size_t>(kCarcassRows));
  EXPECT_EQ(plain.carcass[11], Row("C-Drawer Face (3)", "1", "28 3/4", "17 1/2", "N/A"));
  const CabinetExtras empty;
  EXPECT_EQ(DoCutList(cabinet, FactoryDefaults(), &empty).carcass, plain.carcass);

  PRJ738 noDrawers = cabinet;
  noDrawers.DWQTY = 0;
  const CabinetExtras extras = Drawers();
  EXPECT_EQ(DoCutList(noDrawers, FactoryDefaults(), &extras).carcass,
            DoCutList(noDrawers, FactoryDefaults()).carcass);
  EXPECT_EQ(UnusedExtras(noDrawers, extras),
            std::vector<std::string>{"The drawer settings are not used: the cabinet has no drawers."});
  const CabinetExtras tooMany = Drawers([](DrawerExtras& d) {
    d.equalFronts = false;
    d.frontHeights = {64 * 6, 64 * 6, 64 * 6};
  });
  EXPECT_EQ(UnusedExtras(cabinet, tooMany),
            std::vector<std::string>{"3 front heights are set for 3 drawers: only the first 2 are "
                                     "used; the last front takes the rest."});
}

// The kitchen of the trial: a frameless base 24 wide, no doors, three drawers whose fronts fill
// the opening 34 1/2 - 4 - 3/4 - 2 = 27 3/4 and overlay it by 11/16 at the top and bottom:
// 27 3/4 + 1 3/8 = 29 1/8, three fronts of (29 1/8 - 2 x 1/8) / 3 = 9 5/8.
PRJ738 ThreeDrawerBase() {
  PRJ738 c = testing::FramelessWithDrawer();
  c.DOQTY = 0;
  c.SHQTY = 0;
  c.DWQTY = 3;
  c.DWALLHIGH = 29.125f;
  return c;
}

TEST(DrawerStackTest, FramelessBoxesNeedNoStretchersBetweenThemAndFitTheOpening) {
  const CabinetExtras extras = Drawers();
  const CabinetCut cut = ComputeCut(ThreeDrawerBase(), FactoryDefaults(), &extras);
  const CutList list = FormatCutList(cut);
  // Only the top's stretcher; without boxes one under each drawer as well.
  EXPECT_EQ(list.carcass[7], Row("C-FrontStretcher", "1", "2", "22 1/2", k34));
  const CabinetExtras frontsOnly = Drawers([](DrawerExtras& d) { d.boxes = false; });
  EXPECT_EQ(DoCutList(ThreeDrawerBase(), FactoryDefaults(), &frontsOnly).carcass[7],
            Row("C-FrontStretcher", "4", "2", "22 1/2", k34));
  // Boxes 9 5/8 - 1 = 8 5/8; with 1/2 each for the slides 3 x 9 1/8 = 27 3/8 of the 27 3/4.
  ExpectRowsFrom(list.carcass, 15,
                 {Row("DR-Front", "3", "9 5/8", "23 7/8", k34), Row("DR-Box Sides", "6", "8 5/8", "22", k12),
                  Row("DR-Box Front/Back", "6", "8 5/8", "20 1/2", k12),
                  Row("DR-Box Bottom", "3", "21", "21 1/2", k14)});
  EXPECT_TRUE(FindImpossibleCells(cut).empty());
}

TEST(DrawerStackTest, AStackHigherThanItsOpeningIsAnImpossiblePart) {
  struct Case {
    const char* name;
    std::function<void(PRJ738&)> cabinet;  // from the three-drawer base
    std::function<void(DrawerExtras&)> setting;
    const char* reason;  // empty: it fits
  };
  const std::vector<Case> cases = {
      {"clearance set to 5/8: 3 x 9 1/4 = 27 3/4, just in", {},
       [](DrawerExtras& d) { d.stackClearance = 40; }, ""},
      {"clearance 3/4: 3 x 9 3/8 = 28 1/8", {}, [](DrawerExtras& d) { d.stackClearance = 48; },
       "the drawer stack is 28 1/8 high (boxes, their slide clearance) in a drawer opening of 27 3/4"},
      {"boxes only 1/2 lower than their fronts", {}, [](DrawerExtras& d) { d.boxHeightLess = 32; },
       "the drawer stack is 28 7/8 high (boxes, their slide clearance) in a drawer opening of 27 3/4"},
      // Framed: opening 34 1/2 - 4 - 2 - 2 = 26 1/2; fronts (26 1/2 + 1 - 1/4) / 3 = 9 1/12,
      // rounded 9 5/64, 9 5/64, 9 3/32; boxes 1 1/2 lower, 1/2 each for the slides and two
      // rails of 1 1/8 between: 3 x 9 5/64 + 1/64 - 3 x 1 + 2 1/4 = 26 1/2.
      {"framed, the rails between counted",
       [](PRJ738& c) {
         c = FactoryBase();
         c.DOQTY = 0;
         c.SHQTY = 0;
         c.DWQTY = 3;
         c.DWALLHIGH = 27.5f;
       },
       [](DrawerExtras& d) { d.boxHeightLess = 96; }, ""},
      {"framed, boxes 1 lower than the fronts",
       [](PRJ738& c) {
         c = FactoryBase();
         c.DOQTY = 0;
         c.SHQTY = 0;
         c.DWQTY = 3;
         c.DWALLHIGH = 27.5f;
       },
       {},
       "the drawer stack is 28 high (boxes, their slide clearance and the rails between) in a drawer "
       "opening of 26 1/2"},
      // Over two doors a frameless stack has what the fronts cover down to the doors' top edge:
      // 12 1/8 - 11/16 + 1/8 = 11 9/16 for two boxes of 5 with 1/2 each.
      {"frameless over doors",
       [](PRJ738& c) {
         c.DOQTY = 2;
         c.DWQTY = 2;
         c.DWALLHIGH = 12.125f;
       },
       {}, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PRJ738 cabinet = ThreeDrawerBase();
    if (test.cabinet) test.cabinet(cabinet);
    const CabinetExtras extras = Drawers(test.setting);
    const CabinetCut cut = ComputeCut(cabinet, FactoryDefaults(), &extras);
    const std::vector<ImpossibleCell> cells = FindImpossibleCells(cut);
    if (*test.reason == '\0') {
      EXPECT_TRUE(cells.empty()) << cells.front().reason;
      continue;
    }
    // Every box side and front and back row, on its height; the named parts say why.
    ASSERT_FALSE(cells.empty());
    for (const ImpossibleCell& cell : cells) {
      EXPECT_EQ(cell.reason, test.reason);
      EXPECT_EQ(cell.column, 2);
      const std::string part = cut.carcass[static_cast<std::size_t>(cell.row - 1)].part;
      EXPECT_TRUE(part == "DR-Box Sides" || part == "DR-Box Front/Back") << part;
    }
    const std::vector<std::string> lines = DescribeImpossibleParts(
        FindProjectImpossibleParts({cabinet}, FactoryDefaults(),
                                   ProjectExtras{{{cabinet.CABINET, extras}}, {}}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::string("DR-Box Sides (") + test.reason + ")"), std::string::npos) << lines[0];
  }
}

// A pantry: framed, 24 wide, 84 high, 24 deep, toe kick 4, two doors split at 36.
PRJ738 Pantry() {
  PRJ738 c = FactoryBase();
  c.CABINET = "Pantry";
  c.OVHIGH = 84;
  c.SHQTY = 4;
  return c;
}

CabinetExtras Tall() {
  CabinetExtras extras;
  extras.tall = TallExtras{};
  return extras;
}

TEST(TallUnitTest, FramedPantrySplitsItsDoorsAtThirtySix) {
  const CabinetExtras extras = Tall();
  const CabinetCut cut = ComputeCut(Pantry(), FactoryDefaults(), &extras);
  const CutList list = FormatCutList(cut);
  // A full top, no top frame; the fixed shelf at the split is a bottom.
  EXPECT_EQ(list.carcass[2], Row("C-Top", "1", "22 1/4", "22 1/2", k34));
  EXPECT_EQ(list.carcass[8], NotNeeded("C-TopFrame(L+R)"));
  EXPECT_EQ(list.carcass[9], NotNeeded("C-TopFrame(F+B)"));
  ExpectRowsFrom(list.carcass, 15, {Row("C-Fixed Shelf", "1", "22 1/4", "22 1/2", k34)});
  // Stiles 84 - 4 = 80; a mid rail 2 x 1/2 + 1/8 wide behind the gap between the doors.
  EXPECT_EQ(list.faceFrame[1], Row("F-Left Stile", "1", "2", "80", k34));
  ExpectRowsFrom(list.faceFrame, 5, {Row("F-Mid Rail", "1", "1 1/8", "20", k34)});
  // Lower: from 1/2 below the bottom rail (4 + 2 - 1/2 = 5 1/2) to 1/16 below 36: 30 7/16.
  // Upper: from 1/16 above 36 to 1/2 above the top rail (84 - 2 + 1/2 = 82 1/2): 46 7/16.
  EXPECT_EQ(list.doors[1], Row("D-Door Assy", "2", "10 7/16", "30 7/16", "N/A"));
  ExpectRowsFrom(list.doors, 7, {Row("D-Upper Door Assy", "2", "10 7/16", "46 7/16", "N/A")});
  // Two hinges for each lower door, three for each upper one (over 40 inches).
  EXPECT_EQ(HardwareSummary(cut.hardware), "10 hinges, 16 shelf pins, 4 pulls");
}

TEST(TallUnitTest, FramelessBuiltDoorsAndTheirPieces) {
  PRJ738 pantry = Pantry();
  pantry.FACEFRAME = 0;
  pantry.FFTHICK = 0;
  pantry.FFLSTILE = pantry.FFRSTILE = pantry.FFTRAIL = pantry.FFBRAIL = 0;
  pantry.DOOVL = 0.6875f;
  pantry.DOBUY = 1;
  pantry.SHQTY = 0;
  const CabinetExtras extras = Tall();
  const CutList list = DoCutList(pantry, FactoryDefaults(), &extras);
  // The top closes the box: no stretcher in front of it, none under the doors.
  EXPECT_EQ(list.carcass[2], Row("C-Top", "1", "23", "22 1/2", k34));
  EXPECT_EQ(list.carcass[7], NotNeeded("C-FrontStretcher"));
  EXPECT_EQ(list.faceFrame.size(), static_cast<std::size_t>(kFaceFrameRows));
  // Lower from 4 + 3/4 - 11/16 to 35 15/16: 31 7/8; upper to 84 - 3/4 + 11/16: 47 7/8.
  EXPECT_EQ(list.doors[1], Row("D-Door Assy", "2", "11 7/8", "31 7/8", k34));
  EXPECT_EQ(list.doors[2], Row("D-Left Stile", "2", "2", "31 7/8", k34));
  EXPECT_EQ(list.doors[6], Row("D-Panel", "2", "8 3/4", "28 3/4", k14));
  ExpectRowsFrom(list.doors, 7,
                 {Row("D-Upper Door Assy", "2", "11 7/8", "47 7/8", k34),
                  Row("D-Upper L Stile", "2", "2", "47 7/8", k34),
                  Row("D-Upper R Stile", "2", "2", "47 7/8", k34),
                  Row("D-Upper Top Rail", "2", "2", "8 7/8", k34),
                  Row("D-Upper Bot Rail", "2", "2", "8 7/8", k34),
                  Row("D-Upper Panel", "2", "8 3/4", "44 3/4", k14)});
}

TEST(TallUnitTest, OnlyABaseUnitIsTall) {
  PRJ738 wall = Pantry();
  wall.UNITTYPE = 0;
  const CabinetExtras extras = Tall();
  EXPECT_EQ(DoCutList(wall, FactoryDefaults(), &extras).doors,
            DoCutList(wall, FactoryDefaults()).doors);
  EXPECT_EQ(UnusedExtras(wall, extras),
            std::vector<std::string>{
                "The tall-unit setting is not used: the cabinet is not a base unit."});
}

TEST(HardwareTest, HingesBySlidesByDepthPinsAndPulls) {
  struct Hinges {
    Length64 length;
    int hinges;
  };
  for (const Hinges& h : {Hinges{20 * 64, 2}, Hinges{40 * 64, 2}, Hinges{40 * 64 + 1, 3},
                          Hinges{60 * 64, 3}, Hinges{60 * 64 + 1, 4}, Hinges{90 * 64, 4}})
    EXPECT_EQ(HingesPerDoor(h.length), h.hinges) << h.length;
  struct Slide {
    Length64 insideDepth;
    std::optional<Length64> slide;
  };
  for (const Slide& s : {Slide{30 * 64, 24 * 64}, Slide{22 * 64 + 32, 22 * 64},
                         Slide{22 * 64 + 31, 20 * 64}, Slide{10 * 64 + 32, 10 * 64},
                         Slide{10 * 64 + 31, std::nullopt}})
    EXPECT_EQ(SlideLengthFor(s.insideDepth), s.slide) << s.insideDepth;

  // Three doors of 27 1/2 and a drawer over them (the one-piece face: slides by the same depth).
  PRJ738 cabinet = FactoryBase();
  cabinet.DOQTY = 3;
  cabinet.DWQTY = 1;
  cabinet.DWALLHIGH = 6;
  cabinet.SHQTY = 2;
  HardwareCounts counts = ComputeCut(cabinet, FactoryDefaults()).hardware;
  EXPECT_EQ(HardwareSummary(counts), "6 hinges, 1 pair of 20 in slides, 8 shelf pins, 4 pulls");
  AddHardware(counts, ComputeCut(WorkedExample(), FactoryDefaults()).hardware);
  EXPECT_EQ(HardwareSummary(counts),
            "6 hinges, 1 pair of 20 in slides, 3 pairs of 22 in slides, 8 shelf pins, 7 pulls");

  HardwarePrices prices;
  prices.hinge = 250;  // cents
  prices.pull = 425;
  const std::vector<HardwareLine> lines = PriceHardware(counts, prices);
  EXPECT_EQ(HardwareLines(lines),
            (std::vector<std::string>{"Hinges: 6, cost 15.00", "Drawer slides 20 in: 1 pair",
                                      "Drawer slides 22 in: 3 pairs", "Shelf pins: 8",
                                      "Pulls: 7, cost 29.75"}));
  EXPECT_EQ(HardwareCost(lines), 4475);
  // Slides priced by length where a length has its own price, else at the price for any.
  prices.slidePair = 1200;
  prices.slidePairByLength[22 * 64] = 1500;
  EXPECT_EQ(HardwareLines(PriceHardware(counts, prices)),
            (std::vector<std::string>{"Hinges: 6, cost 15.00", "Drawer slides 20 in: 1 pair, cost 12.00",
                                      "Drawer slides 22 in: 3 pairs, cost 45.00", "Shelf pins: 8",
                                      "Pulls: 7, cost 29.75"}));
  EXPECT_EQ(HardwareCost(PriceHardware(counts, {})), std::nullopt);
  EXPECT_EQ(HardwareSummary({}), "none");
}

}  // namespace
}  // namespace bw
