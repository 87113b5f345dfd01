/*
 * Draws the cutting plan of one sheet or board. SheetMap fits the stock into a target rectangle,
 * and can stretch a narrow board across. LayOutSheet then places every text in four passes: labels
 * inside parts, cut numbers, ids outside on leader lines for parts too small to hold them, and
 * offcut sizes. Each pass records its boxes in a Taken list so that later texts keep clear of
 * earlier ones. DrawSheet paints the sheet, hatching, parts, banded edges, grain arrows, cuts,
 * leaders and those texts; SheetSvg paints the same into an SVG buffer, and PartAt finds a part
 * under a point through the same map.
 */
#include "sheet_drawing.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "sheet_texts.h"
#include "sheets/banding.h"
#include "sheets/sheet_groups.h"

namespace bw::sheets {
namespace {

const QColor kSheetColour(0xF4, 0xE6, 0xC8);
const QColor kPartColour(0xCF, 0xE3, 0xF5);
const QColor kSelectedColour(0xFF, 0xD0, 0x40);
const QColor kCutColour(0xC0, 0x20, 0x20);
const QColor kOffcutHatch(0x90, 0x80, 0x70);
const QColor kBandColour(0x20, 0x60, 0x20);

// Maps a rectangle in stock coordinates to the drawing; mapRect gives the bounding rectangle of
// the result.
QRectF ToTarget(const QTransform& map, const Rect& rect) {
  return map.mapRect(QRectF(static_cast<qreal>(rect.x), static_cast<qreal>(rect.y),
                            static_cast<qreal>(rect.w), static_cast<qreal>(rect.h)));
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Falls back to the whole target when the margins would leave no area.
QRectF SheetArea(const QRectF& target, const SheetDrawingStyle& style) {
  const QRectF area = target.marginsRemoved(SheetMargins(style));
  return area.width() > 0 && area.height() > 0 ? area : target;
}

// The pixel size is kept at least 1.
QFont Sized(const QFont& base, int pixels, bool bold) {
  QFont font = base;
  font.setPixelSize(std::max(1, pixels));
  font.setBold(bold);
  return font;
}

// A block of text lines, the first `bold` of them in bold, at one pixel size. A block of ids
// alone is tight: ids have capitals and figures only, so their lines take the height of a
// capital, not of a whole line.
struct Block {
  QStringList lines;
  int bold = 0;
  int pixels = 0;
  // The size as laid out across; a block written upwards is turned by the caller by transposing
  // it.
  QSizeF size;
  bool upwards = false;
  bool tight = false;
};

// The larger spacing of the bold and plain faces, so that mixed lines share one spacing. Tight
// spacing is 1.25 cap heights, so a cap height of 7 gives 8.75.
qreal LineSpacing(const QFont& font, bool tight, const QPaintDevice* device) {
  QFont bold = font, plain = font;
  bold.setBold(true);
  plain.setBold(false);
  const QFontMetricsF boldMetrics(bold, device), plainMetrics(plain, device);
  if (tight) return std::max(boldMetrics.capHeight(), plainMetrics.capHeight()) * 1.25;
  return std::max(boldMetrics.lineSpacing(), plainMetrics.lineSpacing());
}

// The texts' fonts at every pixel size a drawing tries, measured once each: a drawing measures
// the same few words at many sizes while it looks for the largest that fits.
class Fonts {
 public:
  Fonts(const QFont& base, const QPaintDevice* device) : base_(base), device_(device) {}

  // Widths are remembered per text, for each pixel size and weight.
  qreal Advance(const QString& text, int pixels, bool bold) {
    Size& size = At(pixels);
    QHash<QString, qreal>& known = bold ? size.boldAdvances : size.plainAdvances;
    const auto found = known.constFind(text);
    if (found != known.constEnd()) return *found;
    return known[text] = (bold ? size.bold : size.plain).horizontalAdvance(text);
  }
  qreal Spacing(int pixels, bool tight) { return tight ? At(pixels).tightSpacing : At(pixels).spacing; }
  // The width is that of the widest line plus 0.2 of the pixel size, so lines of at most 48 at 10
  // pixels measure 50. The height is the spacing times the number of lines.
  QSizeF Measure(const QStringList& lines, int bold, int pixels, bool tight) {
    qreal width = 0;
    for (int i = 0; i < lines.size(); ++i) width = std::max(width, Advance(lines[i], pixels, i < bold));
    return {width + pixels * 0.2, Spacing(pixels, tight) * static_cast<qreal>(lines.size())};
  }
  const QFont& Base() const { return base_; }

 private:
  struct Size {
    QFontMetricsF plain;
    QFontMetricsF bold;
    qreal spacing = 0;
    qreal tightSpacing = 0;
    QHash<QString, qreal> plainAdvances;
    QHash<QString, qreal> boldAdvances;
  };
  // Builds both faces' metrics and both spacings on first use. Map nodes stay put on later
  // inserts, so the returned reference stays valid.
  Size& At(int pixels) {
    auto found = sizes_.find(pixels);
    if (found == sizes_.end()) {
      const QFont plain = Sized(base_, pixels, false);
      Size size{QFontMetricsF(plain, device_), QFontMetricsF(Sized(base_, pixels, true), device_), 0, 0, {}, {}};
      size.spacing = LineSpacing(plain, false, device_);
      size.tightSpacing = LineSpacing(plain, true, device_);
      found = sizes_.emplace(pixels, std::move(size)).first;
    }
    return found->second;
  }

  QFont base_;
  const QPaintDevice* device_;
  std::map<int, Size> sizes_;
};

// The largest block (at most `largest` pixels, at least `smallest`) of the ids in one of their
// arrangements and as many of the details as fit `room`, across or, in a tall narrow room,
// written upwards. Nothing when not even the ids fit at the smallest size.
std::optional<Block> FitInside(Fonts& fonts, const std::vector<QStringList>& idArrangements,
                               const QStringList& details, const QSizeF& room, int largest, int smallest) {
  // Details are dropped from the end one at a time until something fits, so all details at any
  // size win over fewer details larger. For each number of details the largest size among the
  // arrangements and directions wins. Upwards is tried only when the room is more than 1.5 times
  // as tall as it is wide.
  if (room.width() <= 0 || room.height() <= 0 || largest < smallest) return std::nullopt;
  const bool tall = room.height() > room.width() * 1.5;
  for (qsizetype kept = details.size(); kept >= 0; --kept) {
    std::optional<Block> best;
    for (const QStringList& ids : idArrangements) {
      QStringList lines = ids;
      lines += details.mid(0, kept);
      const int bold = static_cast<int>(ids.size());
      // Tight spacing applies only to ids with no details after them.
      const bool tight = kept == 0 && !ids.isEmpty();
      for (const bool upwards : {false, true}) {
        if (upwards && !tall) continue;
        const QSizeF space = upwards ? room.transposed() : room;
        const auto fits = [&](int pixels) {
          const QSizeF size = fonts.Measure(lines, bold, pixels, tight);
          return size.width() <= space.width() && size.height() <= space.height();
        };
        if (!fits(smallest)) continue;
        // A binary search that assumes anything fitting at one size also fits at every smaller
        // size.
        int low = smallest, high = largest;  // fits(low) holds
        while (low < high) {
          // Rounding the middle up lets low move whenever the middle fits. For example, from 5 to
          // 12 it tries 9, then 11, then 10, and ends at the largest size that fits.
          const int middle = (low + high + 1) / 2;
          if (fits(middle)) {
            low = middle;
          } else {
            high = middle - 1;
          }
        }
        // Only a strictly larger size replaces the best, so a tie keeps the earlier arrangement,
        // the one across.
        if (!best || low > best->pixels)
          best = Block{lines, bold, low, fonts.Measure(lines, bold, low, tight), upwards, tight};
      }
    }
    if (best) return best;
  }
  return std::nullopt;
}

// The ids of one place: on one line, or a few to a line, or one to a line.
std::vector<QStringList> IdArrangements(const QStringList& ids, int mostPerLine) {
  // Tries from mostPerLine ids a line (or all of them) down to one a line, skipping a result equal
  // to the one before. For ids A, B, C, D and at most 3: "A, B, C" / "D", then "A, B" / "C, D",
  // then four lines. No ids give no arrangements.
  std::vector<QStringList> arrangements;
  for (int perLine = std::min<int>(mostPerLine, static_cast<int>(ids.size())); perLine >= 1; --perLine) {
    QStringList lines;
    for (qsizetype i = 0; i < ids.size(); i += perLine) lines << ids.mid(i, perLine).join(QStringLiteral(", "));
    if (arrangements.empty() || arrangements.back() != lines) arrangements.push_back(lines);
  }
  return arrangements;
}

// The texts placed so far: a new one may not touch any of them.
class Taken {
 public:
  // A box is free only when, grown by the gap on every side, it meets none of the boxes taken.
  explicit Taken(qreal gap) : gap_(gap) {}
  bool Free(const QRectF& box) const {
    const QRectF grown = box.adjusted(-gap_, -gap_, gap_, gap_);
    return std::none_of(boxes_.begin(), boxes_.end(), [&](const QRectF& b) { return b.intersects(grown); });
  }
  void Add(const QRectF& box) { boxes_.push_back(box); }
  const std::vector<QRectF>& Boxes() const { return boxes_; }

 private:
  qreal gap_;
  std::vector<QRectF> boxes_;
};

// The box is shrunk by half a pixel so that only sharing an edge with a part does not count; the
// part at index except is skipped, and -1 skips none.
bool Covers(const std::vector<QRectF>& parts, const QRectF& box, int except) {
  const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (static_cast<int>(i) != except && parts[i].intersects(inner)) return true;
  return false;
}

// A line crosses a box when either end is inside it or the line meets one of its four edges.
bool Crosses(const QLineF& line, const QRectF& box) {
  if (box.contains(line.p1()) || box.contains(line.p2())) return true;
  const QLineF edges[] = {{box.topLeft(), box.topRight()}, {box.topRight(), box.bottomRight()},
                          {box.bottomRight(), box.bottomLeft()}, {box.bottomLeft(), box.topLeft()}};
  return std::any_of(std::begin(edges), std::end(edges),
                     [&](const QLineF& edge) { return line.intersects(edge, nullptr) == QLineF::BoundedIntersection; });
}

// The end of a leader line at the box: the middle of the box's side nearest `to`.
QPointF LeaderStart(const QRectF& box, const QPointF& to) {
  // When the target lies within the box's width the leader leaves from the middle of the top or
  // bottom; within its height, from the middle of a side; otherwise from the nearest corner.
  const qreal x = std::clamp(to.x(), box.left(), box.right());
  const qreal y = std::clamp(to.y(), box.top(), box.bottom());
  if (to.x() >= box.left() && to.x() <= box.right()) return {box.center().x(), y};
  if (to.y() >= box.top() && to.y() <= box.bottom()) return {x, box.center().y()};
  return {x, y};
}

// The end of a leader line at a part: its point nearest the label, a little inside.
QPointF LeaderEnd(const QRectF& part, const QPointF& from) {
  // Up to 3 pixels in, but no more than half the part, so a tiny part is reached at its middle.
  const qreal inX = std::min(part.width() / 2, 3.0), inY = std::min(part.height() / 2, 3.0);
  return {std::clamp(from.x(), part.left() + inX, part.right() - inX),
          std::clamp(from.y(), part.top() + inY, part.bottom() - inY)};
}

// A place for a box of `size` near `near`, inside `bounds`, touching no text: the one with the
// shortest leader, counting it longer where it covers another part (waste, offcuts and the
// margin are better) or crosses a text. Nothing when there is none.
std::optional<QRectF> PlaceNear(const QSizeF& size, const QRectF& near, const QRectF& bounds, const Taken& taken,
                                const std::vector<QRectF>& parts, int part, qreal step) {
  // Candidates lie in rings at growing distance around near, each ring sliding along each side and
  // then trying the corners. A candidate outside the bounds, touching a text or overlapping its
  // own part is dropped. The cost adds 8 box heights for covering another part and 5 for each text
  // its leader crosses. With part -1 the leader goes to near's centre, and no part is checked.
  const qreal w = size.width(), h = size.height();
  std::optional<QRectF> best;
  qreal bestCost = 0;
  const auto consider = [&](const QRectF& box) {
    if (!bounds.contains(box) || !taken.Free(box)) return;
    if (part >= 0 && box.intersects(parts[static_cast<std::size_t>(part)])) return;
    const QPointF end = part >= 0 ? LeaderEnd(near, box.center()) : near.center();
    const QLineF leader(LeaderStart(box, end), end);
    qreal cost = leader.length();
    if (Covers(parts, box, part)) cost += 8 * h;
    for (const QRectF& text : taken.Boxes())
      if (Crosses(leader, text)) cost += 5 * h;
    if (!best || cost < bestCost) {
      best = box;
      bestCost = cost;
    }
  };
  const QPointF centre = near.center();
  const int rings = static_cast<int>(std::ceil(std::max(bounds.width(), bounds.height()) / step)) + 1;
  for (int ring = 0; ring <= rings; ++ring) {
    // The first ring sits 0.3 of a step off the part, so a box does not touch it.
    const qreal d = step * 0.3 + ring * step;
    if (best && d > bestCost) break;  // nothing further out can be better
    // Beside each side of the part, sliding along it, then at the corners.
    for (const qreal slide : {0.0, -0.5, 0.5, -1.0, 1.0, -1.5, 1.5, -2.0, 2.0, -3.0, 3.0}) {
      // Slides go up to three box widths or heights along the side.
      const qreal sx = slide * w, sy = slide * h;
      consider(QRectF(centre.x() - w / 2 + sx, near.top() - d - h, w, h));
      consider(QRectF(centre.x() - w / 2 + sx, near.bottom() + d, w, h));
      consider(QRectF(near.right() + d, centre.y() - h / 2 + sy, w, h));
      consider(QRectF(near.left() - d - w, centre.y() - h / 2 + sy, w, h));
    }
    consider(QRectF(near.right() + d, near.top() - d - h, w, h));
    consider(QRectF(near.left() - d - w, near.top() - d - h, w, h));
    consider(QRectF(near.right() + d, near.bottom() + d, w, h));
    consider(QRectF(near.left() - d - w, near.bottom() + d, w, h));
  }
  return best;
}

// The banded edges of a part as drawn: long edges run along its length, which lies along X
// unless the part is turned.
std::vector<QLineF> BandLines(const QRectF& box, bool turned, BandedEdges edges) {
  // Front and back edges are the long sides; turning swaps the horizontal and vertical sides.
  std::vector<QLineF> lines;
  const QLineF top(box.topLeft(), box.topRight()), bottom(box.bottomLeft(), box.bottomRight());
  const QLineF left(box.topLeft(), box.bottomLeft()), right(box.topRight(), box.bottomRight());
  if (edges & kFrontEdge) lines.push_back(turned ? left : top);
  if (edges & kBackEdge) lines.push_back(turned ? right : bottom);
  if (edges & kLeftEnd) lines.push_back(turned ? top : left);
  if (edges & kRightEnd) lines.push_back(turned ? bottom : right);
  return lines;
}

// At least 2.5 pixels wide; a unit of 20 gives 6.
qreal BandWidth(qreal unit) { return std::max(2.5, unit * 0.3); }

// The room inside a part for its label: off its outline and any banded edge.
QRectF LabelRoom(const QRectF& box, bool turned, BandedEdges edges, qreal unit) {
  // The padding lies between 1 pixel and the lesser of 0.15 units and 5% of the part's shorter
  // side. A banded side is kept 1.2 band widths further in, so with a unit of 20 that side loses
  // 7.2 plus the padding.
  const qreal pad = std::max(1.0, std::min(unit * 0.15, std::min(box.width(), box.height()) * 0.05));
  const qreal band = BandWidth(unit) * 1.2;
  qreal left = pad, top = pad, right = pad, bottom = pad;
  for (const QLineF& line : BandLines(box, turned, edges)) {
    // The band lines come from this same box, so exact comparison tells which side each one is on.
    if (line.y1() == line.y2()) {
      (line.y1() == box.top() ? top : bottom) = band + pad;
    } else {
      (line.x1() == box.left() ? left : right) = band + pad;
    }
  }
  return box.adjusted(left, top, -right, -bottom);
}

// The arrow of the grain in a part's lower left corner, when there is room beside its label.
QLineF GrainArrow(const QRectF& box, bool turned, qreal unit) {
  // The arrow is up to 3 units long and at most 30% of the part's length along the grain. Parts
  // that would get an arrow shorter than a unit, or are narrower than 1.6 units, get none. A part
  // of 200 by 50 with a unit of 10 gets an arrow of 30, starting 7 in from its lower left corner.
  const qreal length = std::min(unit * 3, (turned ? box.height() : box.width()) * 0.3);
  if (length < unit || std::min(box.width(), box.height()) < unit * 1.6) return {};
  const QPointF tail(box.left() + unit * 0.7, box.bottom() - unit * 0.7);
  // It points right, or up when the part is turned.
  return QLineF(tail, turned ? tail - QPointF(0, length) : tail + QPointF(length, 0));
}
// The arrow's bounding box grown by 0.4 units on every side, to take in its barbs.
QRectF ArrowBox(const QLineF& arrow, qreal unit) {
  return QRectF(arrow.p1(), arrow.p2()).normalized().adjusted(-unit * 0.4, -unit * 0.4, unit * 0.4, unit * 0.4);
}

// The spacing is measured again on the painter's device with the same LineSpacing used while
// fitting. The lines are centred as one block in the box.
void PaintText(QPainter& painter, const DrawnText& text) {
  QFont bold = text.font, plain = text.font;
  bold.setBold(true);
  plain.setBold(false);
  const qreal spacing = LineSpacing(text.font, text.tight, painter.device());
  painter.save();
  QRectF box = text.box;
  // Written upwards: the painter is turned a quarter about the box's centre and the box's sides
  // are swapped, so the lines read from bottom to top.
  if (text.upwards) {
    painter.translate(box.center());
    painter.rotate(-90);
    box = QRectF(-box.height() / 2, -box.width() / 2, box.height(), box.width());
  }
  const qreal top = box.center().y() - spacing * static_cast<qreal>(text.lines.size()) / 2;
  for (int i = 0; i < text.lines.size(); ++i) {
    const QFont& font = i < text.boldLines ? bold : plain;
    painter.setFont(font);
    if (text.tight) {
      // The capitals centred in their line.
      const QFontMetricsF metrics(font, painter.device());
      // The baseline puts the capitals in the middle of their line: with spacing 8.75 and cap
      // height 7 it lies 7.875 below the line's top.
      const qreal baseline = top + spacing * i + (spacing + metrics.capHeight()) / 2;
      painter.drawText(QPointF(box.center().x() - metrics.horizontalAdvance(text.lines[i]) / 2, baseline),
                       text.lines[i]);
    } else {
      painter.drawText(QRectF(box.left(), top + spacing * i, box.width(), spacing), Qt::AlignCenter,
                       text.lines[i]);
    }
  }
  painter.restore();
}

// The ids shown on a place of the sheet: its own, then those of the sheets cut alike.
QStringList IdsAt(const SheetPlan& plan, const PlannedSheet& sheet, int index, const SheetDrawingStyle& style) {
  QStringList ids{Q(LabelOf(plan, sheet.parts[static_cast<std::size_t>(index)]).id)};
  for (const PlannedSheet* other : style.alike) {
    const int at = SamePlacement(sheet, index, *other);
    if (at >= 0) ids << Q(LabelOf(plan, other->parts[static_cast<std::size_t>(at)]).id);
  }
  return ids;
}

}  // namespace

// A line is 1.3 times the smallest text. A minimum text of 9 gives a line of 11.7, margins of
// 26.91 above and below (15.21 for a board) and 4.68 at the sides.
QMarginsF SheetMargins(const SheetDrawingStyle& style) {
  // Two lines of the smallest text above and below (a board: one), half of one at the sides.
  const qreal line = style.minTextPixels * 1.3;
  const qreal above = style.minAcross > 0 ? 1.3 : 2.3;
  return QMarginsF(line * 0.4, line * above, line * 0.4, line * above);
}

// For example, a line of 11.7, a stock width of 1000 and a narrowest part of 250 give 3.3 × 11.7 ×
// 4 = 154.44, held to the most of 12 lines, 140.4. Parts narrower than 1 count as 1, and a board
// with no parts gets the least of four lines.
qreal BoardAcross(const PlannedSheet& board, qreal minTextPixels) {
  // The narrowest part gets room for three lines of the smallest text; the board at least four
  // lines, at most twelve.
  const qreal line = minTextPixels * 1.3;
  Coord narrowest = board.stock.width;
  for (const PlacedPart& placed : board.parts) narrowest = std::min(narrowest, placed.rect.h);
  const qreal across = 3.3 * line * static_cast<qreal>(board.stock.width) / std::max<qreal>(1, static_cast<qreal>(narrowest));
  return std::clamp(across, 4 * line, 12 * line);
}

// X is the stock's length and Y its width. One scale fits both in the area, unless a minimum
// across is set: then the length fills the area's width, and the width is scaled at least as much
// and at least to that minimum, though never past the area's height. The drawing is centred in the
// area.
QTransform SheetMap(const PlannedSheet& sheet, const QRectF& target, const SheetDrawingStyle& style) {
  const QRectF area = SheetArea(target, style);
  const qreal length = std::max<qreal>(1, static_cast<qreal>(sheet.stock.length));
  const qreal width = std::max<qreal>(1, static_cast<qreal>(sheet.stock.width));
  qreal along = std::min(area.width() / length, area.height() / width);
  qreal across = along;
  if (style.minAcross > 0) {
    along = area.width() / length;
    across = std::min(area.height() / width, std::max(along, style.minAcross / width));
  }
  const qreal left = area.left() + (area.width() - length * along) / 2;
  const qreal top = area.top() + (area.height() - width * across) / 2;
  return QTransform(along, 0, 0, across, left, top);
}

QRectF PartRect(const QTransform& map, const PlacedPart& part) { return ToTarget(map, part.rect); }

SheetDrawing LayOutSheet(const QPaintDevice* device, const QRectF& target, const SheetPlan& plan,
                         const PlannedSheet& sheet,
                         const SheetDrawingStyle& style) {
  SheetDrawing drawing;
  drawing.map = SheetMap(sheet, target, style);
  drawing.sheet = ToTarget(drawing.map, Rect{0, 0, sheet.stock.length, sheet.stock.width});
  // The unit grows with the sheet as drawn: a sheet of 900 by 300 pixels gives min(900, 600) / 60
  // = 10, held between 4 and 400.
  const qreal unit = std::clamp(std::min(drawing.sheet.width(), drawing.sheet.height() * 2) / 60, 4.0, 400.0);
  drawing.unit = unit;
  // Text is never below 5 pixels, nor its largest size below its smallest.
  const int smallest = std::max(5, static_cast<int>(std::lround(style.minTextPixels)));
  const int largest = std::max(smallest, static_cast<int>(unit * 1.1));
  Taken taken(std::max(1.0, smallest * 0.15));
  Fonts fonts(style.font, device);

  std::vector<QRectF> parts;
  for (const PlacedPart& placed : sheet.parts) parts.push_back(PartRect(drawing.map, placed));

  // 1. Each part's label inside it: the ids, then its name, size and cabinet as room allows.
  std::vector<std::size_t> outside;
  for (std::size_t i = 0; i < sheet.parts.size(); ++i) {
    const PlacedPart& placed = sheet.parts[i];
    const SheetPart& part = plan.parts.at(static_cast<std::size_t>(placed.part));
    const PartLabel label = LabelOf(plan, placed);
    const QStringList ids = IdsAt(plan, sheet, static_cast<int>(i), style);
    QStringList details{Q(label.part), Q(label.size)};
    // The cabinet is shown only when this label holds a single sheet's id.
    if (style.alike.empty()) details << Q(label.cabinet);
    QRectF room = LabelRoom(parts[i], placed.turned, part.banded, unit);
    const QLineF arrow = GrainArrow(parts[i], placed.turned, unit);
    std::optional<Block> block = FitInside(fonts, IdArrangements(ids, 3), details, room.size(), largest, smallest);
    if (!block) {
      outside.push_back(i);
      continue;
    }
    // The box is sized as drawn, turned when the block is written upwards, and centred in the
    // room.
    QRectF box(QPointF(), block->upwards ? block->size.transposed() : block->size);
    box.moveCenter(room.center());
    // Clear of the grain arrow when the room allows: moved up (or right) within the part.
    if (!arrow.isNull() && box.intersects(ArrowBox(arrow, unit))) {
      const QRectF clear = ArrowBox(arrow, unit);
      // The label moves up when the room above the arrow holds it, otherwise right when the room
      // beside it does; min and max keep it from moving down or left.
      if (clear.top() - room.top() >= box.height()) box.moveBottom(std::min(box.bottom(), clear.top()));
      else if (room.right() - clear.right() >= box.width()) box.moveLeft(std::max(box.left(), clear.right()));
    }
    DrawnText text;
    text.kind = DrawnText::Kind::PartLabel;
    text.box = box;
    text.lines = block->lines;
    text.boldLines = block->bold;
    text.font = Sized(style.font, block->pixels, false);
    text.upwards = block->upwards;
    text.tight = block->tight;
    text.part = static_cast<int>(i);
    taken.Add(box);
    drawing.texts.push_back(std::move(text));
  }

  // 2. The cut numbers on their cuts, a little in from where the saw enters, else wherever
  //    along the cut is free; set aside on a leader where none is.
  if (style.cutNumbers) {
    // Cut numbers are bold, at 0.8 units but never below the smallest text.
    const int pixels = std::max(smallest, static_cast<int>(unit * 0.8));
    const QFont font = Sized(style.font, pixels, true);
    const QFontMetricsF metrics(font, device);
    for (const Cut& cut : sheet.layout.cuts) {
      const QString number = QString::number(cut.number);
      // Each number sits in a square badge as tall as a line or as wide as the number plus half
      // the pixel size, whichever is larger.
      const qreal size = std::max(metrics.height(), metrics.horizontalAdvance(number) + pixels * 0.5);
      // The cut is drawn along the middle of its kerf: rips run along X, cross cuts along Y.
      const qreal middle = static_cast<qreal>(cut.position) + static_cast<qreal>(cut.kerf) / 2;
      const bool rip = cut.direction == CutDirection::Rip;
      const QPointF from = drawing.map.map(rip ? QPointF(static_cast<qreal>(cut.from), middle)
                                               : QPointF(middle, static_cast<qreal>(cut.from)));
      const QPointF to = drawing.map.map(rip ? QPointF(static_cast<qreal>(cut.to), middle)
                                             : QPointF(middle, static_cast<qreal>(cut.to)));
      const QLineF line(from, to);
      const auto badgeAt = [&](const QPointF& centre) { return QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size); };
      std::optional<QRectF> badge;
      const qreal span = line.length();
      // First tried about 0.8 of a badge in from where the cut starts: a span of 200 with a badge
      // of 20 gives 0.08. A cut no longer than 2.2 badges tries its middle first.
      const qreal entry = span > size * 2.2 ? (size * 0.8) / span : 0.5;
      for (const qreal t : {entry, 0.5, 1 - entry, 0.25, 0.75, 0.1, 0.9, 0.4, 0.6, 0.33, 0.66, 0.05, 0.95}) {
        const QRectF box = badgeAt(line.pointAt(std::clamp(t, 0.0, 1.0)));
        if (target.contains(box) && taken.Free(box)) {
          badge = box;
          break;
        }
      }
      DrawnText text;
      text.kind = DrawnText::Kind::CutNumber;
      text.lines = {number};
      text.boldLines = 1;
      text.font = font;
      if (!badge) {
        // Otherwise set aside near the cut's middle, at a step of one badge, with no part to
        // avoid. A number with no place at all is left out.
        badge = PlaceNear(QSizeF(size, size), QRectF(line.center(), QSizeF(1, 1)), target, taken, {}, -1, size);
        if (badge) drawing.leaders.push_back(QLineF(LeaderStart(*badge, line.center()), line.center()));
      }
      if (!badge) continue;
      text.box = *badge;
      taken.Add(*badge);
      drawing.texts.push_back(std::move(text));
    }
  }

