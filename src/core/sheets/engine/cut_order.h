// The cuts of a sheet as a person makes them at the saw: each one a tool and its setting.
#pragma once

#include <vector>

#include "sheets/engine/problem.h"
#include "sheets/engine/solution.h"

namespace bw::sheets {

// What the piece between the fence (or stop) and the blade becomes.
enum class StepMakes { Part, Strip, Waste };

// What the other side of the cut becomes: the rest of the piece, cut again by the very next
// step; a piece cut again later (a strip); a part; an offcut; or nothing (a sliver the blade
// takes, or no wood at all).
enum class StepRest { Rest, Strip, Part, Offcut, Nothing };

struct SawStep {
  int number = 0;  // from 1, in the order the cuts are made on this sheet (= Cut::number)
  CutDirection direction = CutDirection::Rip;  // Rip: along the sheet's length (X); Crosscut: across
  Tool tool = Tool::None;  // what makes the cut (the layout's cut's tool)
  bool clamp = false;      // on the sled, a piece too small to hold by hand: clamp it
  int piece = 0;        // tree node being cut
  int pieceStrip = 0;   // 0: the sheet itself (or what is left of it); else the number of the
                        // strip being cut (strips numbered from 1 per sheet, in the order made)
  Coord pieceLength = 0;  // the piece's extent along X now
  Coord pieceWidth = 0;   // and along Y
  Coord cutLength = 0;    // the cut line: the piece's length for a rip, its width for a crosscut
  // Extent across the cut of the piece between the fence, the stop or the measured edge and
  // the blade: a part's own size or a sum of part sizes and the kerfs between them. For a
  // trim: the margin taken off the edge.
  Coord fence = 0;
  // The other side after the kerf: fence + kerf + rest = the piece's width (rip) or length
  // (crosscut), the kerf the tool's; when less than a kerf is left beyond the blade, that
  // sliver, and fence + rest = the piece. A trim: fence + rest = the piece, the blade within
  // the margin.
  Coord rest = 0;
  bool trim = false;   // an edge trim the material asks for
  StepMakes makes = StepMakes::Part;
  int placement = -1;  // Part: index into the layout's placements
  int strip = 0;       // Strip: the number of the strip made
  StepRest restIs = StepRest::Rest;
  int restPlacement = -1;  // restIs Part: index into the layout's placements
  int restPiece = -1;      // restIs Rest or Strip: the tree node cut again
};

// The steps of a sheet from its cut tree, numbered as its cuts, each with its cut's tool and
// kerf; empty for a layout without a tree. The measured side is the piece's low edge (nearest
// the sheet's origin), or the far side where the cut says so (a piece's last cut).
std::vector<SawStep> SawSteps(const PackJob& job, const SheetLayout& sheet);

}  // namespace bw::sheets
