/*
 * Lays out a View inside a target rectangle and paints it. LayOutView asks MakeBands how much room
 * the title, the dimension tiers, the wall captions and the problem lines need, scales the model
 * extent into what is left with y pointing up, and then places every text in order: the title, the
 * dimension texts (spread apart within each side and tier), the captions, the problem lines, and
 * last the part ids where they have room. PaintView draws the shapes in view order, then the
 * dimension marks, then every placed text. ViewSize predicts the size of a view at a given number
 * of pixels per inch; FittedHeight and ViewSvg rely on it.
 */
#include "drawing_painter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "packet_flow.h"

namespace bw::drawing {
namespace {

// Red for problem outlines and problem texts; the line and dimension colours below are used only
// as the style allows.
const QColor kProblemColour(0xD0, 0x10, 0x10);
// The wall's names take up to this many lines under the floor, where narrow cabinets stand
// side by side.
constexpr int kCaptionLines = 3;
const QColor kLineColour(0x20, 0x20, 0x20);
const QColor kDimensionColour(0x20, 0x40, 0x90);

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The pixel size is rounded and never below 1, so a tiny style still gives a usable font.
QFont Sized(const QFont& base, qreal pixels, bool bold = false) {
  QFont font = base;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  font.setBold(bold);
  return font;
}

struct Fonts {
  QFont dimension, id, title, problem;
};

// An empty family falls back to DejaVu Sans; ids are 85% of the text size, titles 115% and bold,
// and dimensions and problems the full size.
Fonts MakeFonts(const DrawingStyle& style) {
  QFont base = style.font;
  if (base.family().isEmpty()) base = QFont(QStringLiteral("DejaVu Sans"));
  base.setStyleHint(QFont::SansSerif);
  return {Sized(base, style.textPixels), Sized(base, style.textPixels * 0.85),
          Sized(base, style.textPixels * 1.15, true), Sized(base, style.textPixels)};
}

// The room kept around the drawing for its title, dimensions, captions and problems.
struct Bands {
  // All band sizes are in device pixels; the title band is 1.3 title line spacings when a title is
  // shown, and 0 otherwise.
  qreal title = 0;
  qreal problems = 0;
  qreal captions = 0;  // wall: the names under the floor units
  qreal gap = 0;
  qreal step = 0;       // from one tier of horizontal dimensions to the next
  qreal textHeight = 0;
  // Counts of horizontal dimension tiers above and below the drawing: the highest tier index on
  // that side plus one.
  int tiersBelow = 0, tiersAbove = 0;
  std::vector<qreal> left, right;  // each tier's width
  // A side with no tier still keeps the gap; each tier adds one step, so two tiers below take gap
  // + 2 × step.
  qreal Below() const { return tiersBelow > 0 ? gap + tiersBelow * step : gap; }
  qreal Above() const { return tiersAbove > 0 ? gap + tiersAbove * step : gap; }
  // Sums the widths of the first `upTo` tiers, stopping at the end of the list; LayOutView uses it
  // to find how far out a vertical tier starts.
  static qreal Sum(const std::vector<qreal>& widths, std::size_t upTo) {
    qreal sum = 0;
    for (std::size_t i = 0; i < upTo && i < widths.size(); ++i) sum += widths[i];
    return sum;
  }
  qreal Left() const { return gap + Sum(left, left.size()); }
  qreal Right() const { return gap + Sum(right, right.size()); }
};

// Every problem of the view, each once: the red shapes' messages (with their ids), then the
// parts that have no place in it.
QStringList ProblemLines(const View& view) {
  // Each message once, after the ids of the copies it is drawn on: "B1-15, B1-16 D-Door Assy: ...".
  std::vector<std::pair<QString, QStringList>> drawn;
  // The linear search keeps messages in the order first seen; a part id is recorded only once for
  // each message, even when several shapes share it.
  for (const Shape& shape : view.shapes) {
    if (shape.problem.empty()) continue;
    const QString message = Q(shape.problem);
    auto found = std::find_if(drawn.begin(), drawn.end(), [&message](const auto& each) { return each.first == message; });
    if (found == drawn.end()) found = drawn.insert(drawn.end(), {message, {}});
    if (shape.part && !shape.part->id.empty() && !found->second.contains(Q(shape.part->id)))
      found->second << Q(shape.part->id);
  }
  QStringList lines;
  for (const auto& [message, ids] : drawn)
    lines << (ids.isEmpty() ? message : ids.join(QStringLiteral(", ")) + QStringLiteral(" ") + message);
  // A listed problem is left out only when it equals a whole line already present; a message that
  // was given ids in front of it no longer matches, so the same text can appear twice.
  for (const std::string& problem : view.problems) {
    if (!lines.contains(Q(problem))) lines << Q(problem);
  }
  return lines;
}

// Horizontal dimensions only count tiers, while vertical ones record, for each tier, the widest
// text plus 1.2 text sizes. Problem lines are wrapped at `width`, but never at less than 10
// pixels, and the problems band is the wrapped line count times the line spacing plus a gap, or 0
// when there are no problems.
Bands MakeBands(const QPaintDevice* device, const View& view, const DrawingStyle& style, const Fonts& fonts,
                qreal width, QStringList* problemLines) {
  Bands bands;
  const QFontMetricsF dim(fonts.dimension, device);
  bands.textHeight = dim.height();
  bands.gap = style.textPixels * 0.6;
  bands.step = dim.height() + style.textPixels * 0.55;
  if (style.title && !view.title.empty()) bands.title = QFontMetricsF(fonts.title, device).lineSpacing() * 1.3;
  for (const Dimension& d : view.dimensions) {
    if (d.axis == Axis::Horizontal) {
      int& tiers = d.side == Side::Above ? bands.tiersAbove : bands.tiersBelow;
      tiers = std::max(tiers, d.tier + 1);
    } else {
      std::vector<qreal>& widths = d.side == Side::Left ? bands.left : bands.right;
      // Missing tiers are filled with 0, so a lone tier-2 dimension on the left gives widths {0,
      // 0, w} and the inner tiers take no room.
      if (widths.size() <= static_cast<std::size_t>(d.tier)) widths.resize(static_cast<std::size_t>(d.tier) + 1, 0);
      widths[static_cast<std::size_t>(d.tier)] =
          std::max(widths[static_cast<std::size_t>(d.tier)], dim.horizontalAdvance(Q(d.text)) + style.textPixels * 1.2);
    }
  }
  // Any caption reserves room for all kCaptionLines lines plus 0.3 of a line under the drawing.
  if (!view.captions.empty()) bands.captions = dim.lineSpacing() * (kCaptionLines + 0.3);
  const QStringList problems = ProblemLines(view);
  QStringList wrapped;
  for (const QString& line : problems)
    wrapped << sheets::WrapText(line, QFontMetricsF(fonts.problem, device), std::max<qreal>(width, 10));
  bands.problems = wrapped.isEmpty() ? 0 : QFontMetricsF(fonts.problem, device).lineSpacing() * wrapped.size() + bands.gap;
  if (problemLines != nullptr) *problemLines = wrapped;
  return bands;
}

// The box in model units, with y pointing up; LayOutView's map turns it into device pixels and
// flips it.
QRectF ModelRect(const Box& box) {
  return QRectF(static_cast<qreal>(box.x), static_cast<qreal>(box.y), static_cast<qreal>(box.w),
                static_cast<qreal>(box.h));
}

// Pushes boxes apart along one axis, keeping their order, then back inside [low, high].
void Spread(std::vector<QRectF*>& boxes, bool horizontal, qreal pad, qreal low, qreal high) {
  const auto start = [horizontal](const QRectF* r) { return horizontal ? r->left() : r->top(); };
  const auto length = [horizontal](const QRectF* r) { return horizontal ? r->width() : r->height(); };
  const auto moveTo = [horizontal](QRectF* r, qreal at) {
    if (horizontal)
      r->moveLeft(at);
    else
      r->moveTop(at);
  };
  // The stable sort keeps boxes with equal starts in their given order. The forward pass pushes
  // each box past the one before it plus the pad: a box at 5 after a box at 0 that is 10 long,
  // with pad 2, moves to 12. The backward pass pulls boxes in from `high`, and the last pass
  // pushes them out from `low`, so when the boxes cannot all fit, `low` wins and they run past
  // `high`.
  std::stable_sort(boxes.begin(), boxes.end(), [&](const QRectF* a, const QRectF* b) { return start(a) < start(b); });
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    const qreal least = start(boxes[i - 1]) + length(boxes[i - 1]) + pad;
    if (start(boxes[i]) < least) moveTo(boxes[i], least);
  }
  // Back from the far edge, then from the near one.
  for (std::size_t i = boxes.size(); i-- > 0;) {
    const qreal most = (i + 1 < boxes.size() ? start(boxes[i + 1]) - pad : high) - length(boxes[i]);
    if (start(boxes[i]) > most) moveTo(boxes[i], most);
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const qreal least = i > 0 ? start(boxes[i - 1]) + length(boxes[i - 1]) + pad : low;
    if (start(boxes[i]) < least) moveTo(boxes[i], least);
  }
}

// Only visible parts with an id get a label; outlines, openings and slides never do.
bool Labelled(const Shape& shape) {
  if (!shape.part || shape.part->id.empty() || shape.hidden) return false;
  return shape.kind != ShapeKind::Outline && shape.kind != ShapeKind::Opening && shape.kind != ShapeKind::Slide;
}

// A shape in front hides an id behind it unless it is hidden, an outline or an opening; slides do
// hide ids.
bool Covers(const Shape& shape) {
  return !shape.hidden && shape.kind != ShapeKind::Outline && shape.kind != ShapeKind::Opening;
}

}  // namespace

