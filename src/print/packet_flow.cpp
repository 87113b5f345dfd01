/*
 * Lays printed pages out from blocks of text, table rows and pictures: each block is measured at
 * the width of the present column, with its text wrapped into lines by cached font metrics, then
 * placed at a cursor that moves down the present page. When a block does not fit, Break moves the
 * cursor to the next column or page and puts the repeated heading and column title there first.
 * Table, KeepTogether, SideBySide and the newspaper-column calls all steer that one cursor state
 * (page, y, left and right shares). Balance only acts between BeginColumns and EndColumns.
 * PaintBlock later draws each placed block from its stored box and lines.
 */
#include "packet_flow.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <optional>

namespace bw::sheets {
namespace {

// The height of a line as a multiple of the font's line spacing; PaintBlock splits the extra
// evenly above and below the text. For example, Text with a line spacing of 12 takes 15, its text
// starting 1.5 below the box top.
qreal Factor(PrintStyle style) {
  return style == PrintStyle::Title || style == PrintStyle::Heading ? 1.5 : 1.25;
}

// The side of a tick box and the room it takes before its text.
qreal BoxSide(const QFontMetricsF& metrics) { return metrics.ascent() * 0.9; }
// The box is drawn 0.3 of its side in from the left, so twice its side leaves a gap before the
// text.
qreal BoxRoom(const QFontMetricsF& metrics) { return BoxSide(metrics) * 2; }
// The gap kept at the right of every table cell.
qreal CellGap(const QFontMetricsF& metrics) { return metrics.averageCharWidth(); }

}  // namespace

// Sizes are in points, so the metrics built with the device scale them to its resolution. Warning
// and Bold get the same font and differ only in style.
QFont PrintFont(PrintStyle style) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  switch (style) {
    case PrintStyle::Title: font.setPointSizeF(18); font.setBold(true); break;
    case PrintStyle::Heading: font.setPointSizeF(13); font.setBold(true); break;
    case PrintStyle::Text: font.setPointSizeF(10); break;
    case PrintStyle::Bold: font.setPointSizeF(10); font.setBold(true); break;
    case PrintStyle::Warning: font.setPointSizeF(10); font.setBold(true); break;
    case PrintStyle::Small: font.setPointSizeF(8); break;
    case PrintStyle::HeaderRow: font.setPointSizeF(8); font.setBold(true); break;
    case PrintStyle::Row: font.setPointSizeF(8); break;
  }
  return font;
}

// A text block keeps its text as its only cell, which Measure reads with value(0).
PrintBlock PrintBlock::Text(PrintStyle style, const QString& text, bool check) {
  PrintBlock block;
  block.kind = Kind::Text;
  block.style = style;
  block.cells = {text};
  block.check = check;
  return block;
}

// Cells beyond the number of column edges are neither measured nor painted.
PrintBlock PrintBlock::Row(PrintStyle style, const QStringList& cells, const std::vector<double>& columns,
                           bool check) {
  PrintBlock block;
  block.kind = Kind::Row;
  block.style = style;
  block.cells = cells;
  block.columns = columns;
  block.check = check;
  return block;
}

// A picture's height is taken as given, whatever the column's width.
PrintBlock PrintBlock::Picture(qreal height, std::function<void(QPainter&, const QRectF&)> paint) {
  PrintBlock block;
  block.kind = Kind::Picture;
  block.height = height;
  block.paint = std::move(paint);
  return block;
}

// The metrics are taken on the device so that widths match its resolution.
QStringList WrapText(const QString& text, const QFont& font, const QPaintDevice* device, qreal width) {
  return WrapText(text, QFontMetricsF(font, device), width);
}

// Greedy wrapping: each word joins the present line while the line still fits. Splitting is on
// spaces only, so runs of spaces collapse, and tabs or line breaks stay inside words.
QStringList WrapText(const QString& text, const QFontMetricsF& metrics, qreal width) {
  QStringList lines;
  QString current;
  const auto flush = [&] {
    lines << current;
    current.clear();
  };
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
    const QString longer = current.isEmpty() ? word : current + ' ' + word;
    if (metrics.horizontalAdvance(longer) <= width) {
      current = longer;
      continue;
    }
    if (!current.isEmpty()) flush();
    if (metrics.horizontalAdvance(word) <= width) {
      current = word;
      continue;
    }
    // A word wider than the line: broken between letters.
    for (const QChar c : word) {
      // A line is flushed only when it already holds a letter, so a single letter wider than the
      // line still gets a line to itself and the loop cannot stall.
      if (!current.isEmpty() && metrics.horizontalAdvance(current + c) > width) flush();
      current += c;
    }
  }
  // An empty text still gives one empty line, so its block keeps the height of one line.
  if (!current.isEmpty() || lines.isEmpty()) flush();
  return lines;
}