  // 3. The ids of parts too small for them, outside on a leader line: in waste or the margin
  //    where there is room, else over a neighbour.
  for (const std::size_t i : outside) {
    const QStringList ids = IdsAt(plan, sheet, static_cast<int>(i), style);
    // A little larger than the smallest text where there is room, else the smallest.
    int pixels = std::min(largest, std::max(smallest, static_cast<int>(smallest * 1.1)));
    std::optional<QRectF> box;
    QStringList lines;
    // At each size the arrangements are tried in order, one line first, and the first that finds
    // any place is kept, even if another would have a shorter leader.
    for (const int tried : {pixels, smallest}) {
      for (const QStringList& arrangement : IdArrangements(ids, 3)) {
        // Measured tight and all bold, then padded for the white box drawn behind the ids.
        const QSizeF size = fonts.Measure(arrangement, static_cast<int>(arrangement.size()), tried, true)
                                .grownBy(QMarginsF(tried * 0.2, tried * 0.15, tried * 0.2, tried * 0.15));
        box = PlaceNear(size, parts[i], target, taken, parts, static_cast<int>(i), std::max(4.0, tried * 0.9));
        if (box) {
          lines = arrangement;
          pixels = tried;
          break;
        }
      }
      if (box || tried == smallest) break;
    }
    if (!box) {
      // Parts with no label anywhere are listed for the caller.
      drawing.unlabelled.push_back(static_cast<int>(i));
      continue;
    }
    DrawnText text;
    text.kind = DrawnText::Kind::LeaderLabel;
    text.box = *box;
    text.lines = lines;
    text.boldLines = static_cast<int>(lines.size());
    text.font = Sized(style.font, pixels, false);
    text.tight = true;
    text.part = static_cast<int>(i);
    taken.Add(*box);
    drawing.texts.push_back(std::move(text));
    const QPointF end = LeaderEnd(parts[i], box->center());
    drawing.leaders.push_back(QLineF(LeaderStart(*box, end), end));
  }

