/*
 * Draws a cabinet as a front view and a section through the middle, and draws all cabinets
 * together on one wall view, placing the parts from the cut list's rows. DrawCabinet copies the
 * record, completes its door defaults and computes the cut. It then builds a Rows, which finds
 * needed rows by part name, gives each copy its sheet-part id and keeps one problem per row, and a
 * Frame of positions taken from the fields. DrawFront and DrawSection each fill a ViewBuilder, and
 * both call PlaceFronts, so drawer fronts, stretchers and drawer rails sit at the same heights in
 * both views. DrawWall and DrawProject walk the cabinets in SelectorOrder and number them from 1
 * in that order, so wall captions and pages agree.
 */
#include "drawing/cabinet_drawing.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "cabinet/part_checks.h"
#include "project/reports.h"
#include "sheets/parts.h"

namespace bw::drawing {
namespace {

// The copies of one row drawn at most: far above any cabinet the fields allow (10 doors, 20
// drawers, 48 shelves), it bounds the work for an old record stored with a larger count.
constexpr std::int64_t kMostCopiesDrawn = 100;

// What a view says of a row with more copies than it draws.
std::string NotAllDrawn(const CutRow& row) {
  // Callers pass rows found through Rows::Find, whose quantity is always present and positive, so
  // the dereference holds.
  return row.part + ": " + std::to_string(*row.quantity) + " pieces; the drawing shows the first " +
         std::to_string(kMostCopiesDrawn);
}

// A field's length as the cut list rounds it.
Length64 L(double inches) {
  // A field CutSize does not read as a length becomes 0 rather than an error, so every later
  // position stays defined.
  const CutSize size = CutSize::Inches(inches);
  return size.IsLength() ? size.value() : 0;
}

// Any grid number other than CAR or DOR maps to the face frame.
sheets::PartGrid GridOf(int grid) {
  return grid == CAR ? sheets::PartGrid::Carcass
                     : grid == DOR ? sheets::PartGrid::Doors : sheets::PartGrid::FaceFrame;
}

// The cabinet's rows, their copies' ids and their problems.
class Rows {
 public:
  // parts_ is built once here so that Ref can attach each copy's sheet-part id without rebuilding
  // the parts for every shape.
  Rows(const PRJ738& cabinet, const DEF738& defaults, const CabinetExtras* extras, const CabinetCut& cut,
       int cabinetNumber)
      : cut_(cut), parts_(sheets::CabinetParts(cabinet, defaults, extras, cabinetNumber)) {
    for (const ImpossibleCell& cell : FindImpossibleCells(cut)) {
      // A row with several impossible cells keeps only the reason that FindImpossibleCells lists
      // first, so Problem gives one reason per row.
      const auto key = std::make_pair(int{cell.grid}, cell.row);
      if (problems_.count(key) == 0) problems_[key] = cell.reason;
    }
  }

  // The first needed row of that name (from 1), or 0.
  int Find(int grid, const std::string& name) const {
    const CutRows& rows = RowsOfGrid(cut_, grid);
    // Rows with no quantity or a quantity of 0 are skipped, so a part the cut list marks as not
    // needed is never found and never drawn. The index returned is 1-based, so 0 can mean "none".
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].part == name && Needed(rows[r])) return static_cast<int>(r) + 1;
    }
    return 0;
  }
  // Every needed row of that name.
  std::vector<int> FindAll(int grid, const std::string& name) const {
    std::vector<int> found;
    const CutRows& rows = RowsOfGrid(cut_, grid);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].part == name && Needed(rows[r])) found.push_back(static_cast<int>(r) + 1);
    }
    return found;
  }
  const CutRow& Row(int grid, int row) const {
    // at() throws for row 0 or a row past the end, so callers test the result of Find before they
    // read a row.
    return RowsOfGrid(cut_, grid).at(static_cast<std::size_t>(row - 1));
  }
  std::int64_t Quantity(int grid, int row) const {
    // Row 0, the "not found" value from Find, gives 0 instead of throwing.
    return row > 0 ? Row(grid, row).quantity.value_or(0) : 0;
  }

  PartRef Ref(int grid, int row, int copy) const {
    PartRef ref;
    ref.grid = grid;
    ref.row = row;
    ref.copy = copy;
    ref.part = Row(grid, row).part;
    // If several sheet parts match the grid and row, the last one sets the id. If none matches,
    // the id keeps its default and the shape has no sheet part.
    for (const sheets::SheetPart& part : parts_) {
      if (part.grid == GridOf(grid) && part.row == row) ref.id = sheets::PartCopyId(part, copy);
    }
    return ref;
  }
  // "C-Sides: the width is negative (-1 1/2)"; empty for a part that can be made.
  std::string Problem(int grid, int row) const {
    // The key is the grid number and the 1-based row, the same pair AddPart records as shown.
    const auto found = problems_.find({grid, row});
    return found == problems_.end() ? std::string() : Row(grid, row).part + ": " + found->second;
  }
  const std::map<std::pair<int, int>, std::string>& Problems() const { return problems_; }
  const CabinetCut& Cut() const { return cut_; }

 private:
  static bool Needed(const CutRow& row) { return row.quantity && *row.quantity > 0; }
  // This holds a reference, so the CabinetCut must outlive the Rows; DrawCabinet declares the cut
  // before the Rows for this reason.
  const CabinetCut& cut_;
  std::vector<sheets::SheetPart> parts_;
  std::map<std::pair<int, int>, std::string> problems_;
};

// A size of a row as drawn: its length, or `otherwise` where the row has none.
Length64 SizeOr(const CutSize& size, Length64 otherwise) {
  return size.IsLength() ? size.value() : otherwise;
}

// A box of any sign made drawable: a part sized 0 or less still gets a place to be seen.
Box Drawable(Box box) {
  // A negative size is turned into a positive one by moving the corner. For example, x 10 and w -4
  // become x 6 and w 4, which covers the same span.
  if (box.w < 0) {
    box.x += box.w;
    box.w = -box.w;
  }
  if (box.h < 0) {
    box.y += box.h;
    box.h = -box.h;
  }
  // A quarter inch is the least size drawn, so a part sized 0 still shows up as a small box.
  box.w = std::max<Length64>(box.w, kPerInch64 / 4);
  box.h = std::max<Length64>(box.h, kPerInch64 / 4);
  return box;
}

// The smallest box holding `start` and every shape.
Box Extent(const std::vector<Shape>& shapes, Box start) {
  Box extent = start;
  for (const Shape& shape : shapes) {
    const Box& b = shape.box;
    // The right and top edges are taken before x and y move, because Right and Top are worked out
    // from x and w. For example, extent {0,0,10,10} and a box {-5,2,3,3} give {-5,0,15,10}.
    const Length64 right = std::max(extent.Right(), b.Right());
    const Length64 top = std::max(extent.Top(), b.Top());
    extent.x = std::min(extent.x, b.x);
    extent.y = std::min(extent.y, b.y);
    extent.w = right - extent.x;
    extent.h = top - extent.y;
  }
  return extent;
}

