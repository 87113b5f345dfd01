// Page 7 of the cabinet window: the shown cabinet drawn, its front elevation beside its
// section, as the fields stand while the user types (before Apply). The drawing fits the page
// until the wheel (or + and -) zooms it; Zoom to Fit brings it back. A screen reader reads its
// dimensions as text. Export Drawing writes each view as an SVG file.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "drawing/cabinet_drawing.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace bw {

class DrawingCanvas;

class DrawingPage : public QWidget {
  Q_OBJECT

 public:
  explicit DrawingPage(QWidget* parent);

  // Draws the cabinet (its door defaults completed as the cut list takes them); `pending`:
  // the fields hold edits not applied yet.
  void Show(const PRJ738& cabinet, const DEF738& defaults, const CabinetExtras* extras, int cabinetNumber,
            bool pending);
  // No drawing, and why ("No drawing: the stored record is damaged").
  void ShowNothing(const QString& why);

  const std::optional<drawing::CabinetDrawing>& Drawing() const { return drawing_; }
  // What a screen reader reads: each dimension of both views, a line each.
  QString DimensionsText() const;
  double Zoom() const;
  void ZoomBy(double factor);
  void ZoomToFit();

 private:
  QLabel* caption_ = nullptr;
  QPushButton* zoomFit_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  DrawingCanvas* canvas_ = nullptr;
  std::optional<drawing::CabinetDrawing> drawing_;
};

}  // namespace bw
