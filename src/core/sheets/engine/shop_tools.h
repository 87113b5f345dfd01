// Which tool of the shop makes a cut, and from which side it is measured: one decision shared
// by everything that lays out a sheet, so that each cut's kerf is its tool's.
#pragma once

#include <cstdint>
#include <optional>

#include "sheets/engine/problem.h"
#include "sheets/engine/solution.h"

namespace bw::sheets {

// The width of a cut made with `tool`: the guided saw's kerf, else the blade's.
Coord CutKerf(const PackJob& job, Tool tool);
// The widest and the narrowest kerf of the tools a job may use: parts are packed the widest
// apart, and no two lie closer than the narrowest.
Coord WidestKerf(const PackJob& job);
Coord NarrowestKerf(const PackJob& job);

// What one side of a cut is: a piece holding parts (kept), waste, or no wood at all.
enum class SideIs : std::uint8_t { Parts, Waste, Nothing };

struct CutChoice {
  Tool tool = Tool::None;
  bool far = false;    // the far side is measured (set at the fence or stop, or marked from its edge)
  bool clamp = false;  // on the sled, a piece too small to hold by hand
};

// How a cut is made. The piece at the saw is `length` x `width` (X, Y); the cut runs along X
// (rip) or Y (crosscut). The near side (towards the sheet's origin) is `nearExtent` across the
// cut and holds `near`; the far side is what is left beyond the blade, `farExtent` across and
// holding `far` (no wood: Nothing). `lastCut`: the far side is a piece of its own (the piece's
// last cut), so either side may be measured; otherwise the near side is.
//
// With the job's tools, the first that keeps its rules, the fence first for a cut along the
// piece's longer side and the sled first for one across it, then the guided saw:
// - fence: the side between fence and blade holds parts, is at most the largest rip and no
//   longer than the edge riding the fence (the cut line), which is at least the shortest fence
//   edge; the piece is large enough to hold by hand;
// - sled: the side at the stop holds parts; the cut line and the stop's distance are at most
//   the sled's longest cut; a piece too small to hold by hand is clamped;
// - guide: the piece is at least the guided saw's shortest piece on its longest side; it
//   measures a side that holds parts where there is one.
// Nothing when no tool can make the cut. Without tools: Tool::None, the near side measured
// except on the last rip of a piece wider than the largest rip, where a far side that fits the
// fence is measured instead.
std::optional<CutChoice> ChooseCut(const PackJob& job, Coord length, Coord width, CutDirection direction,
                                   Coord nearExtent, SideIs near, Coord farExtent, SideIs far, bool lastCut);

// The tool that trims the edges of a piece of stock (the guided saw, from the edge); nothing
// when the job's tools cannot. Tool::None without tools.
std::optional<Tool> TrimTool(const PackJob& job, const StockSize& stock);

}  // namespace bw::sheets
