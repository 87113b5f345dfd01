/*
 * Builds the printable shop packet. It has a cover with the shopping list, a cut list grouped by
 * cabinet, then a section per sheet with its diagram, parts table and tick-box list of cuts.
 * Layout and painting are two passes. Paginator first places every Line in device units onto Page
 * records, and only then does PaintPages draw them, which lets each footer read "Page i of n".
 * Each section sets Paginator's `continued` lines before adding its own, so a break repeats its
 * heading and header row. The public functions wrap this for a paged device, a PDF in memory, a
 * file, and a run without a display.
 */
#include "shop_packet.h"

#include <QBuffer>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "record_file.h"
#include "safe_write.h"
#include "sheet_drawing.h"
#include "sheet_texts.h"

namespace bw::sheets {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// CheckContinued: the rest of a check line too long for one line, without a box.
enum class Style { Title, Heading, Text, Bold, Warning, HeaderRow, Row, Check, CheckContinued };

// Makes a new font on each call. Sizes are in points, so they scale with the device's resolution.
// The style hint lets Qt choose another sans-serif face where DejaVu Sans is absent.
QFont FontFor(Style style) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  switch (style) {
    case Style::Title: font.setPointSizeF(20); font.setBold(true); break;
    case Style::Heading: font.setPointSizeF(13); font.setBold(true); break;
    case Style::Text: font.setPointSizeF(10); break;
    case Style::Bold: font.setPointSizeF(10.5); font.setBold(true); break;
    case Style::Warning: font.setPointSizeF(10); font.setBold(true); break;
    case Style::HeaderRow: font.setPointSizeF(8.5); font.setBold(true); break;
    case Style::Row: font.setPointSizeF(8.5); break;
    case Style::Check: font.setPointSizeF(8.5); break;
    case Style::CheckContinued: font.setPointSizeF(8.5); break;
  }
  return font;
}

// With no columns, the first cell is drawn across the whole box. With columns, cells[i] starts at
// columns[i], and cells beyond the last column are not drawn.
struct Line {
  Style style = Style::Text;
  QStringList cells;             // one text, or one per column
  std::vector<double> columns;   // left edge of each column as a fraction of the width
};

// The indent of a check line's text: room for its box.
qreal CheckIndent(const QFontMetricsF& metrics) { return metrics.ascent() * 0.9 * 2; }
// The indent of a text's continued lines.
qreal ContinuationIndent(const QFontMetricsF& metrics) { return metrics.averageCharWidth() * 3; }

// A line with its final box on the page, in device units.
struct PlacedLine {
  QRectF box;
  Line line;
};

// Points into the plan, so the plan must outlive the pages; rect is the band kept for DrawSheet.
struct Diagram {
  const MaterialPlan* material = nullptr;
  const PlannedSheet* sheet = nullptr;
  QRectF rect;
};

// Holds at most one diagram, painted after the page's lines.
struct Page {
  std::vector<PlacedLine> lines;
  std::optional<Diagram> diagram;
};

// Lays lines out top to bottom, starting a new page when the next one does not fit; a page
// begun that way first repeats the `continued` lines (a heading, a table's header row). Lines
// may be laid out in two columns side by side.
class Paginator {
 public:
  // Keeps a reference to the device for font metrics, so the device must outlive the Paginator. No
  // page exists until the first Add, BreakPage or NewPage.
  Paginator(const QPaintDevice& device, const QRectF& body) : device_(device), body_(body) {}

  std::vector<Page> pages;
  std::vector<Line> continued;

  // Titles and headings take 1.5 times the font's line spacing and everything else 1.25, which
  // gives the rows their gap.
  qreal Height(const Line& line) const {
    const QFontMetricsF metrics(FontFor(line.style), &device_);
    const qreal factor = line.style == Style::Title || line.style == Style::Heading ? 1.5 : 1.25;
    return metrics.lineSpacing() * factor;
  }
  qreal Room() const { return body_.bottom() - y_; }

