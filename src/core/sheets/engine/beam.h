// Three-stage layouts by beam search: each sheet is cut into strips, each strip into pieces,
// each piece into parts side by side (a part shorter than its piece is trimmed); without the
// saw's rules, where parts may turn, also into layers of parts side by side. The search
// places one part at a time, keeping at every step the partial layouts that have wasted the
// least of the stock they have used, with wider beams while the work allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sheets/engine/layout_tree.h"

namespace bw::sheets::engine {

// How partial layouts are ranked: the stock wasted per part area placed, or that divided by
// the part area once, twice or five times again, which favours layouts that have placed the
// larger parts more and more (the last one nearly places the parts largest first, choosing
// among near equals by the waste).
enum class BeamGuide : std::uint8_t { WastePerArea, WastePerAreaSquared, WastePerAreaCubed, WastePerAreaToTheSixth };

struct BeamResult {
  std::vector<std::vector<Placement>> sheets;  // placements per sheet, all on `stock`
  int stock = 0;
};

// A seed other than 0 scales each partial layout's rank by a draw within 10 % either way, fixed
// by the seed, the parts placed and the last move: near ties fall differently, and the beam
// keeps layouts the plain ranking drops. The same seed gives the same layouts.
// A cap other than 0 keeps at most that many children of one partial layout at each step, so
// the beam holds more different layouts. The beam widens no further than `widest`.
struct BeamRanking {
  BeamGuide guide = BeamGuide::WastePerArea;
  std::uint64_t jitterSeed = 0;
  int childrenPerLayout = 0;
  std::size_t widest = std::size_t{1} << 12;
};

// Packs the copies (item indexes, with repeats) on one stock size, strips along the sheet's
// length (ripFirst) or across it, ranked as asked, widening the beam until `work` (children
// examined) is spent or no layout can use fewer sheets; `spent` counts the work done. Empty
// when nothing better than `toBeat` sheets was found.
BeamResult BeamSearch(const Job& job, int stock, const std::vector<int>& copies, bool ripFirst,
                      BeamRanking ranking, std::int64_t work, int lowerBoundSheets, int toBeat,
                      std::int64_t& spent);

}  // namespace bw::sheets::engine
