/*
 * Paints one planned sheet, fitted into a target rectangle with its length across and width down,
 * and finds which part a point falls on. SheetToTarget gives the one transform that DrawSheet and
 * PartAt both use, so a click matches the drawing only when both get the same target. DrawSheet
 * paints in layers: sheet, trimmed margin, offcuts, parts with labels and grain arrows, then cut
 * lines with numbered badges. Pen widths and text sizes scale with `unit`, taken from the drawn
 * sheet's size. The painter's state is saved and restored around the whole drawing.
 */
#include "sheet_drawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "sheet_texts.h"

namespace bw::sheets {
namespace {

// These colours are used only when style.colour is set; otherwise white, greys and black are
// drawn.
const QColor kSheetColour(0xF4, 0xE6, 0xC8);
const QColor kPartColour(0xCF, 0xE3, 0xF5);
const QColor kSelectedColour(0xFF, 0xD0, 0x40);
const QColor kCutColour(0xC0, 0x20, 0x20);
const QColor kOffcutHatch(0x90, 0x80, 0x70);

QRectF ToTarget(const QTransform& map, const Rect& rect) {
  return map.mapRect(QRectF(rect.x, rect.y, rect.w, rect.h));
}

// The largest font (pixel size, at most `largest`) at which every line fits `box`; 0 when even
// the smallest readable size does not.
int FittingPixelSize(const QFont& base, const QStringList& lines, const QSizeF& box, int largest) {
  for (int size = largest; size >= 5; --size) {
    QFont font = base;
    font.setPixelSize(size);
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest <= box.width() - 4 && metrics.height() * lines.size() <= box.height() - 2)
      return size;
  }
  return 0;
}

// Writes the lines centred in box, across or (for a tall, narrow box) up along it, dropping
// lines from the top while they do not fit; when none fits, the short fallback (the part's
// number in the list) if that does.
void DrawLabel(QPainter& painter, const QRectF& box, QStringList lines, int largest,
               const QString& fallback = {}) {
  const bool withFallback = !fallback.isEmpty();
  while (!lines.isEmpty()) {
    const int across = FittingPixelSize(painter.font(), lines, box.size(), largest);
    // The box is also tried transposed, for text written up along it; the larger size wins and
    // ties are written across.
    const int along = FittingPixelSize(painter.font(), lines, box.size().transposed(), largest);
    if (across > 0 || along > 0) {
      QFont font = painter.font();
      font.setPixelSize(std::max(across, along));
      painter.save();
      painter.setFont(font);
      if (across >= along) {
        painter.drawText(box, Qt::AlignCenter, lines.join('\n'));
      } else {
        painter.translate(box.center());
        // Rotating -90 degrees about the centre makes the text read upward. The drawing rectangle
        // swaps width and height around that origin.
        painter.rotate(-90);
        const QRectF turned(-box.height() / 2, -box.width() / 2, box.height(), box.width());
        painter.drawText(turned, Qt::AlignCenter, lines.join('\n'));
      }
      painter.restore();
      return;
    }
    // Lines are dropped from the top: for a part, first the cabinet, then the part's name, keeping
    // its size longest.
    lines.removeFirst();
    if (lines.isEmpty() && withFallback && box.width() > 0 && box.height() > 0) {
      const QSizeF room = box.size();
      // The fallback is tested with the 4-by-2 margin added back and drawn in the box grown by the
      // same amount, so the number may use the whole box.
      if (FittingPixelSize(painter.font(), {fallback}, room + QSizeF(4, 2), largest) > 0 ||
          FittingPixelSize(painter.font(), {fallback}, room.transposed() + QSizeF(4, 2), largest) > 0) {
        DrawLabel(painter, box.adjusted(-2, -1, 2, 1), {fallback}, largest);
      }
      return;
    }
  }
}

// An arrow along the part's length, in its lower left corner: the direction of the grain.
void DrawGrainArrow(QPainter& painter, const QRectF& box, bool turned, qreal unit) {
  // The arrow is 3 units or 30% of the side along the grain, whichever is shorter. For example,
  // with a unit of 10 and an unturned 200×50 box, it is min(30, 60) = 30.
  const qreal length = std::min(unit * 3, (turned ? box.height() : box.width()) * 0.3);
  if (length < unit || std::min(box.width(), box.height()) < unit * 1.2) return;
  const qreal inset = unit * 0.6;
  QPointF tail;
  QPointF head;
  if (!turned) {
    tail = QPointF(box.left() + inset, box.bottom() - inset);
    head = tail + QPointF(length, 0);
  } else {
    tail = QPointF(box.left() + inset, box.bottom() - inset);
    // A turned part's grain runs up the drawing, so the arrow points in negative y.
    head = tail - QPointF(0, length);
  }
  painter.drawLine(tail, head);
  // A unit vector along the arrow and one across it. Each barb goes back 0.4 unit and sideways
  // 0.24 unit.
  const QPointF along = (head - tail) / length;
  const QPointF across(-along.y(), along.x());
  const qreal barb = unit * 0.4;
  painter.drawLine(head, head - along * barb + across * barb * 0.6);
  painter.drawLine(head, head - along * barb - across * barb * 0.6);
}

}  // namespace

