/*
 * Names the guided saw kinds and turns a Shop into the packing engine's SawRules.
 */
#include "sheets/shop.h"

namespace bw::sheets {

std::string GuidedSawName(GuidedSaw saw) {
  switch (saw) {
    case GuidedSaw::TrackSaw: return "track saw";
    case GuidedSaw::PanelSaw: return "panel saw";
    // Every value other than the two named kinds, CircularSaw included, reads as circular saw.
    default: return "circular saw";
  }
}

SawRules SawRulesOf(const Shop& shop, Length64 bladeKerf) {
  SawRules rules;
  rules.firstCut = shop.tableSaw ? FirstCut::Rip : FirstCut::Any;
  // Without a table saw no rip limit is set (0); with one, the shop's largestRip is passed on.
  rules.maxRip = shop.tableSaw ? shop.largestRip : 0;
  ShopTools tools;
  tools.fence = shop.tableSaw;
  tools.shortestFenceEdge = shop.shortestFenceEdge;
  tools.sled = shop.HasSled();
  tools.sledLongestCut = shop.sledLongestCut;
  tools.guide = true;
  // When the shop sets no guided kerf, the blade kerf passed in is used.
  tools.guideKerf = shop.guidedKerf.value_or(bladeKerf);
  tools.guideShortestPiece = kGuidedShortestPiece;
  tools.smallestHandHeld = shop.smallestHandHeld;
  rules.tools = tools;
  return rules;
}

}  // namespace bw::sheets