  // 4. The largest offcuts' sizes, where they fit without touching another text.
  const SheetLayout& layout = sheet.layout;
  // Up to offcutsLabelled offcuts, in the layout's order.
  for (std::size_t i = 0; i < layout.offcuts.size() && static_cast<int>(i) < style.offcutsLabelled; ++i) {
    const Rect& offcut = layout.offcuts[i];
    // Inset 2 pixels so the text stays off the offcut's edges.
    const QRectF room = ToTarget(drawing.map, offcut).adjusted(2, 2, -2, -2);
    const QString size = Q(FormatLength64(std::min(offcut.w, offcut.h)) + " x " + FormatLength64(std::max(offcut.w, offcut.h)));
    const std::optional<Block> block =
        FitInside(fonts, {{}}, {QStringLiteral("offcut"), size}, room.size(), largest, smallest);
    // Only labelled when both the word and the size fit; FitInside may drop the size.
    if (!block || block->lines.size() < 2) continue;
    // In the middle of the offcut, else slid along it clear of the cut numbers on its edges.
    QRectF box(QPointF(), block->upwards ? block->size.transposed() : block->size);
    // Slides along the offcut's longer side.
    const bool upright = room.height() > room.width();
    std::optional<QRectF> free;
    for (const qreal at : {0.5, 0.3, 0.7, 0.15, 0.85}) {
      box.moveCenter(upright ? QPointF(room.center().x(), room.top() + room.height() * at)
                             : QPointF(room.left() + room.width() * at, room.center().y()));
      if (room.contains(box) && taken.Free(box)) {
        free = box;
        break;
      }
    }
    if (!free) continue;
    box = *free;
    DrawnText text;
    text.kind = DrawnText::Kind::Offcut;
    text.box = box;
    text.lines = block->lines;
    text.font = Sized(style.font, block->pixels, false);
    text.upwards = block->upwards;
    taken.Add(box);
    drawing.texts.push_back(std::move(text));
  }
  return drawing;
}

QByteArray SheetSvg(const SheetPlan& plan, const MaterialPlan& material, const PlannedSheet& sheet,
                    qreal pixelsPerInch) {
  // Stock lengths are divided by 64 to give inches: a length of 6144 at 10 pixels to the inch is
  // 960 pixels across. A board is drawn at least its minimum across, margins are added around it,
  // and the sizes are rounded up to whole pixels.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setResolution(96);
  // Drawn without colour, and with at least 9 pixel text.
  SheetDrawingStyle style;
  style.colour = false;
  style.font = QFont(QStringLiteral("DejaVu Sans"));
  style.font.setStyleHint(QFont::SansSerif);
  style.minTextPixels = 9;
  if (material.material.kind == StockKind::Board) style.minAcross = BoardAcross(sheet, style.minTextPixels);
  const QMarginsF margins = SheetMargins(style);
  const qreal along = pixelsPerInch * static_cast<qreal>(sheet.stock.length) / 64;
  const qreal across = std::max(pixelsPerInch * static_cast<qreal>(sheet.stock.width) / 64, style.minAcross);
  const QSize size(static_cast<int>(std::ceil(along + margins.left() + margins.right())),
                   static_cast<int>(std::ceil(across + margins.top() + margins.bottom())));
  svg.setSize(size);
  svg.setViewBox(QRectF(QPointF(0, 0), QSizeF(size)));
  svg.setTitle(QString::fromStdString(material.material.name));
  svg.setDescription(QStringLiteral("Boxwright sheet plan, %1 pixels to the inch").arg(pixelsPerInch));
  QPainter painter;
  // Returns an empty array when painting into the SVG cannot begin.
  if (!painter.begin(&svg)) return {};
  painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), Qt::white);
  DrawSheet(painter, QRectF(QPointF(0, 0), QSizeF(size)), plan, material, sheet, style);
  painter.end();
  buffer.close();
  return bytes;
}