  // Starts a page without repeating `continued`; the column bounds left_ and right_ carry over.
  void NewPage() {
    pages.emplace_back();
    y_ = body_.top();
    columnTop_ = y_;
  }
  // Each wrapped piece is checked on its own, so a long text may split across pages, and the break
  // repeats `continued`.
  void Add(const Line& line) {
    for (const Line& part : Wrapped(line)) {
      if (pages.empty() || Height(part) > Room()) BreakPage();
      Place(part);
    }
  }
  // A single text wider than its column, as several lines broken between words.
  std::vector<Line> Wrapped(const Line& line) const {
    // Lines with columns or several cells are never wrapped; PaintLine elides their cells instead.
    if (!line.columns.empty() || line.cells.size() != 1) return {line};
    const QFontMetricsF metrics(FontFor(line.style), &device_);
    // The room is the column's width, less the box indent for check lines and one average
    // character of slack.
    const qreal width = body_.width() * (right_ - left_) -
                        (line.style == Style::Check ? CheckIndent(metrics) : 0) - metrics.averageCharWidth();
    std::vector<Line> lines;
    QString current;
    for (const QString& word : line.cells.front().split(' ')) {
      const QString longer = current.isEmpty() ? word : current + ' ' + word;
      // Every piece after the first has ContinuationIndent less room.
      const qreal room = width - (lines.empty() ? 0 : ContinuationIndent(metrics));
      // Words are never split. A single word wider than the room stays on a line of its own and is
      // elided when painted.
      if (!current.isEmpty() && metrics.horizontalAdvance(longer) > room) {
        lines.push_back(Continued(line.style, current, !lines.empty()));
        current = word;
      } else {
        current = longer;
      }
    }
    lines.push_back(Continued(line.style, current, !lines.empty()));
    return lines;
  }
  // The first piece keeps the style. Plain continued pieces are indented with six spaces. Check
  // pieces switch to CheckContinued so that PaintLine draws no second box.
  static Line Continued(Style style, const QString& text, bool continued) {
    if (!continued) return {style, {text}, {}};
    // The rest of a line is indented under its start.
    if (style == Style::Check) return {Style::CheckContinued, {text}, {}};
    return {style, {QStringLiteral("      ") + text}, {}};
  }
  // Keeps the next `lines` together on one page.
  void KeepTogether(const std::vector<Line>& given) {
    // The group is wrapped first so its real height is measured. If it does not fit in what is
    // left of the page, one break moves all of it.
    std::vector<Line> lines;
    for (const Line& line : given)
      for (const Line& part : Wrapped(line)) lines.push_back(part);
    qreal total = 0;
    for (const Line& line : lines) total += Height(line);
    if (!pages.empty() && total > Room()) BreakPage();
    for (const Line& line : lines) Place(line);
  }
  // A new page that first repeats the `continued` lines: headings across the page, a table's
  // header row in the column the table is in.
  void BreakPage() {
    // Headings are repeated across the full width and other repeats in the current column.
    // Afterwards the column top moves below them, so a second column on this page starts level
    // with the first column's rows.
    NewPage();
    const double left = left_, right = right_;
    for (const Line& repeat : continued) {
      const bool across = repeat.style == Style::Heading;
      left_ = across ? 0 : left;
      right_ = across ? 1 : right;
      Place(repeat);
    }
    left_ = left;
    right_ = right;
    columnTop_ = y_;
    columnPage_ = pages.size();
  }
  void Space(qreal height) { y_ += height; }
  // A diagram that does not fit starts a plain new page without repeats. Its band spans the full
  // body width.
  void AddDiagram(const MaterialPlan& material, const PlannedSheet& sheet, qreal height) {
    if (pages.empty() || height > Room()) NewPage();
    pages.back().diagram = Diagram{&material, &sheet, QRectF(body_.left(), y_, body_.width(), height)};
    y_ += height;
  }
  // Lines from here on go into the column from `left` to `right` (fractions of the width);
  // the second column starts level with the first.
  void Column(double left, double right, bool first) {
    // The first column records where it starts. The second returns to that height only when no
    // page break came in between; otherwise it goes on where the first column ended, on the later
    // page. Either way lowest_ keeps the first column's end.
    if (first) {
      columnTop_ = y_;
      columnPage_ = pages.size();
    } else {
      lowest_ = std::max(lowest_, y_);
      if (pages.size() == columnPage_) y_ = columnTop_;
    }
    left_ = left;
    right_ = right;
  }
  // Continues below the longer of the two columns and goes back to the full width.
  void EndColumns() {
    y_ = std::max(y_, lowest_);
    lowest_ = 0;
    left_ = 0;
    right_ = 1;
  }

