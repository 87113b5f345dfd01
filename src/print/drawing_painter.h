// Paints a view of the drawing model (drawing/cabinet_drawing.h) on any device: the cabinet
// window, the packet's PDF pages, SVG files. The view is laid out first (LayOutView): where it
// lies, to scale, and where every text goes, no two texts over one another and none outside
// the target; then painted. Dimensions stand outside the drawing in tiers, texts upright;
// each part that shows carries its id where it has room; a part that cannot be made is a red
// outline, its message in red under the view.
//
// Needs Qt Gui only, so boxwright-packet draws without a display.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <vector>

#include "drawing/cabinet_drawing.h"

class QPainter;
class QPaintDevice;

namespace bw::drawing {

struct DrawingStyle {
  bool colour = true;  // false: black on white (red for problems), for paper
  QFont font;          // the family the texts are written in
  qreal textPixels = 11;  // the dimensions' text height in device pixels
  bool title = true;      // the view's title above it
  bool ids = true;        // part ids on the parts that have room
};

struct PlacedText {
  enum class Kind { Title, Dimension, Id, Caption, Problem };
  Kind kind = Kind::Dimension;
  QRectF box;     // the room its letters take
  QString text;
  QFont font;     // pixel sized
  int dimension = -1;  // Dimension: index into View::dimensions
};

struct DimensionMarks {
  int dimension = -1;  // index into View::dimensions
  QLineF line;         // the dimension line
  QLineF from, to;     // the extension lines
  QLineF leader;       // to a text moved off the line; null when none
};

struct ViewLayout {
  QTransform map;     // model (1/64 inch, y up) -> target
  QRectF drawing;     // the view's extent in the target
  std::vector<PlacedText> texts;
  std::vector<DimensionMarks> lines;
  qreal floorY = 0;   // wall: the floor's line in the target
};

ViewLayout LayOutView(const QPaintDevice* device, const QRectF& target, const View& view,
                      const DrawingStyle& style);

void PaintView(QPainter& painter, const View& view, const ViewLayout& layout, const DrawingStyle& style);
// Both in one step, measured for the painter's device.
void DrawView(QPainter& painter, const QRectF& target, const View& view, const DrawingStyle& style);

// The size a view takes at `pixelsPerInch` with its dimensions and texts around it.
QSizeF ViewSize(const QPaintDevice* device, const View& view, const DrawingStyle& style, qreal pixelsPerInch);

// The view as an SVG file: drawn at `pixelsPerInch` (the SVG's user units are pixels), its
// texts as text, black on white.
QByteArray ViewSvg(const View& view, qreal pixelsPerInch = 8);

}  // namespace bw::drawing