ViewLayout LayOutView(const QPaintDevice* device, const QRectF& target, const View& view, const DrawingStyle& style) {
  ViewLayout layout;
  const Fonts fonts = MakeFonts(style);
  QStringList problemLines;
  const Bands bands = MakeBands(device, view, style, fonts, target.width(), &problemLines);
  const QFontMetricsF dimMetrics(fonts.dimension, device);

  // The drawing, to scale, in the room the bands leave.
  const QRectF room(target.left() + bands.Left(), target.top() + bands.title + bands.Above(),
                    target.width() - bands.Left() - bands.Right(),
                    target.height() - bands.title - bands.Above() - bands.Below() - bands.captions - bands.problems);
  // The extent is at least 1 in each direction, so the division cannot be by zero, and the scale
  // is at least 1e-6, so a target with no room left still gives a usable map. The drawing is
  // centred in the room along the direction that has room to spare.
  const qreal w = std::max<qreal>(1, static_cast<qreal>(view.extent.w));
  const qreal h = std::max<qreal>(1, static_cast<qreal>(view.extent.h));
  const qreal scale = std::max<qreal>(1e-6, std::min(room.width() / w, room.height() / h));
  const QRectF drawing(room.left() + (room.width() - w * scale) / 2, room.top() + (room.height() - h * scale) / 2,
                       w * scale, h * scale);
  layout.drawing = drawing;
  // The map sends model x = extent.x to the drawing's left edge and model y = extent.y to its
  // bottom edge, with y flipped so larger model y is higher on the page.
  layout.map = QTransform(scale, 0, 0, -scale, drawing.left() - static_cast<qreal>(view.extent.x) * scale,
                          drawing.bottom() + static_cast<qreal>(view.extent.y) * scale);
  // The screen y of model height 0; PaintView draws the wall's floor line there.
  layout.floorY = layout.map.map(QPointF(0, 0)).y();
  const auto X = [&](Length64 x) { return layout.map.map(QPointF(static_cast<qreal>(x), 0)).x(); };
  const auto Y = [&](Length64 y) { return layout.map.map(QPointF(0, static_cast<qreal>(y))).y(); };

  if (bands.title > 0) {
    PlacedText title;
    title.kind = PlacedText::Kind::Title;
    title.text = Q(view.title);
    title.font = fonts.title;
    const QFontMetricsF metrics(fonts.title, device);
    // The title sits at the target's top left, its box no wider than the target.
    title.box = QRectF(target.left(), target.top(), std::min(target.width(), metrics.horizontalAdvance(title.text) + 2),
                       metrics.height());
    layout.texts.push_back(title);
  }

  // Dimensions: lines in their tiers, texts on them, then pushed apart where they would touch.
  const qreal textHeight = dimMetrics.height();
  const qreal lift = style.textPixels * 0.15;
  const qreal tick = style.textPixels * 0.3;
  // Dimensions below the drawing start under the captions band, so the wall's names lie between
  // the drawing and its lower dimensions.
  const qreal belowTop = drawing.bottom() + bands.captions;
  // The map orders the groups by side and then tier; each group lists indexes into layout.texts,
  // which differ from the dimension indexes when a title was placed first.
  std::map<std::pair<int, int>, std::vector<std::size_t>> groups;  // (side, tier) -> texts
  for (std::size_t i = 0; i < view.dimensions.size(); ++i) {
    const Dimension& d = view.dimensions[i];
    DimensionMarks lines;
    lines.dimension = static_cast<int>(i);
    PlacedText text;
    text.kind = PlacedText::Kind::Dimension;
    text.text = Q(d.text);
    text.font = fonts.dimension;
    text.dimension = static_cast<int>(i);
    const qreal advance = dimMetrics.horizontalAdvance(text.text) + 2;
    if (d.axis == Axis::Horizontal) {
      const qreal x1 = X(d.from), x2 = X(d.to), at = Y(d.at);
      qreal y = 0;
      // Below the drawing, a tier's line lies under its own text (hence the added textHeight and
      // lift); above the drawing, tier 0 lies one gap above the drawing and each further tier one
      // step higher.
      if (d.side == Side::Below)
        y = belowTop + bands.gap + d.tier * bands.step + textHeight + lift * 2;
      else
        y = drawing.top() - bands.gap - d.tier * bands.step;
      lines.line = QLineF(x1, y, x2, y);
      const qreal beyond = d.side == Side::Below ? tick : -tick;
      // The extension lines run from half a tick off the measured point to a tick past the
      // dimension line, on the side away from the drawing.
      const qreal start = d.side == Side::Below ? std::max(at, drawing.bottom()) : std::min(at, drawing.top());
      lines.from = QLineF(x1, start + beyond / 2, x1, y + beyond);
      lines.to = QLineF(x2, start + beyond / 2, x2, y + beyond);
      if (std::abs(at - start) > 0.5) {
        lines.from.setP1(QPointF(x1, at + beyond / 2));
        lines.to.setP1(QPointF(x2, at + beyond / 2));
      }
      // The text is centred over the middle of the line, lifted by `lift`; Spread may move it
      // later.
      text.box = QRectF((x1 + x2) / 2 - advance / 2, y - lift - textHeight, advance, textHeight);
    } else {
      const qreal y1 = Y(d.from), y2 = Y(d.to), at = X(d.at);
      const std::vector<qreal>& widths = d.side == Side::Left ? bands.left : bands.right;
      // Inner tiers come first: on the left with widths {40, 30}, tier 1 sits at gap + 40 + tick
      // from the drawing's edge.
      const qreal offset = bands.gap + Bands::Sum(widths, static_cast<std::size_t>(d.tier)) + tick;
      const qreal x = d.side == Side::Right ? drawing.right() + offset : drawing.left() - offset;
      lines.line = QLineF(x, y1, x, y2);
      const qreal beyond = d.side == Side::Right ? tick : -tick;
      lines.from = QLineF(at + beyond / 2, y1, x + beyond, y1);
      lines.to = QLineF(at + beyond / 2, y2, x + beyond, y2);
      // The text sits 1.5 ticks outside its line: right of it on the right side, and ending left
      // of it on the left side.
      const qreal left = d.side == Side::Right ? x + tick * 1.5 : x - tick * 1.5 - advance;
      text.box = QRectF(left, (y1 + y2) / 2 - textHeight / 2, advance, textHeight);
    }
    layout.lines.push_back(lines);
    groups[{static_cast<int>(d.side), d.tier}].push_back(layout.texts.size());
    layout.texts.push_back(text);
  }
  for (auto& [key, members] : groups) {
    const bool horizontal = key.first == static_cast<int>(Side::Below) || key.first == static_cast<int>(Side::Above);
    std::vector<QRectF*> boxes;
    for (const std::size_t t : members) boxes.push_back(&layout.texts[t].box);
    // Horizontal groups spread across the target's width with a pad of 0.6 text sizes; vertical
    // groups spread between the title and the problems band with a pad of 0.1 text sizes.
    if (horizontal)
      Spread(boxes, true, style.textPixels * 0.6, target.left(), target.right());
    else
      Spread(boxes, false, style.textPixels * 0.1, target.top() + bands.title, target.bottom() - bands.problems);
  }
  // A text moved off its line is joined to it.
  for (const std::size_t t : [&] {
         std::vector<std::size_t> all;
         for (const auto& [key, members] : groups) all.insert(all.end(), members.begin(), members.end());
         return all;
       }()) {
    // A leader runs from the line's middle to the text whenever the text's box no longer spans
    // that middle: for a horizontal line to the bottom centre of the box, for a vertical one to
    // the near side of the box.
    const PlacedText& text = layout.texts[t];
    DimensionMarks& lines = layout.lines[static_cast<std::size_t>(text.dimension)];
    const QPointF middle = (lines.line.p1() + lines.line.p2()) / 2;
    const bool horizontal = view.dimensions[static_cast<std::size_t>(text.dimension)].axis == Axis::Horizontal;
    const QRectF& box = text.box;
    if (horizontal) {
      const qreal lo = std::min(lines.line.x1(), lines.line.x2()), hi = std::max(lines.line.x1(), lines.line.x2());
      if (box.right() < lo || box.left() > hi || (box.left() > middle.x() || box.right() < middle.x()))
        lines.leader = QLineF(middle, QPointF(box.center().x(), box.bottom()));
    } else {
      const qreal lo = std::min(lines.line.y1(), lines.line.y2()), hi = std::max(lines.line.y1(), lines.line.y2());
      if (box.bottom() < lo || box.top() > hi || box.top() > middle.y() || box.bottom() < middle.y())
        lines.leader = QLineF(middle, QPointF(box.left() > middle.x() ? box.left() : box.right(), box.center().y()));
    }
  }

  // Room for a text: inside the target, and clear of every text placed by at least `pad` to
  // each side, so that two words never read as one.
  const qreal pad = style.textPixels;
  // The padding is only to the left and right. Each text is checked against the texts placed
  // before it, so captions are checked against the title, the dimensions and earlier captions, and
  // ids against every other text.
  const auto freeOf = [&](const QRectF& box) {
    if (!target.contains(box)) return false;
    const QRectF padded = box.adjusted(-pad, 0, pad, 0);
    return std::none_of(layout.texts.begin(), layout.texts.end(),
                        [&padded](const PlacedText& placed) { return placed.box.intersects(padded); });
  };

  // The wall's names: under each unit, a line further down where the one above is taken.
  {
    const QFontMetricsF metrics(fonts.dimension, device);
    // A name is tried on each of the kCaptionLines lines under its unit, moved back inside the
    // target if it sticks out, and the first free line wins.
    for (const Caption& caption : view.captions) {
      PlacedText text;
      text.kind = PlacedText::Kind::Caption;
      text.font = fonts.dimension;
      text.text = Q(caption.text);
      const qreal advance = metrics.horizontalAdvance(text.text) + 2;
      const qreal top = Y(caption.y) + style.textPixels * 0.2;
      bool placed = false;
      for (int line = 0; line < kCaptionLines && !placed; ++line) {
        QRectF box(X(caption.x) - advance / 2, top + line * metrics.lineSpacing(), advance, metrics.height());
        if (box.left() < target.left()) box.moveLeft(target.left());
        if (box.right() > target.right()) box.moveRight(target.right());
        if (freeOf(box)) {
          text.box = box;
          placed = true;
        }
      }
      // The fallback is placed on the second line and is half as wide as the full name, but never
      // narrower than "W...": a 200-pixel name gets a 100-pixel slot. If even that slot is taken,
      // the name is left out.
      if (!placed) {
        // No room for the whole name: as much of it as fits under the unit.
        const qreal shortened = std::max<qreal>(metrics.horizontalAdvance(QStringLiteral("W...")), advance / 2);
        text.text = metrics.elidedText(text.text, Qt::ElideRight, shortened);
        text.box = QRectF(X(caption.x) - shortened / 2, top + metrics.lineSpacing(), shortened, metrics.height());
        if (!freeOf(text.box)) continue;
      }
      layout.texts.push_back(text);
    }
  }

  // Problems, in red under everything.
  {
    const QFontMetricsF metrics(fonts.problem, device);
    // The problems band already includes a gap, so the lines start one gap below the band's top;
    // they are placed without checking for room.
    qreal y = target.bottom() - bands.problems + bands.gap;
    for (const QString& line : problemLines) {
      PlacedText text;
      text.kind = PlacedText::Kind::Problem;
      text.font = fonts.problem;
      text.text = line;
      text.box = QRectF(target.left(), y, std::min(target.width(), metrics.horizontalAdvance(line) + 2), metrics.height());
      layout.texts.push_back(text);
      y += metrics.lineSpacing();
    }
  }

  // Ids on the parts that show, front first, where a part has room for its id clear of what is
  // drawn in front of it and of every text.
  if (style.ids) {
    const QFontMetricsF metrics(fonts.id, device);
    // Walks back to front, because later shapes are painted over earlier ones, so the shapes in
    // front claim their id positions first.
    for (std::size_t i = view.shapes.size(); i-- > 0;) {
      const Shape& shape = view.shapes[i];
      if (!Labelled(shape)) continue;
      const QRectF rect = layout.map.mapRect(ModelRect(shape.box)).normalized();
      const QString id = Q(shape.part->id);
      const QSizeF size(metrics.horizontalAdvance(id) + 2, metrics.height());
      // An id is tried only when its box, plus 2 pixels each way, fits inside the part.
      if (size.width() + 2 > rect.width() || size.height() + 2 > rect.height()) continue;
      // The id is tried in the middle of the part's height, then at the quarters, then near the
      // top and bottom; the first spot that is inside the part, clear of texts and not covered by
      // a shape in front wins.
      for (const qreal share : {0.5, 0.25, 0.75, 0.12, 0.88}) {
        const QRectF box(rect.center().x() - size.width() / 2, rect.top() + rect.height() * share - size.height() / 2,
                         size.width(), size.height());
        if (!rect.contains(box) || !freeOf(box)) continue;
        bool covered = false;
        for (std::size_t j = i + 1; j < view.shapes.size() && !covered; ++j) {
          const Shape& front = view.shapes[j];
          covered = Covers(front) && layout.map.mapRect(ModelRect(front.box)).normalized().intersects(box);
        }
        if (covered) continue;
        PlacedText text;
        text.kind = PlacedText::Kind::Id;
        text.font = fonts.id;
        text.text = id;
        text.box = box;
        layout.texts.push_back(text);
        break;
      }
    }
  }
  return layout;
}