 private:
  void Place(const Line& line) {
    const qreal height = Height(line);
    // The box spans the current column's share of the body at the running height.
    const QRectF box(body_.left() + body_.width() * left_, y_, body_.width() * (right_ - left_), height);
    pages.back().lines.push_back({box, line});
    y_ += height;
  }

  const QPaintDevice& device_;
  QRectF body_;
  qreal y_ = 0;
  double left_ = 0;
  double right_ = 1;
  qreal columnTop_ = 0;
  std::size_t columnPage_ = 0;
  qreal lowest_ = 0;
};

// Takes the font metrics on the painter's device, so sizes match what Paginator::Height measured
// on the same device.
void PaintLine(QPainter& painter, const PlacedLine& placed) {
  const Line& line = placed.line;
  const QFont font = FontFor(line.style);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QFontMetricsF metrics(font, painter.device());
  const QRectF& box = placed.box;
  const QRectF& body = box;
  // Continued check text lines up under the checked line's text, past the box indent and the
  // continuation indent.
  if (line.style == Style::CheckContinued) {
    painter.drawText(box.adjusted(CheckIndent(metrics) + ContinuationIndent(metrics), 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, line.cells.value(0));
    return;
  }
  if (line.style == Style::Check) {
    // The box side is 0.9 of the ascent, the same unit as CheckIndent. The box runs from 0.3 to
    // 1.3 sides, and the text starts at 2 sides.
    const qreal side = metrics.ascent() * 0.9;
    const QRectF square(box.left() + side * 0.3, box.center().y() - side / 2, side, side);
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, side / 12));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(square);
    painter.drawText(box.adjusted(CheckIndent(metrics), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     line.cells.value(0));
    return;
  }
  if (line.columns.empty()) {
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(line.cells.value(0), Qt::ElideRight, box.width()));
  } else {
    // Each cell reaches to the next column's left edge, or to the box's right edge for the last
    // one, less one average character as a gap.
    for (int i = 0; i < line.cells.size() && i < static_cast<int>(line.columns.size()); ++i) {
      const qreal left = body.left() + body.width() * line.columns[i];
      const qreal right = i + 1 < static_cast<int>(line.columns.size())
                              ? body.left() + body.width() * line.columns[i + 1]
                              : body.right();
      const QRectF cell(left, box.top(), right - left - metrics.averageCharWidth(), box.height());
      painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(line.cells[i], Qt::ElideRight, cell.width()));
    }
  }
  // Headings and header rows get a black rule just inside the bottom of their box; table rows get
  // a thinner grey rule.
  if (line.style == Style::HeaderRow || line.style == Style::Heading) {
    QPen rule(Qt::black);
    rule.setWidthF(std::max(1.0, metrics.height() / 20));
    painter.setPen(rule);
    painter.drawLine(QPointF(body.left(), box.bottom() - 1), QPointF(body.right(), box.bottom() - 1));
  } else if (line.style == Style::Row) {
    QPen rule(QColor(0xA0, 0xA0, 0xA0));
    rule.setWidthF(std::max(0.5, metrics.height() / 40));
    painter.setPen(rule);
    painter.drawLine(QPointF(body.left(), box.bottom()), QPointF(body.right(), box.bottom()));
  }
}

// Sheet and board parts show the material they were cut from, or "-" when the plan lists them
// under no material. Other kinds get a fixed word.
QString KindText(const SheetPart& part, const std::map<int, std::string>& materialOf, int index) {
  switch (part.kind) {
    case StockKind::SheetGoods:
    case StockKind::Board: {
      const auto found = materialOf.find(index);
      return found != materialOf.end() ? Q(found->second) : QStringLiteral("-");
    }
    case StockKind::Banding: return QStringLiteral("edge banding");
    case StockKind::Bought: return QStringLiteral("bought");
    case StockKind::NotCut: return QStringLiteral("assembled from its parts");
  }
  return {};
}

// Unsized parts show "N/A" instead of a length.
QString SizeCell(const SheetPart& part, Length64 value) {
  return part.sized ? Q(Tape(value)) : QStringLiteral("N/A");
}

