// The shelf-pin holes of the sides and partitions that carry adjustable shelves, as a CNC
// router drills them: placed on the part as its own file draws it, so they move and turn with
// the part on the sheet.
#pragma once

#include <string_view>
#include <vector>

#include "cnc/cnc_settings.h"
#include "sheets/parts.h"

namespace bw::cnc {

// One hole, in 1/64 inch, on the part as its own file draws it: its length along X from the
// left end, its front edge on top (the back edge at y 0), the face up the face drilled.
struct Hole {
  Length64 x = 0;
  Length64 y = 0;
  Length64 diameter = 0;
  Length64 depth = 0;
  bool faceDown = false;  // drilled in the face down: turn the part over about its length first
  bool operator==(const Hole&) const = default;
};

// Wood kept between a hole and the part's edge, at least.
inline constexpr Length64 kLeastBesideHole = 4;  // 1/16

// The holes of copy `copy` (from 0) of a part `thickness` thick; none for a part that carries
// no shelves. Two rows, set back from the front edge and from where the shelves end at the
// back, every pitch along each shelf span from its bottom plus fromBottom up to its top less
// fromTop. The sides are a pair drilled on their inside faces: the first copy is the left side
// with its floor end on the left, the second the right side with its floor end on the right
// (mirrored, so both face up inside). A partition is drilled on both faces, the face down half
// a pitch higher so holes from the two faces never meet. No hole is deeper than the thickness
// less kLeastUnderHole, none comes nearer an edge than kLeastBesideHole, and a part too shallow
// for two rows gets none.
std::vector<Hole> ShelfPinHoles(const sheets::SheetPart& part, int copy, const ShelfPinSettings& settings,
                                Length64 thickness);

// "left" or "right" for a copy of the sides that carry shelves; empty for other parts.
std::string_view HandOf(const sheets::SheetPart& part, int copy);

}  // namespace bw::cnc