namespace {

QColor FillOf(const Shape& shape, bool colour) {
  // Without colour every part is filled white, so the drawing prints in black on white.
  if (!colour) return Qt::white;
  switch (shape.kind) {
    case ShapeKind::Door:
    case ShapeKind::DrawerFront: return QColor(0xF2, 0xDD, 0xB4);
    case ShapeKind::Frame: return QColor(0xE2, 0xC2, 0x8E);
    case ShapeKind::ToeKick: return QColor(0xB8, 0xB0, 0xA4);
    case ShapeKind::DrawerBox: return QColor(0xE8, 0xE0, 0xD0);
    default: return QColor(0xEC, 0xE6, 0xDA);
  }
}

// Lines at 45 degrees that start one height left of the rectangle, so the bottom-left corner is
// covered too; the clip keeps them inside, and save/restore removes the clip afterwards.
void Hatch(QPainter& painter, const QRectF& rect, qreal spacing) {
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  for (qreal x = rect.left() - rect.height(); x < rect.right(); x += spacing)
    painter.drawLine(QPointF(x, rect.bottom()), QPointF(x + rect.height(), rect.top()));
  painter.restore();
}

}  // namespace

void PaintView(QPainter& painter, const View& view, const ViewLayout& layout, const DrawingStyle& style) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The line width grows with the text size but is never under 0.5: at about 27.1 text pixels,
  // thin is about 1.9, solid lines about 2.7 and problem outlines about 5.8.
  const qreal thin = std::max<qreal>(0.5, style.textPixels / 14);
  QPen solid(kLineColour, thin * 1.4);
  solid.setJoinStyle(Qt::MiterJoin);
  QPen hidden(QColor(0x70, 0x70, 0x70), thin);
  hidden.setStyle(Qt::DashLine);
  QPen hatchPen(QColor(0x60, 0x60, 0x60), thin * 0.6);
  QPen problem(kProblemColour, thin * 3);

  // The wall's floor line runs one text size past the drawing on each side, at model height 0.
  if (view.kind == ViewKind::Wall) {
    painter.setPen(QPen(kLineColour, thin * 3));
    painter.drawLine(QPointF(layout.drawing.left() - style.textPixels, layout.floorY),
                     QPointF(layout.drawing.right() + style.textPixels, layout.floorY));
  }
  for (const Shape& shape : view.shapes) {
    const QRectF rect = layout.map.mapRect(ModelRect(shape.box)).normalized();
    painter.setBrush(Qt::NoBrush);
    // Outlines get a thin unfilled line, openings and hidden parts a dashed one, and every other
    // shape is filled and drawn solid.
    if (shape.kind == ShapeKind::Outline) {
      painter.setPen(QPen(kLineColour, thin));
      painter.drawRect(rect);
    } else if (shape.kind == ShapeKind::Opening || shape.hidden) {
      painter.setPen(hidden);
      painter.drawRect(rect);
    } else {
      painter.setPen(solid);
      painter.setBrush(FillOf(shape, style.colour));
      painter.drawRect(rect);
      // The outline is drawn again after the hatching so it is not broken by the hatch lines.
      if (shape.cut) {
        painter.setPen(hatchPen);
        Hatch(painter, rect, std::max<qreal>(2, style.textPixels * 0.45));
        painter.setPen(solid);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
      }
      if (shape.adjustable) {
        // The pins it rests on, at both ends.
        painter.setBrush(kLineColour);
        const qreal r = std::max<qreal>(1, thin * 1.5);
        // The pins sit just under the bottom edge, 8% of the width in from each end.
        painter.drawEllipse(QPointF(rect.left() + rect.width() * 0.08, rect.bottom() + r), r, r);
        painter.drawEllipse(QPointF(rect.right() - rect.width() * 0.08, rect.bottom() + r), r, r);
        painter.setBrush(Qt::NoBrush);
      }
      if (shape.hinge != Hinge::None) {
        // The swing: from the corners of the opening side to the middle of the hinged side.
        painter.setPen(hidden);
        const bool left = shape.hinge == Hinge::Left;
        const QPointF apex(left ? rect.left() : rect.right(), rect.center().y());
        const qreal far = left ? rect.right() : rect.left();
        painter.drawLine(QPointF(far, rect.top()), apex);
        painter.drawLine(QPointF(far, rect.bottom()), apex);
        painter.setPen(QPen(kLineColour, thin * 2.5));
        // The hinge marks sit at 10% and 90% of the height on the hinged side, each as long as 8%
        // of the height, but never longer than one text size.
        const qreal hingeLength = std::min(rect.height() * 0.08, style.textPixels);
        for (const qreal share : {0.1, 0.9}) {
          const qreal y = rect.top() + rect.height() * share;
          painter.drawLine(QPointF(apex.x(), y - hingeLength / 2), QPointF(apex.x(), y + hingeLength / 2));
        }
      }
    }
    // The red outline is drawn after the rest of the shape, so it shows on top of fill and
    // hatching, though later shapes can still cover it.
    if (!shape.problem.empty()) {
      painter.setPen(problem);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect);
    }
  }

  // Dimensions.
  QPen dimension(style.colour ? kDimensionColour : kLineColour, thin);
  painter.setPen(dimension);
  const qreal tick = style.textPixels * 0.3;
  for (const DimensionMarks& lines : layout.lines) {
    painter.drawLine(lines.line);
    painter.drawLine(lines.from);
    painter.drawLine(lines.to);
    // Each end of a dimension line gets a short oblique stroke from lower left to upper right.
    for (const QPointF end : {lines.line.p1(), lines.line.p2()})
      painter.drawLine(end + QPointF(-tick, tick), end + QPointF(tick, -tick));
    // LayOutView sets a leader only for texts moved off their line; otherwise it stays a null line
    // and is not drawn.
    if (!lines.leader.isNull()) painter.drawLine(lines.leader);
  }

  for (const PlacedText& text : layout.texts) {
    painter.setFont(text.font);
    painter.setPen(text.kind == PlacedText::Kind::Problem ? kProblemColour
                   : text.kind == PlacedText::Kind::Dimension && style.colour ? kDimensionColour
                                                                              : kLineColour);
    // Each text is one line, centred in the box that LayOutView measured for it with the same
    // font.
    painter.drawText(text.box, Qt::AlignCenter | Qt::TextSingleLine, text.text);
  }
  painter.restore();
}