// `continued` is set before the heading, so a shopping list that runs over repeats the heading
// marked as continued.
void LayOutCover(Paginator& flow, const ShopPacketContent& content) {
  flow.Add({Style::Title, {QStringLiteral("Shop Packet")}, {}});
  flow.Add({Style::Text, {QStringLiteral("Project: ") + content.project}, {}});
  flow.Add({Style::Text, {QStringLiteral("Date: ") + content.date}, {}});
  flow.Space(flow.Height({Style::Text, {}, {}}));
  flow.continued = {{Style::Heading, {QStringLiteral("What to buy (continued)")}, {}}};
  flow.Add({Style::Heading, {QStringLiteral("What to buy")}, {}});
  for (const ShoppingLine& line : ShoppingList(*content.plan)) {
    // Warnings are bold and prefixed "!!" so they stand out on a black and white print.
    flow.Add({line.warning ? Style::Warning : Style::Text,
              {(line.warning ? QStringLiteral("!! ") : QString()) + Q(line.text)},
              {}});
  }
  // Sheets and boards are counted over every material for the sentence below.
  int sheets = 0;
  for (const MaterialPlan& material : content.plan->materials)
    sheets += static_cast<int>(material.sheets.size());
  flow.Space(flow.Height({Style::Text, {}, {}}));
  flow.Add({Style::Text,
            {QStringLiteral("The cut list follows, then the %1 sheets and boards, each on its own page.")
                 .arg(sheets)},
            {}});
  // Added only for a plan whose planning was stopped early.
  if (content.plan->cancelled)
    flow.Add({Style::Warning,
              {QStringLiteral("Planning was stopped early: this plan is whole, but a finished one "
                              "may need fewer sheets.")},
              {}});
}

void LayOutCutList(Paginator& flow, const ShopPacketContent& content,
                   const std::map<int, std::string>& materialOf) {
  const std::vector<double> columns{0, 0.2, 0.46, 0.52, 0.63, 0.75, 0.83};
  const Line header{Style::HeaderRow,
                    {"Ids", "Part", "Qty", "Width", "Length", "Thick", "Cut from"},
                    columns};
  // The cut list always starts on a new page.
  flow.NewPage();
  flow.continued = {{Style::Heading, {QStringLiteral("Cut list by cabinet (continued)")}, {}},
                    header};
  flow.Add({Style::Heading, {QStringLiteral("Cut list by cabinet")}, {}});
  const std::vector<SheetPart>& parts = content.plan->parts;
  // Parts are grouped by runs of equal cabinetRecord, so a cabinet's parts must sit together in
  // plan.parts, or the cabinet is printed twice. A run's heading name comes from its first part.
  for (std::size_t i = 0; i < parts.size();) {
    const std::string& cabinet = parts[i].cabinet;
    const std::int32_t record = parts[i].cabinetRecord;
    std::vector<Line> rows;
    for (; i < parts.size() && parts[i].cabinetRecord == record; ++i) {
      const SheetPart& part = parts[i];
      rows.push_back({Style::Row,
                      {Q(PartIds(part)), Q(part.name), QString::number(part.quantity), SizeCell(part, part.width),
                       SizeCell(part, part.length),
                       part.thickness ? Q(Tape(*part.thickness)) : QStringLiteral("N/A"),
                       KindText(part, materialOf, static_cast<int>(i))},
                      columns});
    }
    // Half a row of space before each cabinet.
    flow.Space(flow.Height({Style::Row, {}, {}}) / 2);
    // The cabinet name, the header row and up to two rows are kept together, so a name never ends
    // a page with no rows under it.
    std::vector<Line> start{{Style::Bold, {Q(cabinet)}, {}}, header};
    start.insert(start.end(), rows.begin(), rows.begin() + std::min<std::size_t>(rows.size(), 2));
    flow.KeepTogether(start);
    for (std::size_t r = std::min<std::size_t>(rows.size(), 2); r < rows.size(); ++r)
      flow.Add(rows[r]);
  }
}