// The device is held by reference and must outlive the flow.
PrintFlow::PrintFlow(const QPaintDevice& device, const QRectF& body) : device_(device), body_(body) {}

// Metrics are built lazily, one per style; nodes of a std::map stay put on later inserts, so the
// returned reference stays valid.
const QFontMetricsF& PrintFlow::Metrics(PrintStyle style) const {
  auto found = metrics_.find(style);
  if (found == metrics_.end()) found = metrics_.emplace(style, QFontMetricsF(PrintFont(style), &device_)).first;
  return found->second;
}

qreal PrintFlow::LineHeight(PrintStyle style) const { return Metrics(style).lineSpacing() * Factor(style); }

// A balanced foot applies only while columnBottom_ is set and this is not the last column; the
// last column runs to the body's bottom. With three columns, column index 2 uses the body's
// bottom.
qreal PrintFlow::Room() const {
  const qreal bottom = columns_ > 0 && columnBottom_ > 0 && column_ + 1 < columns_ ? std::min(body_.bottom(), columnBottom_)
                                                                                   : body_.bottom();
  return bottom - y_;
}

// Each column takes an even share of the total plus one row line of slack. For example, a total of
// 600 in three columns from a top of 100 gives a foot of 300 plus one row line.
void PrintFlow::Balance(qreal total) {
  if (columns_ > 0) columnBottom_ = columnTop_ + total / columns_ + LineHeight(PrintStyle::Row);
}

// Text loses the tick box room and the right-hand cell gap from the width. Each row cell gets its
// column's share of the width less the gap, and the first cell also loses the box room when
// checked.
PrintFlow::Measured PrintFlow::Measure(const PrintBlock& block) const {
  Measured measured;
  if (block.kind == PrintBlock::Kind::Picture) {
    measured.height = block.height;
    return measured;
  }
  const QFontMetricsF& metrics = Metrics(block.style);
  const qreal width = Width();
  if (block.kind == PrintBlock::Kind::Text) {
    const qreal room = width - (block.check ? BoxRoom(metrics) : 0) - CellGap(metrics);
    measured.lines.push_back(WrapText(block.cells.value(0), metrics, room));
  } else {
    for (int i = 0; i < block.cells.size() && i < static_cast<int>(block.columns.size()); ++i) {
      // The last column reaches the right edge of the block.
      const double right = i + 1 < static_cast<int>(block.columns.size()) ? block.columns[static_cast<std::size_t>(i) + 1] : 1.0;
      qreal room = width * (right - block.columns[static_cast<std::size_t>(i)]) - CellGap(metrics);
      if (i == 0 && block.check) room -= BoxRoom(metrics);
      measured.lines.push_back(block.cells[i].isEmpty() ? QStringList{QString()} : WrapText(block.cells[i], metrics, room));
    }
  }
  qsizetype most = 1;
  for (const QStringList& cell : measured.lines) most = std::max(most, cell.size());
  // The style's factor is added once, not per line: a line spacing of 10, style Row and a tallest
  // cell of 3 lines give 10 × (2 + 1.25) = 32.5.
  measured.height = metrics.lineSpacing() * (static_cast<qreal>(most) - 1 + Factor(block.style));
  return measured;
}

qreal PrintFlow::Height(const PrintBlock& block) const { return Measure(block).height; }

// Always appends a page and makes it the present one, wherever the cursor was. The repeated
// heading is not placed here, only by Break.
void PrintFlow::NewPage() {
  pages_.emplace_back();
  page_ = pages_.size() - 1;
  y_ = body_.top();
  pages_.back().contentTop = y_;
  if (columns_ > 0) {
    column_ = 0;
    columnTop_ = y_;
  }
}

// Goes to the next column while one is left, otherwise to the next page. A page that already
// exists is reused from its content top; SideBySide revisits pages this way.
void PrintFlow::Break() {
  if (columns_ > 0 && column_ + 1 < columns_) {
    ++column_;
    y_ = columnTop_;
  } else {
    ++page_;
    if (page_ >= pages_.size()) {
      pages_.emplace_back();
      page_ = pages_.size() - 1;
      y_ = body_.top();
      const double left = left_, right = right_;
      left_ = 0;
      right_ = 1;
      // The heading is placed, not added, so it cannot start a break of its own, and it spans the
      // full width whatever column was in use.
      for (const PrintBlock& block : repeatAcross_) Place(block);
      left_ = left;
      right_ = right;
      pages_.back().contentTop = y_;
    } else {
      y_ = pages_[page_].contentTop;
    }
    if (columns_ > 0) {
      column_ = 0;
      columnTop_ = y_;
      columnBottom_ = 0;  // a page of its own: filled column by column
    }
  }
  if (columns_ > 0) {
    // Shares of the body's width: two columns with a gap of 0.04 are 0.48 wide each, the second
    // running from 0.52 to 1.0.
    const double width = (1 - gap_ * (columns_ - 1)) / columns_;
    left_ = column_ * (width + gap_);
    right_ = left_ + width;
  }
  for (const PrintBlock& block : repeatInColumn_) Place(block);
}

