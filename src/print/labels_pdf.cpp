#include "labels_pdf.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "packet_flow.h"
#include "files/file_error.h"
#include "files/safe_write.h"

namespace bw::sheets {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr qreal kLargestPoints = 14;
constexpr qreal kSmallestPoints = 5;  // still reads on a part at arm's length

struct LabelLine {
  QString text;
  qreal scale = 1;  // of the label's text size
  bool bold = false;
};

std::vector<LabelLine> LinesOf(const PartLabelText& label) {
  std::vector<LabelLine> lines{{Q(label.id), 1.5, true},
                               {Q(label.part), 1, true},
                               {Q(label.cabinet), 1, false},
                               {Q(label.size), 1, false},
                               {Q(label.material) + QStringLiteral(", ") + Q(label.sheet), 1, false}};
  if (label.banded != 0) lines.push_back({QStringLiteral("Band: ") + Q(BandedText(label.banded)), 1, false});
  lines.push_back({Q(label.project), 0.85, false});
  return lines;
}

QFont LabelFont(const QPaintDevice* device, qreal points, const LabelLine& line) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  // Pixel sizes, so the layout measured here is the layout painted.
  font.setPixelSize(std::max(1, static_cast<int>(points * line.scale * device->logicalDpiY() / 72.0)));
  font.setBold(line.bold);
  return font;
}

qreal Millimetres(const QPaintDevice* device, qreal mm) { return mm * device->logicalDpiX() / 25.4; }

}  // namespace

LabelLayout LayOutLabel(const QPaintDevice* device, const PartLabelText& label, const QRectF& box) {
  LabelLayout layout;
  const qreal pad = std::min(box.width(), box.height()) * 0.06;
  const QRectF inner = box.adjusted(pad, pad, -pad, -pad);
  // On the right: the tick box, and under it the part's outline with its grain.
  const qreal strip = std::min(inner.height() * 0.62, inner.width() * 0.3);
  const qreal tick = std::min(strip * 0.4, inner.height() * 0.22);
  layout.tickBox = QRectF(inner.right() - tick, inner.top(), tick, tick);
  const qreal arrowRoom = label.grainShown ? Millimetres(device, 3) : 0;
  const QRectF picture(inner.right() - strip, inner.top() + tick + pad, strip,
                       std::max<qreal>(1, inner.height() - tick - pad - arrowRoom));
  const qreal aspect = std::max<qreal>(1, static_cast<qreal>(label.length)) /
                       std::max<qreal>(1, static_cast<qreal>(label.width));
  qreal width = picture.width(), height = width / aspect;
  if (height > picture.height()) {
    height = picture.height();
    width = height * aspect;
  }
  height = std::max(height, std::min(picture.height(), width * 0.12));  // a thin part still shows its edges
  layout.outline = QRectF(picture.center().x() - width / 2, picture.top() + (picture.height() - height) / 2, width, height);

  // On the left the texts, as large as they fit, wrapped where they must.
  const QRectF text(inner.left(), inner.top(), inner.width() - strip - pad, inner.height());
  const std::vector<LabelLine> lines = LinesOf(label);
  // The largest size at which every line fits unbroken; where none does down to the smallest
  // size, the largest at which the lines fit broken between words.
  const auto lay = [&](qreal points, bool wrap, std::vector<LabelText>& placed) {
    placed.clear();
    qreal y = text.top();
    for (const LabelLine& entry : lines) {
      const QFont font = LabelFont(device, points, entry);
      const QFontMetricsF metrics(font, device);
      const QStringList parts = wrap ? WrapText(entry.text, font, device, text.width()) : QStringList{entry.text};
      for (const QString& part : parts) {
        const QRectF line(text.left(), y, metrics.horizontalAdvance(part), metrics.height());
        if (line.right() > text.right()) return false;
        placed.push_back({line, part, font});
        y += metrics.lineSpacing();
      }
    }
    return placed.empty() || placed.back().box.bottom() <= text.bottom();
  };
  std::vector<LabelText> placed;
  for (const bool wrap : {false, true}) {
    // In quarter points: the largest size that fits, found by halving (a smaller size never
    // needs more room).
    int low = static_cast<int>((wrap ? 3.5 : kSmallestPoints) * 4), high = static_cast<int>(kLargestPoints * 4);
    if (!lay(low / 4.0, wrap, placed)) continue;
    while (low < high) {
      const int middle = (low + high + 1) / 2;
      if (lay(middle / 4.0, wrap, placed)) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    lay(low / 4.0, wrap, placed);
    layout.texts = std::move(placed);
    layout.fits = low / 4.0 >= kSmallestPoints;
    return layout;
  }
  lay(3.5, true, placed);  // too much even so: shown whole, if over the label's foot
  layout.texts = std::move(placed);
  layout.fits = false;
  return layout;
}

void PaintLabel(QPainter& painter, const PartLabelText& label, const QRectF& box) {
  const LabelLayout layout = LayOutLabel(painter.device(), label, box);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::black);
  for (const LabelText& text : layout.texts) {
    painter.setFont(text.font);
    painter.drawText(text.box, Qt::AlignLeft | Qt::AlignVCenter, text.text);
  }
  const qreal line = std::max(1.0, Millimetres(painter.device(), 0.2));
  QPen pen(Qt::black);
  pen.setWidthF(line);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(layout.tickBox);
  painter.drawRect(layout.outline);
  // The banded edges thick, as on the drawings: the front edge on top.
  QPen band(Qt::black);
  band.setWidthF(line * 4);
  band.setCapStyle(Qt::FlatCap);
  painter.setPen(band);
  const QRectF edge = layout.outline.adjusted(line * 2, line * 2, -line * 2, -line * 2);
  if (label.banded & kFrontEdge) painter.drawLine(edge.topLeft(), edge.topRight());
  if (label.banded & kBackEdge) painter.drawLine(edge.bottomLeft(), edge.bottomRight());
  if (label.banded & kLeftEnd) painter.drawLine(edge.topLeft(), edge.bottomLeft());
  if (label.banded & kRightEnd) painter.drawLine(edge.topRight(), edge.bottomRight());
  // The grain under the outline: along the part's length, or across it for a part turned on
  // the sheet.
  if (label.grainShown) {
    painter.setPen(pen);
    const qreal size = Millimetres(painter.device(), 2.2);
    const QPointF middle(layout.outline.center().x(), layout.outline.bottom() + Millimetres(painter.device(), 1.6));
    const QPointF along = label.grainAcross ? QPointF(0, size / 2) : QPointF(std::min(layout.outline.width(), size * 3) / 2, 0);
    const QPointF tail = middle - along, head = middle + along;
    painter.drawLine(tail, head);
    const QPointF unit = (head - tail) / std::hypot((head - tail).x(), (head - tail).y());
    const QPointF across(-unit.y(), unit.x());
    const qreal barb = size * 0.35;
    painter.drawLine(head, head - unit * barb + across * barb * 0.6);
    painter.drawLine(head, head - unit * barb - across * barb * 0.6);
  }
  painter.restore();
}

