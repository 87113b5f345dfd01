// The packer's own solution while it works: whole sheets as its working trees, with the copies
// still to place and what they cost. (The result it hands back, with the cut tree of each sheet,
// is in solution.h.)
#pragma once

#include <cstddef>
#include <vector>

#include "sheets/engine/layout_tree.h"

namespace bw::sheets::engine {

// A set of sheets, maybe with parts still to place.
struct Solution {
  std::vector<Tree> sheets;
  std::vector<int> unplaced;  // items of the copies not placed
  Coord cost = 0;             // summed cost of the sheets' stock
  Coord unplacedArea = 0;
  std::vector<int> used;      // per stock: sheets of it

  int Pieces() const { return static_cast<int>(sheets.size()); }
  void AddSheet(const Job& job, Tree tree);
  void RemoveSheet(const Job& job, std::size_t index);  // its parts become unplaced
};

// (cost, pieces): what a complete solution is judged by first.
struct Price {
  Coord cost = 0;
  int pieces = 0;
  bool operator<(const Price& o) const { return cost != o.cost ? cost < o.cost : pieces < o.pieces; }
};

}  // namespace bw::sheets::engine
