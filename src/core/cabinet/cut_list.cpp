#include "cabinet/cut_list.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "units/tape.h"

namespace bw {

namespace {

const GridRow kHeader{"Part", "#", "Width", "* Length", "Thick"};

const char* const kCarcassParts[kCarcassRows] = {
    "",
    "C-Sides",
    "C-Top",
    "C-Bottom",
    "C-Back",
    "C-ToeKick",
    "C-Shelves",
    "C-FrontStretcher",
    "C-TopFrame(L+R)",
    "C-TopFrame(F+B)",
    "C-Veneer Facing",
    "C-Drawer Face",
    "C_Corner Brace",
    "",
    "",
};
const char* const kFaceFrameParts[kFaceFrameRows] = {"", "F-Left Stile", "F-Right Stile",
                                                     "F-Top Rail", "F-Bot Rail"};
const char* const kDoorParts[kDoorRows] = {
    "", "D-Door Assy", "D-Left Stile", "D-Right Stile", "D-Top Rail", "D-Bottom Rail", "D-Panel"};
// The upper doors of a tall unit, in the order of the rows above.
const char* const kUpperDoorParts[kDoorRows] = {"",
                                                "D-Upper Door Assy",
                                                "D-Upper L Stile",
                                                "D-Upper R Stile",
                                                "D-Upper Top Rail",
                                                "D-Upper Bot Rail",
                                                "D-Upper Panel"};

// Lengths are worked out in double from the 32-bit fields, then held as a 32-bit float and
// rounded to the nearest 64th (cut_rows.h).
CutSize Len(double inches) {
  return CutSize::Inches(inches);
}

CutSize NA() {
  return CutSize::NotApplicable();
}

// A part the cabinet does not need: no quantity, nothing to cut.
CutRow NotNeeded(std::string name) {
  return {std::move(name), std::nullopt, NA(), NA(), NA()};
}

void Set(CutRow& row, std::int64_t qty, CutSize width, CutSize length, CutSize thick) {
  row.quantity = qty;
  row.width = width;
  row.length = length;
  row.thickness = thick;
}

// The data rows of a grid before a calculation fills them: every named row not needed, the
// unnamed spare rows blank.
CutRows StartRows(const char* const* parts, int rows) {
  CutRows result;
  for (int r = 1; r < rows; ++r) {
    if (*parts[r] == '\0')
      result.push_back({"", std::nullopt, CutSize::Blank(), CutSize::Blank(), CutSize::Blank()});
    else
      result.push_back(NotNeeded(parts[r]));
  }
  return result;
}

Grid MakeGrid(const char* const* parts, int rows) {
  Grid grid(static_cast<std::size_t>(rows));
  grid[0] = kHeader;
  for (int r = 1; r < rows; ++r) grid[static_cast<std::size_t>(r)][0] = parts[r];
  return grid;
}

std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Three or more doors: the openings they hang in, left to right, each holding a pair or a
// single, with a divider between each two. The dividers are placed so that every door comes
// out the same width.
struct Openings {
  std::vector<int> doors;        // doors in each opening (1 or 2)
  std::vector<Length64> widths;  // framed: in the face frame; frameless: between sides and
                                 // partitions, as the doors see them
  std::vector<Length64> boxWidths;  // frameless: the box's openings (less the side recesses)
  Length64 divider = 0;  // a centre stile's width, or a partition's thickness
  CutSize doorWidth;     // every door's width
  int Count() const { return static_cast<int>(doors.size()); }
  bool Empty() const { return doors.empty(); }
};

// The doors' sizes in inches, before rounding: width of each, length of the lower (or only)
// doors and of a tall unit's upper doors.
struct DoorSizes {
  double width = 0;
  double lowerLength = 0;
  double upperLength = 0;
};

// What the three calculations share: the door opening, and how the extras apply.
struct Layout {
  bool base = false;
  bool wall = false;
  bool framed = false;  // as the doors take it: FACEFRAME 1
  bool tall = false;    // a base unit with the tall-unit setting
  const DrawerExtras* fronts = nullptr;  // separate fronts: drawers and the drawer setting
  bool boxes = false;                    // separate fronts with drawer boxes
  Length64 split = 0;                    // tall: the doors' split from the floor
  double openWidth = 0;
  double openHeight = 0;  // the door opening, less the gaps of drawers in a frameless base
  double drawerGaps = 0;  // those gaps
  // Fronts, rails and the split take the door overlay and gap, or the project's where the
  // cabinet has none (a cabinet with no doors, or one).
  double overlay = 0;
  double gap = 0;
  PanelStock toeKickStock = PanelStock::Back;
  Openings openings;  // empty for up to two doors
  DoorSizes doorSizes;
};

// Splits `rest` 64ths over `widths` one at a time from the first, so that they add up: each
// takes the whole rounds, the first ones one more for what is left.
void Spread(std::vector<Length64>& widths, Length64 rest) {
  if (widths.empty()) return;
  const auto count = static_cast<Length64>(widths.size());
  const Length64 step = rest > 0 ? 1 : -1;
  const Length64 rounds = rest / count;  // truncated, so of the sign of `rest`
  Length64 left = (rest % count) * step;
  for (Length64& width : widths) {
    width += rounds;
    if (left > 0) {
      width += step;
      --left;
    }
  }
}

Openings MakeOpenings(const PRJ738& c, const CabinetExtras* extras, bool framed) {
  Openings o;
  const int doors = c.DOQTY;
  const int pairs = doors / 2;
  const bool single = doors % 2 != 0;
  const bool singleLeft = extras != nullptr && extras->openings && extras->openings->singleOnLeft;
  if (single && singleLeft) o.doors.push_back(1);
  o.doors.insert(o.doors.end(), static_cast<std::size_t>(pairs), 2);
  if (single && !singleLeft) o.doors.push_back(1);
  const int count = o.Count();
  const double overlay = c.DOOVL, gap = c.DOGAP;
  const Length64 overlay64 = Len(overlay).value(), gap64 = Len(gap).value();
  if (framed) {
    // Each opening of the face frame is overlaid on all sides, a pair meeting with the gap.
    o.divider = extras != nullptr && extras->openings && extras->openings->dividerWidth
                    ? *extras->openings->dividerWidth
                    : Len(c.FFLSTILE).value();
    const double divider = static_cast<double>(o.divider) / kPerInch64;
    const double inside = double{c.OVWIDE} - c.FFLSTILE - c.FFRSTILE;
    o.doorWidth = Len((inside - (count - 1) * divider + 2 * count * overlay - pairs * gap) / doors);
    const Length64 door = o.doorWidth.value();
    Length64 used = (count - 1) * o.divider;
    for (const int n : o.doors) {
      o.widths.push_back(n == 2 ? 2 * door + gap64 - 2 * overlay64 : door - 2 * overlay64);
      used += o.widths.back();
    }
    Spread(o.widths, Len(inside).value() - used);
    return o;
  }
  // Frameless: the doors cover the box with the overlay at both ends and a gap between each
  // two; a partition stands centred behind each gap between two openings.
  o.divider = Len(c.PTSIDE).value();
  const double inside = double{c.OVWIDE} - 2 * double{c.PTSIDE};
  o.doorWidth = Len((inside + 2 * overlay - (doors - 1) * gap) / doors);
  const Length64 door = o.doorWidth.value();
  Length64 left = 0;  // the left face of the opening, from the left side's inside face
  int before = 0;     // doors left of the next partition
  for (int j = 0; j + 1 < count; ++j) {
    before += o.doors[static_cast<std::size_t>(j)];
    const Length64 twice = -2 * overlay64 + 2 * before * door + 2 * (before - 1) * gap64 + gap64 - o.divider;
    const Length64 face = FloorDivide(twice, 2);
    o.widths.push_back(face - left);
    left = face + o.divider;
  }
  o.widths.push_back(Len(inside).value() - left);
  o.boxWidths = o.widths;
  o.boxWidths.front() -= Len(c.RCLEFT).value();
  o.boxWidths.back() -= Len(c.RCRIGHT).value();
  return o;
}

DoorSizes SizeDoors(const PRJ738& c, const Layout& l) {
  DoorSizes sizes;
  const std::int16_t doors = c.DOQTY;
  const double overlay2 = double{c.DOOVL} * 2;
  if (doors == 1) {
    sizes.width = overlay2 + l.openWidth;
  } else if (doors == 2) {
    sizes.width = (overlay2 + l.openWidth - c.DOGAP) * 0.5;
  } else if (!l.openings.Empty()) {
    sizes.width = l.openings.doorWidth.ToInches();
  }

  // The drawer area comes off the doors once. With separate fronts the doors start one gap
  // below the last front.
  double drawerSpace = 0;
  if (c.DWQTY != 0) drawerSpace = c.DWALLHIGH;
  if (l.tall) {
    // The doors meet at the split with a gap between them; lower and upper overlay the box
    // (or the frame) at the bottom and the top.
    const double bottomEdge = double{c.TOHIGH} + (l.framed ? c.FFBRAIL : c.PTBOT);
    const double topEdge = double{c.OVHIGH} - (l.framed ? c.FFTRAIL : c.PTTOP);
    const double split = static_cast<double>(l.split) / kPerInch64;
    sizes.lowerLength = (split - l.gap / 2) - (bottomEdge - c.DOOVL) - l.drawerGaps;
    sizes.upperLength = (topEdge + c.DOOVL) - (split + l.gap / 2);
  } else {
    sizes.lowerLength = overlay2 + l.openHeight;
  }
  if (l.fronts != nullptr)
    sizes.lowerLength = sizes.lowerLength + l.drawerGaps - drawerSpace - l.gap;
  else
    sizes.lowerLength -= drawerSpace;
  return sizes;
}

Layout MakeLayout(const PRJ738& c, const DEF738& d, const CabinetExtras* extras) {
  Layout l;
  l.base = c.UNITTYPE == 1;
  l.wall = c.UNITTYPE == 0;
  l.framed = c.FACEFRAME == 1;
  if (extras != nullptr && extras->tall && l.base) {
    l.tall = true;
    l.split = extras->tall->split;
  }
  if (extras != nullptr && extras->drawers && c.DWQTY > 0) {
    l.fronts = &*extras->drawers;
    l.boxes = l.fronts->boxes;
  }
  if (extras != nullptr && extras->toeKickStock) l.toeKickStock = *extras->toeKickStock;
  if (l.framed) {
    l.openWidth = double{c.OVWIDE} - c.FFLSTILE - c.FFRSTILE;
    l.openHeight = double{c.OVHIGH} - c.FFTRAIL - c.FFBRAIL;
    if (l.base) l.openHeight -= c.TOHIGH;
  } else {
    l.openWidth = double{c.OVWIDE} - 2 * double{c.PTSIDE};
    l.openHeight = double{c.OVHIGH} - c.PTBOT;
    if (l.base) l.openHeight = l.openHeight - c.TOHIGH - c.FSPACERH;
    if (l.wall) l.openHeight -= c.PTTOP;
    // A frameless front leaves one door gap above each drawer.
    if (l.base && c.DOQTY > 0 && c.DWQTY > 0) {
      l.drawerGaps = c.DWQTY * double{c.DOGAP};
      l.openHeight -= l.drawerGaps;
    }
  }
  l.overlay = c.DOOVL > 0 ? c.DOOVL : d.OVERLAY;
  l.gap = c.DOGAP > 0 ? c.DOGAP : d.GAP;
  if (c.DOQTY >= 3) l.openings = MakeOpenings(c, extras, l.framed);
  l.doorSizes = SizeDoors(c, l);
  return l;
}

// The height of the door openings a divider stands in: from the bottom (rail) up to what is
// above the doors (the top, the front stretcher, a drawer's stretcher or rail, a tall unit's
// split), which the doors overlay top and bottom.
double LowerZone(const PRJ738& c, const Layout& l) {
  return l.doorSizes.lowerLength - 2 * double{c.DOOVL};
}

// --- Carcass --------------------------------------------------------------------------------

void CutCarcass(CabinetCut& cut, const PRJ738& c, const DEF738& defaults, const Layout& l) {
  cut.carcass = StartRows(kCarcassParts, kCarcassRows);
  auto row = [&cut](int r) -> CutRow& { return cut.carcass[static_cast<std::size_t>(r - 1)]; };

  cut.dims = Len(c.OVWIDE).Text() + " Wide   x   " + Len(c.OVHIGH).Text() + " High   x   " +
             Len(c.OVDEEP).Text() + " Deep";

  const double wide = c.OVWIDE, deep = c.OVDEEP, high = c.OVHIGH;
  const double side = c.PTSIDE, back = c.PTBACK;

  Set(row(1), 2, Len(deep - c.FFTHICK), Len(high), Len(side));

  // A tall unit is closed by a full top; no stretcher stands in front of it.
  if (c.CABTOPFRAME == 0 || l.tall) {
    const double stretcher = l.tall ? 0.0 : double{c.FSPACERT};
    Set(row(2), 1, Len(deep - c.FFTHICK - stretcher - back - c.RCBACK),
        Len(wide - c.RCLEFT - c.RCRIGHT - 2 * side), Len(c.PTTOP));
  }

  Set(row(3), 1, Len(deep - c.FFTHICK - back - c.RCBACK),
      Len(wide - c.RCLEFT - c.RCRIGHT - 2 * side), Len(c.PTBOT));
  Set(row(4), 1, Len(wide - 2 * side - c.RCLEFT - c.RCRIGHT), Len(high), Len(back));

  if (l.base) {
    const CutSize toeKick = l.toeKickStock == PanelStock::Sides    ? row(1).thickness
                            : l.toeKickStock == PanelStock::Bottom ? row(3).thickness
                                                                   : row(4).thickness;
    Set(row(5), 1, Len(c.TOHIGH), Len(wide), toeKick);
  }

  // A frameless box with three or more doors is divided by partitions: a shelf goes in each of
  // its openings. A framed box stays one opening behind its centre stiles.
  const bool partitioned = !l.openings.Empty() && !l.framed;
  if (c.SHQTY != 0) {
    // Shelves sit on rests between the sides and must slide in and out easily.
    const CutSize shelfWidth = Len(row(3).width.ToInches() - 0.0625);
    if (!partitioned) {
      Set(row(6), c.SHQTY, shelfWidth, Len(row(3).length.ToInches() - 0.125), row(3).thickness);
    } else {
      // One row per length, in the order of the openings from the left.
      std::vector<std::pair<Length64, std::int64_t>> lengths;
      for (const Length64 opening : l.openings.boxWidths) {
        const Length64 length = opening - kPerInch64 / 8;
        const auto same = std::find_if(lengths.begin(), lengths.end(),
                                       [length](const auto& each) { return each.first == length; });
        if (same == lengths.end())
          lengths.emplace_back(length, c.SHQTY);
        else
          same->second += c.SHQTY;
      }
      Set(row(6), lengths.front().second, shelfWidth, CutSize::Exact(lengths.front().first),
          row(3).thickness);
      for (std::size_t i = 1; i < lengths.size(); ++i)
        cut.carcass.push_back({row(6).part, lengths[i].second, shelfWidth,
                               CutSize::Exact(lengths[i].first), row(3).thickness});
    }
  }

  if (c.FACEFRAME == 0 && l.base) {
    // One above the doors and one under each drawer; a tall unit's top needs none above.
    // Boxes on side-mounted slides need none between them: only the top's.
    std::int64_t stretchers = l.tall ? c.DWQTY : c.DWQTY + 1;
    if (l.boxes) stretchers = l.tall ? 0 : 1;
    if (!l.tall || stretchers > 0)
      Set(row(7), stretchers, Len(c.FSPACERH), row(3).length, Len(c.FSPACERT));
  }

  // Partitions stand on the bottom in the door openings, in front of the back: the lower ones
  // as high as the doors' opening; in a tall unit the upper ones stand on the fixed shelf and
  // reach the top.
  std::vector<CutRow> partitions;
  if (partitioned) {
    const std::int64_t count = l.openings.Count() - 1;
    const double lower = LowerZone(c, l);
    partitions.push_back({"C-Partition", count, row(3).width, Len(lower), row(1).thickness});
    if (l.tall) {
      const double inside = high - c.TOHIGH - c.PTBOT - c.PTTOP;
      partitions.push_back({"C-Upper Partition", count, row(3).width,
                            Len(inside - lower - c.PTBOT), row(1).thickness});
    }
  }

  if (c.CABTOPFRAME == 1 && !l.tall) {
    // The side pieces stop short of a front stretcher by a fixed 3/4.
    const CutSize sideLength = row(7).length.kind() == CutSize::Kind::NotApplicable
                                   ? row(3).width
                                   : Len(row(3).width.ToInches() - 0.75);
    Set(row(8), 2, Len(c.TFRAMEW), sideLength, Len(c.PTBOT));
    Set(row(9), 2, Len(c.TFRAMEW), Len(row(3).length.ToInches() - 2 * double{c.TFRAMEW}),
        Len(c.PTBOT));
  }

  if (defaults.FACING) {
    // A tall unit's fixed shelf shows its edge like a shelf.
    const int shelves = c.SHQTY + (l.tall ? 1 : 0);
    double length = 2 * high + 2 * wide - 2 * side;
    if (shelves > 0) length = shelves * wide + length - 2 * side;
    int pieces = shelves + 4;
    if (partitioned) {
      // The partitions' front edges show too, and each opening has its own shelves.
      for (const CutRow& partition : partitions) {
        length += static_cast<double>(*partition.quantity) * partition.length.ToInches();
        pieces += static_cast<int>(*partition.quantity);
      }
      pieces += c.SHQTY * (l.openings.Count() - 1);
    }
    length = pieces * 0.5 + length;  // half an inch of allowance per edge
    float width = c.PTSIDE;
    if (width < c.PTBOT) width = c.PTBOT;
    if (width < c.PTTOP) width = c.PTTOP;
    Set(row(10), 1, Len(width), Len(length), NA());
  }

  if (c.DWQTY > 0) {
    row(11).part = "C-Drawer Face (" + std::to_string(c.DWQTY) + ")";
    // With separate fronts the one-piece face is not cut as well.
    if (l.fronts == nullptr)
      Set(row(11), 1, Len(c.DWALLHIGH), Len(wide - 2 * side + 2 * double{c.DOOVL}), NA());
  } else {
    row(11).part = "C-Drawer Area";
  }

  if (c.CABTOPFRAME == 2 && !l.tall) Set(row(12), 4, Len(2), Len(2), Len(c.PTTOP));

  cut.carcass.insert(cut.carcass.end(), partitions.begin(), partitions.end());
  if (l.tall) cut.carcass.push_back({"C-Fixed Shelf", 1, row(3).width, row(3).length, row(3).thickness});
}

// The height of each front, top to bottom: together with the gaps between them they fill the
// drawer area. Equal fronts are rounded down to 1/64 and the bottom one takes the rest; typed
// heights are used for the fronts they name, and the fronts left share the rest the same way.
std::vector<Length64> FrontHeights(Length64 area, Length64 gap, std::int64_t drawers,
                                   const DrawerExtras& x) {
  const Length64 fill = area - (drawers - 1) * gap;
  const std::int64_t listed =
      x.equalFronts ? 0
                    : std::min<std::int64_t>(static_cast<std::int64_t>(x.frontHeights.size()),
                                             drawers - 1);
  std::vector<Length64> heights(x.frontHeights.begin(), x.frontHeights.begin() + listed);
  Length64 rest = fill;
  for (const Length64 h : heights) rest -= h;
  const std::int64_t sharing = drawers - listed;
  const Length64 each = FloorDivide(rest, sharing);
  heights.insert(heights.end(), static_cast<std::size_t>(sharing - 1), each);
  heights.push_back(rest - (sharing - 1) * each);
  return heights;
}

// The rails between a framed cabinet's drawers: as wide as a front overlaps them twice and a gap,
// so the gap between the fronts stays the door gap, unless set.
Length64 DrawerRailWidth(const Layout& l) {
  return l.fronts->railWidth ? *l.fronts->railWidth : Len(2 * l.overlay + l.gap).value();
}

// The room the drawer boxes stack in, top to bottom. Alone in the cabinet they have the whole
// door opening. Above doors (or in a tall unit) a face frame gives them what the fronts cover
// less the overlay at the top and over the rail below; a frameless box gives them what the
// fronts cover less the overlay at the top, down to the top edge of the doors.
Length64 DrawerOpening(const PRJ738& c, const Layout& l) {
  if (c.DOQTY <= 0 && !l.tall) return Len(l.openHeight).value();
  if (l.framed) return Len(double{c.DWALLHIGH} - 2 * l.overlay).value();
  return Len(double{c.DWALLHIGH} - l.overlay + l.gap).value();
}

void AddDrawerParts(CabinetCut& cut, const PRJ738& c, const Layout& l,
                    std::optional<Length64> slide) {
  const DrawerExtras& x = *l.fronts;
  const std::int64_t drawers = c.DWQTY;
  const std::vector<Length64> heights =
      FrontHeights(Len(c.DWALLHIGH).value(), Len(l.gap).value(), drawers, x);
  // Fronts of one height are one row, in the order they first come from the top.
  std::vector<std::pair<Length64, std::int64_t>> groups;
  for (const Length64 h : heights) {
    const auto same = std::find_if(groups.begin(), groups.end(),
                                   [h](const auto& group) { return group.first == h; });
    if (same == groups.end())
      groups.emplace_back(h, 1);
    else
      ++same->second;
  }
  // As wide as the doors cover: the opening and the overlay on both sides.
  const CutSize frontLength = Len(l.openWidth + 2 * l.overlay);
  for (const auto& [height, count] : groups)
    cut.carcass.push_back({"DR-Front", count, CutSize::Exact(height), frontLength,
                           CutSize::Exact(x.frontThickness)});
  if (!x.boxes) return;

  const Length64 boxWidth = Len(l.openWidth).value() - 2 * x.slideClearance;
  const Length64 depth = slide.value_or(0);  // 0 when no slide fits: flagged as impossible
  const Length64 side = x.boxSideThickness;
  for (const auto& [height, count] : groups) {
    const CutSize boxHeight = CutSize::Exact(height - x.boxHeightLess);
    cut.carcass.push_back({"DR-Box Sides", 2 * count, boxHeight, CutSize::Exact(depth),
                           CutSize::Exact(side)});
    cut.carcass.push_back({"DR-Box Front/Back", 2 * count, boxHeight,
                           CutSize::Exact(boxWidth - 2 * side), CutSize::Exact(side)});
  }
  // The bottom sits in a groove in all four parts.
  cut.carcass.push_back({"DR-Box Bottom", drawers,
                         CutSize::Exact(boxWidth - 2 * side + 2 * x.bottomGroove),
                         CutSize::Exact(depth - 2 * side + 2 * x.bottomGroove),
                         CutSize::Exact(x.bottomThickness)});

  // The stack: every box with its clearance on the slides, and a framed front's rails between
  // the drawers (a frameless stack on side-mounted slides has no stretchers between them).
  Length64 stack = 0;
  for (const Length64 height : heights) stack += height - x.boxHeightLess + x.stackClearance;
  if (l.framed) stack += (drawers - 1) * DrawerRailWidth(l);
  const Length64 opening = DrawerOpening(c, l);
  if (stack <= opening) return;
  const std::string fault = "the drawer stack is " + LengthText(stack) +
                            " high (boxes, their slide clearance" +
                            (l.framed && drawers > 1 ? std::string(" and the rails between") : "") +
                            ") in a drawer opening of " + LengthText(opening);
  for (std::size_t r = 0; r < cut.carcass.size(); ++r) {
    const std::string& part = cut.carcass[r].part;
    if (part == "DR-Box Sides" || part == "DR-Box Front/Back")
      cut.faults.push_back({CAR, static_cast<int>(r + 1), fault});
  }
}

// --- Face frame -----------------------------------------------------------------------------

void CutFaceFrame(CabinetCut& cut, const PRJ738& c, const Layout& l) {
  cut.faceFrame = StartRows(kFaceFrameParts, kFaceFrameRows);
  if (c.FACEFRAME == 0) return;
  CutRows& g = cut.faceFrame;

  // Stiles stand on the toe kick; rails fit between the stiles. The recesses narrow the box
  // behind the frame, not the frame itself.
  const double stileLength = double{c.OVHIGH} - c.TOHIGH;
  const double railLength = double{c.OVWIDE} - c.FFLSTILE - c.FFRSTILE;
  Set(g[0], 1, Len(c.FFLSTILE), Len(stileLength), Len(c.FFTHICK));
  Set(g[1], 1, Len(c.FFRSTILE), Len(stileLength), g[0].thickness);
  Set(g[2], 1, Len(c.FFTRAIL), Len(railLength), g[0].thickness);
  Set(g[3], 1, Len(c.FFBRAIL), Len(railLength), g[0].thickness);
  const CutSize thickness = g[0].thickness;

  // Rails between the drawers and below the last.
  const CutSize splitWidth = Len(2 * l.overlay + l.gap);
  if (l.fronts != nullptr) {
    const std::int64_t rails = (c.DWQTY - 1) + (c.DOQTY > 0 ? 1 : 0);
    if (rails > 0)
      g.push_back({"F-Drawer Rail", rails, CutSize::Exact(DrawerRailWidth(l)), Len(railLength), thickness});
  }
  if (l.tall) g.push_back({"F-Mid Rail", 1, splitWidth, Len(railLength), thickness});

  // Centre stiles between the doors' openings stand between the rails above and below the
  // doors, which run whole between the outer stiles.
  if (!l.openings.Empty()) {
    const std::int64_t count = l.openings.Count() - 1;
    const CutSize width = CutSize::Exact(l.openings.divider);
    g.push_back({"F-Centre Stile", count, width, Len(LowerZone(c, l)), thickness});
    if (l.tall)
      g.push_back({"F-Upper Centre Stile", count, width,
                   Len(l.doorSizes.upperLength - 2 * double{c.DOOVL}), thickness});
  }
}

// --- Doors ----------------------------------------------------------------------------------

// The pieces of built frame-and-panel doors, from their assembly row: one of each per door.
std::vector<CutRow> BuiltDoorPieces(const CutRow& door, const PRJ738& c,
                                    const char* const* names) {
  const double groove2 = 2 * double{c.DIYGROOVE};
  CutRow left{names[2], c.DOQTY, Len(c.DIYLEFT), door.length, door.thickness};
  CutRow right{names[3], left.quantity, Len(c.DIYRIGHT), door.length, door.thickness};
  CutRow top{names[4], left.quantity, Len(c.DIYTOP),
             Len(door.width.ToInches() - c.DIYLEFT - c.DIYRIGHT + groove2), door.thickness};
  CutRow bottom{names[5], left.quantity, Len(c.DIYBOT), top.length, door.thickness};
  CutRow panel{names[6], door.quantity, Len(top.length.ToInches() - 0.125),
               Len(door.length.ToInches() - top.width.ToInches() - bottom.width.ToInches() +
                   groove2 - 0.125),
               Len(c.DIYPANEL)};
  return {left, right, top, bottom, panel};
}

void CutDoors(CabinetCut& cut, const PRJ738& c, const Layout& l) {
  cut.doors = StartRows(kDoorParts, kDoorRows);
  CutRows& g = cut.doors;
  const std::int16_t doors = c.DOQTY;
  if (doors <= 0) return;

  const double width = l.doorSizes.width;
  const double lowerLength = l.doorSizes.lowerLength;
  const double upperLength = l.doorSizes.upperLength;
  Set(g[0], doors, Len(width), Len(lowerLength), NA());
  const bool build = c.DOBUY == 1;
  if (build) {
    g[0].thickness = Len(c.DIYTHICK);
    const std::vector<CutRow> pieces = BuiltDoorPieces(g[0], c, kDoorParts);
    std::copy(pieces.begin(), pieces.end(), g.begin() + 1);
  }
  if (!l.tall) return;
  const CutRow upper{kUpperDoorParts[1], doors, g[0].width, Len(upperLength), g[0].thickness};
  g.push_back(upper);
  if (build) {
    const std::vector<CutRow> pieces = BuiltDoorPieces(upper, c, kUpperDoorParts);
    g.insert(g.end(), pieces.begin(), pieces.end());
  }
}

// --- Hardware -------------------------------------------------------------------------------

HardwareCounts CountHardware(const CabinetCut& cut, const PRJ738& c, const Layout& l,
                             std::optional<Length64> slide) {
  HardwareCounts hardware;
  for (const CutRow& row : cut.doors) {
    if (row.part != kDoorParts[1] && row.part != kUpperDoorParts[1]) continue;
    if (!row.quantity || !row.length.IsLength() || row.length.value() <= 0) continue;
    AddHardware(hardware, HardwareKind::Hinge, *row.quantity * HingesPerDoor(row.length.value()));
    AddHardware(hardware, HardwareKind::Pull, *row.quantity);
  }
  if (c.DWQTY > 0) {
    if (slide) AddHardware(hardware, HardwareKind::SlidePair, c.DWQTY, *slide);
    AddHardware(hardware, HardwareKind::Pull, c.DWQTY);
  }
  // Four pins a shelf, and a frameless box has shelves in each opening.
  const std::int64_t openings = l.openings.boxWidths.empty() ? 1 : l.openings.Count();
  if (c.SHQTY > 0) AddHardware(hardware, HardwareKind::ShelfPin, 4 * std::int64_t{c.SHQTY} * openings);
  return hardware;
}

std::optional<Length64> DrawerSlide(const PRJ738& c) {
  // The inside depth: the cabinet less the back, its recess and a face frame.
  const CutSize inside = Len(double{c.OVDEEP} - c.PTBACK - c.RCBACK - c.FFTHICK);
  if (!inside.IsLength()) return std::nullopt;
  return SlideLengthFor(inside.value());
}

Grid FormatRows(const CutRows& rows) {
  Grid grid;
  grid.reserve(rows.size() + 1);
  grid.push_back(kHeader);
  for (const CutRow& row : rows) {
    grid.push_back({row.part, row.quantity ? std::to_string(*row.quantity) : std::string(),
                    row.width.Text(), row.length.Text(), row.thickness.Text()});
  }
  return grid;
}

}  // namespace

const CutRows& RowsOfGrid(const CabinetCut& cut, int gridNumber) {
  return gridNumber == CAR ? cut.carcass : gridNumber == DOR ? cut.doors : cut.faceFrame;
}

std::string OpeningsText(const DoorOpenings& openings) {
  if (openings.widths.empty()) return {};
  std::string text = "Openings from the left: ";
  for (std::size_t i = 0; i < openings.widths.size(); ++i) {
    if (i > 0) text += ", ";
    const int doors = i < openings.doors.size() ? openings.doors[i] : 0;
    text += LengthText(openings.widths[i]) + " (" + std::to_string(doors) + (doors == 1 ? " door)" : " doors)");
  }
  return text + "; a " + LengthText(openings.divider) +
         (openings.centreStiles ? " centre stile" : " partition") + " between each two";
}

const std::string* FaultOf(const CabinetCut& cut, int gridNumber, int row) {
  for (const PartFault& fault : cut.faults)
    if (fault.grid == gridNumber && fault.row == row) return &fault.reason;
  return nullptr;
}

CutList BuildGrids() {
  CutList list;
  list.carcass = MakeGrid(kCarcassParts, kCarcassRows);
  list.faceFrame = MakeGrid(kFaceFrameParts, kFaceFrameRows);
  list.doors = MakeGrid(kDoorParts, kDoorRows);
  return list;
}

void CompleteDoorDefaults(PRJ738& cabinet, const DEF738& defaults) {
  if (cabinet.DOQTY > 0 && cabinet.DOOVL == 0) cabinet.DOOVL = defaults.OVERLAY;
  if (cabinet.DOQTY > 1 && cabinet.DOGAP == 0) cabinet.DOGAP = defaults.GAP;
}

namespace {

// The door opening's height holds the shelves: from the bottom (or the face frame's bottom
// rail) up to what is above the doors; a tall unit has a second span from the fixed shelf to
// the top.
ShelfPinZones ShelfZones(const PRJ738& c, const Layout& l, const CutRow& sides) {
  ShelfPinZones zones;
  if (c.SHQTY <= 0 || !sides.width.IsLength()) return zones;
  const double start = (l.base ? double{c.TOHIGH} : 0.0) + (l.framed ? c.FFBRAIL : c.PTBOT);
  const double lower = LowerZone(c, l);
  zones.sideSpans.push_back({Len(start).value(), Len(start + lower).value()});
  if (l.tall) {
    const double upperFrom = start + lower + c.PTBOT;
    const double upperTo = double{c.OVHIGH} - (l.framed ? c.FFTRAIL : c.PTTOP);
    zones.sideSpans.push_back({Len(upperFrom).value(), Len(upperTo).value()});
  }
  zones.sideShelfDepth = sides.width.value() - Len(double{c.PTBACK} + c.RCBACK).value();
  return zones;
}

}  // namespace

CabinetCut ComputeCut(const PRJ738& cabinet, const DEF738& defaults, const CabinetExtras* extras) {
  const Layout layout = MakeLayout(cabinet, defaults, extras);
  const std::optional<Length64> slide = DrawerSlide(cabinet);
  CabinetCut cut;
  CutCarcass(cut, cabinet, defaults, layout);
  if (layout.fronts != nullptr) AddDrawerParts(cut, cabinet, layout, slide);
  CutFaceFrame(cut, cabinet, layout);
  CutDoors(cut, cabinet, layout);
  cut.hardware = CountHardware(cut, cabinet, layout, slide);
  cut.shelfPins = ShelfZones(cabinet, layout, cut.carcass.front());
  if (!layout.openings.Empty()) {
    cut.openings.widths = layout.framed ? layout.openings.widths : layout.openings.boxWidths;
    cut.openings.doors = layout.openings.doors;
    cut.openings.divider = layout.openings.divider;
    cut.openings.centreStiles = layout.framed;
  }
  return cut;
}

std::vector<Length64> DrawerFrontHeights(const PRJ738& cabinet, const DEF738& defaults,
                                         const CabinetExtras* extras) {
  const Layout layout = MakeLayout(cabinet, defaults, extras);
  if (layout.fronts == nullptr) return {};
  return FrontHeights(Len(cabinet.DWALLHIGH).value(), Len(layout.gap).value(), cabinet.DWQTY,
                      *layout.fronts);
}

CutList FormatCutList(const CabinetCut& cut) {
  CutList list;
  list.carcass = FormatRows(cut.carcass);
  list.faceFrame = FormatRows(cut.faceFrame);
  list.doors = FormatRows(cut.doors);
  list.dims = cut.dims;
  return list;
}

CutList DoCutList(const PRJ738& cabinet, const DEF738& defaults, const CabinetExtras* extras) {
  return FormatCutList(ComputeCut(cabinet, defaults, extras));
}

std::vector<std::string> UnusedExtras(const PRJ738& cabinet, const CabinetExtras& extras) {
  std::vector<std::string> notes;
  if (extras.tall && cabinet.UNITTYPE != 1)
    notes.push_back("The tall-unit setting is not used: the cabinet is not a base unit.");
  if (extras.drawers && cabinet.DWQTY <= 0)
    notes.push_back("The drawer settings are not used: the cabinet has no drawers.");
  if (extras.drawers && cabinet.DWQTY > 0 && !extras.drawers->equalFronts) {
    const std::size_t typed = extras.drawers->frontHeights.size();
    const std::size_t usable = static_cast<std::size_t>(cabinet.DWQTY - 1);
    if (typed > usable) {
      notes.push_back(std::to_string(typed) + " front heights are set for " +
                      std::to_string(cabinet.DWQTY) + (cabinet.DWQTY == 1 ? " drawer" : " drawers") +
                      ": only the first " + std::to_string(usable) +
                      " are used; the last front takes the rest.");
    }
  }
  if (extras.openings && cabinet.DOQTY < 3)
    notes.push_back("The door openings setting is not used: the cabinet has fewer than three doors.");
  if (extras.openings && cabinet.DOQTY >= 3 && extras.openings->dividerWidth && cabinet.FACEFRAME != 1)
    notes.push_back("The centre stile width is not used: a frameless box is divided by partitions "
                    "of the sides' stock.");
  if (extras.openings && cabinet.DOQTY >= 3 && extras.openings->singleOnLeft && cabinet.DOQTY % 2 == 0)
    notes.push_back("The single door's side is not used: " + std::to_string(cabinet.DOQTY) +
                    " doors hang in pairs.");
  if (extras.toeKickStock && cabinet.UNITTYPE != 1)
    notes.push_back("The toe kick's stock is not used: the cabinet is not a base unit.");
  return notes;
}

std::int16_t FlagBit(int row) {
  if (row < 1 || row > 16) return 0;
  // Row 16 is the sign bit of the stored 16-bit mask.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(1u << (row - 1)));
}

std::int16_t FlagsToBits(const RowFlags& flags, int gridRowCount) {
  std::uint16_t bits = 0;
  for (int r = 1; r < gridRowCount && r <= 16; ++r) {
    if (flags[static_cast<std::size_t>(r)]) bits |= static_cast<std::uint16_t>(FlagBit(r));
  }
  return static_cast<std::int16_t>(bits);
}

RowFlags BitsToFlags(std::int16_t bits, int gridRowCount) {
  RowFlags flags{};
  for (int r = 1; r < gridRowCount && r <= 16; ++r) {
    flags[static_cast<std::size_t>(r)] = (bits & FlagBit(r)) != 0;
  }
  return flags;
}

}  // namespace bw
