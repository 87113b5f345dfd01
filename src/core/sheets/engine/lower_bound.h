// The fewest sheets of one stock size that could hold a set of parts, however they were cut:
// the packer stops searching once it meets this.
#pragma once

#include <cstdint>
#include <vector>

#include "sheets/engine/problem.h"

namespace bw::sheets::engine {

// A bound on the sheets of `sheet` (the usable rectangle, trim taken off) that the copies hold,
// each copy an index into job.items; parts are at least `kerf` apart. Copies that fit the
// sheet no way are left out of the count.
std::int64_t SheetLowerBound(const PackJob& job, const Rect& sheet, Coord kerf, const std::vector<int>& copies);

}  // namespace bw::sheets::engine
