/*
 * Draws one planned sheet into the widget and maps pointer positions back to its parts. The widget
 * holds three non-owning pointers, set together through SetSheet, and they must stay valid while
 * it can paint or take mouse events. Every geometric query recomputes the drawing rectangle and
 * Style and hands them to SheetMap, PartAt or DrawSheet. That way painting and hit testing agree
 * on the current size, font and selection. Hovering and clicking update pointed_ and selected_ and
 * report through partPointed and partClicked.
 */
#include "sheet_view.h"

#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "sheet_texts.h"

namespace bw::sheets {

namespace {
// Blank border in pixels, kept on every side of the drawing; ZoomedSize adds it back twice per
// axis.
constexpr int kMargin = 8;
}

SheetView::SheetView(QWidget* parent) : QWidget(parent) {
  // Mouse tracking delivers move events without a pressed button, which the hover tooltip needs.
  // The opaque attribute holds because paintEvent fills the whole rect first.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Sheet diagram"));
  setMinimumSize(200, 120);
}

void SheetView::SetSheet(const SheetPlan* plan, const MaterialPlan* material,
                         const PlannedSheet* sheet) {
  plan_ = plan;
  material_ = material;
  sheet_ = sheet;
  // Selection and pointing are indices into the old sheet's parts, so both are cleared.
  selected_ = -1;
  pointed_ = -1;
  update();
}

void SheetView::SetSelectedPart(int index) {
  // No repaint when nothing changes. The index is not range-checked here.
  if (index == selected_) return;
  selected_ = index;
  update();
}

QRectF SheetView::DrawingRect() const {
  return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

int SheetView::PartAt(const QPoint& point) const {
  if (sheet_ == nullptr) return -1;
  return bw::sheets::PartAt(*sheet_, DrawingRect(), Style(), point);
}

QPoint SheetView::PartCentre(int index) const {
  // Returns the point (0, 0) when there is no sheet or the index is out of range.
  if (sheet_ == nullptr || index < 0 || index >= static_cast<int>(sheet_->parts.size())) return {};
  const QTransform map = SheetMap(*sheet_, DrawingRect(), Style());
  return PartRect(map, sheet_->parts[static_cast<std::size_t>(index)]).center().toPoint();
}

SheetDrawingStyle SheetView::Style() const {
  SheetDrawingStyle style;
  style.font = font();
  style.selectedPart = selected_;
  // The window's own text size, a little smaller: as small as the drawing's texts get.
  style.minTextPixels = std::max(8.0, QFontInfo(font()).pixelSize() * 0.85);
  // A 12 pixel font gives minTextPixels of 10.2; a 7 pixel font gives 5.95, which is raised to 8.
  // minAcross is set only for boards, so sheet goods keep the style's default.
  if (material_ != nullptr && sheet_ != nullptr && material_->material.kind == StockKind::Board)
    style.minAcross = BoardAcross(*sheet_, style.minTextPixels);
  return style;
}

SheetDrawing SheetView::Layout() const {
  if (plan_ == nullptr || material_ == nullptr || sheet_ == nullptr) return {};
  return LayOutSheet(this, DrawingRect(), *plan_, *sheet_, Style());
}

QSize SheetView::ZoomedSize(const QSize& viewport, double zoom) const {
  if (sheet_ == nullptr) return viewport;
  const SheetDrawingStyle style = Style();
  const QRectF target = QRectF(QPointF(), QSizeF(viewport)).adjusted(kMargin, kMargin, -kMargin, -kMargin);
  const QRectF fit = SheetMap(*sheet_, target, style)
                         .mapRect(QRectF(0, 0, static_cast<qreal>(sheet_->stock.length),
                                         static_cast<qreal>(sheet_->stock.width)));
  const QMarginsF margins = SheetMargins(style);
  const qreal aroundX = margins.left() + margins.right() + 2 * kMargin;
  const qreal aroundY = margins.top() + margins.bottom() + 2 * kMargin;
  // Along the length the sheet grows with the zoom; across, a board keeps at least its least
  // height, so it grows only once its scale passes that.
  const qreal along = fit.width() * zoom;
  // The max with 1 guards the division when the stock length is 0.
  const qreal scale = along / std::max<qreal>(1, static_cast<qreal>(sheet_->stock.length));
  const qreal across = std::max(scale * static_cast<qreal>(sheet_->stock.width), std::min(style.minAcross, fit.height()));
  // The result never shrinks below the viewport on either axis, so a zoom below 1 still fills it.
  return QSize(std::max(viewport.width(), static_cast<int>(std::ceil(along + aroundX))),
               std::max(viewport.height(), static_cast<int>(std::ceil(across + aroundY))));
}

QPointF SheetView::SheetPoint(const QPointF& point) const {
  if (sheet_ == nullptr) return point;
  return SheetMap(*sheet_, DrawingRect(), Style()).inverted().map(point);
}

QPointF SheetView::ViewPoint(const QPointF& sheetPoint) const {
  if (sheet_ == nullptr) return sheetPoint;
  return SheetMap(*sheet_, DrawingRect(), Style()).map(sheetPoint);
}

void SheetView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  // With any pointer null the widget stays filled with the base colour, as the opaque attribute
  // requires.
  if (plan_ == nullptr || material_ == nullptr || sheet_ == nullptr) return;
  DrawSheet(painter, DrawingRect(), *plan_, *material_, *sheet_, Style());
}

void SheetView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const int index = PartAt(event->position().toPoint());
  // A click on empty space neither clears the selection nor emits.
  if (index < 0) return;
  SetSelectedPart(index);
  emit partClicked(index);
}

void SheetView::mouseMoveEvent(QMouseEvent* event) {
  Point(PartAt(event->position().toPoint()));
  // The tooltip follows the pointer and describes the part under it; off the parts it is hidden.
  if (pointed_ >= 0 && plan_ != nullptr && sheet_ != nullptr) {
    QToolTip::showText(event->globalPosition().toPoint(),
                       QString::fromStdString(PartDescription(
                           *plan_, sheet_->parts[static_cast<std::size_t>(pointed_)])),
                       this);
  } else {
    QToolTip::hideText();
  }
  QWidget::mouseMoveEvent(event);
}

void SheetView::leaveEvent(QEvent* event) {
  Point(-1);
  QWidget::leaveEvent(event);
}

// Emits partPointed only when the pointed part changes, so moving within one part stays quiet.
void SheetView::Point(int index) {
  if (index == pointed_) return;
  pointed_ = index;
  emit partPointed(index);
}

}  // namespace bw::sheets