// Collects the shapes and dimensions of one view and records which rows have been drawn; Finish
// hands the view over.
class ViewBuilder {
 public:
  ViewBuilder(const Rows& rows, ViewKind kind, std::string title) : rows_(rows) {
    view_.kind = kind;
    view_.title = std::move(title);
  }

  Shape& Add(ShapeKind kind, const Box& box) {
    Shape shape;
    shape.kind = kind;
    shape.box = box;
    view_.shapes.push_back(shape);
    // The reference points into the vector and is invalidated by the next Add, so callers set the
    // shape's fields before adding another shape.
    return view_.shapes.back();
  }
  Shape& AddPart(ShapeKind kind, const Box& box, int grid, int row, int copy) {
    Shape& shape = Add(kind, box);
    shape.part = rows_.Ref(grid, row, copy);
    shape.problem = rows_.Problem(grid, row);
    // Only a shape with a problem is made drawable; any other shape keeps its box as given, even a
    // negative one.
    if (!shape.problem.empty()) shape.box = Drawable(box);
    shown_.insert({grid, row});
    return shape;
  }
  void Dim(Axis axis, Length64 from, Length64 to, Length64 at, Side side, int tier, std::string what,
           std::optional<PartRef> part = std::nullopt) {
    Dimension d;
    d.axis = axis;
    // As measured: a size that comes out negative reads negative.
    d.from = from;
    d.to = to;
    d.at = at;
    d.side = side;
    d.tier = tier;
    d.what = std::move(what);
    // The text is made after from and to are set, so it shows the measured span, including a
    // negative one.
    d.text = LengthText(d.Value());
    d.part = std::move(part);
    view_.dimensions.push_back(std::move(d));
  }
  // True once AddPart has drawn any copy of that grid row in this view.
  bool Shown(int grid, int row) const { return shown_.count({grid, row}) != 0; }

  View Finish() {
    // The extent starts from the first shape's own box, so an empty origin box cannot stretch the
    // extent of a view drawn away from 0.
    view_.extent = Extent(view_.shapes, view_.shapes.empty() ? Box{} : view_.shapes.front().box);
    // The view is moved out, so the builder must not be used after Finish.
    return std::move(view_);
  }
  View& view() { return view_; }

 private:
  const Rows& rows_;
  View view_;
  std::set<std::pair<int, int>> shown_;
};

// The cabinet's places, from its fields, as the cut list takes them.
struct Frame {
  bool base = false, wall = false, framed = false, tall = false;
  Length64 W = 0, H = 0, D = 0;
  Length64 side = 0, back = 0, top = 0, bottom = 0;
  Length64 ff = 0, stileL = 0, stileR = 0, railT = 0, railB = 0;
  Length64 recessL = 0, recessR = 0, recessBack = 0;
  Length64 kick = 0, kickDeep = 0;
  Length64 stretcherH = 0, stretcherT = 0, topFrameW = 0;
  Length64 overlay = 0, gap = 0, drawerArea = 0, split = 0;
  // The door opening: inside the face frame, or between the box's panels.
  Length64 openL = 0, openR = 0, openB = 0, openT = 0;
  Length64 drawerTop = 0;  // the top of the drawer fronts
  Length64 bottomY = 0;    // the underside of the bottom panel
};

Frame MakeFrame(const PRJ738& c, const DEF738& d, const CabinetExtras* extras) {
  Frame f;
  f.base = c.UNITTYPE == 1;
  f.wall = c.UNITTYPE == 0;
  f.framed = c.FACEFRAME == 1;
  // Only a base unit can be tall, and only when its extras say it is; split is read only in that
  // case.
  f.tall = f.base && extras != nullptr && extras->tall;
  f.W = L(c.OVWIDE);
  f.H = L(c.OVHIGH);
  f.D = L(c.OVDEEP);
  f.side = L(c.PTSIDE);
  f.back = L(c.PTBACK);
  f.top = L(c.PTTOP);
  f.bottom = L(c.PTBOT);
  f.ff = L(c.FFTHICK);
  f.stileL = L(c.FFLSTILE);
  f.stileR = L(c.FFRSTILE);
  f.railT = L(c.FFTRAIL);
  f.railB = L(c.FFBRAIL);
  f.recessL = L(c.RCLEFT);
  f.recessR = L(c.RCRIGHT);
  f.recessBack = L(c.RCBACK);
  // Only a base unit stands on a toe kick; wall and other units start at 0.
  f.kick = f.base ? L(c.TOHIGH) : 0;
  f.kickDeep = L(c.TODEEP);
  f.stretcherH = L(c.FSPACERH);
  f.stretcherT = L(c.FSPACERT);
  f.topFrameW = L(c.TFRAMEW);
  // A cabinet's own overlay and gap apply when they are positive, whatever its door count;
  // otherwise the project defaults apply.
  f.overlay = L(c.DOOVL > 0 ? c.DOOVL : d.OVERLAY);
  f.gap = L(c.DOGAP > 0 ? c.DOGAP : d.GAP);
  // With no drawers the drawer area is 0, so the drawer-area dimension spans nothing.
  f.drawerArea = c.DWQTY > 0 ? L(c.DWALLHIGH) : 0;
  if (f.tall) f.split = extras->tall->split;
  if (f.framed) {
    f.openL = f.stileL;
    f.openR = f.W - f.stileR;
    f.openB = f.kick + f.railB;
    f.openT = f.H - f.railT;
    // The bottom lies flush with the top of the bottom rail.
    f.bottomY = std::max(f.kick, f.openB - f.bottom);
  } else {
    f.openL = f.side;
    f.openR = f.W - f.side;
    f.openB = f.kick + f.bottom;
    // The frameless opening top by kind: under the top panel for tall and wall units, under the
    // front stretcher for base units, and at the full height for any other kind.
    f.openT = f.tall ? f.H - f.top : f.base ? f.H - f.stretcherH : f.wall ? f.H - f.top : f.H;
    f.bottomY = f.kick;
  }
  if (f.tall && f.framed) f.openT = f.H - f.railT;
  // In a tall unit the drawers hang half a gap below the split; otherwise the first front starts
  // one overlay above the top of the opening.
  f.drawerTop = f.tall ? f.split - f.gap / 2 : f.openT + f.overlay;
  return f;
}

// Where each drawer front stands, top to bottom.
struct PlacedFront {
  Box box;
  int row = 0;  // its DR-Front row (0: the one-piece drawer face)
  int copy = 0;
};

