/*
 * Shows a cabinet's front elevation beside its section on a canvas inside a scroll area, and lets
 * the user zoom from 1 to 12 times the viewport's size. The page builds the caption, the Zoom to
 * Fit button and the scroll area, then gives the canvas its zoomBy and fit callbacks, so wheel and
 * key input on the canvas resizes it through the page. An event filter on the viewport keeps the
 * canvas at the viewport size times the current zoom. The canvas paints from a pointer into
 * drawing_, so Show and ShowNothing always change both together.
 */
#include "drawing_page.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

#include "drawing_painter.h"

namespace bw {

// The two views side by side, at the page's size times the zoom.
class DrawingCanvas : public QWidget {
 public:
  explicit DrawingCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbDrawing"));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills its whole rect white first, so Qt need not clear the background before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  void SetDrawing(const drawing::CabinetDrawing* drawing) {
    drawing_ = drawing;
    update();
  }
  // The canvas's size as a multiple of the viewport's; the page's zoomBy keeps it between 1 and
  // 12.
  double zoom = 1;
  // Set by DrawingPage; the canvas only calls it, and checks it is set before each call.
  std::function<void(double factor, QPointF at)> zoomBy;
  std::function<void()> fit;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (drawing_ == nullptr) return;
    drawing::DrawingStyle style;
    style.font = font();
    // The views' text is drawn at 85% of the widget font's line height.
    style.textPixels = QFontMetricsF(font()).height() * 0.85;
    const QRectF all = QRectF(rect()).adjusted(6, 6, -6, -6);
    // The front view gets 56% of the width and the section the rest, with 8 px taken from each
    // side of the split. Example: 1000 px inside the margins gives split 560, a front 552 wide and
    // a section 432 wide starting 16 px after it.
    const qreal split = all.width() * 0.56;
    drawing::DrawView(painter, QRectF(all.left(), all.top(), split - 8, all.height()), drawing_->front, style);
    drawing::DrawView(painter, QRectF(all.left() + split + 8, all.top(), all.width() - split - 8, all.height()),
                      drawing_->section, style);
  }
  void wheelEvent(QWheelEvent* event) override {
    // One wheel notch is 120; deltas under one notch round to 0 steps and are ignored. Example:
    // 240 gives 2 steps and a factor of 1.25² = 1.5625; -120 gives 0.8.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0 || !zoomBy) return;
    zoomBy(std::pow(1.25, steps), event->position());
    event->accept();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Key_Equal lets the key that carries + zoom in without Shift.
    if ((event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) && zoomBy) {
      zoomBy(1.25, rect().center());
    } else if (event->key() == Qt::Key_Minus && zoomBy) {
      // 0.8 is 1/1.25, so + then - returns to the same zoom unless the clamp stopped one of them.
      zoomBy(0.8, rect().center());
    } else if (event->key() == Qt::Key_0 && fit) {
      fit();
    } else {
      QWidget::keyPressEvent(event);
    }
  }

 private:
  const drawing::CabinetDrawing* drawing_ = nullptr;
};

namespace {

// The scroll area's room, which the canvas fills at zoom 1.
class FitOnResize : public QObject {
 public:
  FitOnResize(QObject* parent, std::function<void()> resized) : QObject(parent), resized_(std::move(resized)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) resized_();
    // Returning false lets the viewport still handle its own resize.
    return false;
  }

 private:
  std::function<void()> resized_;
};

}  // namespace

