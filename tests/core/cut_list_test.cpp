/*
 * Tests the cut-list builder: the blank grids and their part names, the carcass and face-frame
 * rows for a range of cabinet designs, the packing of per-row flags into a 16-bit word, and how
 * CutSize turns a length into tape text. Each table-driven test starts from FactoryBase and
 * FactoryDefaults, applies one case's change, runs DoCutList, and compares whole rows built with
 * Row, NotNeeded or ExpectRows. Lengths are counted in 64ths of an inch (Length64): 2208 is 34
 * 1/2. Rounding to a 64th takes the smaller one on a tie, and that rounded size is what later rows
 * are worked from.
 */
#include "cabinet/cut_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cut_list_test_support.h"
#include "units/tape.h"

namespace bw {
namespace {

using testing::ExpectRows;
using testing::FactoryBase;
using testing::FactoryDefaults;
using testing::FramelessWithDrawer;
using testing::NotNeeded;
using testing::Row;

// The 3/4 panel and frame thickness of the factory base fills the thickness cell of most expected
// rows, so one string serves them all.
const std::string k34 = " 3/4";  // lengths below an inch begin with a blank

TEST(BuildGridsTest, HeadersAndPartNames) {
  // BuildGrids gives the grids before any cabinet is worked: a header row, then one named row per
  // part with its other four cells empty.
  const CutList list = BuildGrids();
  // Carcass has a header and 14 part rows, the last two without names; the face frame has 4 part
  // rows and the doors 6.
  ASSERT_EQ(list.carcass.size(), 15u);
  ASSERT_EQ(list.faceFrame.size(), 5u);
  ASSERT_EQ(list.doors.size(), 7u);
  const GridRow header{"Part", "#", "Width", "* Length", "Thick"};
  EXPECT_EQ(list.carcass[0], header);
  EXPECT_EQ(list.faceFrame[0], header);
  EXPECT_EQ(list.doors[0], header);

  // These are the starting names only: DoCutList rewrites row 11, which reads "C-Drawer Face (1)"
  // or "C-Drawer Area" in the carcass cases below.
  const std::vector<std::string> carcass{"C-Sides",
                                         "C-Top",
                                         "C-Bottom",
                                         "C-Back",
                                         "C-ToeKick",
                                         "C-Shelves",
                                         "C-FrontStretcher",
                                         "C-TopFrame(L+R)",
                                         "C-TopFrame(F+B)",
                                         "C-Veneer Facing",
                                         "C-Drawer Face",
                                         "C_Corner Brace",
                                         "",
                                         ""};
  // Row 0 is the header, so grid row r holds name r - 1 of the list.
  for (std::size_t r = 1; r < 15; ++r) {
    EXPECT_EQ(list.carcass[r], Row(carcass[r - 1], "", "", "", "")) << "carcass row " << r;
  }
  const std::vector<std::string> frame{"F-Left Stile", "F-Right Stile", "F-Top Rail", "F-Bot Rail"};
  for (std::size_t r = 1; r < 5; ++r) {
    EXPECT_EQ(list.faceFrame[r], Row(frame[r - 1], "", "", "", "")) << "face-frame row " << r;
  }
  const std::vector<std::string> doors{"D-Door Assy", "D-Left Stile",  "D-Right Stile",
                                       "D-Top Rail",  "D-Bottom Rail", "D-Panel"};
  for (std::size_t r = 1; r < 7; ++r) {
    EXPECT_EQ(list.doors[r], Row(doors[r - 1], "", "", "", "")) << "doors row " << r;
  }
}

struct CarcassCase {
  const char* name;
  std::function<void(PRJ738&, DEF738&)> change;  // applied to the factory base and defaults
  std::string dims;
  std::vector<GridRow> rows;  // rows 1 to 12
};

// Each case differs from the factory base in one design choice. In the frame-top width case,
// TFRAMEW 3 1/2 keeps the side pieces at 22 1/4 but shortens the front and back ones from 22 1/2 -
// 2 x 1 1/2 = 19 1/2 to 22 1/2 - 2 x 3 1/2 = 15 1/2.
std::vector<CarcassCase> CarcassCases() {
  return {
      {"factory default base cabinet",
       [](PRJ738&, DEF738&) {},
       "24 Wide   x   34 1/2 High   x   24 Deep",
       {Row("C-Sides", "2", "23 1/4", "34 1/2", k34), NotNeeded("C-Top"),
        Row("C-Bottom", "1", "22 1/4", "22 1/2", k34), Row("C-Back", "1", "22 1/2", "34 1/2", k34),
        Row("C-ToeKick", "1", "4", "24", k34), Row("C-Shelves", "1", "22 3/16", "22 3/8", k34),
        NotNeeded("C-FrontStretcher"), Row("C-TopFrame(L+R)", "2", "1 1/2", "22 1/4", k34),
        Row("C-TopFrame(F+B)", "2", "1 1/2", "19 1/2", k34), NotNeeded("C-Veneer Facing"),
        NotNeeded("C-Drawer Area"), NotNeeded("C_Corner Brace")}},
      {"frameless with one drawer: stretcher shortens the top frame's side pieces",
       [](PRJ738& c, DEF738&) { c = FramelessWithDrawer(); },
       "24 Wide   x   34 1/2 High   x   24 Deep",
       {Row("C-Sides", "2", "24", "34 1/2", k34), NotNeeded("C-Top"),
        Row("C-Bottom", "1", "23", "22 1/2", k34), Row("C-Back", "1", "22 1/2", "34 1/2", k34),
        Row("C-ToeKick", "1", "4", "24", k34), Row("C-Shelves", "1", "22 15/16", "22 3/8", k34),
        Row("C-FrontStretcher", "2", "2", "22 1/2", k34),
        Row("C-TopFrame(L+R)", "2", "1 1/2", "22 1/4", k34),
        Row("C-TopFrame(F+B)", "2", "1 1/2", "19 1/2", k34), NotNeeded("C-Veneer Facing"),
        Row("C-Drawer Face (1)", "1", "6", "23 7/8", "N/A"), NotNeeded("C_Corner Brace")}},
      {"facing tape with two shelves",
       [](PRJ738& c, DEF738& d) {
         // With FACING on, row 10 becomes one strip of tape, as wide as the panel stock and long
         // enough to edge the fronts of the pieces, shelves included.
         d.FACING = true;
         c.SHQTY = 2;
       },
       "24 Wide   x   34 1/2 High   x   24 Deep",
       {Row("C-Sides", "2", "23 1/4", "34 1/2", k34), NotNeeded("C-Top"),
        Row("C-Bottom", "1", "22 1/4", "22 1/2", k34), Row("C-Back", "1", "22 1/2", "34 1/2", k34),
        Row("C-ToeKick", "1", "4", "24", k34), Row("C-Shelves", "2", "22 3/16", "22 3/8", k34),
        NotNeeded("C-FrontStretcher"), Row("C-TopFrame(L+R)", "2", "1 1/2", "22 1/4", k34),
        Row("C-TopFrame(F+B)", "2", "1 1/2", "19 1/2", k34),
        Row("C-Veneer Facing", "1", k34, "165", "N/A"), NotNeeded("C-Drawer Area"),
        NotNeeded("C_Corner Brace")}},
      {"facing tape without shelves, as wide as the thickest of side, bottom and top",
       [](PRJ738& c, DEF738& d) {
         d.FACING = true;
         c.SHQTY = 0;
         // The top frame's pieces read 7/8 here: they follow the bottom's stock, not the top's 1.
         c.PTBOT = 0.875f;
         // The tape's width of 1 comes from the top's 1, the thickest of sides 3/4, bottom 7/8 and
         // top 1.
         c.PTTOP = 1;
       },
       "24 Wide   x   34 1/2 High   x   24 Deep",
       // 69 + 48 - 1 1/2 = 115 1/2, plus 4 x 1/2 of allowance.
       {Row("C-Sides", "2", "23 1/4", "34 1/2", k34), NotNeeded("C-Top"),
        Row("C-Bottom", "1", "22 1/4", "22 1/2", " 7/8"),
        Row("C-Back", "1", "22 1/2", "34 1/2", k34), Row("C-ToeKick", "1", "4", "24", k34),
        NotNeeded("C-Shelves"), NotNeeded("C-FrontStretcher"),
        Row("C-TopFrame(L+R)", "2", "1 1/2", "22 1/4", " 7/8"),
        Row("C-TopFrame(F+B)", "2", "1 1/2", "19 1/2", " 7/8"),
        Row("C-Veneer Facing", "1", "1", "117 1/2", "N/A"), NotNeeded("C-Drawer Area"),
        NotNeeded("C_Corner Brace")}},
      {"corner braces take the top's thickness",
       [](PRJ738& c, DEF738&) {
         // CABTOPFRAME 2 trades the two top-frame rows for four 2 x 2 corner braces; 0 cuts a
         // sheet top instead, and the factory value cuts the top frame.
         c.CABTOPFRAME = 2;
         c.PTTOP = 0.625f;
       },
       "24 Wide   x   34 1/2 High   x   24 Deep",
       {Row("C-Sides", "2", "23 1/4", "34 1/2", k34), NotNeeded("C-Top"),
        Row("C-Bottom", "1", "22 1/4", "22 1/2", k34), Row("C-Back", "1", "22 1/2", "34 1/2", k34),
        Row("C-ToeKick", "1", "4", "24", k34), Row("C-Shelves", "1", "22 3/16", "22 3/8", k34),
        NotNeeded("C-FrontStretcher"), NotNeeded("C-TopFrame(L+R)"), NotNeeded("C-TopFrame(F+B)"),
        NotNeeded("C-Veneer Facing"), NotNeeded("C-Drawer Area"),
        Row("C_Corner Brace", "4", "2", "2", " 5/8")}},
      {"full-sheet top loses the stretcher thickness still in the record",
       [](PRJ738& c, DEF738&) { c.CABTOPFRAME = 0; },
       "24 Wide   x   34 1/2 High   x   24 Deep",
       {Row("C-Sides", "2", "23 1/4", "34 1/2", k34), Row("C-Top", "1", "21 1/2", "22 1/2", k34),
        Row("C-Bottom", "1", "22 1/4", "22 1/2", k34), Row("C-Back", "1", "22 1/2", "34 1/2", k34),
        Row("C-ToeKick", "1", "4", "24", k34), Row("C-Shelves", "1", "22 3/16", "22 3/8", k34),
        NotNeeded("C-FrontStretcher"), NotNeeded("C-TopFrame(L+R)"), NotNeeded("C-TopFrame(F+B)"),
        NotNeeded("C-Veneer Facing"), NotNeeded("C-Drawer Area"), NotNeeded("C_Corner Brace")}},
      {"full-sheet top of a frameless cabinet with its own thickness and a thin back",
       [](PRJ738& c, DEF738&) {
         c = FramelessWithDrawer();
         c.CABTOPFRAME = 0;
         c.PTTOP = 0.5f;
         // The toe kick follows the back's 1/4 stock, as the toe-kick stock test elsewhere expects
         // when no other stock is set.
         c.PTBACK = 0.25f;
         // FSPACERT is the stretcher's thickness: the stretcher rows read "1", and the sheet top
         // loses that 1 from its width.
         c.FSPACERT = 1;
       },
       "24 Wide   x   34 1/2 High   x   24 Deep",
       // Top 24 - 1 - 1/4 - 1/4; bottom 24 - 1/4 - 1/4.
       {Row("C-Sides", "2", "24", "34 1/2", k34), Row("C-Top", "1", "22 1/2", "22 1/2", " 1/2"),
        Row("C-Bottom", "1", "23 1/2", "22 1/2", k34),
        Row("C-Back", "1", "22 1/2", "34 1/2", " 1/4"), Row("C-ToeKick", "1", "4", "24", " 1/4"),
        Row("C-Shelves", "1", "23 7/16", "22 3/8", k34),
        Row("C-FrontStretcher", "2", "2", "22 1/2", "1"), NotNeeded("C-TopFrame(L+R)"),
        NotNeeded("C-TopFrame(F+B)"), NotNeeded("C-Veneer Facing"),
        Row("C-Drawer Face (1)", "1", "6", "23 7/8", "N/A"), NotNeeded("C_Corner Brace")}},
      {"recesses narrow the box behind the frame",
       [](PRJ738& c, DEF738&) {
         c.RCLEFT = 0.25f;
         // RCLEFT + RCRIGHT = 5/8 comes off every length across the box: bottom, back and shelf 22
         // 1/2 to 21 7/8 and 22 3/8 to 21 3/4, top frame front and back 19 1/2 to 18 7/8.
         c.RCRIGHT = 0.375f;
         c.RCBACK = 0.5f;
       },
       "24 Wide   x   34 1/2 High   x   24 Deep",
       {Row("C-Sides", "2", "23 1/4", "34 1/2", k34), NotNeeded("C-Top"),
        Row("C-Bottom", "1", "22", "21 7/8", k34), Row("C-Back", "1", "21 7/8", "34 1/2", k34),
        Row("C-ToeKick", "1", "4", "24", k34), Row("C-Shelves", "1", "21 15/16", "21 3/4", k34),
        NotNeeded("C-FrontStretcher"), Row("C-TopFrame(L+R)", "2", "1 1/2", "22", k34),
        Row("C-TopFrame(F+B)", "2", "1 1/2", "18 7/8", k34), NotNeeded("C-Veneer Facing"),
        NotNeeded("C-Drawer Area"), NotNeeded("C_Corner Brace")}},
      {"recesses on a full-sheet top",
       [](PRJ738& c, DEF738&) {
         c.CABTOPFRAME = 0;
         // With no stretcher thickness the sheet top comes out the same size as the bottom, 22 3/8
         // by 22 1/2 - 3/4 = 21 3/4.
         c.FSPACERT = 0;
         c.RCLEFT = 0.5f;
         c.RCRIGHT = 0.25f;
         c.RCBACK = 0.125f;
       },
       "24 Wide   x   34 1/2 High   x   24 Deep",
       {Row("C-Sides", "2", "23 1/4", "34 1/2", k34), Row("C-Top", "1", "22 3/8", "21 3/4", k34),
        Row("C-Bottom", "1", "22 3/8", "21 3/4", k34), Row("C-Back", "1", "21 3/4", "34 1/2", k34),
        Row("C-ToeKick", "1", "4", "24", k34), Row("C-Shelves", "1", "22 5/16", "21 5/8", k34),
        NotNeeded("C-FrontStretcher"), NotNeeded("C-TopFrame(L+R)"), NotNeeded("C-TopFrame(F+B)"),
        NotNeeded("C-Veneer Facing"), NotNeeded("C-Drawer Area"), NotNeeded("C_Corner Brace")}},
      {"framed wall unit: no toe kick, no stretcher",
       [](PRJ738& c, DEF738&) {
         // A wall unit has no toe kick, so its sides run the full 32. Framed sides are 12 - 3/4 =
         // 11 1/4 deep, the frame standing in front of them.
         c.UNITTYPE = 0;
         c.OVDEEP = 12;
         c.OVHIGH = 32;
         c.TOHIGH = 0;
         c.FSPACERT = 0;
         c.FSPACERH = 0;
         c.CABTOPFRAME = 0;
         c.SHQTY = 2;
       },
       "24 Wide   x   32 High   x   12 Deep",
       {Row("C-Sides", "2", "11 1/4", "32", k34), Row("C-Top", "1", "10 1/4", "22 1/2", k34),
        Row("C-Bottom", "1", "10 1/4", "22 1/2", k34), Row("C-Back", "1", "22 1/2", "32", k34),
        NotNeeded("C-ToeKick"), Row("C-Shelves", "2", "10 3/16", "22 3/8", k34),
        NotNeeded("C-FrontStretcher"), NotNeeded("C-TopFrame(L+R)"), NotNeeded("C-TopFrame(F+B)"),
        NotNeeded("C-Veneer Facing"), NotNeeded("C-Drawer Area"), NotNeeded("C_Corner Brace")}},
      {"frameless wall unit keeps no stretcher whatever its record holds",
       [](PRJ738& c, DEF738&) {
         // The drawer fields are cleared, but the stretcher row reads "N/A" for a wall unit
         // anyway. The frameless sides keep the full 12 depth, and the top frame's side pieces
         // match the bottom's 11.
         c = FramelessWithDrawer();
         c.UNITTYPE = 0;
         c.DWQTY = 0;
         c.DWALLHIGH = 0;
         c.OVDEEP = 12;
         c.OVHIGH = 32;
         c.SHQTY = 0;
       },
       "24 Wide   x   32 High   x   12 Deep",
       {Row("C-Sides", "2", "12", "32", k34), NotNeeded("C-Top"),
        Row("C-Bottom", "1", "11", "22 1/2", k34), Row("C-Back", "1", "22 1/2", "32", k34),
        NotNeeded("C-ToeKick"), NotNeeded("C-Shelves"), NotNeeded("C-FrontStretcher"),
        Row("C-TopFrame(L+R)", "2", "1 1/2", "11", k34),
        Row("C-TopFrame(F+B)", "2", "1 1/2", "19 1/2", k34), NotNeeded("C-Veneer Facing"),
        NotNeeded("C-Drawer Area"), NotNeeded("C_Corner Brace")}},
      {"drawers with a drawer-area height of 0 leave the face's width empty",
       [](PRJ738& c, DEF738&) {
         c = FramelessWithDrawer();
         // Stretchers come out one more than the drawers: 3 for these 2, 2 for the single drawer
         // of FramelessWithDrawer.
         c.DWQTY = 2;
         c.DWALLHIGH = 0;
         // The drawer face spans the inside 22 1/2 plus an overlay at each end: 22 1/2 + 2 x 1/2 =
         // 23 1/2 here, and 22 1/2 + 2 x 11/16 = 23 7/8 with the frameless base's overlay.
         c.DOOVL = 0.5f;
       },
       "24 Wide   x   34 1/2 High   x   24 Deep",
       {Row("C-Sides", "2", "24", "34 1/2", k34), NotNeeded("C-Top"),
        Row("C-Bottom", "1", "23", "22 1/2", k34), Row("C-Back", "1", "22 1/2", "34 1/2", k34),
        Row("C-ToeKick", "1", "4", "24", k34), Row("C-Shelves", "1", "22 15/16", "22 3/8", k34),
        Row("C-FrontStretcher", "3", "2", "22 1/2", k34),
        Row("C-TopFrame(L+R)", "2", "1 1/2", "22 1/4", k34),
        Row("C-TopFrame(F+B)", "2", "1 1/2", "19 1/2", k34), NotNeeded("C-Veneer Facing"),
        Row("C-Drawer Face (2)", "1", "", "23 1/2", "N/A"), NotNeeded("C_Corner Brace")}},
      {"frame-top pieces of a different width",
       [](PRJ738& c, DEF738&) { c.TFRAMEW = 3.5f; },
       "24 Wide   x   34 1/2 High   x   24 Deep",
       {Row("C-Sides", "2", "23 1/4", "34 1/2", k34), NotNeeded("C-Top"),
        Row("C-Bottom", "1", "22 1/4", "22 1/2", k34), Row("C-Back", "1", "22 1/2", "34 1/2", k34),
        Row("C-ToeKick", "1", "4", "24", k34), Row("C-Shelves", "1", "22 3/16", "22 3/8", k34),
        NotNeeded("C-FrontStretcher"), Row("C-TopFrame(L+R)", "2", "3 1/2", "22 1/4", k34),
        Row("C-TopFrame(F+B)", "2", "3 1/2", "15 1/2", k34), NotNeeded("C-Veneer Facing"),
        NotNeeded("C-Drawer Area"), NotNeeded("C_Corner Brace")}},
  };
}

// Each case starts again from the factory base. Whatever the design, the two nameless carcass rows
// 13 and 14 stay blank.
TEST(CutCarcassTest, RowsAndDimensionsForEachDesign) {
  for (const CarcassCase& test : CarcassCases()) {
    SCOPED_TRACE(test.name);
    PRJ738 cabinet = FactoryBase();
    DEF738 defaults = FactoryDefaults();
    test.change(cabinet, defaults);
    const CutList list = DoCutList(cabinet, defaults);
    EXPECT_EQ(list.dims, test.dims);
    ExpectRows(list.carcass, test.rows);
    EXPECT_EQ(list.carcass[13], Row("", "", "", "", ""));
    EXPECT_EQ(list.carcass[14], Row("", "", "", "", ""));
  }
}

// Whole inches print without a fraction, and a size under an inch keeps its leading blank after
// the separator. 23.984375 is exactly 23 63/64, so nothing is rounded.
TEST(CutCarcassTest, FractionalOutsideDimensionsInTheDimsText) {
  PRJ738 cabinet = FactoryBase();
  cabinet.OVWIDE = 30.5f;
  cabinet.OVHIGH = 0.75f;
  cabinet.OVDEEP = 23.984375f;
  const CutList list = DoCutList(cabinet, FactoryDefaults());
  EXPECT_EQ(list.dims, "30 1/2 Wide   x    3/4 High   x   23 63/64 Deep");
}

TEST(CutCarcassTest, LengthsBetweenTwoSixtyFourthsRoundToTheNearest) {
  // A depth 1/128 over a whole 64th: the bottom is 22 1/4 + 1/128, exactly between two 64ths,
  // and takes the smaller; a depth 3/256 over rounds up. Rows read from the bottom work from
  // the rounded size the woodworker reads, never from a "0".
  PRJ738 cabinet = FactoryBase();
  // 24 + 1/128 is exact in a float, so the bottom's width lands exactly halfway between 22 1/4 and
  // 22 17/64.
  cabinet.OVDEEP = 24.0078125f;
  const CutList tie = DoCutList(cabinet, FactoryDefaults());
  EXPECT_EQ(tie.carcass[1], Row("C-Sides", "2", "23 1/4", "34 1/2", k34));
  EXPECT_EQ(tie.carcass[3], Row("C-Bottom", "1", "22 1/4", "22 1/2", k34));
  EXPECT_EQ(tie.carcass[6], Row("C-Shelves", "1", "22 3/16", "22 3/8", k34));
  EXPECT_EQ(tie.carcass[8], Row("C-TopFrame(L+R)", "2", "1 1/2", "22 1/4", k34));
  EXPECT_EQ(tie.dims, "24 Wide   x   34 1/2 High   x   24 Deep");

  // 3/256 is 3/4 of a 64th, past the middle, so the bottom goes to 22 17/64, the shelf from 22
  // 12/64 to 22 13/64, and the depth shows 24 1/64.
  cabinet.OVDEEP = 24.01171875f;  // 24 + 3/256
  const CutList up = DoCutList(cabinet, FactoryDefaults());
  EXPECT_EQ(up.carcass[3], Row("C-Bottom", "1", "22 17/64", "22 1/2", k34));
  EXPECT_EQ(up.carcass[6], Row("C-Shelves", "1", "22 13/64", "22 3/8", k34));
  EXPECT_EQ(up.dims, "24 Wide   x   34 1/2 High   x   24 1/64 Deep");
}

TEST(CutCarcassTest, NegativeLengthsPassThroughWithTheirSign) {
  PRJ738 cabinet = FactoryBase();
  // The recesses total 24 1/2, so the bottom and back come to 22 1/2 - 24 1/2 = -2 and the top
  // frame's front and back to 19 1/2 - 24 1/2 = -5; these are printed, not clamped.
  cabinet.RCLEFT = 12;
  cabinet.RCRIGHT = 12.5f;
  const CutList list = DoCutList(cabinet, FactoryDefaults());
  EXPECT_EQ(list.carcass[3], Row("C-Bottom", "1", "22 1/4", "-2", k34));
  EXPECT_EQ(list.carcass[4], Row("C-Back", "1", "-2", "34 1/2", k34));
  EXPECT_EQ(list.carcass[9], Row("C-TopFrame(F+B)", "2", "1 1/2", "-5", k34));
}

TEST(CutCarcassTest, NoPartIsEverLeftWithoutNotApplicableDimensions) {
  // Every data row either has a quantity or reads "N/A" across, whatever the design.
  for (std::int16_t unit : {0, 1}) {
    for (std::int16_t frame : {0, 1}) {
      for (std::int16_t top : {0, 1, 2}) {
        PRJ738 cabinet = FactoryBase();
        cabinet.UNITTYPE = unit;
        cabinet.FACEFRAME = frame;
        cabinet.CABTOPFRAME = top;
        cabinet.SHQTY = 0;
        const CutList list = DoCutList(cabinet, FactoryDefaults());
        for (const Grid* grid : {&list.carcass, &list.faceFrame, &list.doors}) {
          for (std::size_t r = 1; r < grid->size(); ++r) {
            const GridRow& row = (*grid)[r];
            // A named row with no quantity must read "N/A" across. Unnamed rows such as carcass 13
            // and 14 are skipped, and a row that has a quantity may still have an empty cell, like
            // the drawer face with a drawer-area height of 0.
            if (row[1].empty() && !row[0].empty()) {
              EXPECT_EQ(row, NotNeeded(row[0]))
                  << "unit " << unit << " frame " << frame << " top " << top << " row " << r;
            }
          }
        }
      }
    }
  }
}

struct FaceFrameCase {
  const char* name;
  std::function<void(PRJ738&)> change;
  std::vector<GridRow> rows;  // rows 1 to 4
};

// The rails run between the stiles: 24 - 2 - 2 = 20. A base unit's stiles stop above the toe kick:
// 34 1/2 - 4 = 30 1/2.
TEST(CutFaceFrameTest, StilesAndRailsForEachDesign) {
  const std::vector<FaceFrameCase> cases{
      {"factory default base cabinet",
       [](PRJ738&) {},
       {Row("F-Left Stile", "1", "2", "30 1/2", k34), Row("F-Right Stile", "1", "2", "30 1/2", k34),
        Row("F-Top Rail", "1", "2", "20", k34), Row("F-Bot Rail", "1", "2", "20", k34)}},
      {"frameless cabinet has no frame",
       [](PRJ738& c) { c = FramelessWithDrawer(); },
       {NotNeeded("F-Left Stile"), NotNeeded("F-Right Stile"), NotNeeded("F-Top Rail"),
        NotNeeded("F-Bot Rail")}},
      {"framed wall unit: stiles as long as the cabinet is high",
       [](PRJ738& c) {
         // With no toe kick the stiles are as long as the cabinet is high, 32.
         c.UNITTYPE = 0;
         c.OVHIGH = 32;
         c.TOHIGH = 0;
       },
       {Row("F-Left Stile", "1", "2", "32", k34), Row("F-Right Stile", "1", "2", "32", k34),
        Row("F-Top Rail", "1", "2", "20", k34), Row("F-Bot Rail", "1", "2", "20", k34)}},
      {"recesses leave the rails at the outside width",
       [](PRJ738& c) {
         // The recesses narrow only the box; the frame still spans the outside 24.
         c.RCLEFT = 0.25f;
         c.RCRIGHT = 0.25f;
       },
       {Row("F-Left Stile", "1", "2", "30 1/2", k34), Row("F-Right Stile", "1", "2", "30 1/2", k34),
        Row("F-Top Rail", "1", "2", "20", k34), Row("F-Bot Rail", "1", "2", "20", k34)}},
      {"each stile and rail its own width",
       [](PRJ738& c) {
         // Rails 24 - 1 1/2 - 2 1/4 = 20 1/4, stiles 34 1/2 - 3 1/2 = 31, and every piece shows
         // FFTHICK as its thickness.
         c.FFLSTILE = 1.5f;
         c.FFRSTILE = 2.25f;
         c.FFTRAIL = 1.75f;
         c.FFBRAIL = 3;
         c.FFTHICK = 1;
         c.TOHIGH = 3.5f;
       },
       {Row("F-Left Stile", "1", "1 1/2", "31", "1"), Row("F-Right Stile", "1", "2 1/4", "31", "1"),
        Row("F-Top Rail", "1", "1 3/4", "20 1/4", "1"),
        Row("F-Bot Rail", "1", "3", "20 1/4", "1")}},
      {"framed with a frame thickness of 0 shows empty thickness cells",
       [](PRJ738& c) { c.FFTHICK = 0; },
       {Row("F-Left Stile", "1", "2", "30 1/2", ""), Row("F-Right Stile", "1", "2", "30 1/2", ""),
        Row("F-Top Rail", "1", "2", "20", ""), Row("F-Bot Rail", "1", "2", "20", "")}},
  };
  for (const FaceFrameCase& test : cases) {
    SCOPED_TRACE(test.name);
    PRJ738 cabinet = FactoryBase();
    test.change(cabinet);
    ExpectRows(DoCutList(cabinet, FactoryDefaults()).faceFrame, test.rows);
  }
}

TEST(RowFlagsTest, BitOfEachRow) {
  // Row r is bit r - 1 of a 16-bit word, so row 16 sets the sign bit and reads -32768.
  EXPECT_EQ(FlagBit(1), 1);
  EXPECT_EQ(FlagBit(2), 2);
  EXPECT_EQ(FlagBit(13), 4096);
  EXPECT_EQ(FlagBit(14), 8192);
  EXPECT_EQ(FlagBit(15), 16384);
  EXPECT_EQ(FlagBit(16), -32768);
}

TEST(RowFlagsTest, FlagsToBits) {
  struct Case {
    const char* name;
    std::vector<int> rows;
    int gridRowCount;
    std::int16_t bits;
  };
  const std::vector<Case> cases{
      {"doors rows 1 and 3", {1, 3}, kDoorRows, 5},
      {"carcass row 2", {2}, kCarcassRows, 2},
      {"empty carcass rows 13 and 14", {13, 14}, kCarcassRows, 12288},
      {"nothing flagged", {}, kCarcassRows, 0},
      {"rows past the grid are not stored", {4, 5, 6}, kFaceFrameRows, 8},
      {"all sixteen rows", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 17, -1},
      {"row 16 alone", {16}, 17, -32768},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    RowFlags flags{};
    for (int r : test.rows) flags[static_cast<std::size_t>(r)] = true;
    EXPECT_EQ(FlagsToBits(flags, test.gridRowCount), test.bits);
  }
}

TEST(RowFlagsTest, BitsToFlags) {
  struct Case {
    const char* name;
    std::int16_t bits;
    int gridRowCount;
    std::vector<int> rows;
  };
  const std::vector<Case> cases{
      {"face-frame 6", 6, kFaceFrameRows, {2, 3}},
      {"doors 5", 5, kDoorRows, {1, 3}},
      {"carcass 2", 2, kCarcassRows, {2}},
      {"every bit set on the doors grid", -1, kDoorRows, {1, 2, 3, 4, 5, 6}},
      {"every bit set on the carcass grid",
       -1,
       kCarcassRows,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"row 16 of a full-height grid", -32768, 17, {16}},
      {"none", 0, kCarcassRows, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    RowFlags expected{};
    for (int r : test.rows) expected[static_cast<std::size_t>(r)] = true;
    EXPECT_EQ(BitsToFlags(test.bits, test.gridRowCount), expected);
  }
}

TEST(RowFlagsTest, RoundTripKeepsEveryDataRow) {
  // Each row is set alongside row 1, so a word with two bits survives the round trip; r = 1 checks
  // row 1 on its own.
  for (int r = 1; r < kCarcassRows; ++r) {
    RowFlags flags{};
    flags[static_cast<std::size_t>(r)] = true;
    flags[1] = true;
    EXPECT_EQ(BitsToFlags(FlagsToBits(flags, kCarcassRows), kCarcassRows), flags) << "row " << r;
  }
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

TEST(CutSizeTest, TextIsWhatTheTapeTextOfTheSameLengthAlwaysWas) {
  // Every 64th up to 200 inches either way, and far beyond where a float still holds 64ths.
  for (Length64 v = -200 * 64; v <= 200 * 64; ++v) {
    ASSERT_EQ(CutSize::Exact(v).Text(), FloatToFraction(static_cast<float>(v) / 64)) << v;
  }
  // Each of these lengths is still exact as a float, so the two texts must agree far past everyday
  // sizes.
  for (const Length64 v : {Length64{1} << 23, Length64{1} << 30, (Length64{1} << 40) + (1 << 20)})
    EXPECT_EQ(CutSize::Exact(v).Text(), FloatToFraction(static_cast<float>(v) / 64)) << v;
  // Where a float no longer holds the length, the text still does.
  EXPECT_EQ(CutSize::Exact((Length64{1} << 30) + 64 + 32).Text(), "16777217 1/2");
}

TEST(CutSizeTest, RoundsToTheNearestSixtyFourthTheSmallerOneBetweenTwo) {
  struct Case {
    double inches;
    Length64 sixtyFourths;
  };
  // 10.4453125 x 64 = 668.5 exactly, so it takes 668; 6.916666666 x 64 = 442.67 rounds to 443;
  // -1/128 x 64 = -0.5 goes down to -1.
  for (const Case& c : {Case{10.4453125, 668},        // 10 7/16 + 1/128: between two, the smaller
                        Case{10.445315, 669},         // past the middle: the larger
                        Case{6.916666666, 443},       // 20 3/4 / 3
                        Case{-0.0078125, -1},         // -1/128: the smaller is -1/64
                        Case{0.0078124, 0}, Case{34.5, 2208}}) {
    const CutSize size = CutSize::Inches(c.inches);
    EXPECT_TRUE(size.IsLength()) << c.inches;
    EXPECT_EQ(size.value(), c.sixtyFourths) << c.inches;
  }
  // Nothing a tape reads: not rounded, shown as before ("0", or the digits of a huge value).
  EXPECT_EQ(CutSize::Inches(NAN).kind(), CutSize::Kind::Unmeasurable);
  EXPECT_EQ(CutSize::Inches(NAN).Text(), "0");
  // A value too large to round to a 64th keeps the float's own text and inches.
  EXPECT_EQ(CutSize::Inches(1e20).Text(), FloatToFraction(1e20f));
  EXPECT_EQ(CutSize::Inches(1e20).ToInches(), static_cast<double>(1e20f));
  EXPECT_EQ(CutSize::NotApplicable().Text(), "N/A");
  EXPECT_EQ(CutSize::NotApplicable().ToInches(), 0);
  // LengthText adds no leading blank: 48 64ths reads "3/4", where the grid cells hold " 3/4".
  EXPECT_EQ(LengthText(48), "3/4");
  EXPECT_EQ(LengthText(0), "0");
  EXPECT_EQ(LengthText(-2208), "-34 1/2");
}

}  // namespace
}  // namespace bw
