/*
 * Builds the whole shop packet as pages of a PrintFlow, then paints those pages onto a paged
 * device with a footer on each. The layout runs in a fixed order: the cover, the optional drawing
 * pages, the cut list by cabinet, then each material's sheets, and last the parts checklist.
 * Boards of a material share pages; sheet goods get one page per group of sheets cut alike. Every
 * page is laid out before any is painted, so the footer's page total is known. Picture blocks keep
 * pointers into the SheetPlan, so the plan must outlive the painting.
 */
#include "shop_packet.h"

#include <QBuffer>
#include <QDate>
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
#include <new>
#include <vector>

#include "drawing_pages.h"
#include "packet_flow.h"
#include "files/file_error.h"
#include "files/safe_write.h"
#include "sheet_drawing.h"
#include "sheet_texts.h"
#include "sheets/banding.h"
#include "sheets/sheet_groups.h"

namespace bw::sheets {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

using Block = PrintBlock;
using Style = PrintStyle;

// The drawings' smallest text: 6.5 point reads on paper at arm's length.
constexpr qreal kSmallestPoints = 6.5;

// Converts points to device pixels at the device's vertical DPI, for example 6.5 pt at 300 dpi
// gives 6.5 * 300 / 72 = 27.08 pixels.
qreal Points(const QPaintDevice& device, qreal points) { return points * device.logicalDpiY() / 72.0; }

// Drawing style for paper: black only, a sans family with a sans-serif fallback hint, and a text
// floor of kSmallestPoints. Only boards also get a minimum height across from BoardAcross, so a
// narrow board still leaves room for its text.
SheetDrawingStyle PaperStyle(const QPaintDevice& device, const PlannedSheet& sheet, bool board) {
  SheetDrawingStyle style;
  style.colour = false;
  style.font = QFont(QStringLiteral("DejaVu Sans"));
  style.font.setStyleHint(QFont::SansSerif);
  style.minTextPixels = Points(device, kSmallestPoints);
  if (board) style.minAcross = BoardAcross(sheet, style.minTextPixels);
  return style;
}

// What each part is cut from, for the tables: the material's name.
std::map<int, std::string> MaterialOfParts(const SheetPlan& plan) {
  // Keyed by index into plan.parts. When a part appears under more than one material, the later
  // material overwrites the earlier one.
  std::map<int, std::string> materialOf;
  for (const MaterialPlan& material : plan.materials) {
    for (const PlannedSheet& sheet : material.sheets)
      for (const PlacedPart& placed : sheet.parts) materialOf[placed.part] = material.material.name;
    // Parts that fit on no sheet still get their material, so the cut list names what they should
    // come from.
    for (const UnplacedPart& unplaced : material.unplaced) materialOf[unplaced.part] = material.material.name;
  }
  return materialOf;
}

// Sheet goods and boards look up their index in materialOf and show "-" when it is absent; every
// other kind shows a fixed wording.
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
  // Reached only for a kind value outside the listed cases; the cell is left empty.
  return {};
}

// Unsized parts show "N/A" instead of a length.
QString SizeCell(const SheetPart& part, Length64 value) {
  return part.sized ? Q(FormatLength64(value)) : QStringLiteral("N/A");
}

// "Sink Base (cabinet 3)": the number is the one the ids start with.
QString CabinetTitle(const SheetPart& part) {
  return Q(part.cabinet) + QStringLiteral(" (cabinet %1)").arg(part.cabinetNumber);
}

// Counts every planned sheet and board, so sheets cut alike each count once here even though they
// share one page.
int SheetAndBoardCount(const SheetPlan& plan) {
  int count = 0;
  for (const MaterialPlan& material : plan.materials) count += static_cast<int>(material.sheets.size());
  return count;
}

