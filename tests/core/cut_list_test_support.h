// Shared builders for the cut-list tests: the factory defaults, the new base cabinet made from
// them, and short ways to write expected grid rows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cabinet_factory.h"
#include "cut_list.h"
#include "records.h"

namespace bw::testing {

// The values a new project's defaults record receives.
inline DEF738 FactoryDefaults() {
  DEF738 d;
  d.GAP = 0.125f;
  d.OVERLAY = 0.5f;
  d.OVERHANG = 0.625f;
  d.WALLW = 24;
  d.WALLD = 12;
  d.WALLH = 32;
  d.BASEW = 24;
  d.BASED = 24;
  d.BASEH = 34.5f;
  d.TOEH = 4;
  d.TOED = 3;
  d.STRETCHH = 2;
  d.STRETCHT = 0.75f;
  d.BACKRECESS = 0.25f;
  d.TOPFRAMEW = 1.5f;
  d.THICKT = 0.75f;
  d.THICKB = 0.75f;
  d.THICKS = 0.75f;
  d.THICKK = 0.75f;
  d.FACETHICK = 0.75f;
  d.DOORFRAME = 0.75f;
  d.DOORPANEL = 0.25f;
  d.LEFTSTILEW = 2;
  d.RIGHTSTILEW = 2;
  d.TOPRAILW = 2;
  d.BOTRAILW = 2;
  d.TGDEEP = 0.5f;
  d.FACING = false;
  d.STYLE = 1;
  d.JOINERY = 0;
  d.DOORSRC = 0;
  d.SHELVES = {2, 1};
  d.PROJNAME = "Kitchen";
  return d;
}

inline PRJ738 FactoryBase() {
  return BuildBaseCabinet(FactoryDefaults(), "Sink Base");
}

// The factory base made frameless, with one drawer of drawer-area height 6 and overlay 11/16.
inline PRJ738 FramelessWithDrawer() {
  PRJ738 c = FactoryBase();
  c.FACEFRAME = 0;
  c.FFTHICK = 0;
  c.FFLSTILE = c.FFRSTILE = c.FFTRAIL = c.FFBRAIL = 0;
  c.DWQTY = 1;
  c.DWALLHIGH = 6;
  c.DOOVL = 0.6875f;
  return c;
}

inline GridRow Row(std::string part, std::string qty, std::string width, std::string length,
                   std::string thick) {
  return {std::move(part), std::move(qty), std::move(width), std::move(length), std::move(thick)};
}
inline GridRow NotNeeded(std::string part) {
  return Row(std::move(part), "", "N/A", "N/A", "N/A");
}

// Compares data rows 1..expected.size() of grid, naming the first row that differs.
inline void ExpectRows(const Grid& grid, const std::vector<GridRow>& expected) {
  ASSERT_GE(grid.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(grid[i + 1], expected[i]) << "row " << i + 1;
  }
}

}  // namespace bw::testing
