// Edge banding marks: which edges of a part take veneer facing tape. A frameless cabinet with
// facing shows the front edges of its sides, top, bottom and shelves, so those are faced.
#pragma once

#include <string>
#include <string_view>

namespace bw::sheets {

// The edges of a part lying with its length from left to right: the two long edges (the front
// one first) and the two ends. A set of them is a bit mask.
enum BandedEdge : unsigned {
  kFrontEdge = 1u,
  kBackEdge = 2u,
  kLeftEnd = 4u,
  kRightEnd = 8u,
};
using BandedEdges = unsigned;

// The faced edges of a part by rule: its front edge when it is a side, the top, the bottom or a
// shelf of a frameless cabinet while the project faces its fronts; none otherwise.
BandedEdges FacedEdges(std::string_view ruleName, bool frameless, bool facing);

// "front", "front and back", "front, back and both ends", "all four"; empty for none.
std::string BandedText(BandedEdges edges);

}  // namespace bw::sheets