DrawingPage::DrawingPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pDrawing"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("lbDrawing"));
  caption_->setWordWrap(true);
  zoomFit_ = new QPushButton(QStringLiteral("Zoom to Fit"), this);
  zoomFit_->setObjectName(QStringLiteral("btnZoomFit"));
  zoomFit_->setAccessibleName(QStringLiteral("Zoom to Fit"));
  zoomFit_->setAutoDefault(false);
  zoomFit_->setToolTip(QStringLiteral("Show the whole drawing; the mouse wheel, + and - zoom in and out"));
  top->addWidget(caption_, 1);
  top->addWidget(zoomFit_);
  layout->addLayout(top);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("sbDrawing"));
  scroll_->setAccessibleName(QStringLiteral("Drawing"));
  scroll_->setFocusPolicy(Qt::NoFocus);
  // The canvas's size is set only by the zoom code, not by the scroll area.
  scroll_->setWidgetResizable(false);
  scroll_->setAlignment(Qt::AlignCenter);
  canvas_ = new DrawingCanvas(scroll_);
  canvas_->setAccessibleName(QStringLiteral("Drawing"));
  scroll_->setWidget(canvas_);
  scroll_->setMinimumSize(200, 150);
  layout->addWidget(scroll_, 1);
  canvas_->zoomBy = [this](double factor, QPointF at) {
    const double before = canvas_->zoom;
    // At zoom 1 the canvas is exactly the viewport's size and nothing scrolls.
    canvas_->zoom = std::clamp(before * factor, 1.0, 12.0);
    // Both the point's share of the canvas and its place in the viewport are taken before the
    // resize; max(1, ...) keeps a canvas with no size from dividing by zero.
    const QPointF share(at.x() / std::max(1, canvas_->width()), at.y() / std::max(1, canvas_->height()));
    const QPoint inView = canvas_->mapTo(scroll_->viewport(), at.toPoint());
    canvas_->resize((QSizeF(scroll_->viewport()->size()) * canvas_->zoom).toSize());
    // The point under the mouse stays under it.
    scroll_->horizontalScrollBar()->setValue(static_cast<int>(share.x() * canvas_->width()) - inView.x());
    // Example: canvas 1000 wide, point at x 500 (share 0.5), 200 px into the viewport; zooming to
    // a 1250 wide canvas scrolls to 625 - 200 = 425, leaving the point 200 px in.
    scroll_->verticalScrollBar()->setValue(static_cast<int>(share.y() * canvas_->height()) - inView.y());
  };
  canvas_->fit = [this] { ZoomToFit(); };
  // The filter is parented to the page, so it is deleted with it.
  scroll_->viewport()->installEventFilter(new FitOnResize(this, [this] {
    canvas_->resize((QSizeF(scroll_->viewport()->size()) * canvas_->zoom).toSize());
  }));
  connect(zoomFit_, &QPushButton::clicked, this, [this] { ZoomToFit(); });
  ShowNothing(QStringLiteral("No cabinet shown"));
}

void DrawingPage::Show(const PRJ738& cabinet, const DEF738& defaults, const CabinetExtras* extras, int cabinetNumber,
                       bool pending) {
  drawing_ = drawing::DrawCabinet(cabinet, defaults, extras, cabinetNumber);
  // A pointer into the optional's value, valid until drawing_ is next reassigned or reset.
  canvas_->SetDrawing(&*drawing_);
  const QString name = QString::fromStdString(drawing_->cabinet);
  caption_->setText(pending ? QStringLiteral("%1 as typed, not applied yet").arg(name)
                            : QStringLiteral("%1 as stored").arg(name));
  canvas_->setAccessibleName(QStringLiteral("Drawing of ") + name);
  canvas_->setAccessibleDescription(DimensionsText());
  // Sends the change explicitly so a screen reader picks up the new dimension text.
  QAccessibleEvent changed(canvas_, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

void DrawingPage::ShowNothing(const QString& why) {
  drawing_.reset();
  canvas_->SetDrawing(nullptr);
  caption_->setText(why);
  canvas_->setAccessibleName(QStringLiteral("Drawing"));
  canvas_->setAccessibleDescription(why);
}

QString DrawingPage::DimensionsText() const {
  if (!drawing_) return {};
  QStringList lines;
  for (const drawing::View* view : {&drawing_->front, &drawing_->section}) {
    for (const std::string& line : drawing::DimensionLines(*view)) lines << QString::fromStdString(line);
    // A shape's problem is added once even when several shapes share it; a view's own problems are
    // added without that check.
    for (const drawing::Shape& shape : view->shapes)
      if (!shape.problem.empty() && !lines.contains(QString::fromStdString(shape.problem)))
        lines << QString::fromStdString(shape.problem);
    for (const std::string& problem : view->problems) lines << QString::fromStdString(problem);
  }
  return lines.join('\n');
}

double DrawingPage::Zoom() const { return canvas_->zoom; }

void DrawingPage::ZoomBy(double factor) { canvas_->zoomBy(factor, QRectF(canvas_->rect()).center()); }

void DrawingPage::ZoomToFit() {
  canvas_->zoom = 1;
  // Back to the viewport's size, so the scroll bars have no range left.
  canvas_->resize(scroll_->viewport()->size());
}

}  // namespace bw