// The cover always starts a new page, and its text tells the reader how to use the rest of the
// packet.
void LayOutCover(PrintFlow& flow, const ShopPacketContent& content) {
  const SheetPlan& plan = *content.plan;
  flow.NewPage();
  flow.Add(Block::Text(Style::Title, QStringLiteral("Shop Packet")));
  flow.Add(Block::Text(Style::Text, QStringLiteral("Project: ") + content.project));
  flow.Add(Block::Text(Style::Text, QStringLiteral("Date: ") + content.date));
  flow.Space(flow.LineHeight(Style::Text));
  // Set before the first heading, so if the shopping list runs onto another page, that page opens
  // with the continued heading.
  flow.RepeatAcross({Block::Text(Style::Heading, QStringLiteral("What to buy (continued)"))});
  flow.Add(Block::Text(Style::Heading, QStringLiteral("What to buy")));
  for (const ShoppingLine& line : ShoppingList(plan)) {
    flow.Add(Block::Text(line.warning ? Style::Warning : Style::Text,
                         (line.warning ? QStringLiteral("!! ") : QString()) + Q(line.text)));
  }
  // A cancelled plan is still printed, but the cover warns that it may use more stock than a
  // finished plan.
  if (plan.cancelled)
    flow.Add(Block::Text(Style::Warning, QStringLiteral("Planning was stopped early: this plan is whole, but a "
                                                        "finished one may need fewer sheets.")));
  flow.Space(flow.LineHeight(Style::Text));
  flow.Add(Block::Text(Style::Heading, QStringLiteral("In this packet")));
  // The contents sentence mentions drawings only when drawing pages will actually follow the
  // cover.
  flow.Add(Block::Text(Style::Text,
                       (content.drawings != nullptr ? QStringLiteral("Drawings of the wall and of each cabinet; then the ")
                                                    : QStringLiteral("The ")) +
                       QStringLiteral("cut list by cabinet; then the %1 sheets and boards, each sheet on a page of "
                                      "its own (sheets cut alike once, with x and their number in the title), the "
                                      "boards of a material together; last, a checklist of each cabinet's parts.")
                           .arg(SheetAndBoardCount(plan))));
  flow.Add(Block::Text(Style::Text,
                       QStringLiteral("On the drawings every part carries its id: B3-7 is part 7 of cabinet 3, as on "
                                      "its label. A part too small for its id has it beside it on a line. The arrow "
                                      "shows the grain; a thick edge takes edge banding; the numbers in circles are "
                                      "the cuts in the order you make them, as in the list beside the drawing.")));
  // The saw name opens a quoted example sentence, so its first letter is raised to a capital.
  QString guided = Q(GuidedSawName(plan.guidedSaw));
  guided[0] = guided[0].toUpper();
  flow.Add(Block::Text(
      Style::Text,
      QStringLiteral("Each cut begins with the tool that makes it and its setting. \"Table saw, fence 23 1/4\": set the "
                     "rip fence that far from the blade. \"Sled, stop at 16 1/2\": set the stop block of the crosscut "
                     "sled or miter gauge that far from the blade; \"clamp\" means the piece is too small to hold by "
                     "hand, so clamp it to the sled. \"%1, 34 1/2 from the end\": mark the cut line that far from the "
                     "piece's end (or edge) and cut along a straight edge, the blade beyond the line. What lies "
                     "between the fence, the stop or the mark and the blade is what the cut makes; the rest falls "
                     "free on the other side.")
          .arg(guided)));
}

// True when any part has at least one banded edge; both tables drop their Banded column when this
// is false.
bool AnyBanded(const SheetPlan& plan) {
  return std::any_of(plan.parts.begin(), plan.parts.end(), [](const SheetPart& part) { return part.banded != 0; });
}

// Without banded parts the Banded column is left out, its room given to the one before it.
std::vector<double> WithoutLastColumn(std::vector<double> columns, bool keep) {
  // The Banded column is the last entry, so removing it lets the column before it run to the right
  // margin.
  if (!keep) columns.pop_back();
  return columns;
}
QStringList WithoutLastCell(QStringList cells, bool keep) {
  if (!keep) cells.removeLast();
  return cells;
}