// Each height from DrawerFrontHeights is matched, top down, to the first DR-Front row whose width
// equals it and that has copies left. `copies` counts the copies used per row. A height with no
// match still takes its place in the stack, with row 0 and length 0.
std::vector<PlacedFront> PlaceFronts(const PRJ738& c, const DEF738& d, const CabinetExtras* extras,
                                     const Rows& rows, const Frame& f) {
  std::vector<PlacedFront> fronts;
  const std::vector<Length64> heights = DrawerFrontHeights(c, d, extras);
  const std::vector<int> frontRows = rows.FindAll(CAR, "DR-Front");
  std::map<int, int> copies;
  Length64 y = f.drawerTop;
  for (std::size_t i = 0; i < heights.size() && static_cast<std::int64_t>(i) < kMostCopiesDrawn; ++i) {
    const Length64 height = heights[i];
    PlacedFront front;
    for (const int r : frontRows) {
      const CutRow& row = rows.Row(CAR, r);
      if (row.width.IsLength() && row.width.value() == height && copies[r] < *row.quantity) {
        front.row = r;
        front.copy = copies[r]++;
        break;
      }
    }
    const Length64 length = front.row > 0 ? SizeOr(rows.Row(CAR, front.row).length, 0) : 0;
    front.box = {f.openL - f.overlay, y - height, length, height};
    fronts.push_back(front);
    // Fronts stack downwards with one gap between them. For example, drawerTop 30 with heights 6
    // and 8 and a gap of 1/8 gives fronts at 24 to 30 and at 15 7/8 to 23 7/8.
    y -= height + f.gap;
  }
  return fronts;
}

// Where doors stand: on `at` (lower doors), or hanging from it (a tall unit's upper doors).
struct DoorEdge {
  Length64 at = 0;
  bool top = false;
};

// One opening of the doors, from the left: where it starts, how wide it is and its doors.
struct Span {
  Length64 left = 0, width = 0;
  std::int64_t doors = 0;
};

// The openings the doors hang in: one for up to two doors; for more, the cut list's openings
// side by side with a divider (centre stile or partition) between each two.
std::vector<Span> DoorSpans(const Rows& rows, const Frame& f, std::int64_t doors) {
  const DoorOpenings& openings = rows.Cut().openings;
  // With no openings in the cut, one span covers the whole opening and takes every door.
  if (openings.widths.empty()) return {{f.openL, f.openR - f.openL, doors}};
  std::vector<Span> spans;
  // A face frame's openings start at its left stile; a box's at its left side's inside face.
  Length64 x = f.framed ? f.openL : f.recessL + f.side;
  for (std::size_t i = 0; i < openings.widths.size(); ++i) {
    // An opening with no door count listed gets 0 doors.
    spans.push_back({x, openings.widths[i], i < openings.doors.size() ? openings.doors[i] : 0});
    // Each opening starts after the previous one's width plus one divider.
    x += openings.widths[i] + openings.divider;
  }
  return spans;
}

// The doors of one assembly row, each hinged on its outer side: a pair meets in the middle of
// its opening, a single door hangs on the side of the cabinet it stands at (on the left when
// it is alone). A face frame's doors overlay their own opening; a frameless box's doors stand
// side by side with a gap between each two, the partitions behind the gaps.
void AddDoors(ViewBuilder& b, const Rows& rows, const Frame& f, const std::vector<Span>& spans, int row,
              DoorEdge edge) {
  // Row 0 means Find found no such assembly row, so there are no doors to draw.
  if (row == 0) return;
  const CutRow& assy = rows.Row(DOR, row);
  if (*assy.quantity > kMostCopiesDrawn) b.view().problems.push_back(NotAllDrawn(assy));
  const Length64 width = SizeOr(assy.width, 0);
  const Length64 length = SizeOr(assy.length, 0);
  // Lower doors stand with their bottom on `at`; upper doors hang so that their top is at `at`.
  const Length64 y = edge.top ? edge.at - length : edge.at;
  const bool byOpening = spans.size() > 1 && f.framed;
  int copy = 0;
  for (std::size_t s = 0; s < spans.size(); ++s) {
    const Span& span = spans[s];
    // With one span, the whole assembly quantity hangs there; with several spans, each span takes
    // its own count.
    const std::int64_t doors = spans.size() == 1 ? *assy.quantity : span.doors;
    // `copy` runs across all spans, so copy ids stay unique within the row and the limit applies
    // to all the doors together.
    for (std::int64_t i = 0; i < doors && copy < kMostCopiesDrawn; ++i, ++copy) {
      // By default doors stand side by side from one overlay left of the opening, one door width
      // plus one gap apart.
      Length64 x = f.openL - f.overlay + copy * (width + f.gap);
      // Per opening, the first door is placed on the opening's left plus overlay and every later
      // door on its right, so a pair meets in the middle.
      if (byOpening) x = i == 0 ? span.left - f.overlay : span.left + span.width + f.overlay - width;
      Shape& door = b.AddPart(ShapeKind::Door, {x, y, width, length}, DOR, row, copy);
      // For example, three doors in one span get left, right and right; only a door with a partner
      // to its right is hinged left.
      if (doors == 1)
        door.hinge = spans.size() > 1 && s > 0 ? Hinge::Right : Hinge::Left;
      else
        door.hinge = i % 2 == 0 && i + 1 < doors ? Hinge::Left : Hinge::Right;
    }
  }
}

