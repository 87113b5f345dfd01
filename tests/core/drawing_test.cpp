// The drawing model: what it shows is the cut list's rows, by row and id, never sized again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "cabinet/part_checks.h"
#include "drawing/cabinet_drawing.h"
#include "drawn_cabinets.h"
#include "sheets/parts.h"

namespace bw::drawing {
namespace {

using testing::DrawingDefaults;
using testing::DrawnCabinet;

CabinetCut CutOf(const DrawnCabinet& drawn) {
  PRJ738 cabinet = drawn.cabinet;
  CompleteDoorDefaults(cabinet, DrawingDefaults());
  return ComputeCut(cabinet, DrawingDefaults(), &drawn.extras);
}

const CutRow& RowOf(const CabinetCut& cut, const PartRef& part) {
  return RowsOfGrid(cut, part.grid).at(static_cast<std::size_t>(part.row - 1));
}

std::vector<const Shape*> ShapesOf(const CabinetDrawing& drawing) {
  std::vector<const Shape*> shapes;
  for (const View* view : {&drawing.front, &drawing.section})
    for (const Shape& shape : view->shapes) shapes.push_back(&shape);
  return shapes;
}

TEST(CabinetDrawingTest, ShowsEveryRowOfTheCutListWithItsSizes) {
  for (const DrawnCabinet& drawn : testing::DrawnCabinets()) {
    SCOPED_TRACE(drawn.what);
    const CabinetCut cut = CutOf(drawn);
    const CabinetDrawing drawing = DrawCabinet(drawn.cabinet, DrawingDefaults(), &drawn.extras, 1);
    const std::vector<const Shape*> shapes = ShapesOf(drawing);

    // Every needed row is drawn; doors, drawer fronts and the face frame copy by copy.
    for (const int grid : {CAR, FFR, DOR}) {
      const CutRows& rows = RowsOfGrid(cut, grid);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const CutRow& row = rows[r];
        if (!row.quantity || *row.quantity <= 0 || row.part == "C-Veneer Facing") continue;
        if (grid == DOR && row.part.find("Assy") == std::string::npos) continue;  // a built door's pieces
        std::set<int> copies;
        for (const Shape* shape : shapes)
          if (shape->part && shape->part->grid == grid && shape->part->row == static_cast<int>(r) + 1)
            copies.insert(shape->part->copy);
        EXPECT_FALSE(copies.empty()) << row.part << " is not drawn";
        // Behind partitions the section shows one opening's shelves.
        const bool partitioned = !cut.openings.widths.empty() && !cut.openings.centreStiles;
        const bool everyCopy = grid != CAR || row.part == "DR-Front" || row.part == "C-Sides" ||
                               (row.part == "C-Shelves" && !partitioned) || row.part.rfind("C-Drawer Face", 0) == 0;
        if (everyCopy) {
          EXPECT_EQ(static_cast<std::int64_t>(copies.size()), *row.quantity) << row.part;
        }
      }
    }

    // A shape is as large as its row: its two sizes on the drawing are two of the row's three.
    for (const Shape* shape : shapes) {
      if (!shape->part || !shape->problem.empty()) continue;
      const CutRow& row = RowOf(cut, *shape->part);
      EXPECT_EQ(shape->part->part, row.part);
      std::multiset<Length64> sizes{row.width.value(), row.length.value(), row.thickness.value()};
      if (shape->kind == ShapeKind::Door || shape->kind == ShapeKind::DrawerFront) {
        if (!row.thickness.IsLength()) sizes.insert(kPerInch64 * 3 / 4);  // a bought door, drawn 3/4
      }
      for (const Length64 size : {shape->box.w, shape->box.h}) {
        const auto found = sizes.find(size);
        EXPECT_NE(found, sizes.end()) << row.part << " drawn " << LengthText(shape->box.w) << " x "
                                      << LengthText(shape->box.h);
        if (found != sizes.end()) sizes.erase(found);
      }
    }

    // A dimension that is a row's size reads that size.
    for (const View* view : {&drawing.front, &drawing.section}) {
      for (const Dimension& d : view->dimensions) {
        EXPECT_EQ(d.text, LengthText(d.Value())) << d.what;
        if (!d.part) continue;
        const CutRow& row = RowOf(cut, *d.part);
        EXPECT_TRUE(d.Value() == row.width.value() || d.Value() == row.length.value())
            << d.what << " " << d.text << " is not a size of " << row.part;
      }
    }
  }
}

struct DimensionCase {
  DrawnCabinet drawn;
  std::string view;  // "Front" or "Section through the middle"
  std::vector<std::string> lines;  // DimensionLines, worked out by hand from the fields
};

TEST(CabinetDrawingTest, DimensionsReadAsWorkedByHand) {
  const std::vector<DimensionCase> cases{
      // 18 wide framed: opening 18 - 2 - 2 = 14 wide, 34 1/2 - 4 - 2 - 2 = 26 1/2 high; the
      // drawer area 27 1/2 less two gaps of 1/8 is 27 1/4 = 1744/64: 581, 581 and 582.
      {testing::FramedDrawerBase(),
       "Front",
       {"Front: opening width 14", "Front: overall width 18", "Front: opening height 26 1/2",
        "Front: overall height 34 1/2", "Front: drawer front 1 height 9 5/64", "Front: drawer front 2 height 9 5/64",
        "Front: drawer front 3 height 9 3/32", "Front: drawer area 27 1/2", "Front: toe kick 4"}},
      // Frameless 48: 48 - 3/4 - 3/4 = 46 1/2 between the sides; 34 1/2 - 4 - 3/4 - 2 = 27 3/4 high.
      // Doors (46 1/2 + 2 x 11/16 - 3 x 1/8) / 4 = 11 7/8; the partition (3/4) centred behind the
      // middle gap, at 24: openings of 24 - 3/4 - 3/8 = 22 7/8 either side.
      {testing::FramelessFourDoorBase(),
       "Front",
       {"Front: opening 1 width 22 7/8", "Front: opening 2 width 22 7/8", "Front: inside width 46 1/2",
        "Front: overall width 48", "Front: opening height 27 3/4", "Front: overall height 34 1/2",
        "Front: toe kick 4"}},
      // Framed 42: 38 inside the stiles, a pair and a single on the right with a 2 centre stile:
      // doors (38 - 2 + 4 x 1/2 - 1/8) / 3 = 12 5/8; the pair's opening 2 x 12 5/8 + 1/8 - 1 =
      // 24 3/8, the single's 12 5/8 - 1 = 11 5/8.
      {testing::FramedThreeDoorBase(),
       "Front",
       {"Front: opening 1 width 24 3/8", "Front: opening 2 width 11 5/8", "Front: inside width 38",
        "Front: overall width 42", "Front: opening height 26 1/2", "Front: overall height 34 1/2",
        "Front: toe kick 4"}},
      // The section: the sides 24 - 3/4 deep behind the frame, the bottom 24 - 3/4 - 3/4 - 1/4.
      {testing::FramedDrawerBase(),
       "Section through the middle",
       {"Section through the middle: toe kick setback 3", "Section through the middle: side depth 23 1/4",
        "Section through the middle: overall depth 24", "Section through the middle: bottom depth 22 1/4",
        "Section through the middle: back recess 1/4", "Section through the middle: drawer box depth 20",
        "Section through the middle: overall height 34 1/2", "Section through the middle: toe kick 4"}},
      // A pantry split at 48: the mid rail 2 x 1/2 + 1/8 = 1 1/8 wide centred there.
      {testing::Pantry(),
       "Front",
       {"Front: opening width 20", "Front: overall width 24", "Front: lower opening height 41 7/16",
        "Front: upper opening height 33 7/16", "Front: overall height 84", "Front: toe kick 4"}},
  };
  for (const DimensionCase& c : cases) {
    SCOPED_TRACE(c.drawn.what + ", " + c.view);
    const CabinetDrawing drawing = DrawCabinet(c.drawn.cabinet, DrawingDefaults(), &c.drawn.extras, 1);
    EXPECT_EQ(DimensionLines(c.view == "Front" ? drawing.front : drawing.section), c.lines);
  }
}

TEST(CabinetDrawingTest, DoorsHangInTheirOpeningsHingedOnTheirOuterSides) {
  struct Case {
    DrawnCabinet drawn;
    std::vector<Hinge> hinges;
    std::vector<Length64> lefts;  // each door's left edge, worked by hand
    std::vector<Length64> dividers;  // each centre stile's or partition's left edge
  };
  const std::vector<Case> cases{
      // Frameless: the doors side by side from the overlay left of the left side's inside face,
      // 11 7/8 wide, 1/8 apart; the partition at 24 - 3/8.
      {testing::FramelessFourDoorBase(),
       {Hinge::Left, Hinge::Right, Hinge::Left, Hinge::Right},
       {48 - 44, 48 - 44 + 768, 48 - 44 + 2 * 768, 48 - 44 + 3 * 768},
       {24 * 64 - 24}},
      // Framed: the pair over its 24 3/8 opening, the single over its own past the 2 centre
      // stile, hinged on the cabinet's right side.
      {testing::FramedThreeDoorBase(),
       {Hinge::Left, Hinge::Right, Hinge::Right},
       {2 * 64 - 32, 2 * 64 + 1560 + 32 - 808, 2 * 64 + 1560 + 2 * 64 - 32},
       {2 * 64 + 1560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawn.what);
    const CabinetDrawing drawing = DrawCabinet(c.drawn.cabinet, DrawingDefaults(), &c.drawn.extras, 1);
    std::vector<Hinge> hinges;
    std::vector<Length64> lefts, dividers;
    for (const Shape& shape : drawing.front.shapes) {
      if (shape.kind == ShapeKind::Door) {
        hinges.push_back(shape.hinge);
        lefts.push_back(shape.box.x);
      }
      if (shape.part && (shape.part->part == "F-Centre Stile" || shape.part->part == "C-Partition"))
        dividers.push_back(shape.box.x);
    }
    EXPECT_EQ(hinges, c.hinges);
    EXPECT_EQ(lefts, c.lefts);
    EXPECT_EQ(dividers, c.dividers);
  }
}

TEST(CabinetDrawingTest, PartThatCannotBeMadeIsRedWithItsMessage) {
  // A cabinet lower than its toe kick and rails: the doors and stiles come out negative.
  DrawnCabinet low = testing::FramedThreeDoorBase();
  low.cabinet.OVHIGH = 6;
  const CabinetCut cut = CutOf(low);
  const std::vector<ImpossibleCell> cells = FindImpossibleCells(cut);
  ASSERT_FALSE(cells.empty());
  const CabinetDrawing drawing = DrawCabinet(low.cabinet, DrawingDefaults(), &low.extras, 1);
  for (const ImpossibleCell& cell : cells) {
    const std::string& part = RowsOfGrid(cut, cell.grid).at(static_cast<std::size_t>(cell.row - 1)).part;
    const std::string message = part + ": " + cell.reason;
    bool red = std::find(drawing.front.problems.begin(), drawing.front.problems.end(), message) !=
               drawing.front.problems.end();
    for (const Shape* shape : ShapesOf(drawing)) {
      if (shape->part && shape->part->grid == cell.grid && shape->part->row == cell.row) {
        EXPECT_FALSE(shape->problem.empty()) << part;
        EXPECT_GT(shape->box.w, 0);
        EXPECT_GT(shape->box.h, 0);
        red = red || shape->problem.find(cell.reason) != std::string::npos;
      }
    }
    EXPECT_TRUE(red) << message << " is not drawn";
  }
}

// An old record may hold a count the fields no longer take: the drawing stays bounded and says
// what it leaves out.
TEST(CabinetDrawingTest, AStoredCountBeyondTheFieldsIsDrawnInPart) {
  DrawnCabinet many = testing::FramelessFourDoorBase();
  many.cabinet.DOQTY = 500;
  many.cabinet.SHQTY = 300;
  const CabinetDrawing drawing = DrawCabinet(many.cabinet, DrawingDefaults(), nullptr, 1);
  const auto count = [](const View& view, ShapeKind kind) {
    return std::count_if(view.shapes.begin(), view.shapes.end(), [kind](const Shape& s) { return s.kind == kind; });
  };
  EXPECT_EQ(count(drawing.front, ShapeKind::Door), 100);
  const auto says = [](const View& view, const std::string& line) {
    return std::find(view.problems.begin(), view.problems.end(), line) != view.problems.end();
  };
  EXPECT_TRUE(says(drawing.front, "D-Door Assy: 500 pieces; the drawing shows the first 100"));
  EXPECT_TRUE(says(drawing.section, "C-Shelves: 300 pieces; the drawing shows the first 100"));
}

TEST(WallDrawingTest, CabinetsStandInListOrderWithTheSheetPlansIds) {
  const testing::DrawnProject project = testing::SixCabinetWall();
  View wall = DrawWall(project.cabinets, DrawingDefaults(), project.extras);

  std::vector<std::string> names;
  for (const Caption& caption : wall.captions) names.push_back(caption.text);
  EXPECT_EQ(names, (std::vector<std::string>{"1 Pantry", "2 Sink Base", "3 Drawer Base", "4 Base", "5 Wall Sink",
                                             "6 Wall Right"}));
  // Floor: 24 + 36 + 18 + 24. The wall units hang at 54, past the pantry: from 24 and 60.
  std::map<std::string, std::pair<Length64, Length64>> placed;  // the outline's left and bottom
  std::size_t outline = 0;
  for (const Shape& shape : wall.shapes)
    if (shape.kind == ShapeKind::Outline) placed[names.at(outline++)] = {shape.box.x, shape.box.y};
  EXPECT_EQ(placed["4 Base"], std::make_pair(Length64{78 * 64}, Length64{0}));
  EXPECT_EQ(placed["5 Wall Sink"], std::make_pair(Length64{24 * 64}, Length64{54 * 64}));
  EXPECT_EQ(placed["6 Wall Right"], std::make_pair(Length64{60 * 64}, Length64{54 * 64}));
  const auto run = std::find_if(wall.dimensions.begin(), wall.dimensions.end(),
                                [](const Dimension& d) { return d.what == "run length"; });
  ASSERT_NE(run, wall.dimensions.end());
  EXPECT_EQ(run->text, "102");

  // Every id drawn is the id the sheet plan and the labels give that copy of that row.
  const std::vector<sheets::SheetPart> parts = sheets::DerivePartList(project.cabinets, DrawingDefaults(), project.extras);
  std::set<std::string> ids;
  for (const sheets::SheetPart& part : parts)
    for (int copy = 0; copy < part.quantity; ++copy) ids.insert(sheets::PartCopyId(part, copy));
  int drawn = 0;
  for (const Shape& shape : wall.shapes) {
    if (!shape.part) continue;
    EXPECT_EQ(ids.count(shape.part->id), 1u) << shape.part->id << " " << shape.part->part;
    ++drawn;
  }
  EXPECT_GT(drawn, 30);

  // A wall unit hung higher in the settings file.
  testing::DrawnProject higher = project;
  higher.extras.cabinets["6 Wall Right"].hangHeight = 60 * kPerInch64;
  wall = DrawWall(higher.cabinets, DrawingDefaults(), higher.extras);
  std::vector<std::string> hangs;
  for (const Dimension& d : wall.dimensions)
    if (d.what.find("hangs at") != std::string::npos) hangs.push_back(d.what + " " + d.text);
  EXPECT_EQ(hangs, (std::vector<std::string>{"5 Wall Sink hangs at 54", "6 Wall Right hangs at 60"}));
}

TEST(WallDrawingTest, HangHeightRoundTripsThroughTheSettingsFile) {
  ProjectExtras extras;
  extras.cabinets["Wall 30"].hangHeight = 60 * kPerInch64 + 32;
  const std::string text = ExtrasToJson(extras);
  EXPECT_NE(text.find("\"hangHeight\": \"60 1/2\""), std::string::npos) << text;
  EXPECT_EQ(ExtrasFromJson(text), extras);
}

}  // namespace
}  // namespace bw::drawing