void LayOutSheet(Paginator& flow, const QRectF& body, const ShopPacketContent& content,
                 const SheetRef& ref) {
  const SheetPlan& plan = *content.plan;
  const MaterialPlan& material = plan.materials.at(ref.material);
  const PlannedSheet& sheet = material.sheets.at(ref.sheet);
  const QString caption = Q(SheetCaption(plan, ref));
  // Every sheet begins on a new page headed by its caption.
  flow.NewPage();
  flow.continued = {{Style::Heading, {caption + QStringLiteral(" (continued)")}, {}}};
  flow.Add({Style::Heading, {caption}, {}});
  flow.Add({Style::Text,
            {QStringLiteral("%1, yield %2 %, %3 cuts")
                 .arg(Q(SizeText(sheet.stock.width, sheet.stock.length)))
                 .arg(sheet.yieldPercent, 0, 'f', 1)
                 .arg(sheet.steps.size())},
            {}});
  // The diagram band is the sheet's width-to-length ratio times the body width, kept between 12 %
  // and 50 % of the body height. A 5 1/2 by 96 board gives about 0.06 of the width, which on a
  // portrait page is raised to the 12 % floor.
  const qreal proportional = body.width() * static_cast<qreal>(sheet.stock.width) /
                             std::max<qreal>(1, static_cast<qreal>(sheet.stock.length));
  // Boards are long and narrow; they get a taller band so their labels stay readable.
  const qreal height = std::clamp(proportional, body.height() * 0.12, body.height() * 0.5);
  flow.AddDiagram(material, sheet, height);
  flow.Space(flow.Height({Style::Text, {}, {}}) / 2);

  // The parts on the left, the cuts beside them on the right.
  const std::vector<double> columns{0, 0.055, 0.16, 0.345, 0.6, 0.86};
  const Line header{Style::HeaderRow, {"#", "Id", "Cabinet", "Part", "W x L", "Turned"}, columns};
  // The parts table takes the left 62 %, and while it runs its header row is also repeated on a
  // page break. The header is taken off before the cut list, so the cut list repeats only the
  // caption.
  flow.Column(0, 0.62, true);
  flow.continued.push_back(header);
  flow.KeepTogether({{Style::Bold, {QStringLiteral("Parts on this sheet")}, {}}, header});
  for (std::size_t i = 0; i < sheet.parts.size(); ++i) {
    const PlacedPart& placed = sheet.parts[i];
    const PartLabel label = LabelOf(plan, placed);
    flow.Add({Style::Row,
              {QString::number(i + 1), Q(label.id), Q(label.cabinet), Q(label.part), Q(label.size),
               placed.turned ? QStringLiteral("turned") : QString()},
              columns});
  }
  flow.continued.pop_back();
  // The cut list starts level with the parts table's first line, or continues on the page where
  // the table ended.
  flow.Column(0.645, 1, false);
  flow.KeepTogether({{Style::Bold, {QStringLiteral("Cuts, in order (tick each one)")}, {}}});
  for (const std::string& cut : StepTexts(plan, material, ref.sheet))
    flow.Add({Style::Check, {Q(cut)}, {}});
  flow.EndColumns();
}