View DrawFront(const PRJ738& c, const DEF738& d, const CabinetExtras* extras, const Rows& rows,
               const Frame& f) {
  ViewBuilder b(rows, ViewKind::Front, "Front");
  // The outline spans the whole cabinet, so the extent covers it even where no parts reach the
  // edges.
  b.Add(ShapeKind::Outline, {0, 0, f.W, f.H});

  // The box: its front edges (behind a face frame, they are not seen).
  const int sides = rows.Find(CAR, "C-Sides");
  if (sides > 0) {
    const CutRow& row = rows.Row(CAR, sides);
    const Length64 t = SizeOr(row.thickness, f.side), h = SizeOr(row.length, f.H);
    b.AddPart(ShapeKind::Panel, {f.recessL, 0, t, h}, CAR, sides, 0).hidden = f.framed;
    // Copy 0 is the left side and copy 1 the right; each stands just inside its recess.
    b.AddPart(ShapeKind::Panel, {f.W - f.recessR - t, 0, t, h}, CAR, sides, 1).hidden = f.framed;
  }
  // The inside face of the left side, where the panels between the sides start.
  const Length64 inside = f.recessL + f.side;
  if (const int r = rows.Find(CAR, "C-Bottom"); r > 0) {
    const CutRow& row = rows.Row(CAR, r);
    b.AddPart(ShapeKind::Panel, {inside, f.bottomY, SizeOr(row.length, 0), SizeOr(row.thickness, f.bottom)},
              CAR, r, 0)
        .hidden = f.framed;
  }
  if (const int r = rows.Find(CAR, "C-Top"); r > 0) {
    const CutRow& row = rows.Row(CAR, r);
    const Length64 t = SizeOr(row.thickness, f.top);
    b.AddPart(ShapeKind::Panel, {inside, f.H - t, SizeOr(row.length, 0), t}, CAR, r, 0).hidden = f.framed;
  }
  const int stretchers = rows.Find(CAR, "C-FrontStretcher");
  // A tall unit has no stretcher across its top, only stretchers under its drawers.
  const bool topStretcher = stretchers > 0 && !f.tall;
  if (const int sidesOfFrame = rows.Find(CAR, "C-TopFrame(L+R)"); sidesOfFrame > 0) {
    const CutRow& row = rows.Row(CAR, sidesOfFrame);
    const Length64 w = SizeOr(row.width, f.topFrameW), t = SizeOr(row.thickness, f.bottom);
    // The top frame is hidden behind a face frame or a top stretcher.
    const bool behind = f.framed || topStretcher;
    b.AddPart(ShapeKind::Panel, {inside, f.H - t, w, t}, CAR, sidesOfFrame, 0).hidden = behind;
    const int across = rows.Find(CAR, "C-TopFrame(F+B)");
    const Length64 between = across > 0 ? SizeOr(rows.Row(CAR, across).length, 0) : 0;
    if (across > 0)
      b.AddPart(ShapeKind::Panel, {inside + w, f.H - t, between, t}, CAR, across, 0).hidden = behind;
    // The second side piece of the top frame starts after the first side piece and the piece
    // between them.
    b.AddPart(ShapeKind::Panel, {inside + w + between, f.H - t, w, t}, CAR, sidesOfFrame, 1).hidden = behind;
  }

  const std::vector<PlacedFront> fronts = PlaceFronts(c, d, extras, rows, f);
  // Frameless: the stretcher across the top, and one under each drawer, behind the gap.
  if (stretchers > 0) {
    const CutRow& row = rows.Row(CAR, stretchers);
    const Length64 h = SizeOr(row.width, f.stretcherH), length = SizeOr(row.length, 0);
    int copy = 0;
    // The top stretcher, when there is one, uses copy 0, so the under-drawer stretchers start at
    // copy 1.
    if (topStretcher) b.AddPart(ShapeKind::Panel, {inside, f.H - h, length, h}, CAR, stretchers, copy++);
    for (const PlacedFront& front : fronts) {
      // Stretchers stop when the row's quantity runs out, even if more fronts remain.
      if (copy >= *row.quantity) break;
      // Each stretcher is centred in the gap under its drawer front.
      const Length64 centre = front.box.y - f.gap / 2;
      b.AddPart(ShapeKind::Panel, {inside, centre - h / 2, length, h}, CAR, stretchers, copy++).hidden = true;
    }
  }
  if (f.base) {
    if (const int r = rows.Find(CAR, "C-ToeKick"); r > 0) {
      const CutRow& row = rows.Row(CAR, r);
      b.AddPart(ShapeKind::ToeKick, {0, 0, SizeOr(row.length, f.W), SizeOr(row.width, f.kick)}, CAR, r, 0);
    }
  }

  // The face frame.
  std::optional<PartRef> openingRef;
  if (f.framed) {
    // Each frame member is looked up again by its name, so a member the cut list does not need is
    // left out.
    const auto frame = [&](const char* name, int copy, Length64 x, Length64 y, bool upright) {
      const int r = rows.Find(FFR, name);
      if (r == 0) return;
      const CutRow& row = rows.Row(FFR, r);
      const Length64 w = SizeOr(row.width, 0), l = SizeOr(row.length, 0);
      b.AddPart(ShapeKind::Frame, upright ? Box{x, y, w, l} : Box{x, y, l, w}, FFR, r, copy);
    };
    frame("F-Left Stile", 0, 0, f.kick, true);
    if (const int r = rows.Find(FFR, "F-Right Stile"); r > 0)
      frame("F-Right Stile", 0, f.W - SizeOr(rows.Row(FFR, r).width, f.stileR), f.kick, true);
    if (const int r = rows.Find(FFR, "F-Top Rail"); r > 0) {
      frame("F-Top Rail", 0, f.stileL, f.H - SizeOr(rows.Row(FFR, r).width, f.railT), false);
      // The top rail is the part the opening-width dimension refers to.
      openingRef = rows.Ref(FFR, r, 0);
    }
    frame("F-Bot Rail", 0, f.stileL, f.kick, false);
    // Rails between the drawers and under the last, each behind the gap it closes.
    if (const int r = rows.Find(FFR, "F-Drawer Rail"); r > 0) {
      const Length64 w = SizeOr(rows.Row(FFR, r).width, 0);
      int copy = 0;
      for (const PlacedFront& front : fronts) {
        if (copy >= rows.Quantity(FFR, r)) break;
        // Drawer rails follow the same rule as the frameless stretchers: centred in the gap under
        // each front, up to the row's quantity.
        frame("F-Drawer Rail", copy++, f.stileL, front.box.y - f.gap / 2 - w / 2, false);
      }
    }
    if (const int r = rows.Find(FFR, "F-Mid Rail"); r > 0)
      frame("F-Mid Rail", 0, f.stileL, f.split - SizeOr(rows.Row(FFR, r).width, 0) / 2, false);
  }
  if (f.tall && !f.framed) {
    if (const int r = rows.Find(CAR, "C-Fixed Shelf"); r > 0) {
      const CutRow& row = rows.Row(CAR, r);
      const Length64 t = SizeOr(row.thickness, f.bottom);
      b.AddPart(ShapeKind::Panel, {inside, f.split - t / 2, SizeOr(row.length, 0), t}, CAR, r, 0).hidden = true;
    }
  }

  // The openings, seen through the overlay of the doors and fronts.
  const std::vector<Span> spans = DoorSpans(rows, f, c.DOQTY);
  std::vector<std::pair<Length64, Length64>> openings;  // bottom and top
  if (f.tall) {
    Length64 half = 0;
    if (f.framed) {
      if (const int r = rows.Find(FFR, "F-Mid Rail"); r > 0) half = SizeOr(rows.Row(FFR, r).width, 0) / 2;
    } else if (const int r = rows.Find(CAR, "C-Fixed Shelf"); r > 0) {
      half = SizeOr(rows.Row(CAR, r).thickness, 0) / 2;
    }
    // For example, a split at 40 with a 1 1/2 inch mid rail gives a lower opening up to 39 1/4 and
    // an upper opening from 40 3/4.
    openings = {{f.openB, f.split - half}, {f.split + half, f.openT}};
  } else {
    openings = {{f.openB, f.openT}};
  }
  for (const auto& [bottom, top] : openings) {
    for (const Span& span : spans) {
      // Openings are added with Add, not AddPart, so they carry no part reference and are not
      // counted as shown.
      Shape& opening = b.Add(ShapeKind::Opening, {span.left, bottom, span.width, top - bottom});
      opening.hidden = true;
    }
  }

  // The dividers between the openings, from the bottom of the doors' opening up as their rows
  // are long (a tall unit's upper ones from its upper opening).
  const auto dividers = [&](const char* name, Length64 bottom, bool frame) {
    const int r = rows.Find(frame ? FFR : CAR, name);
    if (r == 0) return;
    const CutRow& row = rows.Row(frame ? FFR : CAR, r);
    const Length64 across = SizeOr(frame ? row.width : row.thickness, 0), length = SizeOr(row.length, 0);
    // There is one divider between each two spans, at the right edge of the left span, and never
    // more than the row's quantity.
    for (std::size_t i = 0; i + 1 < spans.size() && static_cast<std::int64_t>(i) < *row.quantity; ++i) {
      b.AddPart(frame ? ShapeKind::Frame : ShapeKind::Panel,
                {spans[i].left + spans[i].width, bottom, across, length}, frame ? FFR : CAR, r, static_cast<int>(i));
    }
  };
  dividers("F-Centre Stile", openings.front().first, true);
  dividers("F-Upper Centre Stile", openings.back().first, true);
  dividers("C-Partition", openings.front().first, false);
  dividers("C-Upper Partition", openings.back().first, false);

  // Doors and drawer fronts.
  const int doors = rows.Find(DOR, "D-Door Assy");
  AddDoors(b, rows, f, spans, doors, {f.openB - f.overlay, false});
  // Without a tall unit, openings.back() is the only opening, so an upper door row would hang from
  // the top of that opening.
  AddDoors(b, rows, f, spans, rows.Find(DOR, "D-Upper Door Assy"), {openings.back().second + f.overlay, true});
  for (const PlacedFront& front : fronts) {
    if (front.row > 0) b.AddPart(ShapeKind::DrawerFront, front.box, CAR, front.row, front.copy);
  }
  // The name carries the drawer count, matching the text the cut list writes for the one-piece
  // face.
  const int face = c.DWQTY > 0 ? rows.Find(CAR, "C-Drawer Face (" + std::to_string(c.DWQTY) + ")") : 0;
  if (face > 0) {
    const CutRow& row = rows.Row(CAR, face);
    const Length64 length = SizeOr(row.length, 0), height = SizeOr(row.width, 0);
    // The one-piece face is centred across the cabinet and hangs from the top of the drawers.
    b.AddPart(ShapeKind::DrawerFront, {(f.W - length) / 2, f.drawerTop - height, length, height}, CAR, face, 0);
  }

  // Dimensions: openings above, the overall width below; opening heights and the overall
  // height on the left; drawer fronts, the drawer area and the toe kick on the right.
  if (spans.size() > 1) {
    // Per-opening widths take tier 0, so the inside width moves out to tier 1 when there is more
    // than one opening.
    for (std::size_t i = 0; i < spans.size(); ++i)
      b.Dim(Axis::Horizontal, spans[i].left, spans[i].left + spans[i].width, openings.back().second, Side::Above, 0,
            "opening " + std::to_string(i + 1) + " width");
  }
  b.Dim(Axis::Horizontal, f.openL, f.openR, openings.back().second, Side::Above, spans.size() > 1 ? 1 : 0,
        spans.size() > 1 ? "inside width" : "opening width", openingRef);
  const std::optional<PartRef> kickRef =
      f.base && rows.Find(CAR, "C-ToeKick") > 0 ? std::optional(rows.Ref(CAR, rows.Find(CAR, "C-ToeKick"), 0))
                                                 : std::nullopt;
  b.Dim(Axis::Horizontal, 0, f.W, 0, Side::Below, 0, "overall width", kickRef);
  for (std::size_t i = 0; i < openings.size(); ++i) {
    const std::string what = openings.size() == 1 ? "opening height" : i == 0 ? "lower opening height" : "upper opening height";
    b.Dim(Axis::Vertical, openings[i].first, openings[i].second, f.openL, Side::Left, 0, what);
  }
  b.Dim(Axis::Vertical, 0, f.H, 0, Side::Left, 1, "overall height",
        sides > 0 ? std::optional(rows.Ref(CAR, sides, 0)) : std::nullopt);
  int n = 0;
  for (const PlacedFront& front : fronts) {
    ++n;
    b.Dim(Axis::Vertical, front.box.y, front.box.Top(), front.box.Right(), Side::Right, 0,
          "drawer front " + std::to_string(n) + " height",
          front.row > 0 ? std::optional(rows.Ref(CAR, front.row, front.copy)) : std::nullopt);
  }
  if (face > 0 || !fronts.empty()) {
    const Length64 areaBottom = f.drawerTop - f.drawerArea;
    // The drawer area moves out to tier 1 when the front-height dimensions already take tier 0 on
    // the right.
    b.Dim(Axis::Vertical, areaBottom, f.drawerTop, f.W, Side::Right, fronts.empty() ? 0 : 1, "drawer area",
          face > 0 ? std::optional(rows.Ref(CAR, face, 0)) : std::nullopt);
  }
  if (kickRef) b.Dim(Axis::Vertical, 0, f.kick, f.W, Side::Right, 0, "toe kick", kickRef);
  return b.Finish();
}

