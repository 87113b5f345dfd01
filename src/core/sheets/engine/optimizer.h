// Guillotine sheet layouts: parts packed onto stock so that every sheet can be cut apart by
// straight edge-to-edge saw cuts, each sheet with the tree of those cuts.
//
// The result is deterministic: the same job and options give the same layout everywhere.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "sheets/engine/problem.h"
#include "sheets/engine/solution.h"

namespace bw::sheets {

inline constexpr int kDefaultEffort = 300000;

struct PackOptions {
  // Improvement iterations; 0 keeps the best construction. Bounds the work, not the time.
  int effort = kDefaultEffort;
  // Called now and then from the packing thread with (iterations done, effort).
  std::function<void(int done, int total)> progress;
  // Set from another thread to stop early; the best layout found so far is returned.
  const std::atomic<bool>* cancel = nullptr;
  // Layouts of an earlier plan re-expressed for this job: placements name this job's items,
  // each at its item's current size and orientation (a part made smaller keeps its corner).
  // Pack keeps these sheets as they are (same order, same placements) and packs only the
  // copies they lack, unless it finds a packing of strictly lower cost (or one that leaves
  // fewer parts out); with only removed or smaller parts (of a plan that placed every part)
  // the result never costs more than the start, nor at the same cost uses more pieces.
  const std::vector<SheetLayout>* start = nullptr;
};

// Packs every copy of every item at the least summed stock cost, then the fewest pieces, then
// the largest single offcut. Each sheet comes with its cut tree and numbered cuts.
PackResult Pack(const PackJob& job, const PackOptions& options = {});

}  // namespace bw::sheets