// Returns 0 when the painter cannot begin on the device. The footer takes two lines of the row
// font at the page's foot and is kept out of the body.
int PaintPages(QPainter& painter, QPagedPaintDevice& device, const ShopPacketContent& content) {
  const SheetPlan& plan = *content.plan;
  if (!painter.begin(&device)) return 0;
  const QRectF page(0, 0, device.width(), device.height());
  const qreal footerHeight = QFontMetricsF(FontFor(Style::Row), &device).lineSpacing() * 2;
  const QRectF body = page.adjusted(0, 0, 0, -footerHeight);

  // Material names by part index, built the same way as in PartsCsv, so a later material wins for
  // a shared index.
  std::map<int, std::string> materialOf;
  for (const MaterialPlan& material : plan.materials) {
    for (const PlannedSheet& sheet : material.sheets)
      for (const PlacedPart& placed : sheet.parts) materialOf[placed.part] = material.material.name;
    for (const UnplacedPart& unplaced : material.unplaced)
      materialOf[unplaced.part] = material.material.name;
  }

  // First pass: the whole packet is laid out before anything is painted.
  Paginator flow(device, body);
  LayOutCover(flow, content);
  LayOutCutList(flow, content, materialOf);
  for (const SheetRef& ref : AllSheets(plan)) LayOutSheet(flow, body, content, ref);

  // Second pass: the page count is known now, so each footer can say "Page i of n".
  const int count = static_cast<int>(flow.pages.size());
  for (int i = 0; i < count; ++i) {
    // The device is already on its first page; each later page needs newPage first.
    if (i > 0) device.newPage();
    const Page& current = flow.pages[static_cast<std::size_t>(i)];
    for (const PlacedLine& line : current.lines) PaintLine(painter, line);
    if (current.diagram) {
      SheetDrawingStyle style;
      // The packet prints in black and white, so the diagram is drawn without colour.
      style.colour = false;
      DrawSheet(painter, current.diagram->rect, plan, *current.diagram->material,
                *current.diagram->sheet, style);
    }
    painter.setFont(FontFor(Style::Row));
    painter.setPen(Qt::black);
    // The footer sits in the lower half of the reserved strip, with the project on the left and
    // the page number on the right.
    const QRectF footer(page.left(), page.bottom() - footerHeight / 2, page.width(),
                        footerHeight / 2);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
                     content.project + QStringLiteral(" - shop packet"));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(i + 1).arg(count));
  }
  return count;
}

}  // namespace

// Letter where the locale uses US customary units, A4 everywhere else.
QPageSize DefaultShopPacketPageSize() {
  return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
             ? QPageSize(QPageSize::Letter)
             : QPageSize(QPageSize::A4);
}

int PaintShopPacket(QPagedPaintDevice& device, const ShopPacketContent& content) {
  // On the heap, so that a failure half-way (out of memory inside the PDF engine) can leave it
  // undestroyed: its destructor would end the page and write the file's tail, need memory
  // again and throw a second time while the first unwinds, which ends the program at once.
  auto painter = std::make_unique<QPainter>();
  try {
    const int pages = PaintPages(*painter, device, content);
    // A painter that PaintPages could not begin is not ended.
    if (painter->isActive()) painter->end();
    return pages;
  } catch (...) {
    (void)painter.release();  // deliberately never destroyed; see above
    throw;
  }
}

QByteArray ShopPacketPdf(const ShopPacketContent& content, const QPageSize& pageSize) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives in an inner scope, and destroying it finishes the PDF into the buffer
    // before the buffer is closed. The 300 dpi resolution sets the device units the layout
    // measures in. Margins are 15 mm, with 12 mm at the bottom.
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(15, 15, 15, 12),
                                     QPageLayout::Millimeter));
    writer.setTitle(content.project + QStringLiteral(" - shop packet"));
    writer.setCreator(QStringLiteral("Boxwright"));
    // The page count is not used here.
    PaintShopPacket(writer, content);
  }
  buffer.close();
  return bytes;
}

void SaveShopPacket(const std::string& path, const ShopPacketContent& content,
                    const QPageSize& pageSize) {
  const QByteArray bytes = ShopPacketPdf(content, pageSize);
  // No bytes counts as failure and is reported as a FileError naming the path.
  if (bytes.isEmpty()) throw FileError(path, "the PDF could not be made");
  WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QByteArray ShopPacketWithoutDisplay(const std::string& project, const SheetPlan& plan,
                                    const MaterialSettings& settings) {
  // An application made here is destroyed when the function returns; one that already exists is
  // used as it is.
  std::unique_ptr<QGuiApplication> app;
  if (QGuiApplication::instance() == nullptr) {
    // Qt's own notes (a missing runtime folder and the like) are no concern of the command's
    // user; its real failures still reach stderr.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
      if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    // Fonts and painting need an application object; the offscreen platform needs no display.
    static int argc = 3;
    // The arguments are static because QGuiApplication keeps using argc and argv for its whole
    // life. They select the offscreen platform.
    static char name[] = "boxwright-cutlist";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  // The date is today's, in the locale's long form.
  const ShopPacketContent content{QString::fromStdString(project),
                                  QLocale().toString(QDate::currentDate(), QLocale::LongFormat),
                                  &plan, &settings};
  return ShopPacketPdf(content, DefaultShopPacketPageSize());
}

}  // namespace bw::sheets