void DrawSheet(QPainter& painter, const QRectF& target, const SheetPlan& plan,
               const MaterialPlan& material, const PlannedSheet& sheet,
               const SheetDrawingStyle& style) {
  // The texts are laid out first so that grain arrows can be dropped where a text would cover
  // them. Parts, cuts, leaders and texts are then painted in that order, each over the last,
  // between save and restore so the caller's painter state is kept.
  const SheetDrawing drawing = LayOutSheet(painter.device(), target, plan, sheet, style);
  const QTransform& map = drawing.map;
  const qreal unit = drawing.unit;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPen outline(Qt::black);
  outline.setWidthF(std::max(1.0, unit / 10));
  QPen thin(Qt::black);
  thin.setWidthF(std::max(0.5, unit / 16));

  // The sheet, its trimmed edges hatched densely.
  painter.setPen(outline);
  painter.setBrush(style.colour ? kSheetColour : QColor(Qt::white));
  painter.drawRect(drawing.sheet);
  const SheetLayout& layout = sheet.layout;
  if (!layout.tree.empty()) {
    // The first node's region is the trimmed area. Drawn as one path with the default odd-even
    // fill, the two rectangles hatch only the ring between them.
    const QRectF trimmed = ToTarget(map, layout.tree.front().region);
    if (trimmed != drawing.sheet) {
      QPainterPath margin;
      margin.addRect(drawing.sheet);
      margin.addRect(trimmed);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QBrush(style.colour ? kOffcutHatch : QColor(Qt::black), Qt::Dense6Pattern));
      painter.drawPath(margin);
    }
  }
  for (const Rect& offcut : layout.offcuts) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(style.colour ? kOffcutHatch : QColor(Qt::gray), Qt::BDiagPattern));
    painter.drawRect(ToTarget(map, offcut));
  }

  // Parts, their banded edges and grain arrows.
  QPen band(style.colour ? kBandColour : QColor(Qt::black));
  band.setWidthF(BandWidth(unit));
  band.setCapStyle(Qt::FlatCap);
  for (std::size_t i = 0; i < sheet.parts.size(); ++i) {
    const PlacedPart& placed = sheet.parts[i];
    const QRectF box = PartRect(map, placed);
    const bool selected = static_cast<int>(i) == style.selectedPart;
    painter.setPen(outline);
    painter.setBrush(selected ? (style.colour ? kSelectedColour : QColor(0xD0, 0xD0, 0xD0))
                              : (style.colour ? kPartColour : QColor(Qt::white)));
    painter.drawRect(box);
    painter.setPen(band);
    // The band lines are drawn inset by half their width so the flat-capped stroke lies wholly
    // inside the part.
    const qreal inset = BandWidth(unit) / 2;
    const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
    for (const QLineF& line : BandLines(inner, placed.turned, plan.parts.at(static_cast<std::size_t>(placed.part)).banded))
      painter.drawLine(line);
    const QLineF arrow = GrainArrow(box, placed.turned, unit);
    const bool arrowClear = std::none_of(drawing.texts.begin(), drawing.texts.end(), [&](const DrawnText& t) {
      return t.box.intersects(ArrowBox(arrow, unit));
    });
    if (!arrow.isNull() && material.material.grainMatters && arrowClear) {
      painter.setPen(thin);
      painter.drawLine(arrow);
      // Each barb runs 0.4 units back along the arrow and 0.24 units out to one side.
      const QPointF along = (arrow.p2() - arrow.p1()) / arrow.length();
      const QPointF across(-along.y(), along.x());
      const qreal barb = unit * 0.4;
      painter.drawLine(arrow.p2(), arrow.p2() - along * barb + across * barb * 0.6);
      painter.drawLine(arrow.p2(), arrow.p2() - along * barb - across * barb * 0.6);
    }
  }

  // The cuts.
  QPen cutPen(style.colour ? kCutColour : QColor(Qt::black));
  cutPen.setWidthF(std::max(1.0, unit / 8));
  // Without colour, the cuts are told apart by dashes.
  if (!style.colour) cutPen.setStyle(Qt::DashLine);
  painter.setPen(cutPen);
  for (const Cut& cut : layout.cuts) {
    const qreal middle = static_cast<qreal>(cut.position) + static_cast<qreal>(cut.kerf) / 2;
    if (cut.direction == CutDirection::Rip) {
      painter.drawLine(map.map(QPointF(static_cast<qreal>(cut.from), middle)),
                       map.map(QPointF(static_cast<qreal>(cut.to), middle)));
    } else {
      painter.drawLine(map.map(QPointF(middle, static_cast<qreal>(cut.from))),
                       map.map(QPointF(middle, static_cast<qreal>(cut.to))));
    }
  }

  // Leader lines, then every text: cut numbers in a ring, set-aside ids on white.
  painter.setPen(thin);
  for (const QLineF& leader : drawing.leaders) {
    painter.drawLine(leader);
    painter.setBrush(Qt::black);
    // A dot marks each leader's end at its part or cut.
    painter.drawEllipse(leader.p2(), unit * 0.12 + 1, unit * 0.12 + 1);
  }
  for (const DrawnText& text : drawing.texts) {
    // Cut numbers sit in a solid ring filled white; set-aside ids in a white box with a thin
    // outline; other texts straight over the part or offcut.
    if (text.kind == DrawnText::Kind::CutNumber) {
      QPen ring = cutPen;
      ring.setStyle(Qt::SolidLine);
      painter.setPen(ring);
      painter.setBrush(Qt::white);
      painter.drawEllipse(text.box);
      painter.setPen(style.colour ? kCutColour : QColor(Qt::black));
    } else if (text.kind == DrawnText::Kind::LeaderLabel) {
      painter.setPen(thin);
      painter.setBrush(Qt::white);
      painter.drawRect(text.box);
      painter.setPen(Qt::black);
    } else {
      painter.setPen(Qt::black);
    }
    PaintText(painter, text);
  }
  painter.restore();
}

int PartAt(const PlannedSheet& sheet, const QRectF& target, const SheetDrawingStyle& style,
           const QPointF& point) {
  // Uses the same map as drawing with this target and style, so hits match the picture; returns
  // the first part containing the point, or -1.
  const QTransform map = SheetMap(sheet, target, style);
  for (std::size_t i = 0; i < sheet.parts.size(); ++i) {
    if (PartRect(map, sheet.parts[i]).contains(point)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace bw::sheets