// In this view x runs from the front of the face frame at 0 back to the depth D, and the box
// starts behind the frame.
View DrawSection(const PRJ738& c, const DEF738& d, const CabinetExtras* extras, const Rows& rows,
                 const Frame& f) {
  ViewBuilder b(rows, ViewKind::Section, "Section through the middle");
  const Length64 boxFront = f.ff;
  // Seen beyond the cut: the left side, the left stile.
  const int sides = rows.Find(CAR, "C-Sides");
  if (sides > 0) {
    const CutRow& row = rows.Row(CAR, sides);
    b.AddPart(ShapeKind::Panel, {boxFront, 0, SizeOr(row.width, 0), SizeOr(row.length, f.H)}, CAR, sides, 0);
  }
  if (const int r = rows.Find(FFR, "F-Left Stile"); r > 0) {
    const CutRow& row = rows.Row(FFR, r);
    b.AddPart(ShapeKind::Frame, {0, f.kick, SizeOr(row.thickness, f.ff), SizeOr(row.length, 0)}, FFR, r, 0);
  }
  // Parts the section plane passes through are marked as cut; parts seen beyond it are added with
  // AddPart alone.
  const auto cutPart = [&](ShapeKind kind, const Box& box, int grid, int row, int copy) -> Shape& {
    Shape& shape = b.AddPart(kind, box, grid, row, copy);
    shape.cut = true;
    return shape;
  };

  const int bottomRow = rows.Find(CAR, "C-Bottom");
  Length64 boxDepth = f.D - f.ff - f.back - f.recessBack;  // the bottom's width, unless its row says
  if (bottomRow > 0) {
    const CutRow& row = rows.Row(CAR, bottomRow);
    boxDepth = SizeOr(row.width, boxDepth);
    cutPart(ShapeKind::Panel, {boxFront, f.bottomY, boxDepth, SizeOr(row.thickness, f.bottom)}, CAR, bottomRow, 0);
  }
  if (const int r = rows.Find(CAR, "C-Back"); r > 0) {
    const CutRow& row = rows.Row(CAR, r);
    const Length64 t = SizeOr(row.thickness, f.back);
    // The back stands in front of its recess.
    cutPart(ShapeKind::Panel, {f.D - f.recessBack - t, 0, t, SizeOr(row.length, f.H)}, CAR, r, 0);
  }
  if (const int r = rows.Find(CAR, "C-Top"); r > 0) {
    const CutRow& row = rows.Row(CAR, r);
    const Length64 t = SizeOr(row.thickness, f.top), w = SizeOr(row.width, 0);
    // The top is placed against the back, so a top shallower than the box leaves room at the
    // front.
    cutPart(ShapeKind::Panel, {f.D - f.recessBack - f.back - w, f.H - t, w, t}, CAR, r, 0);
  }
  const int stretchers = rows.Find(CAR, "C-FrontStretcher");
  if (const int r = rows.Find(CAR, "C-TopFrame(L+R)"); r > 0) {
    const CutRow& row = rows.Row(CAR, r);
    const Length64 t = SizeOr(row.thickness, f.bottom), w = SizeOr(row.width, f.topFrameW);
    const Length64 length = SizeOr(row.length, 0);
    // The side piece ends at the back of the bottom.
    const Length64 start = boxFront + boxDepth - length;  // behind a stretcher where there is one
    b.AddPart(ShapeKind::Panel, {start, f.H - t, length, t}, CAR, r, 0);
    if (const int across = rows.Find(CAR, "C-TopFrame(F+B)"); across > 0) {
      cutPart(ShapeKind::Panel, {start, f.H - t, w, t}, CAR, across, 0);
      // The two cross pieces, copies 0 and 1, are placed at the front and back ends of the top
      // frame, each w deep.
      cutPart(ShapeKind::Panel, {boxFront + boxDepth - w, f.H - t, w, t}, CAR, across, 1);
    }
  }
  if (const int r = rows.Find(CAR, "C_Corner Brace"); r > 0) {
    const CutRow& row = rows.Row(CAR, r);
    const Length64 w = SizeOr(row.width, 0), l = SizeOr(row.length, 0), t = SizeOr(row.thickness, 0);
    b.AddPart(ShapeKind::Panel, {boxFront, f.H - t, w, t}, CAR, r, 0);
    // The brace's two copies sit at the front and at the back of the box.
    b.AddPart(ShapeKind::Panel, {boxFront + boxDepth - l, f.H - t, l, t}, CAR, r, 1);
  }
  if (f.base) {
    if (const int r = rows.Find(CAR, "C-ToeKick"); r > 0) {
      const CutRow& row = rows.Row(CAR, r);
      // The toe kick is drawn set back kickDeep from the front.
      cutPart(ShapeKind::ToeKick, {f.kickDeep, 0, SizeOr(row.thickness, 0), SizeOr(row.width, f.kick)}, CAR, r, 0);
    }
  }

  const std::vector<PlacedFront> fronts = PlaceFronts(c, d, extras, rows, f);
  if (stretchers > 0) {
    const CutRow& row = rows.Row(CAR, stretchers);
    const Length64 h = SizeOr(row.width, f.stretcherH), t = SizeOr(row.thickness, f.stretcherT);
    int copy = 0;
    // This follows the front view's numbering: copy 0 is the top stretcher, except in a tall unit.
    if (!f.tall) cutPart(ShapeKind::Panel, {boxFront, f.H - h, t, h}, CAR, stretchers, copy++);
    for (const PlacedFront& front : fronts) {
      if (copy >= *row.quantity) break;
      cutPart(ShapeKind::Panel, {boxFront, front.box.y - f.gap / 2 - h / 2, t, h}, CAR, stretchers, copy++);
    }
  }

  // The face frame's rails, cut through.
  if (f.framed) {
    const auto rail = [&](const char* name, int copy, Length64 y) {
      const int r = rows.Find(FFR, name);
      if (r == 0) return;
      const CutRow& row = rows.Row(FFR, r);
      cutPart(ShapeKind::Frame, {0, y, SizeOr(row.thickness, f.ff), SizeOr(row.width, 0)}, FFR, r, copy);
    };
    if (const int r = rows.Find(FFR, "F-Top Rail"); r > 0) rail("F-Top Rail", 0, f.H - SizeOr(rows.Row(FFR, r).width, 0));
    rail("F-Bot Rail", 0, f.kick);
    if (const int r = rows.Find(FFR, "F-Drawer Rail"); r > 0) {
      const Length64 w = SizeOr(rows.Row(FFR, r).width, 0);
      int copy = 0;
      for (const PlacedFront& front : fronts) {
        if (copy >= rows.Quantity(FFR, r)) break;
        rail("F-Drawer Rail", copy++, front.box.y - f.gap / 2 - w / 2);
      }
    }
    if (const int r = rows.Find(FFR, "F-Mid Rail"); r > 0) rail("F-Mid Rail", 0, f.split - SizeOr(rows.Row(FFR, r).width, 0) / 2);
  }

  // Shelves: a tall unit's fixed one at the split; the adjustable ones spread at equal steps
  // over the room below the drawers, and in a tall unit over the rooms below and above the
  // fixed shelf by their heights, as a start.
  const Length64 floor = f.bottomY + f.bottom;
  Length64 lowerTop = f.openT;
  std::optional<std::pair<Length64, Length64>> upper;  // a tall unit's room above its fixed shelf
  if (f.tall) {
    if (const int r = rows.Find(CAR, "C-Fixed Shelf"); r > 0) {
      const CutRow& row = rows.Row(CAR, r);
      const Length64 t = SizeOr(row.thickness, f.bottom);
      cutPart(ShapeKind::Panel, {boxFront, f.split - t / 2, SizeOr(row.width, 0), t}, CAR, r, 0);
      lowerTop = f.split - t / 2;
      // The upper room runs from the fixed shelf's top face to the underside of the top panel.
      upper = std::make_pair(f.split - t / 2 + t, f.H - f.top);
    }
  }
  // Adjustable shelves stay below the lowest drawer front, one gap under it.
  if (!fronts.empty()) lowerTop = std::min(lowerTop, fronts.back().box.y - f.gap);
  if (const int face = rows.Find(CAR, "C-Drawer Face (" + std::to_string(c.DWQTY) + ")"); face > 0)
    lowerTop = std::min(lowerTop, f.drawerTop - f.drawerArea);
  if (const int r = rows.Find(CAR, "C-Shelves"); r > 0) {
    const CutRow& row = rows.Row(CAR, r);
    // Behind partitions each opening has its own shelves: the section shows one opening's.
    const bool partitioned = !rows.Cut().openings.widths.empty() && !rows.Cut().openings.centreStiles;
    const std::int64_t perSection = partitioned && c.SHQTY > 0 ? std::min<std::int64_t>(*row.quantity, c.SHQTY)
                                                               : *row.quantity;
    const std::int64_t count = std::min(perSection, kMostCopiesDrawn);
    if (perSection > kMostCopiesDrawn) b.view().problems.push_back(NotAllDrawn(row));
    const Length64 t = SizeOr(row.thickness, f.bottom), w = SizeOr(row.width, 0);
    std::vector<std::pair<std::pair<Length64, Length64>, std::int64_t>> rooms{{{floor, lowerTop}, count}};
    if (upper) {
      const Length64 below = std::max<Length64>(0, lowerTop - floor);
      const Length64 above = std::max<Length64>(0, upper->second - upper->first);
      // Shelves are shared between the rooms by height, rounded to the nearest count. For example,
      // 4 shelves with 30 below and 20 above give (80 + 25) / 50 = 2 above and 2 below.
      const std::int64_t up = below + above > 0 ? (count * above + (below + above) / 2) / (below + above) : 0;
      rooms.front().second = count - up;
      rooms.push_back({*upper, up});
    }
    int copy = 0;
    for (const auto& [room, shelves] : rooms) {
      for (std::int64_t i = 0; i < shelves; ++i) {
        // Shelves are spaced evenly and centred on each step. For example, a room from 0 to 30
        // with 2 shelves puts their centres at 10 and 20.
        const Length64 y = room.first + (room.second - room.first) * (i + 1) / (shelves + 1) - t / 2;
        cutPart(ShapeKind::Panel, {boxFront, y, w, t}, CAR, r, copy++).adjustable = true;
      }
    }
  }

  // Doors and fronts stand in front of the box; a bought door is drawn 3/4 thick.
  constexpr Length64 kDrawnDoor = kPerInch64 * 3 / 4;
  const auto doorSection = [&](const char* name, DoorEdge edge) {
    const int r = rows.Find(DOR, name);
    if (r == 0) return;
    const CutRow& row = rows.Row(DOR, r);
    const Length64 t = SizeOr(row.thickness, kDrawnDoor), l = SizeOr(row.length, 0);
    cutPart(ShapeKind::Door, {-t, edge.top ? edge.at - l : edge.at, t, l}, DOR, r, 0);
  };
  doorSection("D-Door Assy", {f.openB - f.overlay, false});
  // The upper doors hang from one overlay above the top of the opening.
  doorSection("D-Upper Door Assy", {f.openT + f.overlay, true});

  const int sidesRow = rows.Find(CAR, "DR-Box Sides");
  const int bottomsRow = rows.Find(CAR, "DR-Box Bottom");
  std::map<int, int> sideCopies, endCopies;
  int drawer = 0;
  for (const PlacedFront& front : fronts) {
    // A front with no matching row gets no box, and `drawer` is not advanced for it.
    if (front.row == 0) continue;
    const CutRow& frontRow = rows.Row(CAR, front.row);
    const Length64 t = SizeOr(frontRow.thickness, kDrawnDoor);
    cutPart(ShapeKind::DrawerFront, {-t, front.box.y, t, front.box.h}, CAR, front.row, front.copy);
    // The box behind it, on its slides: the side seen beyond, the front and back cut through.
    const Length64 boxHeight = front.box.h - (extras != nullptr && extras->drawers ? extras->drawers->boxHeightLess : 0);
    // The box is centred on its front's height.
    const Length64 boxY = front.box.y + (front.box.h - boxHeight) / 2;
    for (const int r : rows.FindAll(CAR, "DR-Box Sides")) {
      const CutRow& row = rows.Row(CAR, r);
      // The first sides row as tall as the box that still has copies left is used.
      if (!row.width.IsLength() || row.width.value() != boxHeight || sideCopies[r] >= *row.quantity) continue;
      const Length64 depth = SizeOr(row.length, 0), side = SizeOr(row.thickness, 0);
      b.AddPart(ShapeKind::DrawerBox, {boxFront, boxY, depth, boxHeight}, CAR, r, sideCopies[r]);
      // Each drawer uses two copies of its sides, but only the left one is drawn.
      sideCopies[r] += 2;
      for (const int e : rows.FindAll(CAR, "DR-Box Front/Back")) {
        const CutRow& ends = rows.Row(CAR, e);
        if (!ends.width.IsLength() || ends.width.value() != boxHeight || endCopies[e] >= *ends.quantity) continue;
        cutPart(ShapeKind::DrawerBox, {boxFront, boxY, side, boxHeight}, CAR, e, endCopies[e]++);
        // The front and back, two copies of the first ends row of the same height, are cut at the
        // two ends of the side's length.
        cutPart(ShapeKind::DrawerBox, {boxFront + depth - side, boxY, side, boxHeight}, CAR, e, endCopies[e]++);
        break;
      }
      if (bottomsRow > 0) {
        const CutRow& bottom = rows.Row(CAR, bottomsRow);
        const Length64 bt = SizeOr(bottom.thickness, 0);
        const Length64 groove = extras != nullptr && extras->drawers ? extras->drawers->bottomGroove : 0;
        // The bottom sits in its groove half an inch above the box's underside, and its copy is
        // the count of drawers drawn so far.
        cutPart(ShapeKind::DrawerBox, {boxFront + side - groove, boxY + kPerInch64 / 2, SizeOr(bottom.length, 0), bt},
                CAR, bottomsRow, drawer);
      }
      // The slide is a hidden half-inch band centred on the box.
      Shape& slide = b.Add(ShapeKind::Slide, {boxFront, boxY + boxHeight / 2 - kPerInch64 / 4, depth, kPerInch64 / 2});
      slide.hidden = true;
      break;
    }
    ++drawer;
  }
  const int face = c.DWQTY > 0 ? rows.Find(CAR, "C-Drawer Face (" + std::to_string(c.DWQTY) + ")") : 0;
  if (face > 0) {
    const CutRow& row = rows.Row(CAR, face);
    const Length64 height = SizeOr(row.width, 0);
    // The one-piece face is always drawn 3/4 thick, whatever thickness its row gives.
    cutPart(ShapeKind::DrawerFront, {-kDrawnDoor, f.drawerTop - height, kDrawnDoor, height}, CAR, face, 0);
  }

  // Dimensions: depths below, the bottom's depth and the back's recess above, heights on the
  // right.
  if (f.base && f.kickDeep > 0) b.Dim(Axis::Horizontal, 0, f.kickDeep, 0, Side::Below, 0, "toe kick setback");
  // Behind a face frame the sides are shallower than the cabinet.
  if (f.ff > 0)
    b.Dim(Axis::Horizontal, boxFront, f.D, 0, Side::Below, 1, "side depth",
          sides > 0 ? std::optional(rows.Ref(CAR, sides, 0)) : std::nullopt);
  // Depths below the section stack outwards in tiers: toe kick setback, then side depth, then
  // overall depth.
  b.Dim(Axis::Horizontal, 0, f.D, 0, Side::Below, 2, "overall depth");
  if (bottomRow > 0)
    b.Dim(Axis::Horizontal, boxFront, boxFront + boxDepth, f.H, Side::Above, 0, "bottom depth",
          rows.Ref(CAR, bottomRow, 0));
  if (f.recessBack > 0) b.Dim(Axis::Horizontal, f.D - f.recessBack, f.D, f.H, Side::Above, 0, "back recess");
  if (sidesRow > 0) {
    const CutRow& row = rows.Row(CAR, sidesRow);
    b.Dim(Axis::Horizontal, boxFront, boxFront + SizeOr(row.length, 0), f.H, Side::Above, 1, "drawer box depth",
          rows.Ref(CAR, sidesRow, 0));
  }
  b.Dim(Axis::Vertical, 0, f.H, f.D, Side::Right, 1, "overall height",
        sides > 0 ? std::optional(rows.Ref(CAR, sides, 0)) : std::nullopt);
  if (f.base) {
    if (const int r = rows.Find(CAR, "C-ToeKick"); r > 0)
      b.Dim(Axis::Vertical, 0, f.kick, f.D, Side::Right, 0, "toe kick", rows.Ref(CAR, r, 0));
  }
  return b.Finish();
}

