#include "sheet_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "sheet_drawing.h"
#include "sheet_texts.h"

namespace bw::sheets {

namespace {
constexpr int kMargin = 8;
}

SheetView::SheetView(QWidget* parent) : QWidget(parent) {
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
  selected_ = -1;
  pointed_ = -1;
  update();
}

void SheetView::SetSelectedPart(int index) {
  if (index == selected_) return;
  selected_ = index;
  update();
}

QRectF SheetView::DrawingRect() const {
  return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

int SheetView::PartAt(const QPoint& point) const {
  if (sheet_ == nullptr) return -1;
  return bw::sheets::PartAt(*sheet_, DrawingRect(), point);
}

QPoint SheetView::PartCentre(int index) const {
  if (sheet_ == nullptr || index < 0 || index >= static_cast<int>(sheet_->parts.size())) return {};
  const Rect& r = sheet_->parts[static_cast<std::size_t>(index)].rect;
  const QTransform map = SheetToTarget(*sheet_, DrawingRect());
  return map.mapRect(QRectF(r.x, r.y, r.w, r.h)).center().toPoint();
}

void SheetView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  if (plan_ == nullptr || material_ == nullptr || sheet_ == nullptr) return;
  SheetDrawingStyle style;
  style.selectedPart = selected_;
  DrawSheet(painter, DrawingRect(), *plan_, *material_, *sheet_, style);
}

void SheetView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const int index = PartAt(event->position().toPoint());
  if (index < 0) return;
  SetSelectedPart(index);
  emit partClicked(index);
}

void SheetView::mouseMoveEvent(QMouseEvent* event) {
  Point(PartAt(event->position().toPoint()));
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

void SheetView::Point(int index) {
  if (index == pointed_) return;
  pointed_ = index;
  emit partPointed(index);
}

}  // namespace bw::sheets