void PrintFlow::Place(const PrintBlock& block) { Place(block, Measure(block)); }

// Never breaks; the box starts at the left share of the body, and the cursor moves down by its
// height.
void PrintFlow::Place(const PrintBlock& block, Measured measured) {
  if (pages_.empty()) NewPage();
  const QRectF box(body_.left() + body_.width() * left_, y_, Width(), measured.height);
  pages_[page_].blocks.push_back({box, block, std::move(measured.lines)});
  y_ += box.height();
}

void PrintFlow::Add(const PrintBlock& block) { Add(block, Measure(block)); }

// Breaks only when the cursor is below the top of the column or page content, so a block taller
// than an empty page is placed anyway and runs past the bottom.
void PrintFlow::Add(const PrintBlock& block, Measured measured) {
  if (pages_.empty()) NewPage();
  const qreal top = columns_ > 0 ? columnTop_ : pages_[page_].contentTop;
  if (measured.height > Room() && y_ > top) Break();  // columns are alike: the lines stay as they are
  Place(block, std::move(measured));
}

// Clamped to the room left and never negative, so space never begins a new page or column.
void PrintFlow::Space(qreal height) {
  if (pages_.empty()) NewPage();
  y_ += std::min(height, std::max<qreal>(0, Room()));
}

// All blocks are measured first and the flow breaks at most once before them. When they fit
// together they are placed without further checks; otherwise each is added with the usual breaks.
void PrintFlow::KeepTogether(const std::vector<PrintBlock>& blocks) {
  if (pages_.empty()) NewPage();
  std::vector<Measured> measured;
  qreal total = 0;
  for (const PrintBlock& block : blocks) {
    measured.push_back(Measure(block));
    total += measured.back().height;
  }
  const qreal top = columns_ > 0 ? columnTop_ : pages_[page_].contentTop;
  if (total > Room() && y_ > top) Break();
  // Together they fit a page: none of them starts another (a balanced column may run long).
  const bool fits = total <= body_.bottom() - y_;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (fits) {
      Place(blocks[i], std::move(measured[i]));
    } else {
      Add(blocks[i], std::move(measured[i]));
    }
  }
}

void PrintFlow::Table(const std::vector<PrintBlock>& lead, const PrintBlock& header,
                      const std::vector<PrintBlock>& rows, const std::vector<PrintBlock>& continuedLead) {
  // Without rows nothing is laid out, not even the lead or the header.
  if (rows.empty()) return;
  // The outer column title is set aside so it does not repeat while the table's opening group is
  // placed; it is restored at the end.
  const std::vector<PrintBlock> saved = repeatInColumn_;
  repeatInColumn_.clear();
  std::vector<PrintBlock> start = lead;
  start.push_back(header);
  const std::size_t together = std::min<std::size_t>(rows.size(), 2);
  start.insert(start.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(together));
  KeepTogether(start);
  repeatInColumn_ = continuedLead;
  repeatInColumn_.push_back(header);
  std::size_t here = together;  // rows of this table on the present page
  std::optional<Measured> next;
  for (std::size_t i = together; i < rows.size(); ++i) {
    Measured measured = next ? std::move(*next) : Measure(rows[i]);
    next.reset();
    const qreal height = measured.height;
    // The last row is measured ahead, when the present row is the one before it, and that measure
    // is used when its turn comes.
    if (i + 2 == rows.size()) next = Measure(rows[i + 1]);
    // Breaks before the next-to-last row when it fits but the last does not, so the last row does
    // not stand alone. With five rows here, room 30 and two rows of 20, both go to the next page.
    // Requiring two rows here keeps at least two on the page being left.
    const bool lastAlone = next && here >= 2 && height <= Room() && height + next->height > Room();
    if (height > Room() || lastAlone) {
      Break();
      here = 0;
    }
    Place(rows[i], std::move(measured));
    ++here;
  }
  repeatInColumn_ = saved;
}

