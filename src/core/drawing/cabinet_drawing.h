// Drawings of a cabinet and of the project's wall, as plain values: a front elevation and a side
// section through the middle of each cabinet, and the cabinets of the project in a row along
// the wall. Every shape is a part of the cabinet's cut list, placed by the cabinet's fields and
// sized by its row, and carries that row and the copy's id; every dimension that a row sizes
// carries the row and reads the row's size. Nothing is sized here a second time, so a drawing
// cannot disagree with the cut list.
//
// Coordinates are whole 1/64 inch. Front and wall: x from the cabinet's (the wall's) left edge,
// y up from the floor. Section: x from the front face of the box (face frame) towards the back,
// doors and fronts at negative x, y up from the floor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "cabinet/cut_list.h"
#include "cabinet/cut_rows.h"
#include "project/records.h"
#include "sheets/parts.h"

namespace bw::drawing {

struct Box {
  Length64 x = 0, y = 0, w = 0, h = 0;
  Length64 Right() const { return x + w; }
  Length64 Top() const { return y + h; }
  bool operator==(const Box&) const = default;
};

// The part of a cut list a shape shows: grid (CAR, DOR, FFR), data row from 1, which copy
// (from 0), its id ("B3-7") and its name as the grid shows it.
struct PartRef {
  int grid = CAR;
  int row = 0;
  int copy = 0;
  std::string id;
  std::string part;
  bool operator==(const PartRef&) const = default;
};

enum class ShapeKind {
  Outline,     // the cabinet's outside (wall: each cabinet)
  Panel,       // a box panel: side, top, bottom, back, stretcher, partition, shelf
  Frame,       // a face-frame stile or rail
  Door,
  DrawerFront,
  DrawerBox,
  ToeKick,
  Opening,     // the opening behind doors and fronts: drawn hidden, so the overlay shows
  Slide,       // a drawer slide (bought, not cut)
};

enum class Hinge { None, Left, Right };

struct Shape {
  ShapeKind kind = ShapeKind::Panel;
  Box box;
  std::optional<PartRef> part;
  // Section: cut through (hatched) or seen beyond (outline). Front: seen behind what is in
  // front of it (drawn hidden).
  bool cut = false;
  bool hidden = false;
  bool adjustable = false;  // an adjustable shelf: its place is one of many
  Hinge hinge = Hinge::None;
  // A part that cannot be made: drawn as a red outline with this message.
  std::string problem;
};

enum class Axis { Horizontal, Vertical };
// Where a dimension line stands: below or above the view (horizontal), left or right of it
// (vertical); tier 0 is nearest the drawing.
enum class Side { Below, Above, Left, Right };

struct Dimension {
  Axis axis = Axis::Horizontal;
  Length64 from = 0, to = 0;  // along the axis; `to` below `from` where a size is negative
  // Where the extension lines start: the measured edges' far coordinate across the axis.
  Length64 at = 0;
  Side side = Side::Below;
  int tier = 0;
  std::string what;  // "overall width", "opening", "drawer front 2", "toe kick"
  std::string text;  // the length as a tape reads it
  std::optional<PartRef> part;  // the row this size is, when a row is
  Length64 Value() const { return to - from; }
};

// A text of the wall's drawing: a cabinet's name under it.
struct Caption {
  Length64 x = 0, y = 0;  // the centre of its top edge
  std::string text;
};

enum class ViewKind { Front, Section, Wall };

struct View {
  ViewKind kind = ViewKind::Front;
  std::string title;  // "Front", "Section through the middle", "Wall"
  Box extent;         // everything drawn, dimensions aside
  std::vector<Shape> shapes;  // back to front: later shapes are drawn over earlier ones
  std::vector<Dimension> dimensions;
  std::vector<Caption> captions;
  // Parts that cannot be made and have no place in this view, each with its message: drawn
  // as red notes under it.
  std::vector<std::string> problems;
};

struct CabinetDrawing {
  std::string cabinet;  // name as stored, trimmed
  View front;
  View section;
};

// One cabinet. `cabinetNumber` is its place in the project list (from 1), as the part ids
// count it; `extras` its settings entry, or nullptr. The door overlay and gap are completed as
// the cut list takes them (CompleteDoorDefaults).
CabinetDrawing DrawCabinet(const PRJ738& cabinet, const DEF738& defaults, const CabinetExtras* extras,
                           int cabinetNumber);

// The wall: cabinets side by side in the project list's order. Base and tall units stand on
// the floor from the left; wall units hang from the left at their height (kWallUnitHeight
// unless set), above the floor units, moved right past a tall unit they would cover.
View DrawWall(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
              const ProjectExtras& extras);

// Everything the drawing pages show: the wall, then each cabinet in the project list's order
// with its outside sizes and its parts (numbered as the sheet plan numbers them).
struct CabinetPage {
  CabinetDrawing drawing;
  int number = 0;     // its place in the project list, from 1
  std::string sizes;  // "24 Wide   x   34 1/2 High   x   24 Deep"
  std::vector<sheets::SheetPart> parts;
};
struct ProjectDrawings {
  View wall;
  std::vector<CabinetPage> cabinets;
};
ProjectDrawings DrawProject(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                            const ProjectExtras& extras);

// The dimensions of a view as text, one line each ("Front: overall width 24"), for a screen
// reader and the tests.
std::vector<std::string> DimensionLines(const View& view);

}  // namespace bw::drawing
