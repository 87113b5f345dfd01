// Three or more doors: the openings they hang in, the dividers between them, the doors, rails
// and shelves, each cabinet worked out by hand as a woodworker checks it with a tape.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cut_list.h"
#include "cabinet/part_checks.h"
#include "cut_list_test_support.h"

namespace bw {
namespace {

using testing::FactoryBase;
using testing::FactoryDefaults;
using testing::Row;

const std::string k34 = " 3/4";

// The factory base (framed, 24 x 34 1/2 x 24, panels 3/4, face frame 3/4 with stiles and rails
// of 2, back 3/4 set in 1/4, toe kick 4, one shelf, frame top, overlay 1/2, gap 1/8).
void Framed(PRJ738&) {}

// The same base without a face frame, overlay 11/16 (3/4 less half the gap), stretcher 2 x 3/4.
void Frameless(PRJ738& c) {
  c = testing::FramelessWithDrawer();
  c.DWQTY = 0;
  c.DWALLHIGH = 0;
}

// A wall cabinet 36 wide, 30 high, 12 deep, full top, two shelves, three doors, as an applied
// record holds it.
void ThreeDoorWall(PRJ738& c) {
  c.DOQTY = 3;
  c.UNITTYPE = 0;
  c.OVWIDE = 36;
  c.OVHIGH = 30;
  c.OVDEEP = 12;
  c.TOHIGH = 0;
  c.FSPACERH = 0;
  c.FSPACERT = 0;
  c.CABTOPFRAME = 0;
  c.SHQTY = 2;
}

struct OpeningCase {
  const char* name;
  std::function<void(PRJ738&)> style;  // Framed or Frameless
  std::function<void(PRJ738&)> size;
  std::optional<OpeningExtras> setting;
  std::string openings;
  GridRow door;
  std::vector<GridRow> faceFrameFrom5;
  GridRow shelves;  // carcass row 6
  std::vector<GridRow> carcassFrom15;
  std::string hardware;
};

std::vector<OpeningCase> OpeningCases() {
  OpeningExtras singleLeft;
  singleLeft.singleOnLeft = true;
  OpeningExtras narrowStile = singleLeft;
  narrowStile.dividerWidth = 96;  // 1 1/2
  return {
      // Frame opening 48 - 2 - 2 = 44: two pairs and a centre stile of 2 (the left stile's).
      // Doors (44 - 2 + 4 x 1/2 - 2 x 1/8) / 4 = 10 15/16; each opening 2 x 10 15/16 + 1/8 - 1
      // = 21, and 21 + 2 + 21 = 44. The stile runs between the rails: 30 1/2 - 2 - 2 = 26 1/2.
      // The box is not divided: one shelf, 46 1/2 - 1/8 long.
      {"framed base 48, four doors", Framed,
       [](PRJ738& c) {
         c.OVWIDE = 48;
         c.DOQTY = 4;
       },
       std::nullopt, "Openings from the left: 21 (2 doors), 21 (2 doors); a 2 centre stile between each two",
       Row("D-Door Assy", "4", "10 15/16", "27 1/2", "N/A"), {Row("F-Centre Stile", "1", "2", "26 1/2", k34)},
       Row("C-Shelves", "1", "22 3/16", "46 3/8", k34), {}, "8 hinges, 4 shelf pins, 4 pulls"},
      // Inside 48 - 1 1/2 = 46 1/2; doors (46 1/2 + 1 3/8 - 3 x 1/8) / 4 = 11 7/8, the partition
      // centred behind the gap of the middle two: 2 x 11 7/8 + 1/8 + 1/16 - 11/16 = 23 1/4 from
      // the left side's inside face, its faces at 22 7/8 and 23 5/8. It stands on the bottom,
      // as deep (23) and up to the stretcher: 34 1/2 - 4 - 3/4 - 2 = 27 3/4. A shelf in each
      // opening: 22 7/8 - 1/8.
      {"frameless base 48, four doors", Frameless,
       [](PRJ738& c) {
         c.OVWIDE = 48;
         c.DOQTY = 4;
       },
       std::nullopt,
       "Openings from the left: 22 7/8 (2 doors), 22 7/8 (2 doors); a 3/4 partition between each two",
       Row("D-Door Assy", "4", "11 7/8", "29 1/8", "N/A"), {}, Row("C-Shelves", "2", "22 15/16", "22 3/4", k34),
       {Row("C-Partition", "1", "23", "27 3/4", k34)}, "8 hinges, 8 shelf pins, 4 pulls"},
      // Frame opening 36 - 4 = 32: a pair, the centre stile, a single on the right. Doors
      // (32 - 2 + 4 x 1/2 - 1/8) / 3 = 10 5/8, 30 - 4 + 1 = 27 long; openings 21 1/4 + 1/8 - 1
      // = 20 3/8 and 10 5/8 - 1 = 9 5/8: 20 3/8 + 2 + 9 5/8 = 32. Stile 30 - 4 = 26.
      {"framed wall 36, three doors, the single right", Framed, ThreeDoorWall, std::nullopt,
       "Openings from the left: 20 3/8 (2 doors), 9 5/8 (1 door); a 2 centre stile between each two",
       Row("D-Door Assy", "3", "10 5/8", "27", "N/A"), {Row("F-Centre Stile", "1", "2", "26", k34)},
       Row("C-Shelves", "2", "10 3/16", "34 3/8", k34), {}, "6 hinges, 8 shelf pins, 3 pulls"},
      // Inside 36 - 1 1/2 = 34 1/2; doors (34 1/2 + 1 3/8 - 2 x 1/8) / 3 = 11 7/8, 28 1/2 + 1 3/8
      // = 29 7/8 long. The partition's centre behind the single's gap: 11 7/8 - 11/16 + 1/16 =
      // 11 1/4, its faces at 10 7/8 and 11 5/8; the pair's opening 34 1/2 - 11 5/8 = 22 7/8. The
      // partition is the box's inside height, 30 - 3/4 - 3/4, and 12 - 3/4 - 1/4 deep.
      {"frameless wall 36, three doors, the single left", Frameless, ThreeDoorWall, singleLeft,
       "Openings from the left: 10 7/8 (1 door), 22 7/8 (2 doors); a 3/4 partition between each two",
       Row("D-Door Assy", "3", "11 7/8", "29 7/8", "N/A"), {}, Row("C-Shelves", "2", "10 15/16", "10 3/4", k34),
       {Row("C-Shelves", "2", "10 15/16", "22 3/4", k34), Row("C-Partition", "1", "11", "28 1/2", k34)},
       "6 hinges, 16 shelf pins, 3 pulls"},
      // Inside 70 1/2; doors (70 1/2 + 1 3/8 - 5 x 1/8) / 6 = 11 7/8. Partitions behind the
      // second and fourth gaps: faces at 22 7/8 and 46 7/8; the middle opening 46 7/8 - 23 5/8
      // = 23 1/4 is 3/8 wider: its doors overlay each partition by only (3/4 - 1/8) / 2.
      {"frameless base 72, six doors", Frameless,
       [](PRJ738& c) {
         c.OVWIDE = 72;
         c.DOQTY = 6;
       },
       std::nullopt,
       "Openings from the left: 22 7/8 (2 doors), 23 1/4 (2 doors), 22 7/8 (2 doors); a 3/4 partition "
       "between each two",
       Row("D-Door Assy", "6", "11 7/8", "29 1/8", "N/A"), {}, Row("C-Shelves", "2", "22 15/16", "22 3/4", k34),
       {Row("C-Shelves", "1", "22 15/16", "23 1/8", k34), Row("C-Partition", "2", "23", "27 3/4", k34)},
       "12 hinges, 12 shelf pins, 6 pulls"},
      // Frame opening 68: doors (68 - 4 + 6 x 1/2 - 3 x 1/8) / 6 = 11.104, to the nearest 64th
      // 11 7/64; each opening 2 x 11 7/64 + 1/8 - 1 = 21 11/32, three of them and two stiles
      // 1/32 over 68: the first two give 1/64 each.
      {"framed base 72, six doors", Framed,
       [](PRJ738& c) {
         c.OVWIDE = 72;
         c.DOQTY = 6;
       },
       std::nullopt,
       "Openings from the left: 21 21/64 (2 doors), 21 21/64 (2 doors), 21 11/32 (2 doors); a 2 centre "
       "stile between each two",
       Row("D-Door Assy", "6", "11 7/64", "27 1/2", "N/A"), {Row("F-Centre Stile", "2", "2", "26 1/2", k34)},
       Row("C-Shelves", "1", "22 3/16", "70 3/8", k34), {}, "12 hinges, 4 shelf pins, 6 pulls"},
      // Frame opening 36 with a stile of 1 1/2 set and the single left: doors (36 - 1 1/2 + 2
      // - 1/8) / 3 = 12 1/8; openings 11 1/8 and 24 1/4 + 1/8 - 1 = 23 3/8.
      {"framed base 40, three doors, the single left, a centre stile of 1 1/2", Framed,
       [](PRJ738& c) {
         c.OVWIDE = 40;
         c.DOQTY = 3;
       },
       narrowStile,
       "Openings from the left: 11 1/8 (1 door), 23 3/8 (2 doors); a 1 1/2 centre stile between each two",
       Row("D-Door Assy", "3", "12 1/8", "27 1/2", "N/A"), {Row("F-Centre Stile", "1", "1 1/2", "26 1/2", k34)},
       Row("C-Shelves", "1", "22 3/16", "38 3/8", k34), {}, "6 hinges, 4 shelf pins, 3 pulls"},
      // A drawer over the doors: the doors are 1 3/8 + 27 3/4 - 1/8 - 6 = 23 long and the
      // partition stops where their opening does, 23 - 1 3/8, so the drawer keeps its width.
      {"frameless base 48, a drawer over four doors", Frameless,
       [](PRJ738& c) {
         c.OVWIDE = 48;
         c.DOQTY = 4;
         c.DWQTY = 1;
         c.DWALLHIGH = 6;
       },
       std::nullopt,
       "Openings from the left: 22 7/8 (2 doors), 22 7/8 (2 doors); a 3/4 partition between each two",
       Row("D-Door Assy", "4", "11 7/8", "23", "N/A"), {}, Row("C-Shelves", "2", "22 15/16", "22 3/4", k34),
       {Row("C-Partition", "1", "23", "21 5/8", k34)}, "8 hinges, 1 pair of 22 in slides, 8 shelf pins, 5 pulls"},
  };
}

TEST(DoorOpeningsTest, DividersDoorsRailsAndShelvesForEachDesign) {
  for (const OpeningCase& test : OpeningCases()) {
    SCOPED_TRACE(test.name);
    PRJ738 cabinet = FactoryBase();
    test.style(cabinet);
    test.size(cabinet);
    CabinetExtras extras;
    extras.openings = test.setting;
    const CabinetCut cut = ComputeCut(cabinet, FactoryDefaults(), &extras);
    const CutList list = FormatCutList(cut);
    EXPECT_EQ(OpeningsText(cut.openings), test.openings);
    EXPECT_EQ(list.doors[1], test.door);
    ASSERT_EQ(list.faceFrame.size(), kFaceFrameRows + test.faceFrameFrom5.size());
    for (std::size_t i = 0; i < test.faceFrameFrom5.size(); ++i)
      EXPECT_EQ(list.faceFrame[kFaceFrameRows + i], test.faceFrameFrom5[i]);
    // Rails run whole between the outer stiles; the centre stiles stand between them.
    if (cabinet.FACEFRAME == 1) {
      EXPECT_EQ(list.faceFrame[3][3], LengthText(static_cast<Length64>(cabinet.OVWIDE) * 64 - 4 * 64));
    }
    EXPECT_EQ(list.carcass[6], test.shelves);
    ASSERT_EQ(list.carcass.size(), kCarcassRows + test.carcassFrom15.size());
    for (std::size_t i = 0; i < test.carcassFrom15.size(); ++i)
      EXPECT_EQ(list.carcass[kCarcassRows + i], test.carcassFrom15[i]);
    EXPECT_EQ(HardwareSummary(cut.hardware), test.hardware);
    EXPECT_TRUE(FindImpossibleCells(cut).empty());
    // Without an entry the single hangs right and the stile is the left stile's width.
    if (!test.setting) {
      EXPECT_EQ(list.carcass, DoCutList(cabinet, FactoryDefaults()).carcass);
    }
  }
}

TEST(DoorOpeningsTest, FramelessTallUnitHasPartitionsBelowAndAboveTheFixedShelf) {
  PRJ738 pantry = FactoryBase();
  Frameless(pantry);
  pantry.OVWIDE = 48;
  pantry.OVHIGH = 84;
  pantry.DOQTY = 4;
  CabinetExtras extras;
  extras.tall = TallExtras{};
  const CutList list = DoCutList(pantry, FactoryDefaults(), &extras);
  // Lower doors 31 7/8 from 4 3/4 - 11/16: the partition reaches 31 7/8 - 1 3/8 = 30 1/2; the
  // fixed shelf lies on it and the upper one fills the rest of 84 - 4 - 1 1/2: 47 1/4.
  ASSERT_EQ(list.carcass.size(), kCarcassRows + 3u);
  EXPECT_EQ(list.carcass[kCarcassRows], Row("C-Partition", "1", "23", "30 1/2", k34));
  EXPECT_EQ(list.carcass[kCarcassRows + 1], Row("C-Upper Partition", "1", "23", "47 1/4", k34));
  EXPECT_EQ(list.carcass[kCarcassRows + 2], Row("C-Fixed Shelf", "1", "23", "46 1/2", k34));
  EXPECT_EQ(list.doors[1], Row("D-Door Assy", "4", "11 7/8", "31 7/8", "N/A"));
  EXPECT_EQ(list.doors[7], Row("D-Upper Door Assy", "4", "11 7/8", "47 7/8", "N/A"));
}

TEST(DoorOpeningsTest, PartitionsAndTheirShelvesAddTheirEdgesToTheVeneerFacing) {
  DEF738 facing = FactoryDefaults();
  facing.FACING = true;
  PRJ738 cabinet = FactoryBase();
  Frameless(cabinet);
  cabinet.OVWIDE = 48;
  // Two doors: 2 x 34 1/2 + 2 x 48 - 1 1/2 = 163 1/2; one shelf: + 48 - 1 1/2 = 210; and 1/2
  // for each of five pieces.
  EXPECT_EQ(DoCutList(cabinet, facing).carcass[10], Row("C-Veneer Facing", "1", k34, "212 1/2", "N/A"));
  // Four doors: the partition's front edge, 27 3/4, and 1/2 more for it and the second shelf.
  cabinet.DOQTY = 4;
  EXPECT_EQ(DoCutList(cabinet, facing).carcass[10], Row("C-Veneer Facing", "1", k34, "241 1/4", "N/A"));
}

TEST(ToeKickTest, CutFromTheBacksStockUnlessAnotherIsSet) {
  PRJ738 cabinet = FactoryBase();
  cabinet.PTBACK = 0.25f;
  cabinet.PTBOT = 0.625f;
  const struct {
    std::optional<PanelStock> stock;
    const char* thickness;
  } cases[] = {{std::nullopt, " 1/4"}, {PanelStock::Back, " 1/4"}, {PanelStock::Sides, " 3/4"}, {PanelStock::Bottom, " 5/8"}};
  for (const auto& c : cases) {
    CabinetExtras extras;
    extras.toeKickStock = c.stock;
    EXPECT_EQ(DoCutList(cabinet, FactoryDefaults(), &extras).carcass[5], Row("C-ToeKick", "1", "4", "24", c.thickness));
  }
  CabinetExtras sides;
  sides.toeKickStock = PanelStock::Sides;
  cabinet.UNITTYPE = 0;
  EXPECT_EQ(UnusedExtras(cabinet, sides),
            std::vector<std::string>{"The toe kick's stock is not used: the cabinet is not a base unit."});
}

TEST(DoorOpeningsTest, SettingsThatDoNotApplyAreSaid) {
  PRJ738 cabinet = FactoryBase();
  CabinetExtras extras;
  extras.openings = OpeningExtras{};
  extras.openings->singleOnLeft = true;
  extras.openings->dividerWidth = 96;
  EXPECT_EQ(UnusedExtras(cabinet, extras),
            std::vector<std::string>{"The door openings setting is not used: the cabinet has fewer than three doors."});
  // Two doors with a setting compute as without one.
  EXPECT_EQ(DoCutList(cabinet, FactoryDefaults(), &extras).faceFrame, DoCutList(cabinet, FactoryDefaults()).faceFrame);
  Frameless(cabinet);
  cabinet.DOQTY = 4;
  EXPECT_EQ(UnusedExtras(cabinet, extras),
            (std::vector<std::string>{
                "The centre stile width is not used: a frameless box is divided by partitions of the sides' stock.",
                "The single door's side is not used: 4 doors hang in pairs."}));
}

}  // namespace
}  // namespace bw
