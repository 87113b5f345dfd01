// The plan per material: what to buy, what it costs, and every part either on a sheet or
// listed as not cuttable.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "sheets/checker.h"
#include "sheets/plan.h"

namespace bw::sheets {
namespace {

SheetPart Part(int id, std::string name, StockKind kind, int quantity, double width, double length,
               std::optional<Length64> thickness = 48) {
  SheetPart p;
  p.id = id;
  p.cabinet = "Base " + std::to_string(id);
  p.name = name;
  p.ruleName = std::move(name);
  p.kind = kind;
  p.quantity = quantity;
  p.width = static_cast<Length64>(width * 64);
  p.length = static_cast<Length64>(length * 64);
  p.thickness = thickness;
  return p;
}

std::size_t Count(const std::string& text, const std::string& words) {
  std::size_t n = 0;
  for (auto at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) ++n;
  return n;
}

TEST(SheetPlanTest, ShoppingListCostsAndPartsThatCannotBeCut) {
  MaterialSettings settings = DefaultMaterialSettings();
  settings.materials[0].price = 50;      // plywood 3/4, per sheet
  settings.materials[4].price = 0.5;     // banding, per foot
  std::vector<SheetPart> parts = {
      Part(1, "C-Sides", StockKind::SheetGoods, 4, 23.25, 34.5),
      Part(2, "C-Shelves", StockKind::SheetGoods, 1, 22, 100),   // longer than the sheet
      Part(3, "C-Back", StockKind::SheetGoods, 2, 22.5, 34.5, 40),  // 5/8: no material set
      Part(4, "C-Veneer Facing", StockKind::Banding, 2, 0.75, 100, std::nullopt),
      Part(5, "D-Door Assy", StockKind::Bought, 2, 12, 30, std::nullopt),
      Part(6, "D-Door Assy", StockKind::NotCut, 2, 12, 30),
      Part(7, "C-Bottom", StockKind::SheetGoods, 1, 0, 30),  // no size
  };
  parts[6].sized = false;
  const SheetPlan plan = MakeSheetPlan(parts, settings);

  ASSERT_EQ(plan.materials.size(), 2u);
  const MaterialPlan& ply = plan.materials[0];
  EXPECT_EQ(ply.material.name, "Plywood 3/4");
  EXPECT_EQ(ply.sheets.size(), 1u);  // four sides fit one sheet
  EXPECT_EQ(ply.cost, 50);
  ASSERT_EQ(ply.unplaced.size(), 2u);
  EXPECT_EQ(ply.unplaced[0].part, 6);
  EXPECT_EQ(ply.unplaced[0].reason, "has no size that can be cut");
  EXPECT_EQ(ply.unplaced[1].part, 1);
  EXPECT_EQ(ply.unplaced[1].reason, "is larger than the stock");
  EXPECT_EQ(plan.UnplacedCount(), 2);
  const double sideArea = 4 * 23.25 * 34.5;
  EXPECT_NEAR(ply.yieldPercent, 100 * sideArea / (96 * 48), 1e-9);

  const MaterialPlan& added = plan.materials[1];
  EXPECT_TRUE(added.addedByPlan);
  EXPECT_EQ(added.material.name, "Sheet goods 5/8");
  EXPECT_EQ(added.sheets.size(), 1u);
  EXPECT_FALSE(added.cost.has_value());

  ASSERT_EQ(plan.banding.size(), 1u);
  EXPECT_EQ(plan.banding[0].length, 200 * 64);
  EXPECT_EQ(plan.banding[0].lengthWithAllowance, 220 * 64);  // 10 % allowance
  EXPECT_EQ(plan.banding[0].cost, 19 * 0.5);                 // 18 1/3 ft bought as 19
  ASSERT_EQ(plan.bought.size(), 1u);
  EXPECT_EQ(plan.bought[0].count, 2);
  EXPECT_EQ(plan.totalCost, 50 + 9.5);

  const std::string text = SheetPlanText("Kitchen", plan);
  EXPECT_EQ(text.rfind("Sheet Plan\r\n\r\nProject: Kitchen\r\n", 0), 0u);
  EXPECT_NE(text.find("  Plywood 3/4: 1 sheet 96 x 48, yield "), std::string::npos) << text;
  EXPECT_NE(text.find("  Buy: 2 x D-Door Assy 12 x 30 (Base 5)"), std::string::npos) << text;
  EXPECT_NE(text.find("Parts that cannot be cut\r\n  1 x Base 7 / C-Bottom"), std::string::npos) << text;
  EXPECT_NE(text.find("  1 x Base 2 / C-Shelves 100 x 22 (Plywood 3/4) is larger than the stock"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  Total cost: 59.50"), std::string::npos);
  EXPECT_EQ(Count(text, "Base 1 / C-Sides  34 1/2 x 23 1/4 at "), 4u);

  const std::string csv = SheetPlanCsv(plan);
  EXPECT_EQ(Count(csv, "\r\n"), 1u + 4u + 2u);  // header, four sides, two backs
  EXPECT_NE(csv.find("Plywood 3/4,1,Base 1,C-Sides,34 1/2,23 1/4,3/4,"), std::string::npos) << csv;
}

TEST(SheetPlanTest, HardwareIsListedAndPricedInTheShoppingList) {
  MaterialSettings settings = DefaultMaterialSettings();
  settings.materials[0].price = 50;
  settings.hardwarePrices.hinge = 2.5;
  settings.hardwarePrices.slidePair = 18;
  const HardwareCounts hardware = {{HardwareKind::Hinge, 0, 10},
                                   {HardwareKind::SlidePair, 22 * 64, 3},
                                   {HardwareKind::ShelfPin, 0, 16},
                                   {HardwareKind::Pull, 0, 7}};
  const SheetPlan plan = MakeSheetPlan({Part(1, "C-Sides", StockKind::SheetGoods, 2, 23.25, 34.5)},
                                       settings, {}, hardware);
  ASSERT_EQ(plan.hardware.size(), 4u);
  EXPECT_EQ(plan.hardware[1].cost, 54);
  EXPECT_EQ(plan.totalCost, 50 + 25 + 54);
  const std::string text = SheetPlanText("Kitchen", plan);
  EXPECT_NE(text.find("  Hinges: 10, cost 25.00\r\n"
                      "  Drawer slides 22 in: 3 pairs, cost 54.00\r\n"
                      "  Shelf pins: 16\r\n"
                      "  Pulls: 7\r\n"
                      "  Total cost: 129.00\r\n"),
            std::string::npos)
      << text;
  // No hardware, no lines; unpriced hardware adds nothing to the cost.
  EXPECT_TRUE(MakeSheetPlan({}, settings).hardware.empty());
  EXPECT_FALSE(MakeSheetPlan({}, DefaultMaterialSettings(), {}, hardware).totalCost.has_value());
}

TEST(SheetPlanTest, GrainLockedPartsStayAlongTheSheetAndLayoutsAreSound) {
  // Shelves (grain locked) and backs (may turn) of a dozen cabinets.
  std::vector<SheetPart> parts;
  for (int i = 0; i < 12; ++i) {
    parts.push_back(Part(2 * i + 1, "C-Shelves", StockKind::SheetGoods, 2, 22 + i % 3, 20 + 2 * i));
    parts.push_back(Part(2 * i + 2, "C-Back", StockKind::SheetGoods, 1, 20 + 2 * i, 30));
  }
  PlanOptions options;
  options.effort = 500;
  const SheetPlan plan = MakeSheetPlan(parts, DefaultMaterialSettings(), options);
  ASSERT_EQ(plan.materials.size(), 1u);
  int placed = 0;
  for (const PlannedSheet& sheet : plan.materials[0].sheets) {
    std::vector<Rect> rects;
    for (const PlacedPart& p : sheet.parts) {
      const SheetPart& part = plan.parts[static_cast<std::size_t>(p.part)];
      if (part.ruleName == "C-Shelves") {
        EXPECT_FALSE(p.turned);
      }
      EXPECT_EQ(p.rect.w, p.turned ? part.width : part.length);
      EXPECT_EQ(p.rect.h, p.turned ? part.length : part.width);
      rects.push_back(p.rect);
      ++placed;
    }
    EXPECT_TRUE(IsGuillotineSeparable(rects, 8));
    EXPECT_FALSE(sheet.layout.cuts.empty());
  }
  EXPECT_EQ(placed, 36);
}

TEST(SheetPlanTest, ProgressRisesToTheEndAndCancelStillPlacesEveryPart) {
  std::vector<SheetPart> parts;
  for (int i = 0; i < 30; ++i) {
    parts.push_back(Part(i + 1, "C-Back", StockKind::SheetGoods, 1, 11 + i % 7, 13 + (i * 5) % 17));
    parts.push_back(Part(i + 31, "F-Left Stile", StockKind::Board, 1, 2, 20 + i));
  }
  std::vector<std::pair<int, int>> reported;
  PlanOptions options;
  options.effort = 300;
  options.progress = [&](int done, int total) { reported.emplace_back(done, total); };
  const SheetPlan plan = MakeSheetPlan(parts, DefaultMaterialSettings(), options);
  ASSERT_FALSE(reported.empty());
  for (std::size_t i = 1; i < reported.size(); ++i) {
    EXPECT_LE(reported[i - 1].first, reported[i].first);
    EXPECT_EQ(reported[i].second, 2000);
  }
  EXPECT_EQ(reported.back(), std::make_pair(2000, 2000));
  EXPECT_FALSE(plan.cancelled);

  const std::atomic<bool> stop{true};
  options.cancel = &stop;
  const SheetPlan stopped = MakeSheetPlan(parts, DefaultMaterialSettings(), options);
  EXPECT_TRUE(stopped.cancelled);
  std::size_t placed = 0;
  for (const MaterialPlan& m : stopped.materials) {
    for (const PlannedSheet& sheet : m.sheets) placed += sheet.parts.size();
  }
  EXPECT_EQ(placed, parts.size());
  EXPECT_NE(SheetPlanText("Kitchen", stopped).find("stopped early"), std::string::npos);
}

}  // namespace
}  // namespace bw::sheets
