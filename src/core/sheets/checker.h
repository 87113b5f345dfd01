// The layout checker: the independent judge of every layout the optimizer makes. It knows
// nothing of how a layout was found; it checks the rules a saw and the cut list impose.
#pragma once

#include <string>
#include <vector>

#include "sheets/optimizer.h"

namespace bw::sheets {

// Every rule a layout breaks, one line each; empty when the layout is sound:
// - each item placed exactly its quantity (placed plus reported unplaced), and an item reported
//   unplaced truly fits no stock size;
// - each placement has the item's size in its orientation, and turns only when the item may;
// - each part lies inside the trimmed sheet;
// - no two parts overlap, and any two are at least one kerf apart along X or along Y;
// - the sheet separates into its parts by edge-to-edge cuts of kerf width, recursively;
// - the cut tree, when present, holds every placement exactly once as a part leaf, and each
//   cut lies within its node.
std::vector<std::string> CheckLayout(const PackJob& job, const PackResult& result);

// Whether parts of one sheet can be separated by guillotine cuts of width kerf.
bool IsGuillotineSeparable(const std::vector<Rect>& parts, Coord kerf);

}  // namespace bw::sheets