void DrawView(QPainter& painter, const QRectF& target, const View& view, const DrawingStyle& style) {
  // The layout is measured on the painter's own device, so the font metrics match the painting.
  const ViewLayout layout = LayOutView(painter.device(), target, view, style);
  PaintView(painter, view, layout, style);
}

QSizeF ViewSize(const QPaintDevice* device, const View& view, const DrawingStyle& style, qreal pixelsPerInch) {
  const Fonts fonts = MakeFonts(style);
  // The extent is in 1/64 inch: a 30-inch-wide view (1920) at 2 pixels per inch is 60 pixels wide.
  const qreal drawingWidth = static_cast<qreal>(view.extent.w) * pixelsPerInch / kPerInch64;
  const qreal drawingHeight = static_cast<qreal>(view.extent.h) * pixelsPerInch / kPerInch64;
  // The problems wrap at the width; measured at the drawing's width with its side bands.
  Bands bands = MakeBands(device, view, style, fonts, 1e9, nullptr);
  const qreal width = std::max(drawingWidth + bands.Left() + bands.Right(),
                               style.title ? QFontMetricsF(fonts.title, device).horizontalAdvance(Q(view.title)) + 4 : 0);
  bands = MakeBands(device, view, style, fonts, width, nullptr);
  return QSizeF(width, drawingHeight + bands.title + bands.Above() + bands.Below() + bands.captions + bands.problems);
}

