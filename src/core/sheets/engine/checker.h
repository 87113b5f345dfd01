// The layout checker: the independent judge of every layout the optimizer makes. It depends on
// the problem and the solution alone, none of the packing algorithms, and checks the rules a
// saw and the cut list impose. The packer calls it too, to keep an earlier plan's sheet only
// while that sheet still passes.
#pragma once

#include <string>
#include <vector>

#include "sheets/engine/cut_order.h"
#include "sheets/engine/problem.h"
#include "sheets/engine/solution.h"

namespace bw::sheets {

// Every rule a layout breaks, one line each; empty when the layout is sound:
// - each item placed exactly its quantity (placed plus reported unplaced), and an item reported
//   unplaced truly cannot be cut from any stock size still on hand under the saw's rules;
// - each placement has the item's size in its orientation, and turns only when the item may;
// - each part lies inside the trimmed sheet;
// - no two parts overlap, and any two are at least one kerf apart along X or along Y;
// - the sheet separates into its parts by edge-to-edge cuts of kerf width, recursively;
// - the cut tree, when present, holds every placement exactly once as a part leaf, and each
//   cut lies within its node;
// - no stock size is used more often than it is on hand;
// - with a cut tree, the sheet's saw steps (SawSteps) cut every part free exactly once, each
//   step doing what it says (CheckSawSteps).
std::vector<std::string> CheckLayout(const PackJob& job, const PackResult& result);

// Follows the steps of one sheet at the saw and reports every rule they break:
// - the material's edge trims come first, each taking the trim off one edge;
// - each step cuts a piece on the bench at its own size, fence + kerf + rest = the piece across
//   the cut (or fence + rest with a sliver narrower than the kerf beyond the blade), at the
//   layout's cut, and cuts off what it says it makes;
// - a fence setting is a part's size or the size of a strip its parts fill, and no rip's fence
//   is wider than the saw's largest rip;
// - waste goes to the fence only on a rip whose other side cannot be ripped at its parts'
//   sizes instead (it holds a part wider than the largest rip, or must be crosscut apart
//   first), and never as a sliver narrower than the kerf;
// - a table saw (first cut Rip) rips first wherever the sheet needs a rip at all (crosscut
//   first alike);
// - every part is cut free exactly once and no piece with parts is left uncut.
std::vector<std::string> CheckSawSteps(const PackJob& job, const SheetLayout& sheet,
                                       const std::vector<SawStep>& steps);

// Whether parts of one sheet can be separated by guillotine cuts of width kerf.
bool IsGuillotineSeparable(const std::vector<Rect>& parts, Coord kerf);

}  // namespace bw::sheets
