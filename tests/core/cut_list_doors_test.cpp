/*
 * Checks the door rows of the cut list. Each case starts from the factory base cabinet, applies
 * its change, and compares the door grid with sizes worked out by hand. Bought doors give an
 * assembly row with thickness "N/A" and the five built pieces marked as not needed. Built doors
 * (DOBUY = 1) also list the stiles, the rails and the panel. The last tests check that
 * CompleteDoorDefaults fills overlay and gap from the defaults only where the door count needs
 * them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cabinet/cut_list.h"
#include "cut_list_test_support.h"

namespace bw {
namespace {

using testing::ExpectRows;
using testing::FactoryBase;
using testing::FactoryDefaults;
using testing::FramelessWithDrawer;
using testing::NotNeeded;
using testing::Row;

// Thickness strings as the grid formats them, with a leading space.
const std::string k34 = " 3/4";
const std::string k14 = " 1/4";

// The five built-door piece rows, all marked as not needed, for cases whose doors are bought or
// absent.
std::vector<GridRow> NoPieces() {
  return {NotNeeded("D-Left Stile"), NotNeeded("D-Right Stile"), NotNeeded("D-Top Rail"),
          NotNeeded("D-Bottom Rail"), NotNeeded("D-Panel")};
}

// The assembly row goes in front, so it is row 1 and the pieces follow in grid order.
std::vector<GridRow> WithAssembly(GridRow assembly, std::vector<GridRow> pieces) {
  pieces.insert(pieces.begin(), std::move(assembly));
  return pieces;
}

// DOBUY = 1 is what turns bought doors into built ones in these cases.
void Build(PRJ738& c) {
  c.DOBUY = 1;
}

// This replaces the whole record, so any change meant to last must be applied after this call.
void FramelessWall(PRJ738& c) {
  c = FramelessWithDrawer();
  c.UNITTYPE = 0;
  c.DWQTY = 0;
  c.DWALLHIGH = 0;
  c.OVDEEP = 12;
  c.OVHIGH = 32;
  c.DOQTY = 1;
  c.DOOVL = 0.5f;
}

struct DoorCase {
  const char* name;
  std::function<void(PRJ738&)> change;  // applied to the factory base cabinet
  std::vector<GridRow> rows;            // rows 1 to 6
};

// For built doors at the defaults, the stiles and rails are 2 wide and the rails are 1 longer than
// the gap between the stiles: 10 7/16 - 2 - 2 + 1 = 7 7/16. The panel is 1/8 less across the
// rails, 7 5/16, and runs 27 1/2 - 2 - 2 + 1 - 1/8 = 24 3/8.
std::vector<DoorCase> DoorCases() {
  return {
      {"factory default base: two bought doors", [](PRJ738&) {},
       WithAssembly(Row("D-Door Assy", "2", "10 7/16", "27 1/2", "N/A"), NoPieces())},
      {"built doors",
       Build,
       {Row("D-Door Assy", "2", "10 7/16", "27 1/2", k34),
        Row("D-Left Stile", "2", "2", "27 1/2", k34), Row("D-Right Stile", "2", "2", "27 1/2", k34),
        Row("D-Top Rail", "2", "2", "7 7/16", k34), Row("D-Bottom Rail", "2", "2", "7 7/16", k34),
        Row("D-Panel", "2", "7 5/16", "24 3/8", k14)}},
      {"bottom rail 2 1/2 shortens the panel by 1/2",
       [](PRJ738& c) {
         Build(c);
         // Only the bottom rail widens, so the panel loses the same 1/2: 27 1/2 - 2 - 2 1/2 + 1 -
         // 1/8 = 23 7/8.
         c.DIYBOT = 2.5f;
       },
       {Row("D-Door Assy", "2", "10 7/16", "27 1/2", k34),
        Row("D-Left Stile", "2", "2", "27 1/2", k34), Row("D-Right Stile", "2", "2", "27 1/2", k34),
        Row("D-Top Rail", "2", "2", "7 7/16", k34),
        Row("D-Bottom Rail", "2", "2 1/2", "7 7/16", k34),
        Row("D-Panel", "2", "7 5/16", "23 7/8", k14)}},
      {"built doors with every piece its own size",
       [](PRJ738& c) {
         Build(c);
         c.DIYLEFT = 1.5f;
         c.DIYRIGHT = 2.25f;
         c.DIYTOP = 2.75f;
         c.DIYBOT = 3;
         // A 3/8 groove adds 2 x 3/8 = 3/4 to the rails and to the panel. DIYTHICK sets the 7/8
         // thickness of the frame pieces and DIYPANEL the 1/2 panel.
         c.DIYGROOVE = 0.375f;
         c.DIYTHICK = 0.875f;
         c.DIYPANEL = 0.5f;
       },
       // Rails 10 7/16 - 1 1/2 - 2 1/4 + 3/4; panel 27 1/2 - 2 3/4 - 3 + 3/4 - 1/8.
       {Row("D-Door Assy", "2", "10 7/16", "27 1/2", " 7/8"),
        Row("D-Left Stile", "2", "1 1/2", "27 1/2", " 7/8"),
        Row("D-Right Stile", "2", "2 1/4", "27 1/2", " 7/8"),
        Row("D-Top Rail", "2", "2 3/4", "7 7/16", " 7/8"),
        Row("D-Bottom Rail", "2", "3", "7 7/16", " 7/8"),
        Row("D-Panel", "2", "7 5/16", "22 3/8", " 1/2")}},
      {"frameless base with a drawer: one gap per drawer and the drawer area off the length",
       [](PRJ738& c) { c = FramelessWithDrawer(); },
       WithAssembly(Row("D-Door Assy", "2", "11 7/8", "23", "N/A"), NoPieces())},
      {"frameless base with two drawers of no height",
       [](PRJ738& c) {
         c = FramelessWithDrawer();
         c.DWQTY = 2;
         c.DWALLHIGH = 0;
         // An overlay of 1/2 instead of the record's 11/16 narrows each door from 11 7/8 to 11
         // 11/16.
         c.DOOVL = 0.5f;
       },
       // 34 1/2 - 3/4 - 4 - 2 - 2 x 1/8 = 27 1/2 high.
       WithAssembly(Row("D-Door Assy", "2", "11 11/16", "28 1/2", "N/A"), NoPieces())},
      {"frameless base without drawers has no drawer gap",
       [](PRJ738& c) {
         c = FramelessWithDrawer();
         c.DWQTY = 0;
         c.DWALLHIGH = 6;  // left over in the record; no drawers means it is not taken off
       },
       WithAssembly(Row("D-Door Assy", "2", "11 7/8", "29 1/8", "N/A"), NoPieces())},
      {"framed base with drawers: the area comes off once, no gap per drawer",
       [](PRJ738& c) {
         // On a framed cabinet the drawer area alone comes off: 27 1/2 - 10 = 17 1/2.
         c.DWQTY = 3;
         c.DWALLHIGH = 10;
       },
       WithAssembly(Row("D-Door Assy", "2", "10 7/16", "17 1/2", "N/A"), NoPieces())},
      {"frameless wall unit with one door", FramelessWall,
       WithAssembly(Row("D-Door Assy", "1", "23 1/2", "31 1/2", "N/A"), NoPieces())},
      {"frameless wall unit ignores toe kick and stretcher left in the record",
       [](PRJ738& c) {
         FramelessWall(c);
         c.TOHIGH = 4;
         c.FSPACERH = 2;
         // The toe kick and the stretcher leave the wall door as it was; only the top's thickness
         // moves it, from 31 1/2 to 31 3/4.
         c.PTTOP = 0.5f;
       },
       WithAssembly(Row("D-Door Assy", "1", "23 1/2", "31 3/4", "N/A"), NoPieces())},
      {"frameless wall unit with one built door",
       [](PRJ738& c) {
         FramelessWall(c);
         // Build must come after FramelessWall, because FramelessWall replaces the whole record
         // and would clear DOBUY. One door gives rails of 23 1/2 - 4 + 1 = 20 1/2 and a panel of
         // 20 3/8 by 31 1/2 - 4 + 1 - 1/8 = 28 3/8.
         Build(c);
       },
       {Row("D-Door Assy", "1", "23 1/2", "31 1/2", k34),
        Row("D-Left Stile", "1", "2", "31 1/2", k34), Row("D-Right Stile", "1", "2", "31 1/2", k34),
        Row("D-Top Rail", "1", "2", "20 1/2", k34), Row("D-Bottom Rail", "1", "2", "20 1/2", k34),
        Row("D-Panel", "1", "20 3/8", "28 3/8", k14)}},
      {"framed wall unit: the toe kick does not shorten the doors",
       [](PRJ738& c) {
         c.UNITTYPE = 0;
         c.OVHIGH = 32;
         // The same cabinet as a base gives doors 27 1/2 long; as a wall unit they are 29, with
         // the 4 toe kick not taken off.
         c.TOHIGH = 4;
       },
       WithAssembly(Row("D-Door Assy", "2", "10 7/16", "29", "N/A"), NoPieces())},
      {"framed with different stiles and rails",
       [](PRJ738& c) {
         c.FFLSTILE = 1.5f;
         c.FFRSTILE = 2.5f;
         c.FFTRAIL = 1.75f;
         c.FFBRAIL = 3;
         // One door overlays the opening by 1/2 on each side: 20 + 1 = 21 wide and 25 3/4 + 1 = 26
         // 3/4 long.
         c.DOQTY = 1;
       },
       // Opening 20 x 25 3/4.
       WithAssembly(Row("D-Door Assy", "1", "21", "26 3/4", "N/A"), NoPieces())},
      {"no doors", [](PRJ738& c) { c.DOQTY = 0; },
       WithAssembly(NotNeeded("D-Door Assy"), NoPieces())},
      {"no doors, built",
       [](PRJ738& c) {
         Build(c);
         // With no doors, even built ones, every row is marked as not needed.
         c.DOQTY = 0;
       },
       WithAssembly(NotNeeded("D-Door Assy"), NoPieces())},
      // Three or more doors hang in openings of the face frame, pairs and a single (right),
      // with a centre stile of the left stile's 2 between them; every door overlays its
      // opening by 1/2 all round: (20 - 2 + 2 x 2 x 1/2 - 1/8) / 3 = 6 5/8.
      {"three doors: a pair and a single beside a centre stile",
       [](PRJ738& c) { c.DOQTY = 3; },
       WithAssembly(Row("D-Door Assy", "3", "6 5/8", "27 1/2", "N/A"), NoPieces())},
      {"three built doors: the pieces of each",
       [](PRJ738& c) {
         Build(c);
         c.DOQTY = 3;
       },
       // Rails 6 5/8 - 4 + 1, the panel 1/8 less.
       {Row("D-Door Assy", "3", "6 5/8", "27 1/2", k34),
        Row("D-Left Stile", "3", "2", "27 1/2", k34), Row("D-Right Stile", "3", "2", "27 1/2", k34),
        Row("D-Top Rail", "3", "2", "3 5/8", k34), Row("D-Bottom Rail", "3", "2", "3 5/8", k34),
        Row("D-Panel", "3", "3 1/2", "24 3/8", k14)}},
      {"four built doors: two pairs, (20 - 2 + 2 - 2 x 1/8) / 4 = 4 15/16",
       [](PRJ738& c) {
         Build(c);
         c.DOQTY = 4;
       },
       {Row("D-Door Assy", "4", "4 15/16", "27 1/2", k34),
        Row("D-Left Stile", "4", "2", "27 1/2", k34), Row("D-Right Stile", "4", "2", "27 1/2", k34),
        Row("D-Top Rail", "4", "2", "1 15/16", k34), Row("D-Bottom Rail", "4", "2", "1 15/16", k34),
        Row("D-Panel", "4", "1 13/16", "24 3/8", k14)}},
      {"a door width between two 64ths takes the smaller, and the rails follow it",
       [](PRJ738& c) {
         // The width is rounded down to a 64th before the rails are worked out, so the rows match
         // the plain built case.
         Build(c);
         c.OVWIDE = 24.015625f;  // (1 + 20 1/64 - 1/8) / 2 = 10 7/16 + 1/128
       },
       {Row("D-Door Assy", "2", "10 7/16", "27 1/2", k34),
        Row("D-Left Stile", "2", "2", "27 1/2", k34), Row("D-Right Stile", "2", "2", "27 1/2", k34),
        Row("D-Top Rail", "2", "2", "7 7/16", k34), Row("D-Bottom Rail", "2", "2", "7 7/16", k34),
        Row("D-Panel", "2", "7 5/16", "24 3/8", k14)}},
  };
}

TEST(CutDoorsTest, RowsForEachDesign) {
  for (const DoorCase& test : DoorCases()) {
    SCOPED_TRACE(test.name);
    PRJ738 cabinet = FactoryBase();
    // Each case gets a fresh factory base, so no change carries over from one case to the next.
    test.change(cabinet);
    ExpectRows(DoCutList(cabinet, FactoryDefaults()).doors, test.rows);
  }
}

// The overlay is filled only where there is at least one door, and the gap only where there is
// more than one. A negative count fills nothing, and values the cabinet already holds are never
// replaced.
TEST(CompleteDoorDefaultsTest, FillsOverlayAndGapOnlyWhereTheDoorsNeedThem) {
  struct Case {
    const char* name;
    std::int16_t doors;
    float overlay, gap;
    float expectedOverlay, expectedGap;
  };
  DEF738 defaults = FactoryDefaults();
  defaults.OVERLAY = 0.625f;
  defaults.GAP = 0.1875f;
  const std::vector<Case> cases{
      {"two doors, both missing", 2, 0, 0, 0.625f, 0.1875f},
      {"one door needs no gap", 1, 0, 0, 0.625f, 0},
      {"no doors need neither", 0, 0, 0, 0, 0},
      {"own values are kept", 2, 0.375f, 0.25f, 0.375f, 0.25f},
      {"own overlay, missing gap", 3, 0.375f, 0, 0.375f, 0.1875f},
      {"negative count", -1, 0, 0, 0, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PRJ738 cabinet = FactoryBase();
    cabinet.DOQTY = test.doors;
    cabinet.DOOVL = test.overlay;
    cabinet.DOGAP = test.gap;
    // The copy is taken before the call and the whole records are compared, so
    // CompleteDoorDefaults must leave every other field as it was.
    PRJ738 expected = cabinet;
    expected.DOOVL = test.expectedOverlay;
    expected.DOGAP = test.expectedGap;
    CompleteDoorDefaults(cabinet, defaults);
    EXPECT_EQ(cabinet, expected);
  }
}

TEST(CompleteDoorDefaultsTest, CompletedCabinetSizesItsDoorsFromTheDefaults) {
  // A cabinet stored with overlay and gap 0 shows the same doors as one that holds the
  // defaults, so grids and reports agree.
  PRJ738 stored = FactoryBase();
  stored.DOOVL = 0;
  stored.DOGAP = 0;
  CompleteDoorDefaults(stored, FactoryDefaults());
  // doors[1] is the assembly row, the first of the rows that DoorCase counts from 1.
  EXPECT_EQ(DoCutList(stored, FactoryDefaults()).doors[1],
            Row("D-Door Assy", "2", "10 7/16", "27 1/2", "N/A"));
}

}  // namespace
}  // namespace bw
