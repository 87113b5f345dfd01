// Edge banding marks: which edges of a part take veneer facing tape. With facing on, every edge
// that shows is faced: the front edges of a frameless box (sides, top, bottom, partitions), the
// front edge of every shelf, and all four edges of a drawer front or a door cut from sheet stock.
#pragma once

#include <cstdint>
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
inline constexpr BandedEdges kAllEdges = kFrontEdge | kBackEdge | kLeftEnd | kRightEnd;

// The faced edges of a part by rule while the project faces its edges; none without facing.
// `sheetStock`: the part is cut from sheet goods (a bought or frame-and-panel door is not).
BandedEdges FacedEdges(std::string_view ruleName, bool frameless, bool facing, bool sheetStock = true);

// Whether the cut list's veneer facing row already counts the part's faced edges (the box's
// front edges and its shelves); a front's or a door's edges come on top of it.
bool FacingRowCounts(std::string_view ruleName);

// The tape one piece takes, in 1/64 inch: its faced edges (a long edge is its length, an end its
// width) and half an inch of allowance for each, as the facing row allows.
std::int64_t BandedLength(BandedEdges edges, std::int64_t width, std::int64_t length);

// "front", "front and back", "front, back and both ends", "all four"; empty for none.
std::string BandedText(BandedEdges edges);

}  // namespace bw::sheets
