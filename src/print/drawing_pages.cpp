/*
 * Lays out and paints the drawing pages of a project through a sheets::PrintFlow.
 * LayOutDrawingPages starts with the wall's page and then calls LayOutCabinet once for each
 * cabinet: a new page with its heading, outside sizes, front and section pictures, and a table of
 * its parts. PaintDrawingPages first lays out the whole flow in a body that leaves a footer strip,
 * so the page count is known, then paints each page's placed blocks and a footer. DrawingsPdf
 * drives that into an in-memory PDF. FittedHeight predicts how tall a view is when drawn to a
 * given width.
 */
#include "drawing_pages.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <memory>

#include "packet_flow.h"
#include "sheets/sheet_groups.h"

namespace bw::drawing {
namespace {

using sheets::PrintBlock;
using sheets::PrintFlow;
using sheets::PrintStyle;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The drawings' smallest text, as the sheet drawings': 6.5 point reads on paper.
constexpr qreal kTextPoints = 6.5;

// N/A shows only when the part is not sized and the value is zero or negative; a positive value
// always shows, sized or not.
QString SizeCell(const sheets::SheetPart& part, Length64 value) {
  return part.sized || value > 0 ? Q(LengthText(value)) : QStringLiteral("N/A");
}

// With a right view, the left view gets 56% of the width and the right one 44%, each less a gap of
// 3% of the width: at width 1000 the left box is 530 wide and the right one starts at 590 and is
// 410 wide. The block is as tall as the taller fitted view, capped at `most`. The lambda keeps the
// view pointers, so the views must still exist when the block is painted.
PrintBlock ViewsPicture(const QPaintDevice& device, const View* left, const View* right, qreal width, qreal most) {
  const DrawingStyle style = PaperDrawingStyle(device);
  const double split = right != nullptr ? 0.56 : 1.0;
  const qreal gap = right != nullptr ? width * 0.03 : 0;
  qreal height = FittedHeight(device, *left, style, width * split - gap, most);
  if (right != nullptr) height = std::max(height, FittedHeight(device, *right, style, width * (1 - split) - gap, most));
  return PrintBlock::Picture(height, [left, right, split, gap, style](QPainter& painter, const QRectF& box) {
    DrawView(painter, QRectF(box.left(), box.top(), box.width() * split - gap, box.height()), *left, style);
    if (right != nullptr)
      DrawView(painter, QRectF(box.left() + box.width() * split + gap, box.top(), box.width() * (1 - split) - gap, box.height()),
               *right, style);
  });
}

void LayOutCabinet(PrintFlow& flow, const QPaintDevice& device, const CabinetPage& page) {
  // The page number of the CabinetPage goes into the heading, as in "Base 1 (cabinet 3)".
  const QString title = Q(page.drawing.cabinet) + QStringLiteral(" (cabinet %1)").arg(page.number);
  flow.NewPage();
  flow.RepeatAcross({PrintBlock::Text(PrintStyle::Heading, title + QStringLiteral(" (continued)"))});
  flow.Add(PrintBlock::Text(PrintStyle::Heading, title));
  QString sizes = Q(page.sizes);
  // Only exact runs of three blanks are replaced, so six blanks become two rather than one.
  sizes.replace(QStringLiteral("   "), QStringLiteral(" "));
  flow.Add(PrintBlock::Text(PrintStyle::Text, QStringLiteral("Outside: ") + sizes));
  const QRectF& body = flow.Body();
  // The front and section pictures take at most 55% of the body's height, which leaves room for
  // the parts table to begin on the same page.
  flow.Add(ViewsPicture(device, &page.drawing.front, &page.drawing.section, body.width(), body.height() * 0.55));
  flow.Space(flow.LineHeight(PrintStyle::Row) / 2);
  // Six column positions, one for each cell of the header and of every row.
  const std::vector<double> columns{0, 0.17, 0.45, 0.52, 0.64, 0.76};
  const PrintBlock header =
      PrintBlock::Row(PrintStyle::HeaderRow, {"Ids", "Part", "Qty", "Width", "Length", "Thick"}, columns);
  std::vector<PrintBlock> rows;
  // One row per part; the thickness reads N/A when the part has none, whatever its other sizes
  // are.
  for (const sheets::SheetPart& part : page.parts) {
    rows.push_back(PrintBlock::Row(PrintStyle::Row,
                                   {Q(sheets::PartIds(part)), Q(part.name), QString::number(part.quantity),
                                    SizeCell(part, part.width), SizeCell(part, part.length),
                                    part.thickness ? Q(LengthText(*part.thickness)) : QStringLiteral("N/A")},
                                   columns));
  }
  flow.Table({PrintBlock::Text(PrintStyle::Bold, QStringLiteral("Parts by id"))}, header, rows,
             {PrintBlock::Text(PrintStyle::Bold, QStringLiteral("Parts by id (continued)"))});
}

// The same font both sizes the footer strip in PaintDrawingPages and paints its text, so the two
// stay in step.
QFont FooterFont() { return sheets::PrintFont(PrintStyle::Small); }

}  // namespace

DrawingStyle PaperDrawingStyle(const QPaintDevice& device) {
  DrawingStyle style;
  style.colour = false;
  style.font = QFont(QStringLiteral("DejaVu Sans"));
  style.font.setStyleHint(QFont::SansSerif);
  style.textPixels = kTextPoints * device.logicalDpiY() / 72.0;
  style.title = true;
  return style;
}

// Measures the view at 1 and at 2 pixels per inch; the difference is what each extra pixel per
// inch adds, and the rest is the fixed bands. Example: widths of 150 and 250 give 100 per unit and
// 50 fixed, so a width of 1050 allows scale 10, and the height is the fixed height plus ten times
// the per-unit height. A view that gains no width gives scale 0 and only its fixed height.
qreal FittedHeight(const QPaintDevice& device, const View& view, const DrawingStyle& style, qreal width, qreal most) {
  // The size grows with the scale in a straight line: the bands around the drawing stay.
  const QSizeF one = ViewSize(&device, view, style, 1);
  const QSizeF two = ViewSize(&device, view, style, 2);
  const qreal perInchW = two.width() - one.width();
  const qreal perInchH = two.height() - one.height();
  const qreal fixedW = one.width() - perInchW, fixedH = one.height() - perInchH;
  const qreal scale = perInchW > 0 ? std::max<qreal>(0, (width - fixedW) / perInchW) : 0;
  return std::min(most, fixedH + perInchH * scale);
}

// The wall comes first on a page of its own, and its picture may take up to 70% of the body's
// height.
void LayOutDrawingPages(PrintFlow& flow, const QPaintDevice& device, const ProjectDrawings& drawings) {
  flow.NewPage();
  flow.RepeatAcross({PrintBlock::Text(PrintStyle::Heading, QStringLiteral("The wall (continued)"))});
  flow.Add(PrintBlock::Text(PrintStyle::Heading, QStringLiteral("The wall")));
  flow.Add(PrintBlock::Text(PrintStyle::Text,
                            QStringLiteral("The cabinets in the order of the project list: base and tall units on the "
                                           "floor, wall units at their height above it. Sizes in inches; each cabinet "
                                           "follows on a page of its own, its parts marked with their ids.")));
  const QRectF& body = flow.Body();
  flow.Add(ViewsPicture(device, &drawings.wall, nullptr, body.width(), body.height() * 0.7));
  // The cabinet pages follow in the order of drawings.cabinets, each starting a new page.
  for (const CabinetPage& page : drawings.cabinets) LayOutCabinet(flow, device, page);
}

int PaintDrawingPages(QPagedPaintDevice& device, const QString& project, const ProjectDrawings& drawings) {
  const QRectF page(0, 0, device.width(), device.height());
  // The footer strip is two footer lines tall and is cut from the flow's body, so no block is
  // placed in it; the footer text is centred in the lower half of the strip.
  const qreal footerHeight = QFontMetricsF(FooterFont(), &device).lineSpacing() * 2;
  PrintFlow flow(device, page.adjusted(0, 0, 0, -footerHeight));
  // Laying out everything before painting begins gives the total for "Page i of n"; when the
  // painter cannot begin, nothing is painted and 0 pages are reported.
  LayOutDrawingPages(flow, device, drawings);
  QPainter painter;
  if (!painter.begin(&device)) return 0;
  const std::vector<sheets::PrintPage>& pages = flow.Pages();
  const int count = static_cast<int>(pages.size());
  const QString footerLeft = project + QStringLiteral(" - drawings");
  for (int i = 0; i < count; ++i) {
    // The device is already on its first page, so a new page is asked for only before the second
    // and later ones.
    if (i > 0) device.newPage();
    for (const sheets::PlacedBlock& placed : pages[static_cast<std::size_t>(i)].blocks) sheets::PaintBlock(painter, placed);
    const QRectF footer(page.left(), page.bottom() - footerHeight / 2, page.width(), footerHeight / 2);
    painter.setPen(Qt::black);
    painter.setFont(FooterFont());
    const QString right = QStringLiteral("Page %1 of %2").arg(i + 1).arg(count);
    const qreal rightWidth = QFontMetricsF(FooterFont(), &device).horizontalAdvance(right);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, right);
    // The left text is elided to the footer width less 1.2 times the width of the page number, so
    // it never runs into the number.
    painter.drawText(QRectF(footer.left(), footer.top(), footer.width() - rightWidth * 1.2, footer.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(FooterFont(), &device).elidedText(footerLeft, Qt::ElideRight, footer.width() - rightWidth * 1.2));
  }
  painter.end();
  return count;
}

// The PDF is written at 300 dpi with 15 mm margins (12 mm at the bottom), so the pages and
// PaperDrawingStyle measure in pixels of that resolution.
QByteArray DrawingsPdf(const QString& project, const ProjectDrawings& drawings, const QPageSize& pageSize) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives in its own block, so it is destroyed before the buffer is closed and the
    // bytes are returned.
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    writer.setTitle(project + QStringLiteral(" - drawings"));
    writer.setCreator(QStringLiteral("Boxwright"));
    PaintDrawingPages(writer, project, drawings);
  }
  buffer.close();
  return bytes;
}

}  // namespace bw::drawing