// Cabinets are found as runs of consecutive parts that share a cabinetRecord. A cabinet whose
// parts were not adjacent in plan.parts would get two tables.
void LayOutCutList(PrintFlow& flow, const ShopPacketContent& content,
                   const std::map<int, std::string>& materialOf) {
  const bool banded = AnyBanded(*content.plan);
  // Each entry is the left edge of a column as a fraction of the body width.
  const std::vector<double> columns = WithoutLastColumn({0, 0.17, 0.37, 0.42, 0.52, 0.62, 0.69, 0.88}, banded);
  const Block header = Block::Row(
      Style::HeaderRow,
      WithoutLastCell({"Ids", "Part", "Qty", "Width", "Length", "Thick", "Cut from", "Banded"}, banded), columns);
  flow.NewPage();
  flow.RepeatAcross({Block::Text(Style::Heading, QStringLiteral("Cut list by cabinet (continued)"))});
  std::vector<Block> lead{Block::Text(Style::Heading, QStringLiteral("Cut list by cabinet"))};
  const std::vector<SheetPart>& parts = content.plan->parts;
  // The inner loop advances i past the current cabinet, so the outer loop has no increment of its
  // own.
  for (std::size_t i = 0; i < parts.size();) {
    const SheetPart& first = parts[i];
    std::vector<Block> rows;
    for (; i < parts.size() && parts[i].cabinetRecord == first.cabinetRecord; ++i) {
      const SheetPart& part = parts[i];
      rows.push_back(Block::Row(Style::Row,
                                WithoutLastCell({Q(PartIds(part)), Q(part.name), QString::number(part.quantity),
                                                 SizeCell(part, part.width), SizeCell(part, part.length),
                                                 part.thickness ? Q(FormatLength64(*part.thickness)) : QStringLiteral("N/A"),
                                                 KindText(part, materialOf, static_cast<int>(i)),
                                                 Q(BandedText(part.banded))},
                                                banded),
                                columns));
    }
    // Only the first cabinet's lead carries the page heading as well as its own title; lead is
    // cleared afterwards, so later cabinets lead with their title alone.
    lead.push_back(Block::Text(Style::Bold, CabinetTitle(first)));
    flow.Space(flow.LineHeight(Style::Row) / 3);
    flow.Table(lead, header, rows, {Block::Text(Style::Bold, CabinetTitle(first) + QStringLiteral(" (continued)"))});
    lead.clear();
  }
}

// The diagram of one sheet (and those cut alike with it) as a picture block of the flow.
Block SheetPicture(const QPaintDevice& device, const SheetPlan& plan, const MaterialPlan& material,
                   const std::vector<int>& group, qreal width, qreal tallest) {
  // The first sheet of the group is the one drawn; the rest are passed through style.alike so the
  // drawing can show their ids too.
  const PlannedSheet& sheet = material.sheets.at(static_cast<std::size_t>(group.front()));
  SheetDrawingStyle style = PaperStyle(device, sheet, material.material.kind == StockKind::Board);
  for (std::size_t k = 1; k < group.size(); ++k)
    style.alike.push_back(&material.sheets.at(static_cast<std::size_t>(group[k])));
  const QMarginsF margins = SheetMargins(style);
  // Pixels per unit of sheet length, fitting the length to the width inside the margins; max(1, …)
  // avoids dividing by zero. For example, a width of 2000 with margins of 100 each and a length of
  // 2440 gives about 0.74.
  const qreal along = (width - margins.left() - margins.right()) / std::max<qreal>(1, static_cast<qreal>(sheet.stock.length));
  // The height across uses the same scale; for boards it is raised to minAcross, and it is capped
  // at tallest (including margins).
  qreal across = along * static_cast<qreal>(sheet.stock.width);
  if (style.minAcross > 0) across = std::max(across, style.minAcross);
  const qreal height = std::min(tallest, across + margins.top() + margins.bottom());
  // The painter runs later, in PaintPages, through these pointers, so the plan and its materials
  // must stay alive until painting ends; style is copied into the lambda.
  const SheetPlan* planPointer = &plan;
  const MaterialPlan* materialPointer = &material;
  const PlannedSheet* sheetPointer = &sheet;
  return Block::Picture(height, [planPointer, materialPointer, sheetPointer, style](QPainter& painter, const QRectF& box) {
    DrawSheet(painter, box, *planPointer, *materialPointer, *sheetPointer, style);
  });
}

// For example "… , yield 82.5 %, 14 cuts": the yield has one decimal, and the count is the number
// of steps on the sheet.
QString SheetFacts(const PlannedSheet& sheet) {
  return QStringLiteral("%1, yield %2 %, %3 cuts")
      .arg(Q(SizeText(sheet.stock.width, sheet.stock.length)))
      .arg(sheet.yieldPercent, 0, 'f', 1)
      .arg(sheet.steps.size());
}

// Joins "turned" and the banding text with a comma; a part with neither gets an empty note.
QString NoteOf(const SheetPlan& plan, const PlacedPart& placed) {
  QStringList notes;
  if (placed.turned) notes << QStringLiteral("turned");
  const BandedEdges banded = plan.parts.at(static_cast<std::size_t>(placed.part)).banded;
  if (banded != 0) notes << QStringLiteral("band ") + Q(BandedText(banded));
  return notes.join(QStringLiteral(", "));
}

