// The packing result: per sheet the placed parts and the tree of guillotine cuts that frees
// them, as the packer built it.
#pragma once

#include <vector>

#include "sheets/engine/problem.h"

namespace bw::sheets {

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

// One saw cut. The blade takes [position, position + kerf) across the cut; the cut runs from
// `from` to `to` along it. Numbers count from 1 in the order a person makes the cuts: the
// trim cuts, the cuts of the whole sheet, then the cuts within each strip in order, and so on.
// stage 0 is a trim cut. The tool that makes it decides its kerf (CutKerf) and which side of
// it is measured: the near side (towards the sheet's origin) or the far side.
struct Cut {
  int number = 0;
  int stage = 0;
  CutDirection direction = CutDirection::Rip;
  Coord position = 0;
  Coord from = 0;
  Coord to = 0;
  Tool tool = Tool::None;
  Coord kerf = 0;      // this cut's width: its tool's kerf
  bool far = false;    // the far side lies between fence (or stop, or the measured edge) and blade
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
  int stock = 0;   // index into PackJob::stocks
  Coord trim = 0;  // the trim the layout was made with
  std::vector<Placement> placements;
  std::vector<CutNode> tree;   // tree[0] is the root
  std::vector<Cut> cuts;       // in cut-number order
  std::vector<Rect> offcuts;   // leftover pieces, largest first (ties by position)
  Coord cutLength = 0;         // summed length of all cuts
  Coord partArea = 0;
};

// Copies of an item that no stock size can give: larger than every size in any allowed
// orientation, or cuttable from none under the saw's rules.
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

// Rebuilds a sheet's tree, cuts, offcuts, cut length and part area from its placements, with
// the job's kerf and trim, each cut with the tool that makes it. Throws std::invalid_argument
// when the placements cannot be separated by guillotine cuts.
void BuildCutTree(const PackJob& job, SheetLayout& sheet);

}  // namespace bw::sheets