namespace {

int PaintPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<PartLabelText>& labels,
               const LabelSheet& sheet, int start) {
  if (!painter.begin(&device)) return 0;
  const auto mm = [&](double value) { return Millimetres(&device, value); };
  int page = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const LabelSlot slot = SlotOf(sheet, start, static_cast<int>(i));
    while (page < slot.page) {
      device.newPage();
      ++page;
    }
    const QRectF box(mm(sheet.left + sheet.pitchX * slot.column), mm(sheet.top + sheet.pitchY * slot.row),
                     mm(sheet.labelWidth), mm(sheet.labelHeight));
    PaintLabel(painter, labels[i], box);
  }
  return page + 1;
}

}  // namespace

int PaintLabels(QPagedPaintDevice& device, const std::vector<PartLabelText>& labels, const LabelSheet& sheet,
                int start) {
  // On the heap, and never destroyed when painting fails half-way: ending a PDF page needs
  // memory, and a second failure while the first unwinds would end the program at once.
  auto owned = std::make_unique<QPainter>();
  try {
    const int pages = PaintPages(*owned, device, labels, sheet, start);
    if (owned->isActive()) owned->end();
    return pages;
  } catch (...) {
    (void)owned.release();  // deliberately never destroyed; see above
    throw;
  }
}

QByteArray LabelsPdf(const std::vector<PartLabelText>& labels, const LabelSheet& sheet, int start,
                     const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(sheet.letter ? QPageSize::Letter : QPageSize::A4),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Boxwright"));
    PaintLabels(writer, labels, sheet, start);
  }
  buffer.close();
  return bytes;
}

void SaveLabels(const std::string& path, const std::vector<PartLabelText>& labels, const LabelSheet& sheet,
                int start, const QString& title) {
  const QByteArray bytes = LabelsPdf(labels, sheet, start, title);
  if (bytes.isEmpty()) throw FileError(path, "the PDF could not be made");
  WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace bw::sheets