// The parts of a sheet (or of sheets cut alike) in the order they come off the saw.
void LayOutPartsTable(PrintFlow& flow, const SheetPlan& plan, const MaterialPlan& material,
                      const std::vector<int>& group) {
  // Rows follow the drawn sheet. Each other sheet in the group adds the id of the part at the same
  // placement, in group order, which is the order the page's caption promises.
  const PlannedSheet& sheet = material.sheets.at(static_cast<std::size_t>(group.front()));
  const std::vector<double> columns{0, 0.17, 0.54, 0.86};
  const Block header = Block::Row(Style::HeaderRow, {group.size() > 1 ? "Ids" : "Id", "Cabinet, part", "W x L", "Note"}, columns);
  std::vector<Block> rows;
  // PartsOffTheSaw yields indexes into sheet.parts in the order the cuts free them.
  for (const int index : PartsOffTheSaw(sheet)) {
    const PlacedPart& placed = sheet.parts[static_cast<std::size_t>(index)];
    const PartLabel label = LabelOf(plan, placed);
    QStringList ids{Q(label.id)};
    QStringList cabinets{Q(label.cabinet)};
    for (std::size_t k = 1; k < group.size(); ++k) {
      const PlannedSheet& other = material.sheets.at(static_cast<std::size_t>(group[k]));
      // A negative result means that sheet has no part at this placement, so it adds no id.
      const int at = SamePlacement(sheet, index, other);
      if (at < 0) continue;
      const PartLabel same = LabelOf(plan, other.parts[static_cast<std::size_t>(at)]);
      ids << Q(same.id);
      // Cabinet names are listed only once each, while every id is kept.
      if (!cabinets.contains(Q(same.cabinet))) cabinets << Q(same.cabinet);
    }
    rows.push_back(Block::Row(Style::Row,
                              {ids.join(QStringLiteral(", ")), cabinets.join(QStringLiteral(", ")) + " " + Q(label.part),
                               Q(label.size), NoteOf(plan, placed)},
                              columns));
  }
  flow.Table({Block::Text(Style::Bold, QStringLiteral("Parts, as they come off the saw"))}, header, rows,
             {Block::Text(Style::Bold, QStringLiteral("Parts (continued)"))});
}

// The title is held together with the first two steps so it never stands alone at the foot of a
// column. The continued title is set only after that, and it is cleared at the end so it does not
// carry over to later blocks in the column.
void LayOutSteps(PrintFlow& flow, const std::vector<std::string>& steps, const QString& title) {
  std::vector<Block> start{Block::Text(Style::Bold, title)};
  for (std::size_t i = 0; i < steps.size() && i < 2; ++i) start.push_back(Block::Text(Style::Row, Q(steps[i]), true));
  flow.KeepTogether(start);
  flow.RepeatInColumn({Block::Text(Style::Bold, title + QStringLiteral(" (continued)"))});
  for (std::size_t i = 2; i < steps.size(); ++i) flow.Add(Block::Text(Style::Row, Q(steps[i]), true));
  flow.RepeatInColumn({});
}

// One page (or more) for a sheet, or for sheets cut alike: the drawing, its parts and its cuts.
void LayOutSheet(PrintFlow& flow, const QPaintDevice& device, const SheetPlan& plan, int materialIndex,
                 const std::vector<int>& group) {
  // Each group of sheets cut alike starts its own page, headed by the group's caption.
  const MaterialPlan& material = plan.materials.at(static_cast<std::size_t>(materialIndex));
  const PlannedSheet& sheet = material.sheets.at(static_cast<std::size_t>(group.front()));
  const QString caption = Q(AlikeCaption(plan, materialIndex, group));
  flow.NewPage();
  flow.RepeatAcross({Block::Text(Style::Heading, caption + QStringLiteral(" (continued)"))});
  flow.Add(Block::Text(Style::Heading, caption));
  QString facts = SheetFacts(sheet);
  if (group.size() > 1)
    facts += QStringLiteral("; cut these %1 sheets alike: where ids are listed, they belong to %2 in that order")
                 .arg(group.size())
                 .arg(Q(SheetNumbers(material, group)));
  flow.Add(Block::Text(Style::Text, facts));
  // The picture spans the full body width but at most 55 % of its height, which leaves room below
  // for the parts and cuts columns.
  const QRectF& body = flow.Body();
  flow.Add(SheetPicture(device, plan, material, group, body.width(), body.height() * 0.55));
  flow.Space(flow.LineHeight(Style::Row) / 2);
  const std::vector<std::string> steps = AlikeStepTexts(plan, material, group);
  // Two columns, from 0 to 0.48 and from 0.51 to 1 of the width. The lambdas capture steps, plan
  // and group by reference, so these must outlive the calls SideBySide makes.
  flow.SideBySide({{{0, 0.48}, [&](PrintFlow& f) { LayOutPartsTable(f, plan, material, group); }},
                   {{0.51, 1}, [&](PrintFlow& f) {
                      LayOutSteps(f, steps, QStringLiteral("Cuts, in order"));
                    }}});
}