std::string Trimmed(const std::string& name) { return TrimBlanksAndControls(name); }

}  // namespace

CabinetDrawing DrawCabinet(const PRJ738& stored, const DEF738& defaults, const CabinetExtras* extras,
                           int cabinetNumber) {
  // The record is copied so that completing its door defaults never changes the caller's stored
  // record. The defaults must be completed before ComputeCut, because the cut reads the overlay
  // and the gap.
  PRJ738 cabinet = stored;
  CompleteDoorDefaults(cabinet, defaults);
  const CabinetCut cut = ComputeCut(cabinet, defaults, extras);
  // Rows keeps a reference to `cut`, which lives to the end of this function.
  const Rows rows(cabinet, defaults, extras, cut, cabinetNumber);
  const Frame frame = MakeFrame(cabinet, defaults, extras);
  CabinetDrawing drawing;
  drawing.cabinet = Trimmed(cabinet.CABINET);
  drawing.front = DrawFront(cabinet, defaults, extras, rows, frame);
  drawing.section = DrawSection(cabinet, defaults, extras, rows, frame);
  // A part that cannot be made and has no place in either view is said under the front.
  for (const auto& problem : rows.Problems()) {
    const auto& key = problem.first;
    const auto inView = [&key](const View& view) {
      return std::any_of(view.shapes.begin(), view.shapes.end(), [&key](const Shape& shape) {
        return shape.part && shape.part->grid == key.first && shape.part->row == key.second;
      });
    };
    // Only a problem row that appears in neither view is listed, so no problem shows twice.
    if (!inView(drawing.front) && !inView(drawing.section))
      drawing.front.problems.push_back(rows.Problem(key.first, key.second));
  }
  return drawing;
}

