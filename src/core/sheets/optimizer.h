// Guillotine sheet layouts: parts packed onto stock sheets so that every sheet can be cut
// apart by straight edge-to-edge saw cuts, with the explicit tree of those cuts.
//
// Lengths are whole units (the sheet plan uses 1/64 inch), so every check is exact. The sheet's
// length runs along X, its width along Y; a part's length lies along X unless it is turned.
// The result is deterministic: the same job and options give the same layout everywhere.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace bw::sheets {

using Coord = std::int64_t;  // a length in whole units

struct Rect {
  Coord x = 0;  // corner nearest the sheet's origin
  Coord y = 0;
  Coord w = 0;  // extent along X (the sheet's length)
  Coord h = 0;  // extent along Y (the sheet's width)
  Coord Right() const { return x + w; }
  Coord Top() const { return y + h; }
  Coord Area() const { return w * h; }
  bool operator==(const Rect&) const = default;
};

// One stock size: a full sheet (or board) before trimming.
struct StockSize {
  Coord length = 0;  // along X, the grain
  Coord width = 0;   // along Y
  bool operator==(const StockSize&) const = default;
};

// A part to cut `quantity` times. `id` is the caller's; ties are broken by it, so give every
// item of a job a different id.
struct PackItem {
  int id = 0;
  Coord length = 0;  // along X when not turned
  Coord width = 0;   // along Y when not turned
  int quantity = 1;
  bool mayTurn = false;  // false: the grain must run along the sheet's length
};

struct PackJob {
  std::vector<StockSize> stocks;  // at least one; the first fitting size is preferred on ties
  Coord kerf = 0;                 // width of the saw cut; parts stay at least this far apart
  Coord trim = 0;                 // margin kept free along every sheet edge
  std::vector<PackItem> items;
};

// One copy of an item on a sheet. rect is the placed extent: a turned part has w = width,
// h = length.
struct Placement {
  int item = 0;  // index into PackJob::items
  Rect rect;
  bool turned = false;
  bool operator==(const Placement&) const = default;
};

// Rip: a cut along the sheet's length (X) at a fixed y. Crosscut: along Y at a fixed x.
enum class CutDirection { Rip, Crosscut };

// One saw cut. The kerf occupies [position, position + kerf) across the cut; the cut runs from
// `from` to `to` along it. Numbers count from 1 in the order a person makes the cuts: the
// trim cuts, the first-stage cuts across the whole sheet, then the cuts within each strip in
// order, and so on. stage 0 is a trim cut.
struct Cut {
  int number = 0;
  int stage = 0;
  CutDirection direction = CutDirection::Rip;
  Coord position = 0;
  Coord from = 0;
  Coord to = 0;
  Coord Length() const { return to - from; }
};

// A node of the cut tree. The root (index 0) is the trimmed sheet. A Split node is cut by its
// `cuts` (all in one direction) into its children, in order of position; the pieces left
// over are Offcut nodes (usable or not, by their size).
struct CutNode {
  enum class Kind { Split, Part, Offcut };
  Kind kind = Kind::Offcut;
  Rect region;
  int placement = -1;  // Part: index into SheetLayout::placements
  CutDirection direction = CutDirection::Rip;  // Split: the direction of its cuts
  std::vector<int> children;                   // Split: node indexes
  std::vector<int> cuts;                       // Split: indexes into SheetLayout::cuts
};

struct SheetLayout {
  int stock = 0;  // index into PackJob::stocks
  std::vector<Placement> placements;
  std::vector<CutNode> tree;   // tree[0] is the root
  std::vector<Cut> cuts;       // in cut-number order
  std::vector<Rect> offcuts;   // leftover pieces, largest first (ties by position)
  Coord cutLength = 0;         // summed length of all cuts
  Coord partArea = 0;
};

// Copies of an item that fit no stock size in any allowed orientation.
struct Unplaced {
  int item = 0;
  int count = 0;
};

struct PackResult {
  std::vector<SheetLayout> sheets;
  std::vector<Unplaced> unplaced;  // by item index
  bool cancelled = false;          // stopped early: still a whole, valid layout
  int iterations = 0;              // improvement iterations run
};

inline constexpr int kDefaultEffort = 20000;

struct PackOptions {
  // Improvement iterations; 0 keeps the best construction. Bounds the work, not the time.
  int effort = kDefaultEffort;
  // Called now and then from the packing thread with (iterations done, effort).
  std::function<void(int done, int total)> progress;
  // Set from another thread to stop early; the best layout found so far is returned.
  const std::atomic<bool>* cancel = nullptr;
};

// Packs every copy of every item, fewest sheets first, then the largest single offcut, then
// the fewest cuts. Each sheet comes with its cut tree and numbered cuts.
PackResult Pack(const PackJob& job, const PackOptions& options = {});

// Rebuilds a sheet's tree, cuts, offcuts, cut length and part area from its placements.
// Throws std::invalid_argument when the placements cannot be separated by guillotine cuts.
void BuildCutTree(const PackJob& job, SheetLayout& sheet);

}  // namespace bw::sheets