// The same blocks that LayOutSteps adds, returned as a whole so LayOutBoards can measure them
// before deciding what fits on a page.
std::vector<Block> StepBlocks(const std::vector<std::string>& steps, const QString& title) {
  std::vector<Block> blocks{Block::Text(Style::Bold, title)};
  for (const std::string& step : steps) blocks.push_back(Block::Text(Style::Row, Q(step), true));
  return blocks;
}

// Sheets cut alike, named by their numbers alone: "Board 3", "Boards 3 and 5 (x 2)".
QString AlikeName(const SheetPlan& plan, int material, const std::vector<int>& group) {
  const QString caption = Q(AlikeCaption(plan, material, group));
  // Keeps the caption before " of "; when " of " is absent, indexOf gives -1 and left(-1) returns
  // the whole caption.
  return caption.left(caption.indexOf(QStringLiteral(" of ")));
}

// The boards of a material drawn together, as many to a page as fit with their cuts under
// them, each board to scale along its length.
void LayOutBoards(PrintFlow& flow, const QPaintDevice& device, const SheetPlan& plan, int materialIndex) {
  const MaterialPlan& material = plan.materials.at(static_cast<std::size_t>(materialIndex));
  // One group per set of boards cut alike; each group gets its own drawing and its own list of
  // cuts.
  const std::vector<std::vector<int>> groups = PrintedSheetGroups(plan, material);
  const QRectF& body = flow.Body();
  // Two columns with a 0.04 gap leave (1 - 0.04) / 2 = 0.48 of the width for each column, matching
  // BeginColumns below.
  const qreal columnWidth = body.width() * 0.48;
  // Estimates a list's height by wrapping each block's text to the column width, less tick-box
  // room for check blocks and one average character. Each block then counts its lines plus a
  // quarter line: 3 lines at a spacing of 40 give 130.
  const auto stepsHeight = [&](const std::vector<Block>& blocks) {
    qreal total = 0;
    for (const Block& block : blocks) {
      const QFontMetricsF metrics(PrintFont(block.style), &device);
      const qreal width = columnWidth - (block.check ? metrics.ascent() * 1.8 : 0) - metrics.averageCharWidth();
      const qsizetype lines = WrapText(block.cells.value(0), PrintFont(block.style), &device, width).size();
      total += metrics.lineSpacing() * (static_cast<qreal>(lines) + 0.25);
    }
    return total;
  };
  // Index of the first group not yet placed; each pass of the outer loop fills one page from here.
  std::size_t next = 0;
  while (next < groups.size()) {
    // As many boards as fit under the heading with their cuts in two columns.
    const qreal room = body.height() - flow.LineHeight(Style::Heading) - flow.LineHeight(Style::Text) -
                       flow.LineHeight(Style::Row);
    qreal pictures = 0, steps = 0;
    std::size_t end = next;
    std::vector<Block> drawn;
    std::vector<std::vector<Block>> cuts;
    std::vector<qreal> lists;  // each board's cuts, as tall as they are
    // How tall the two columns of cuts stand, each board's cuts kept in one column as the
    // flow keeps them: the first column takes lists up to half the whole.
    const auto columnsHeight = [&](const std::vector<qreal>& heights, qreal total) {
      qreal first = 0, second = 0;
      bool inSecond = false;
      for (const qreal h : heights) {
        if (!inSecond && first > 0 && first + h > total / 2 + flow.LineHeight(Style::Row)) inSecond = true;
        (inSecond ? second : first) += h;
      }
      return std::max(first, second);
    };
    while (end < groups.size()) {
      // Drawn at full body width, capped only by the body height.
      Block picture = SheetPicture(device, plan, material, groups[end], body.width(), body.height());
      std::vector<Block> blocks = StepBlocks(AlikeStepTexts(plan, material, groups[end]),
                                             AlikeName(plan, materialIndex, groups[end]) + QStringLiteral(": cuts in order"));
      const qreal more = picture.height + flow.LineHeight(Style::Bold);
      // Adds the third-of-a-row space that follows each board's cuts.
      const qreal moreSteps = stepsHeight(blocks) + flow.LineHeight(Style::Row) / 3;
      lists.push_back(moreSteps);
      // The first group on a page is always taken, so a board too tall for the room still gets its
      // page and the loop always moves forward; the extra bold line is slack.
      if (end > next && pictures + more + columnsHeight(lists, steps + moreSteps) + flow.LineHeight(Style::Bold) > room) break;
      pictures += more;
      steps += moreSteps;
      drawn.push_back(std::move(picture));
      cuts.push_back(std::move(blocks));
      ++end;
    }
    std::vector<int> onPage;
    // Gathers the sheet indexes of every group on this page, for the page caption.
    for (std::size_t g = next; g < end; ++g) onPage.insert(onPage.end(), groups[g].begin(), groups[g].end());
    const QString caption = Q(BoardsCaption(plan, materialIndex, onPage));
    flow.NewPage();
    flow.RepeatAcross({Block::Text(Style::Heading, caption + QStringLiteral(" (continued)"))});
    flow.Add(Block::Text(Style::Heading, caption));
    flow.Add(Block::Text(Style::Text, QStringLiteral("Drawn to scale along their length, widened across.")));
    for (std::size_t g = next; g < end; ++g) {
      const PlannedSheet& board = material.sheets.at(static_cast<std::size_t>(groups[g].front()));
      // Keeps each board's caption line and drawing together on one page.
      flow.KeepTogether({Block::Text(Style::Bold, AlikeName(plan, materialIndex, groups[g]) + QStringLiteral(": ") +
                                                      SheetFacts(board)),
                         drawn[g - next]});
    }
    flow.Space(flow.LineHeight(Style::Row) / 2);
    flow.BeginColumns(2, 0.04);
    // Gives the flow the total height of all the cut lists, so it can split them between the two
    // columns.
    flow.Balance(steps);
    for (const std::vector<Block>& blocks : cuts) {
      // A board's cuts stay in one column unless they are many.
      const std::size_t together = blocks.size() <= 20 ? blocks.size() : 3;
      flow.KeepTogether(std::vector<Block>(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(together)));
      flow.RepeatInColumn({Block::Text(Style::Bold, blocks.front().cells.value(0) + QStringLiteral(" (continued)"))});
      for (std::size_t i = together; i < blocks.size(); ++i) flow.Add(blocks[i]);
      flow.RepeatInColumn({});
      flow.Space(flow.LineHeight(Style::Row) / 3);
    }
    flow.EndColumns();
    // Picks up the next page from the first group that did not fit.
    next = end;
  }
}

