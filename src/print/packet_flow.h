// Lays printed pages out top to bottom: texts that wrap between words (never cut short), table
// rows whose cells wrap in their columns, tick boxes, pictures. A new page begins where the next
// block does not fit; it repeats a heading across the page and, inside a table, the table's
// title and header. A table never leaves its header without rows, nor a lone row on a page away
// from its title. Two blocks of text may run side by side, each going on over pages by itself,
// or the text may run in newspaper columns.
//
// Needs Qt Gui only, so boxwright-packet prints without a display.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class QPaintDevice;
class QPainter;

namespace bw::sheets {

enum class PrintStyle { Title, Heading, Text, Bold, Warning, Small, HeaderRow, Row };

QFont PrintFont(PrintStyle style);

// One thing laid out on a page.
struct PrintBlock {
  enum class Kind { Text, Row, Picture };
  Kind kind = Kind::Text;
  PrintStyle style = PrintStyle::Text;
  QStringList cells;            // Text: the text; Row: one text per column
  std::vector<double> columns;  // Row: each column's left edge as a share of the width
  bool check = false;           // a tick box before the text (Text) or in the first column (Row);
                                // a header row keeps the room of its rows' boxes
  qreal height = 0;             // Picture: its height
  std::function<void(QPainter&, const QRectF&)> paint;  // Picture: draws into its box

  static PrintBlock Text(PrintStyle style, const QString& text, bool check = false);
  static PrintBlock Row(PrintStyle style, const QStringList& cells, const std::vector<double>& columns,
                        bool check = false);
  static PrintBlock Picture(qreal height, std::function<void(QPainter&, const QRectF&)> paint);
};

// A block as placed: its box, and its texts broken into lines.
struct PlacedBlock {
  QRectF box;
  PrintBlock block;
  std::vector<QStringList> lines;  // per cell
};

struct PrintPage {
  std::vector<PlacedBlock> blocks;
  qreal contentTop = 0;  // below the heading repeated at its top
};

class PrintFlow {
 public:
  PrintFlow(const QPaintDevice& device, const QRectF& body);

  const std::vector<PrintPage>& Pages() const { return pages_; }
  const QRectF& Body() const { return body_; }
  qreal Room() const;
  qreal Height(const PrintBlock& block) const;  // at the width of the present column
  qreal LineHeight(PrintStyle style) const;

  // The heading put across the top of every page this flow begins from here on.
  void RepeatAcross(std::vector<PrintBlock> blocks) { repeatAcross_ = std::move(blocks); }
  // The title put at the top of the present column where it goes on to a new one (none: {}).
  void RepeatInColumn(std::vector<PrintBlock> blocks) { repeatInColumn_ = std::move(blocks); }

  void NewPage();
  void Add(const PrintBlock& block);
  void Space(qreal height);
  // Keeps the blocks on one page (unless together they are taller than a page).
  void KeepTogether(const std::vector<PrintBlock>& blocks);
  // A table: `lead` (its title) and `header` stay with at least two rows; on a new page the
  // table goes on under `continuedLead` and the header again. Without rows nothing is laid out.
  void Table(const std::vector<PrintBlock>& lead, const PrintBlock& header, const std::vector<PrintBlock>& rows,
             const std::vector<PrintBlock>& continuedLead);

  // Side by side from here: each function lays out one column (left edge and right edge as
  // shares of the width), each going on over pages by itself; the flow then goes on below the
  // longer one.
  void SideBySide(const std::vector<std::pair<std::pair<double, double>, std::function<void(PrintFlow&)>>>& columns);
  // Newspaper columns from here: a full column goes on at the top of the next one, the last
  // one on a new page.
  void BeginColumns(int count, double gap);
  // Balanced columns: on this page a column is full once it holds about 1/count of `total`
  // (the summed height of the blocks to come, as Height measures them in a column).
  void Balance(qreal total);
  void EndColumns();

 private:
  // A block's lines at the present column's width, and its height.
  struct Measured {
    std::vector<QStringList> lines;
    qreal height = 0;
  };
  Measured Measure(const PrintBlock& block) const;
  const QFontMetricsF& Metrics(PrintStyle style) const;
  void Break();
  void Place(const PrintBlock& block);
  void Place(const PrintBlock& block, Measured measured);
  void Add(const PrintBlock& block, Measured measured);
  qreal Width() const { return body_.width() * (right_ - left_); }

  const QPaintDevice& device_;
  QRectF body_;
  mutable std::map<PrintStyle, QFontMetricsF> metrics_;
  std::vector<PrintPage> pages_;
  std::size_t page_ = 0;
  qreal y_ = 0;
  double left_ = 0;
  double right_ = 1;
  std::vector<PrintBlock> repeatAcross_;
  std::vector<PrintBlock> repeatInColumn_;
  // Newspaper columns.
  int columns_ = 0;
  int column_ = 0;
  double gap_ = 0;
  qreal columnTop_ = 0;
  qreal columnBottom_ = 0;  // a balanced column's foot on this page; 0: the page's
};

// The text broken between words into lines no wider than `width`; a word wider than that is
// broken between letters.
QStringList WrapText(const QString& text, const QFont& font, const QPaintDevice* device, qreal width);
QStringList WrapText(const QString& text, const QFontMetricsF& metrics, qreal width);

void PaintBlock(QPainter& painter, const PlacedBlock& placed);

}  // namespace bw::sheets