View DrawWall(const std::vector<PRJ738>& cabinets, const DEF738& defaults, const ProjectExtras& extras) {
  View wall;
  wall.kind = ViewKind::Wall;
  wall.title = "Wall";
  // Positions in selector order, numbered from 1, which match the page numbers DrawProject gives.
  const std::vector<std::int32_t> order = SelectorOrder(cabinets);
  struct Placed {
    std::size_t index;
    int number;
    CabinetDrawing drawing;
    Length64 x = 0, y = 0, w = 0, h = 0;
    bool onWall = false;
  };
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const PRJ738& cabinet = cabinets.at(static_cast<std::size_t>(order[i]));
    const CabinetExtras* entry = extras.Find(cabinet.CABINET);
    Placed p{static_cast<std::size_t>(order[i]), static_cast<int>(i) + 1,
             DrawCabinet(cabinet, defaults, entry, static_cast<int>(i) + 1)};
    p.w = L(cabinet.OVWIDE);
    p.h = L(cabinet.OVHIGH);
    p.onWall = cabinet.UNITTYPE == 0;
    // A wall unit hangs at its own height when its extras give one, otherwise at kWallUnitHeight.
    if (p.onWall) p.y = entry != nullptr && entry->hangHeight ? *entry->hangHeight : kWallUnitHeight;
    placed.push_back(std::move(p));
  }
  // The floor first; then the wall, past any floor unit that stands up into a wall unit.
  Length64 floorX = 0, wallX = 0;
  for (Placed& p : placed) {
    if (p.onWall) continue;
    // Floor units stand end to end from 0 in selector order.
    p.x = floorX;
    floorX += p.w;
  }
  for (Placed& p : placed) {
    if (!p.onWall) continue;
    p.x = wallX;
    // A wall unit starts where the previous wall unit ends and is pushed past any floor unit that
    // rises above its hang height and overlaps it. The loop repeats because one push can land the
    // unit on another floor unit.
    for (bool moved = true; moved;) {
      moved = false;
      for (const Placed& floor : placed) {
        if (floor.onWall || floor.h <= p.y) continue;
        if (p.x < floor.x + floor.w && floor.x < p.x + p.w) {
          p.x = floor.x + floor.w;
          moved = true;
        }
      }
    }
    wallX = p.x + p.w;
  }
  Length64 run = 0;
  std::set<Length64> hangsDimensioned;
  for (const Placed& p : placed) {
    // Only the front view goes onto the wall, moved by the cabinet's place.
    for (Shape shape : p.drawing.front.shapes) {
      shape.box.x += p.x;
      shape.box.y += p.y;
      wall.shapes.push_back(std::move(shape));
    }
    for (const std::string& problem : p.drawing.front.problems)
      wall.problems.push_back(p.drawing.cabinet + ": " + problem);
    wall.captions.push_back({p.x + p.w / 2, p.y, p.drawing.cabinet});
    run = std::max(run, p.x + p.w);
    Dimension width;
    width.axis = Axis::Horizontal;
    width.from = p.x;
    width.to = p.x + p.w;
    // Wall units are dimensioned above their tops, floor units below the floor line.
    width.at = p.onWall ? p.y + p.h : 0;
    width.side = p.onWall ? Side::Above : Side::Below;
    width.what = p.drawing.cabinet + " width";
    width.text = LengthText(p.w);
    wall.dimensions.push_back(width);
    // Each distinct hang height gets one dimension, on its own tier, from the first unit hung at
    // that height.
    if (p.onWall && hangsDimensioned.insert(p.y).second) {
      Dimension hang;
      hang.axis = Axis::Vertical;
      hang.from = 0;
      hang.to = p.y;
      hang.at = p.x;
      hang.side = Side::Left;
      hang.tier = static_cast<int>(hangsDimensioned.size()) - 1;
      hang.what = p.drawing.cabinet + " hangs at";
      hang.text = LengthText(p.y);
      wall.dimensions.push_back(hang);
    }
  }
  Dimension length;
  length.axis = Axis::Horizontal;
  length.from = 0;
  length.to = run;
  length.at = 0;
  length.side = Side::Below;
  length.tier = 1;
  length.what = "run length";
  length.text = LengthText(run);
  wall.dimensions.push_back(length);

  // Starting from a box as wide as the run, zero tall, keeps the run-length dimension inside the
  // extent.
  wall.extent = Extent(wall.shapes, Box{0, 0, run, 0});
  return wall;
}