QString PlaceText(const SheetPlan& plan, const CopyPlace& place, const SheetPart& part) {
  // A negative material means the copy lies on no sheet; the wording then depends on the part's
  // kind, and "cannot be cut" covers sheet goods or boards that found no place.
  if (place.material < 0) {
    switch (part.kind) {
      case StockKind::Bought: return QStringLiteral("bought");
      case StockKind::NotCut: return QStringLiteral("assembled from its parts");
      default: return QStringLiteral("cannot be cut");
    }
  }
  const MaterialPlan& material = plan.materials.at(static_cast<std::size_t>(place.material));
  // For example "Oak, " followed by SheetNumbers' text for the one sheet this copy lies on.
  return Q(material.material.name) + ", " + Q(SheetNumbers(material, {place.sheet}));
}

// Each cabinet's parts, one line per copy with its id and a tick box, to collect them for
// assembly.
void LayOutChecklist(PrintFlow& flow, const SheetPlan& plan) {
  // places[i] holds one entry per copy of part i; .at throws if a part has more copies than
  // entries.
  const std::vector<std::vector<CopyPlace>> places = CopyPlaces(plan);
  const bool banded = AnyBanded(plan);
  const std::vector<double> columns = WithoutLastColumn({0, 0.11, 0.31, 0.55, 0.86}, banded);
  const Block header = Block::Row(
      Style::HeaderRow, WithoutLastCell({"Id", "Part", "Width x length x thick", "From", "Banded"}, banded), columns,
      true);
  flow.NewPage();
  flow.RepeatAcross({Block::Text(Style::Heading, QStringLiteral("Parts checklist by cabinet (continued)"))});
  std::vector<Block> lead{Block::Text(Style::Heading, QStringLiteral("Parts checklist by cabinet")),
                          Block::Text(Style::Text, QStringLiteral("Tick each part as you collect it for assembly."))};
  for (std::size_t i = 0; i < plan.parts.size();) {
    const SheetPart& first = plan.parts[i];
    std::vector<Block> rows;
    for (; i < plan.parts.size() && plan.parts[i].cabinetRecord == first.cabinetRecord; ++i) {
      const SheetPart& part = plan.parts[i];
      // Banding has no copies to collect, so it gets no checklist rows.
      if (part.kind == StockKind::Banding) continue;  // a running length, bought by the foot
      const QString size = part.sized ? Q(SizeText(part.width, part.length)) +
                                            (part.thickness ? " x " + Q(FormatLength64(*part.thickness)) : QString())
                                      : QStringLiteral("N/A");
      // A zero or negative quantity gives no rows for that part.
      for (int copy = 0; copy < std::max(part.quantity, 0); ++copy) {
        const CopyPlace place = places[i].at(static_cast<std::size_t>(copy));
        rows.push_back(Block::Row(Style::Row,
                                  WithoutLastCell({Q(PartCopyId(part, copy)), Q(part.name), size,
                                                   PlaceText(plan, place, part), Q(BandedText(part.banded))},
                                                  banded),
                                  columns, true));
      }
    }
    // Like the cut list, the first cabinet's table also carries the page heading and the tick
    // note.
    lead.push_back(Block::Text(Style::Bold, CabinetTitle(first)));
    flow.Space(flow.LineHeight(Style::Row) / 3);
    flow.Table(lead, header, rows, {Block::Text(Style::Bold, CabinetTitle(first) + QStringLiteral(" (continued)"))});
    // A cabinet with no rows (banding only) drops just its own title, so the page heading and note
    // still lead the next cabinet that has rows.
    if (!rows.empty()) lead.clear();
    else lead.pop_back();
  }
}