QByteArray ViewSvg(const View& view, qreal pixelsPerInch) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  DrawingStyle style;
  style.colour = false;
  // The SVG is measured at 96 dpi with 11-pixel text, in black on white.
  style.textPixels = 11;
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setResolution(96);
  // Drawn in the exact size, so the drawing is at the scale asked; the file's size is whole.
  const QSizeF size = ViewSize(&svg, view, style, pixelsPerInch);
  // The file's size and view box are rounded up to whole pixels, while the view is drawn at its
  // exact size, so the drawing keeps the scale asked for and the extra fraction of a pixel stays
  // white.
  const QSize whole(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
  svg.setSize(whole);
  svg.setViewBox(QRectF(QPointF(0, 0), QSizeF(whole)));
  svg.setTitle(Q(view.title));
  svg.setDescription(QStringLiteral("Boxwright drawing, %1 pixels to the inch").arg(pixelsPerInch));
  QPainter painter;
  // When the painter cannot begin on the generator, an empty array is returned.
  if (!painter.begin(&svg)) return {};
  painter.fillRect(QRectF(QPointF(0, 0), QSizeF(whole)), Qt::white);
  DrawView(painter, QRectF(QPointF(0, 0), size), view, style);
  painter.end();
  buffer.close();
  return bytes;
}

}  // namespace bw::drawing
