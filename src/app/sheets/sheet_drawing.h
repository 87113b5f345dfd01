// Draws one sheet of the plan to scale with QPainter: the trimmed edges, each part labelled
// with its cabinet, name and size (a part too small for that with its number in the sheet's
// part list) and a grain arrow, the offcuts hatched with the largest
// ones' sizes, and the numbered cuts. The window, the shop packet and the printer share it.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include "sheets/plan.h"

class QPainter;

namespace bw::sheets {

struct SheetDrawingStyle {
  bool colour = true;         // false: black on white, for paper
  int selectedPart = -1;      // index into PlannedSheet::parts, drawn highlighted
  int offcutsLabelled = 3;    // how many of the largest offcuts show their size
  bool cutNumbers = true;
};

// Maps sheet coordinates (1/64 inch, X along the sheet's length) into `target`, keeping the
// proportions, centred.
QTransform SheetToTarget(const PlannedSheet& sheet, const QRectF& target);

void DrawSheet(QPainter& painter, const QRectF& target, const SheetPlan& plan,
               const MaterialPlan& material, const PlannedSheet& sheet,
               const SheetDrawingStyle& style = {});

// The part under `point` (target coordinates), as an index into PlannedSheet::parts; -1 when
// none.
int PartAt(const PlannedSheet& sheet, const QRectF& target, const QPointF& point);

}  // namespace bw::sheets