// Fits the footer's left text beside "Page N of M": smaller when it must be.
QFont FooterFont(const QPaintDevice& device, const QString& left, qreal room) {
  // Steps the Small font down by 0.5 pt until the text fits in room or the size reaches 4 pt; from
  // 8 pt that takes at most eight steps.
  QFont font = PrintFont(Style::Small);
  while (font.pointSizeF() > 4 && QFontMetricsF(font, &device).horizontalAdvance(left) > room)
    font.setPointSizeF(font.pointSizeF() - 0.5);
  return font;
}

// Declared here and defined after PaintShopPacket, which calls it.
int PaintPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<PrintPage>& pages,
               const QString& project, const QRectF& page, qreal footerHeight,
               const std::function<void(int, int)>& progress);

}  // namespace

bool LocaleUsesLetter(const QLocale& locale) {
  // The C locale names no country and so no paper: Letter, as the command takes it.
  return locale.language() == QLocale::C || locale.measurementSystem() == QLocale::ImperialUSSystem;
}

QPageSize DefaultShopPacketPageSize() {
  // Decided from the system locale each time it is called.
  return LocaleUsesLetter(QLocale::system()) ? QPageSize(QPageSize::Letter) : QPageSize(QPageSize::A4);
}

int PaintShopPacket(QPagedPaintDevice& device, const ShopPacketContent& content) {
  const SheetPlan& plan = *content.plan;
  // The page in device pixels; the layout's body is this page minus a footer band two Small lines
  // tall.
  const QRectF page(0, 0, device.width(), device.height());
  const qreal footerHeight = QFontMetricsF(PrintFont(Style::Small), &device).lineSpacing() * 2;
  const QRectF body = page.adjusted(0, 0, 0, -footerHeight);

  // Everything is laid out into the flow first; nothing is painted until PaintPages.
  PrintFlow flow(device, body);
  LayOutCover(flow, content);
  if (content.drawings != nullptr) drawing::LayOutDrawingPages(flow, device, *content.drawings);
  LayOutCutList(flow, content, MaterialOfParts(plan));
  for (std::size_t m = 0; m < plan.materials.size(); ++m) {
    const MaterialPlan& material = plan.materials[m];
    // Materials with no sheets add no pages; their parts still appear in the tables.
    if (material.sheets.empty()) continue;
    if (material.material.kind == StockKind::Board) {
      LayOutBoards(flow, device, plan, static_cast<int>(m));
    } else {
      for (const std::vector<int>& group : PrintedSheetGroups(plan, material))
        LayOutSheet(flow, device, plan, static_cast<int>(m), group);
    }
  }
  LayOutChecklist(flow, plan);

  // On the heap, so that a failure half-way (out of memory inside the PDF engine) can leave it
  // undestroyed: its destructor would end the page and write the file's tail, need memory
  // again and throw a second time while the first unwinds, which ends the program at once.
  auto owned = std::make_unique<QPainter>();
  try {
    const int count = PaintPages(*owned, device, flow.Pages(), content.project, page, footerHeight, content.progress);
    // Ending the painter inside the try means a failure while writing the file's tail also reaches
    // the catch below.
    if (owned->isActive()) owned->end();
    return count;
  } catch (...) {
    (void)owned.release();  // deliberately never destroyed; see above
    throw;
  }
}

