// Shared builders for the cut-list tests: the factory defaults, the new base cabinet made from
// them, and short ways to write expected grid rows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cabinet/cabinet_factory.h"
#include "cabinet/cut_list.h"
#include "project/project_files.h"
#include "project/records.h"

namespace bw::testing {

// The values a new project's defaults record receives.
inline DEF738 FactoryDefaults() {
  return bw::FactoryDefaults("Kitchen");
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
