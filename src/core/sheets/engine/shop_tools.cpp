/*
 * Picks the kerf and the tool of each cut from the job's optional shop tools; without tools every
 * cut is Tool::None at the job's kerf. ChooseCut tries the fence and the sled in an order set by
 * the cut line, each first on the near side and then, on a last cut, on the far side, and falls
 * back to the guided saw.
 */
#include "sheets/engine/shop_tools.h"

#include <algorithm>

namespace bw::sheets {

Coord CutKerf(const PackJob& job, Tool tool) {
  return tool == Tool::Guide && job.saw.tools ? job.saw.tools->guideKerf : job.kerf;
}

Coord WidestKerf(const PackJob& job) {
  const std::optional<ShopTools>& tools = job.saw.tools;
  if (!tools) return job.kerf;
  // The blade counts only when a table-saw tool exists: a guide-only shop with kerf 8 and
  // guideKerf 5 gives 5.
  const Coord blade = tools->fence || tools->sled ? job.kerf : 0;
  return std::max(blade, tools->guide ? tools->guideKerf : 0);
}

Coord NarrowestKerf(const PackJob& job) {
  const std::optional<ShopTools>& tools = job.saw.tools;
  if (!tools || !tools->guide) return job.kerf;
  // A guide-only shop never cuts with the blade, so the blade's kerf does not count.
  if (!tools->fence && !tools->sled) return tools->guideKerf;
  return std::min(job.kerf, tools->guideKerf);
}

std::optional<CutChoice> ChooseCut(const PackJob& job, Coord length, Coord width, CutDirection direction,
                                   Coord nearExtent, SideIs near, Coord farExtent, SideIs far, bool lastCut) {
  const bool rip = direction == CutDirection::Rip;
  const Coord line = rip ? length : width;  // the cut line
  // A far side with no extent holds no wood, so it is never measured.
  if (farExtent <= 0) far = SideIs::Nothing;
  const Coord maxRip = job.saw.maxRip;

  if (!job.saw.tools) {
    // The narrower far side of a piece too wide to rip goes to the fence.
    const bool swap = lastCut && rip && maxRip > 0 && nearExtent > maxRip && far != SideIs::Nothing &&
                      farExtent <= maxRip;
    return CutChoice{Tool::None, swap, false};
  }

  const ShopTools& tools = *job.saw.tools;
  const Coord longest = std::max(length, width);
  // With smallestHandHeld 100, a 90 x 60 piece fails this, which bars the fence and the guide and
  // clamps it on the sled.
  const bool handHeld = longest >= tools.smallestHandHeld;
  const auto fits = [&](Tool tool, Coord setting, SideIs side) {
    if (side != SideIs::Parts) return false;
    if (tool == Tool::Fence) {
      return tools.fence && (maxRip <= 0 || setting <= maxRip) && line >= setting && line >= tools.shortestFenceEdge &&
             handHeld;
    }
    return tools.sled && line <= tools.sledLongestCut && setting <= tools.sledLongestCut;
  };
  const Coord other = rip ? width : length;
  // A rip of an 800 x 400 piece has an 800 line against 400, so it tries the fence first; a cut
  // across the piece tries the sled first.
  const Tool first = line >= other ? Tool::Fence : Tool::Sled;
  for (const Tool tool : {first, first == Tool::Fence ? Tool::Sled : Tool::Fence}) {
    const bool clamp = tool == Tool::Sled && !handHeld;
    if (fits(tool, nearExtent, near)) return CutChoice{tool, false, clamp};
    if (lastCut && fits(tool, farExtent, far)) return CutChoice{tool, true, clamp};
  }
  if (tools.guide && handHeld && longest >= tools.guideShortestPiece) {
    if (near == SideIs::Parts) return CutChoice{Tool::Guide, false, false};
    if (lastCut && far == SideIs::Parts) return CutChoice{Tool::Guide, true, false};
  }
  return std::nullopt;
}

std::optional<Tool> TrimTool(const PackJob& job, const StockSize& stock) {
  if (!job.saw.tools) return Tool::None;
  const ShopTools& tools = *job.saw.tools;
  const Coord longest = std::max(stock.length, stock.width);
  // Only the guided saw trims, so a shop without one, or stock below its size limits, gets no trim
  // tool.
  if (tools.guide && longest >= tools.guideShortestPiece && longest >= tools.smallestHandHeld) return Tool::Guide;
  return std::nullopt;
}

}  // namespace bw::sheets