namespace {

int PaintPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<PrintPage>& pages,
               const QString& project, const QRectF& page, qreal footerHeight,
               const std::function<void(int, int)>& progress) {
  // If the painter cannot begin on the device, no pages are painted and 0 is returned.
  if (!painter.begin(&device)) return 0;
  const int count = static_cast<int>(pages.size());
  const QString footerLeft = project + QStringLiteral(" - shop packet");
  for (int i = 0; i < count; ++i) {
    // begin() already opened the first page, so a new page is started only before each later one.
    if (i > 0) device.newPage();
    for (const PlacedBlock& placed : pages[static_cast<std::size_t>(i)].blocks) PaintBlock(painter, placed);
    const QString right = QStringLiteral("Page %1 of %2").arg(i + 1).arg(count);
    const QFont small = PrintFont(Style::Small);
    const qreal rightWidth = QFontMetricsF(small, &device).horizontalAdvance(right);
    // The footer text is centred in the lower half of the footer band.
    const QRectF footer(page.left(), page.bottom() - footerHeight / 2, page.width(), footerHeight / 2);
    painter.setPen(Qt::black);
    // The left text may use the page width less 1.2 times the width of "Page N of M", which leaves
    // a gap between the two.
    painter.setFont(FooterFont(device, footerLeft, page.width() - rightWidth * 1.2));
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, footerLeft);
    painter.setFont(small);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, right);
    // Reports after each page, so the last call is (count, count).
    if (progress) progress(i + 1, count);
  }
  return count;
}

}  // namespace

QByteArray ShopPacketPdf(const ShopPacketContent& content, const QPageSize& pageSize) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives in its own scope, so it is destroyed, finishing the PDF, before the buffer
    // is closed and the bytes are returned.
    QPdfWriter writer(&buffer);
    // At 300 dpi, a device pixel is 1/300 inch, which is the unit that Points and every layout
    // height use.
    writer.setResolution(300);
    // Margins are left, top, right and bottom in millimetres: 15 on three sides and 12 at the
    // foot.
    writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(15, 15, 15, 12),
                                     QPageLayout::Millimeter));
    writer.setTitle(content.project + QStringLiteral(" - shop packet"));
    writer.setCreator(QStringLiteral("Boxwright"));
    PaintShopPacket(writer, content);
  }
  buffer.close();
  return bytes;
}

void SaveShopPacket(const std::string& path, const ShopPacketContent& content,
                    const QPageSize& pageSize) {
  const QByteArray bytes = ShopPacketPdf(content, pageSize);
  // Empty bytes, for example when the painter could not begin, are reported as a FileError and
  // nothing is written.
  if (bytes.isEmpty()) throw FileError(path, "the PDF could not be made");
  WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::unique_ptr<QGuiApplication> StartGuiWithoutDisplay() {
  // When an application object already exists, nothing is created and nullptr is returned, so the
  // caller holds nothing.
  if (QGuiApplication::instance() != nullptr) return nullptr;
  // Qt's own notes (a missing runtime folder and the like) are no concern of the command's
  // user; its real failures still reach stderr.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
  });
  // Fonts and painting need an application object; the offscreen platform needs no display.
  static int argc = 3;
  static char name[] = "boxwright-packet";
  static char option[] = "-platform";
  static char platform[] = "offscreen";
  // Passes "-platform offscreen" to the application, with argv ending in a null pointer as usual.
  static char* argv[] = {name, option, platform, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace bw::sheets