// Every column starts from the same page and height with no column title. Breaks inside a column
// reuse pages another column has already made. The flow then goes on from the furthest end,
// comparing page first and then height, and at full width.
void PrintFlow::SideBySide(
    const std::vector<std::pair<std::pair<double, double>, std::function<void(PrintFlow&)>>>& columns) {
  if (pages_.empty()) NewPage();
  const std::size_t startPage = page_;
  const qreal startY = y_;
  std::size_t endPage = startPage;
  qreal endY = startY;
  const std::vector<PrintBlock> saved = repeatInColumn_;
  for (const auto& [edges, layOut] : columns) {
    page_ = startPage;
    y_ = startY;
    left_ = edges.first;
    right_ = edges.second;
    repeatInColumn_.clear();
    layOut(*this);
    if (page_ > endPage || (page_ == endPage && y_ > endY)) {
      endPage = page_;
      endY = y_;
    }
  }
  left_ = 0;
  right_ = 1;
  page_ = endPage;
  y_ = endY;
  repeatInColumn_ = saved;
}

// count must be at least one. With count 3 and gap 0.05 each column is 0.3 of the width.
void PrintFlow::BeginColumns(int count, double gap) {
  if (pages_.empty()) NewPage();
  columns_ = count;
  column_ = 0;
  gap_ = gap;
  columnTop_ = y_;
  columnBottom_ = 0;
  left_ = 0;
  right_ = (1 - gap * (count - 1)) / count;
}

// Only the blocks on the present page are scanned. Leaves newspaper columns and returns to full
// width.
void PrintFlow::EndColumns() {
  // Below the lowest column of this page.
  qreal lowest = y_;
  for (const PlacedBlock& placed : pages_[page_].blocks) lowest = std::max(lowest, placed.box.bottom());
  y_ = lowest;
  columns_ = 0;
  left_ = 0;
  right_ = 1;
}

// Draws with metrics taken on the painter's device. A picture's own drawing runs between save and
// restore, so it cannot change the painter state used by later blocks.
void PaintBlock(QPainter& painter, const PlacedBlock& placed) {
  const PrintBlock& block = placed.block;
  const QRectF& box = placed.box;
  if (block.kind == PrintBlock::Kind::Picture) {
    painter.save();
    block.paint(painter, box);
    painter.restore();
    return;
  }
  const QFont font = PrintFont(block.style);
  const QFontMetricsF metrics(font, painter.device());
  const qreal spacing = metrics.lineSpacing();
  // Half the style's extra line height sits above the first line: with a line spacing of 12 and
  // factor 1.25, that is 1.5.
  const qreal top = box.top() + spacing * (Factor(block.style) - 1) / 2;
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // Draws the tick box centred on the first line and returns where the text begins, one box room
  // to the right.
  const auto drawBox = [&](qreal left) {
    const qreal side = BoxSide(metrics);
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, side / 12));
    painter.setPen(pen);
    painter.drawRect(QRectF(left + side * 0.3, top + (spacing - side) / 2, side, side));
    painter.setPen(Qt::black);
    return left + BoxRoom(metrics);
  };
  const auto drawLines = [&](const QStringList& lines, qreal left, qreal width) {
    for (int i = 0; i < lines.size(); ++i)
      painter.drawText(QRectF(left, top + spacing * i, width, spacing), Qt::AlignLeft | Qt::AlignVCenter,
                       lines[i]);
  };
  if (block.kind == PrintBlock::Kind::Text) {
    const qreal left = block.check ? drawBox(box.left()) : box.left();
    drawLines(placed.lines.empty() ? QStringList() : placed.lines.front(), left, box.right() - left);
  } else {
    for (std::size_t i = 0; i < placed.lines.size() && i < block.columns.size(); ++i) {
      qreal left = box.left() + box.width() * block.columns[i];
      const double rightEdge = i + 1 < block.columns.size() ? block.columns[i + 1] : 1.0;
      const qreal right = box.left() + box.width() * rightEdge;
      // A header row over tick boxes keeps their room free.
      if (i == 0 && block.check) left = block.style == PrintStyle::HeaderRow ? left + BoxRoom(metrics) : drawBox(left);
      drawLines(placed.lines[i], left, right - left);
    }
  }
  // Headings and header rows get a black rule just inside their foot; ordinary rows get a thinner
  // grey one on it.
  if (block.style == PrintStyle::HeaderRow || block.style == PrintStyle::Heading) {
    QPen rule(Qt::black);
    rule.setWidthF(std::max(1.0, metrics.height() / 20));
    painter.setPen(rule);
    painter.drawLine(QPointF(box.left(), box.bottom() - 1), QPointF(box.right(), box.bottom() - 1));
  } else if (block.style == PrintStyle::Row) {
    QPen rule(QColor(0xA0, 0xA0, 0xA0));
    rule.setWidthF(std::max(0.5, metrics.height() / 40));
    painter.setPen(rule);
    painter.drawLine(QPointF(box.left(), box.bottom()), QPointF(box.right(), box.bottom()));
  }
}

}  // namespace bw::sheets
