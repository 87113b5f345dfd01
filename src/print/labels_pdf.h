// Part labels printed on a sheet of self-adhesive labels, as a PDF to print at actual size: one
// label per part copy, in the order the parts come off the saw. Each names the project, the
// cabinet, the part, its id, its size (width x length x thickness), the material and the sheet,
// and shows the part's outline with its grain and its banded edges, and a tick box. Long texts
// wrap or get smaller; nothing is cut off.
//
// Needs Qt Gui only, so boxwright-packet makes the same labels without a display.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <string>
#include <vector>

#include "sheets/labels.h"

class QPaintDevice;
class QPagedPaintDevice;
class QPainter;

namespace bw::sheets {

// One label laid out in `box` (device coordinates): its texts, each line with its box, the
// part's outline and the tick box.
struct LabelText {
  QRectF box;
  QString text;
  QFont font;
};
struct LabelLayout {
  std::vector<LabelText> texts;
  QRectF outline;  // the part drawn to its proportions
  QRectF tickBox;
  bool fits = true;  // false: even at the smallest size the texts are taller than the label
};
LabelLayout LayOutLabel(const QPaintDevice* device, const PartLabelText& label, const QRectF& box);
void PaintLabel(QPainter& painter, const PartLabelText& label, const QRectF& box);

// The labels from position `start` (from 0) of the first page on; returns the page count.
int PaintLabels(QPagedPaintDevice& device, const std::vector<PartLabelText>& labels, const LabelSheet& sheet,
                int start);
QByteArray LabelsPdf(const std::vector<PartLabelText>& labels, const LabelSheet& sheet, int start,
                     const QString& title);
// Writes the PDF through a temporary file and a rename; throws FileError (path and reason).
void SaveLabels(const std::string& path, const std::vector<PartLabelText>& labels, const LabelSheet& sheet,
                int start, const QString& title);

}  // namespace bw::sheets
