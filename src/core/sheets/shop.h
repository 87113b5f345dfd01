// The shop: the tools on hand to cut the sheets, with their limits. Every saw step of a plan is
// made with one of them (the rules are the engine's, sheets/engine/shop_tools.h); the materials
// file keeps the shop in its "shop" section.
#pragma once

#include <optional>
#include <string>

#include "sheets/engine/problem.h"
#include "sheets/parts.h"

namespace bw::sheets {

// The saw that breaks sheets down along a straight edge: a circular saw along a straight edge
// or clamped guide, a track saw, or a panel saw.
enum class GuidedSaw { CircularSaw, TrackSaw, PanelSaw };
std::string GuidedSawName(GuidedSaw saw);  // "circular saw", "track saw", "panel saw"

// The guided saw takes a piece at least this long on its longest side: smaller pieces cannot
// be held under a straight edge.
inline constexpr Length64 kGuidedShortestPiece = 24 * kPerInch64;

struct Shop {
  // A table saw: its rip fence opens to at most largestRip (0: no limit), and an edge shorter
  // than shortestFenceEdge may not ride it. Its blade cuts `kerf` wide, where a material sets
  // none.
  bool tableSaw = true;
  Length64 largestRip = 24 * kPerInch64;
  Length64 shortestFenceEdge = 12 * kPerInch64;
  Length64 kerf = 8;
  // A crosscut sled or a miter gauge with a stop block, on the table saw: the longest cut line
  // it takes, which is also as far from the blade as its stop reaches.
  bool sled = true;
  Length64 sledLongestCut = 24 * kPerInch64;
  // The guided saw, always on hand; its kerf, or none: the table saw's.
  GuidedSaw guidedSaw = GuidedSaw::CircularSaw;
  std::optional<Length64> guidedKerf;
  // A piece shorter than this on its longest side is never held by hand at a power saw: it is
  // cut only on the sled, clamped.
  Length64 smallestHandHeld = 12 * kPerInch64;

  bool HasSled() const { return tableSaw && sled; }
  bool operator==(const Shop&) const = default;
};

// The saw rules of the packing engine for a shop whose table saw blade cuts `bladeKerf` wide (a
// material's own kerf, else the shop's): a table saw rips a sheet into strips first; without
// one the sheet is cut either way first.
SawRules SawRulesOf(const Shop& shop, Length64 bladeKerf);

}  // namespace bw::sheets