QTransform SheetToTarget(const PlannedSheet& sheet, const QRectF& target) {
  // Sides are clamped to at least 1, so an empty stock size cannot divide by zero.
  const qreal length = std::max<qreal>(1, static_cast<qreal>(sheet.stock.length));
  const qreal width = std::max<qreal>(1, static_cast<qreal>(sheet.stock.width));
  // For example, a length of 2000 and width of 1000 in a 600×400 target give scale min(0.3, 0.4) =
  // 0.3: drawn 600×300, centred 50 down.
  const qreal scale = std::min(target.width() / length, target.height() / width);
  const qreal left = target.left() + (target.width() - length * scale) / 2;
  const qreal top = target.top() + (target.height() - width * scale) / 2;
  return QTransform(scale, 0, 0, scale, left, top);
}

void DrawSheet(QPainter& painter, const QRectF& target, const SheetPlan& plan,
               const MaterialPlan& material, const PlannedSheet& sheet,
               const SheetDrawingStyle& style) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QTransform map = SheetToTarget(sheet, target);
  const QRectF whole = ToTarget(map, Rect{0, 0, sheet.stock.length, sheet.stock.width});
  // The text and line sizes follow the drawing's size, so paper and screen look alike.
  const qreal unit = std::clamp(std::min(whole.width(), whole.height() * 2) / 60, 4.0, 400.0);
  QPen outline(Qt::black);
  outline.setWidthF(std::max(1.0, unit / 10));
  QPen thin(Qt::black);
  thin.setWidthF(std::max(0.5, unit / 16));

  // The sheet, its trimmed edges hatched densely.
  painter.setPen(outline);
  painter.setBrush(style.colour ? kSheetColour : QColor(Qt::white));
  painter.drawRect(whole);
  if (!sheet.layout.tree.empty()) {
    const QRectF trimmed = ToTarget(map, sheet.layout.tree.front().region);
    // Both rectangles in one path fill only the band between them under the path's default
    // odd-even rule.
    if (trimmed != whole) {
      QPainterPath margin;
      margin.addRect(whole);
      margin.addRect(trimmed);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QBrush(style.colour ? kOffcutHatch : QColor(Qt::black), Qt::Dense6Pattern));
      painter.drawPath(margin);
    }
  }

  // Offcuts: hatched, the largest with their size.
  const SheetLayout& layout = sheet.layout;
  QFont font = painter.font();
  font.setPixelSize(std::max(5, static_cast<int>(unit)));
  painter.setFont(font);
  for (std::size_t i = 0; i < layout.offcuts.size(); ++i) {
    const Rect& offcut = layout.offcuts[i];
    const QRectF box = ToTarget(map, offcut);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(style.colour ? kOffcutHatch : QColor(Qt::black), Qt::BDiagPattern));
    painter.drawRect(box);
    if (static_cast<int>(i) < style.offcutsLabelled) {
      painter.setPen(Qt::black);
      // The offcut's size is written short side first.
      const QString size = QString::fromStdString(Tape(std::min(offcut.w, offcut.h)) + " x " +
                                                  Tape(std::max(offcut.w, offcut.h)));
      DrawLabel(painter, box, {"offcut", size}, static_cast<int>(unit));
    }
  }

  // Parts, labelled, with the grain arrow.
  for (std::size_t i = 0; i < sheet.parts.size(); ++i) {
    const PlacedPart& placed = sheet.parts[i];
    const QRectF box = ToTarget(map, placed.rect);
    const bool selected = static_cast<int>(i) == style.selectedPart;
    painter.setPen(outline);
    painter.setBrush(selected ? (style.colour ? kSelectedColour : QColor(0xD0, 0xD0, 0xD0))
                              : (style.colour ? kPartColour : QColor(Qt::white)));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    const PartLabel label = LabelOf(plan, placed);
    // The label box is inset 0.2 unit on three sides and 1.2 units at the bottom, leaving room for
    // the grain arrow. The fallback is the part's 1-based place in the list.
    DrawLabel(painter, box.adjusted(unit * 0.2, unit * 0.2, -unit * 0.2, -unit * 1.2),
              {QString::fromStdString(label.cabinet), QString::fromStdString(label.part),
               QString::fromStdString(label.size)},
              static_cast<int>(unit * 1.1), QString::number(i + 1));
    painter.setPen(thin);
    DrawGrainArrow(painter, box, placed.turned, unit);
  }

  // The cuts, numbered in the order they are made.
  QPen cutPen(style.colour ? kCutColour : QColor(Qt::black));
  cutPen.setWidthF(std::max(1.0, unit / 8));
  // Dashed in black and white, so cuts stand apart from part outlines.
  if (!style.colour) cutPen.setStyle(Qt::DashLine);
  QFont numberFont = painter.font();
  numberFont.setPixelSize(std::max(5, static_cast<int>(unit * 0.8)));
  numberFont.setBold(true);
  const QFontMetricsF numberMetrics(numberFont);
  const Coord kerf = material.kerf;
  for (const Cut& cut : layout.cuts) {
    // The line runs down the middle of the kerf. A rip is drawn across at y = middle, any other
    // cut down at x = middle.
    const qreal middle = static_cast<qreal>(cut.position) + static_cast<qreal>(kerf) / 2;
    QPointF from;
    QPointF to;
    if (cut.direction == CutDirection::Rip) {
      from = map.map(QPointF(static_cast<qreal>(cut.from), middle));
      to = map.map(QPointF(static_cast<qreal>(cut.to), middle));
    } else {
      from = map.map(QPointF(middle, static_cast<qreal>(cut.from)));
      to = map.map(QPointF(middle, static_cast<qreal>(cut.to)));
    }
    painter.setPen(cutPen);
    painter.drawLine(from, to);
    if (!style.cutNumbers) continue;
    const QString number = QString::number(cut.number);
    // The badge is a circle at least as wide as the number plus 4 pixels and as tall as a line of
    // text.
    const qreal size = std::max(numberMetrics.height(), numberMetrics.horizontalAdvance(number) + 4);
    // The number sits on the cut, a little in from where the saw enters.
    const QPointF along = to - from;
    const qreal span = std::hypot(along.x(), along.y());
    // On a cut longer than two badges, the badge sits 0.8 badge from the start; on a shorter cut
    // it sits at the middle.
    const QPointF centre =
        span > size * 2 ? from + along / span * (size * 0.8) : (from + to) / 2;
    const QRectF badge(centre.x() - size / 2, centre.y() - size / 2, size, size);
    painter.setBrush(Qt::white);
    QPen badgePen = cutPen;
    badgePen.setStyle(Qt::SolidLine);
    painter.setPen(badgePen);
    painter.drawEllipse(badge);
    painter.setFont(numberFont);
    painter.setPen(style.colour ? kCutColour : QColor(Qt::black));
    painter.drawText(badge, Qt::AlignCenter, number);
  }
  painter.restore();
}

// Returns the index of the first part in the list whose drawn rectangle holds the point, or -1 for
// none.
int PartAt(const PlannedSheet& sheet, const QRectF& target, const QPointF& point) {
  const QTransform map = SheetToTarget(sheet, target);
  for (std::size_t i = 0; i < sheet.parts.size(); ++i) {
    if (ToTarget(map, sheet.parts[i].rect).contains(point)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace bw::sheets
