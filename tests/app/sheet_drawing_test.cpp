// Every sheet and board of a 200-cabinet plan laid out as the shop packet prints it and as the
// window shows it: every part carries its id (inside it, or beside it on a leader line), no
// text is smaller than the readable size, none leaves the drawing, and no two texts overlap.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <string>
#include <vector>

#include "large_project.h"
#include "sheet_drawing.h"
#include "sheet_texts.h"
#include "sheets/plan.h"
#include "sheets/sheet_groups.h"

namespace bw::sheets {
namespace {

const SheetPlan& LargePlan() {
  static const SheetPlan plan = MakeSheetPlan(
      DerivePartList(large_project::Project(), large_project::Defaults()), DefaultMaterialSettings());
  return plan;
}

// Where `sheet` is drawn at `width`: as tall as its proportions (boards: their least height)
// and the margins for texts outside it ask.
QRectF Target(const PlannedSheet& sheet, const SheetDrawingStyle& style, qreal width) {
  const QMarginsF margins = SheetMargins(style);
  const qreal along = (width - margins.left() - margins.right()) / static_cast<qreal>(sheet.stock.length);
  const qreal across = std::max(along * static_cast<qreal>(sheet.stock.width), style.minAcross);
  return QRectF(0, 0, width, across + margins.top() + margins.bottom());
}

// Checks one laid-out drawing; returns how many texts it has.
std::size_t CheckDrawing(const SheetDrawing& drawing, const QRectF& target, const SheetPlan& plan,
                         const PlannedSheet& sheet, const std::vector<const PlannedSheet*>& alike,
                         const SheetDrawingStyle& style, const std::string& where) {
  EXPECT_TRUE(drawing.unlabelled.empty()) << where;
  const std::vector<DrawnText>& texts = drawing.texts;
  for (std::size_t i = 0; i < sheet.parts.size(); ++i) {
    const auto label = std::find_if(texts.begin(), texts.end(), [&](const DrawnText& t) {
      return t.part == static_cast<int>(i) &&
             (t.kind == DrawnText::Kind::PartLabel || t.kind == DrawnText::Kind::LeaderLabel);
    });
    if (label == texts.end()) {
      ADD_FAILURE() << where << ": part " << i << " has no id";
      continue;
    }
    const QString ids = label->lines.mid(0, label->boldLines).join(", ");
    EXPECT_TRUE(ids.contains(QString::fromStdString(LabelOf(plan, sheet.parts[i]).id))) << where << ": " << ids.toStdString();
    for (const PlannedSheet* other : alike) {
      const int at = SamePlacement(sheet, static_cast<int>(i), *other);
      if (at < 0) {
        ADD_FAILURE() << where << ": sheets cut alike differ";
        continue;
      }
      EXPECT_TRUE(ids.contains(QString::fromStdString(LabelOf(plan, other->parts[static_cast<std::size_t>(at)]).id)))
          << where << ": " << ids.toStdString();
    }
  }
  for (std::size_t a = 0; a < texts.size(); ++a) {
    EXPECT_TRUE(target.contains(texts[a].box)) << where << ": " << texts[a].lines.join(' ').toStdString() << " leaves the drawing";
    EXPECT_GE(texts[a].font.pixelSize(), static_cast<int>(style.minTextPixels)) << where;
    for (std::size_t b = a + 1; b < texts.size(); ++b) {
      EXPECT_FALSE(texts[a].box.intersects(texts[b].box))
          << where << ": \"" << texts[a].lines.join(' ').toStdString() << "\" overlaps \""
          << texts[b].lines.join(' ').toStdString() << "\"";
    }
  }
  return texts.size();
}

TEST(SheetDrawingTest, EveryPartOfALargePlanHasItsIdAndNoTextOverlapsAnother) {
  const SheetPlan& plan = LargePlan();
  // Paper: the packet's 300 dpi, 6.5 point texts on a Letter page's width. Screen: the window
  // at its first size, texts of 11 pixels.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter paper(&buffer);
  paper.setResolution(300);
  QImage screen(10, 10, QImage::Format_RGB32);
  // The packet draws sheets cut alike once with all their ids; the window draws every sheet
  // alone.
  const struct {
    const char* name;
    const QPaintDevice* device;
    qreal width;
    qreal minText;
    bool alike;
  } media[] = {{"paper", &paper, 7.3 * 300, 6.5 * 300 / 72, true}, {"screen", &screen, 760, 11, false}};

  std::size_t texts = 0, drawings = 0;
  for (const auto& medium : media) {
    for (std::size_t m = 0; m < plan.materials.size(); ++m) {
      const MaterialPlan& material = plan.materials[m];
      std::vector<std::vector<int>> groups = PrintedSheetGroups(plan, material);
      if (!medium.alike) {
        groups.clear();
        for (std::size_t s = 0; s < material.sheets.size(); ++s) groups.push_back({static_cast<int>(s)});
      }
      for (const std::vector<int>& group : groups) {
        const PlannedSheet& sheet = material.sheets[static_cast<std::size_t>(group.front())];
        SheetDrawingStyle style;
        style.minTextPixels = medium.minText;
        if (material.material.kind == StockKind::Board) style.minAcross = BoardAcross(sheet, style.minTextPixels);
        for (std::size_t k = 1; k < group.size(); ++k)
          style.alike.push_back(&material.sheets[static_cast<std::size_t>(group[k])]);
        const QRectF target = Target(sheet, style, medium.width);
        const SheetDrawing drawing = LayOutSheet(medium.device, target, plan, sheet, style);
        const std::string where = std::string(medium.name) + ", " + SheetCaption(plan, {static_cast<int>(m), group.front()});
        texts += CheckDrawing(drawing, target, plan, sheet, style.alike, style, where);
        ++drawings;
      }
    }
  }
  // The plan is a real one: many sheets and boards, thousands of texts.
  EXPECT_GT(drawings, 300u);
  EXPECT_GT(texts, 5000u);
}

}  // namespace
}  // namespace bw::sheets
