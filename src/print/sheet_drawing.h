// Draws one sheet of the plan with QPainter: the trimmed edges, every part with its id (and,
// where there is room, its name, size and cabinet), its grain arrow and its banded edges, the
// offcuts hatched with the largest ones' sizes, and the numbered cuts. A part too small for its
// id gets it outside, on a leader line. No two texts ever overlap: the drawing is laid out
// first (LayOutSheet), then painted. The window, the shop packet and the printer share it.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QLineF>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <vector>

#include "sheets/plan.h"

class QPainter;
class QPaintDevice;

namespace bw::sheets {

struct SheetDrawingStyle {
  bool colour = true;         // false: black on white, for paper
  int selectedPart = -1;      // index into PlannedSheet::parts, drawn highlighted
  int offcutsLabelled = 3;    // how many of the largest offcuts show their size
  bool cutNumbers = true;
  QFont font;                 // the family the texts are written in
  // The smallest text written, in device pixels: what still reads on the device.
  qreal minTextPixels = 9;
  // Boards: to scale along their length but at least this tall across (device pixels), so
  // their parts can be labelled. 0: to scale both ways.
  qreal minAcross = 0;
  // Other sheets cut alike with this one: their ids are shown with its own, place for place.
  std::vector<const PlannedSheet*> alike;
};

// One text of the drawing, where it is written.
struct DrawnText {
  enum class Kind { PartLabel, LeaderLabel, CutNumber, Offcut };
  Kind kind = Kind::PartLabel;
  QRectF box;          // the room its letters take, in target coordinates
  QStringList lines;
  int boldLines = 0;   // the first lines are the ids, in bold
  QFont font;          // pixel sized
  bool upwards = false;  // written up along a tall, narrow part
  bool tight = false;    // ids alone: each line the height of a capital
  int part = -1;       // the part it names (index into PlannedSheet::parts), or -1
};

struct SheetDrawing {
  QTransform map;   // sheet (1/64 inch, X along the length) -> target
  QRectF sheet;     // the whole sheet in the target
  qreal unit = 4;   // the drawing's size unit: lines and the largest texts follow it
  std::vector<DrawnText> texts;
  std::vector<QLineF> leaders;  // from a leader label (or a cut number set aside) to its part or cut
  std::vector<int> unlabelled;  // parts whose id found no room anywhere (never expected)
};

// The room kept around the sheet for the texts set outside its parts.
QMarginsF SheetMargins(const SheetDrawingStyle& style);

// How tall a board is drawn across (device pixels) so its narrowest part holds three lines of
// the smallest text: the style's minAcross for boards.
qreal BoardAcross(const PlannedSheet& board, qreal minTextPixels);

// Where the sheet lies in `target`: to scale (boards: to scale along their length), centred,
// with a margin for the texts set outside the parts.
QTransform SheetMap(const PlannedSheet& sheet, const QRectF& target, const SheetDrawingStyle& style);

// Lays out every text of the drawing; fonts are measured for `device`.
SheetDrawing LayOutSheet(const QPaintDevice* device, const QRectF& target, const SheetPlan& plan,
                         const PlannedSheet& sheet,
                         const SheetDrawingStyle& style = {});

void DrawSheet(QPainter& painter, const QRectF& target, const SheetPlan& plan,
               const MaterialPlan& material, const PlannedSheet& sheet,
               const SheetDrawingStyle& style = {});

// One sheet as an SVG file, for a laser's software or a browser: the packet's drawing in black
// on white, the sheet itself `pixelsPerInch` to the inch (boards drawn at least tall enough
// for their labels).
QByteArray SheetSvg(const SheetPlan& plan, const MaterialPlan& material, const PlannedSheet& sheet,
                    qreal pixelsPerInch = 10);

// The part under `point` (target coordinates), as an index into PlannedSheet::parts; -1 when
// none.
int PartAt(const PlannedSheet& sheet, const QRectF& target, const SheetDrawingStyle& style,
           const QPointF& point);

// The rectangle of a part as drawn.
QRectF PartRect(const QTransform& map, const PlacedPart& part);

}  // namespace bw::sheets
