// One sheet of the plan drawn to scale (boards to scale along their length). Pointing at a part
// tells what it is; clicking it selects it.
#pragma once

#include <QWidget>

#include "sheet_drawing.h"
#include "sheets/plan.h"

namespace bw::sheets {

class SheetView : public QWidget {
  Q_OBJECT

 public:
  explicit SheetView(QWidget* parent = nullptr);

  // Nothing is drawn while any of them is null.
  void SetSheet(const SheetPlan* plan, const MaterialPlan* material, const PlannedSheet* sheet);
  void SetSelectedPart(int index);  // index into PlannedSheet::parts, -1 for none
  int SelectedPart() const { return selected_; }
  int PointedPart() const { return pointed_; }

  // Where the sheet is drawn, and the part at a point of this widget (-1: none).
  QRectF DrawingRect() const;
  int PartAt(const QPoint& point) const;
  // The middle of a part as drawn, in this widget's coordinates.
  QPoint PartCentre(int index) const;
  // The style the sheet is drawn in: the widget's font, texts no smaller than it reads.
  SheetDrawingStyle Style() const;
  // The texts as laid out for the present size.
  SheetDrawing Layout() const;
  // The size this view takes in a viewport of `viewport` at `zoom` (1: the sheet fits): the
  // sheet grows, the room for texts around it does not.
  QSize ZoomedSize(const QSize& viewport, double zoom) const;
  // A point of this widget in sheet units (1/64 inch), and back.
  QPointF SheetPoint(const QPointF& point) const;
  QPointF ViewPoint(const QPointF& sheetPoint) const;

 signals:
  void partClicked(int index);
  void partPointed(int index);  // -1 when the pointer leaves the parts

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void Point(int index);

  const SheetPlan* plan_ = nullptr;
  const MaterialPlan* material_ = nullptr;
  const PlannedSheet* sheet_ = nullptr;
  int selected_ = -1;
  int pointed_ = -1;
};

}  // namespace bw::sheets
