// Goal-driven ruin and recreate: once the parts fit on some stock, one sheet is given up and
// the search tries to fit all parts on what is left, taking a few parts out of a sheet and
// putting every part still out back where it wastes least, keeping a change when it leaves
// no more part area out than the state some steps ago (late acceptance).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "sheets/engine/construct.h"

namespace bw::sheets::engine {

struct Effort {
  int iterations = 0;                 // at most this many ruin and recreate steps
  std::int64_t evaluations = 0;       // and at most this much work (leftovers examined),
  std::int64_t patience = 0;          // stopping once this much (or as much as the last better
                                      // layout took) found nothing better; 0: never
  Coord lowerBound = 0;               // no solution costs less: stop there
  std::uint64_t seed = 0;
  const std::atomic<bool>* cancel = nullptr;
  std::function<void(int done, int total)> progress;
};

struct ImproveStats {
  int iterations = 0;
  bool cancelled = false;
};

// Improves `best` (a complete solution) in place; it stays complete.
ImproveStats Improve(const Job& job, Inserter& inserter, Solution& best, const Effort& effort);

}  // namespace bw::sheets::engine