ProjectDrawings DrawProject(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                            const ProjectExtras& extras) {
  ProjectDrawings drawings;
  drawings.wall = DrawWall(cabinets, defaults, extras);
  const std::vector<std::int32_t> order = SelectorOrder(cabinets);
  for (std::size_t i = 0; i < order.size(); ++i) {
    PRJ738 cabinet = cabinets.at(static_cast<std::size_t>(order[i]));
    CompleteDoorDefaults(cabinet, defaults);
    const CabinetExtras* entry = extras.Find(cabinet.CABINET);
    CabinetPage page;
    page.number = static_cast<int>(i) + 1;
    // DrawCabinet copies and completes the defaults again; because the copy here already has them
    // completed, the zero checks find nothing left to fill.
    page.drawing = DrawCabinet(cabinet, defaults, entry, page.number);
    const CabinetCut cut = ComputeCut(cabinet, defaults, entry);
    page.sizes = cut.dims;
    page.parts = sheets::CabinetParts(cabinet, defaults, entry, page.number);
    drawings.cabinets.push_back(std::move(page));
  }
  return drawings;
}

std::vector<std::string> DimensionLines(const View& view) {
  std::vector<std::string> lines;
  // One line per dimension, in the order the view added them.
  for (const Dimension& d : view.dimensions) lines.push_back(view.title + ": " + d.what + " " + d.text);
  return lines;
}

}  // namespace bw::drawing
