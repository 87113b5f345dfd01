// The plan per material: what to buy and what it costs, the cheapest mix of stock sizes,
// offcuts on hand first, a nearly empty sheet never bought without a word, one part's grain,
// stable re-plans, and the files the plan is written to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sheets/engine/checker.h"
#include "sheets/plan.h"
#include "sheets/plan_texts.h"

namespace bw::sheets {
namespace {

// Like the other file's helper, but the thickness may be std::nullopt, as it is for banding and
// bought parts.
SheetPart Part(int id, std::string name, StockKind kind, int quantity, double width, double length,
               std::optional<Length64> thickness = 48) {
  SheetPart p;
  p.id = id;
  p.cabinetRecord = id;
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

// Numbers the copies before a list is planned.
std::vector<SheetPart> Numbered(std::vector<SheetPart> parts) {
  NumberPartCopies(parts, {});
  return parts;
}

// Counts occurrences of words in text. The search resumes one character past each match, so
// overlapping matches are counted too.
std::size_t Count(const std::string& text, const std::string& words) {
  std::size_t n = 0;
  for (auto at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) ++n;
  return n;
}

// The shopping list's line for a material.
std::string MaterialLine(const SheetPlan& plan, const std::string& name) {
  for (const ShoppingLine& line : ShoppingList(plan))
    if (line.text.rfind(name + ": ", 0) == 0) return line.text;
  return "(no line for " + name + ")";
}

// Joins the shopping lines with "\n", whereas SheetPlanText ends its lines with "\r\n".
std::string Shopping(const SheetPlan& plan) {
  std::string text;
  for (const ShoppingLine& line : ShoppingList(plan)) text += line.text + "\n";
  return text;
}

TEST(SheetPlanTest, ShoppingListCostsAndPartsThatCannotBeCut) {
  MaterialSettings settings = DefaultMaterialSettings();
  settings.materials[0].stocks[0].price = 5000;  // plywood 3/4, per sheet
  settings.materials[4].price = 50;              // banding, per foot
  // Parts get ids 1 to 8 at indexes 0 to 7; the unplaced and withoutMaterial entries below name
  // parts by these indexes.
  std::vector<SheetPart> parts = Numbered({
      Part(1, "C-Sides", StockKind::SheetGoods, 4, 23.25, 34.5),
      Part(2, "C-Shelves", StockKind::SheetGoods, 1, 22, 100),   // longer than the sheet
      Part(3, "C-Back", StockKind::SheetGoods, 2, 22.5, 34.5, 40),  // 5/8: no material set
      Part(4, "C-Veneer Facing", StockKind::Banding, 2, 0.75, 100, std::nullopt),
      Part(5, "D-Door Assy", StockKind::Bought, 2, 12, 30, std::nullopt),
      Part(6, "D-Door Assy", StockKind::NotCut, 2, 12, 30),
      Part(7, "C-Bottom", StockKind::SheetGoods, 1, 0, 30),  // no size
      Part(8, "D-Door Assy", StockKind::Bought, 2, 10.4375, -1.375, std::nullopt),  // squeezed out
  });
  // parts[6] (id 7, zero width) and parts[7] (id 8, negative length) are marked as having no
  // usable size.
  parts[6].sized = false;
  parts[7].sized = false;
  const SheetPlan plan = MakeSheetPlan(parts, settings);

  // Only Plywood 3/4 is planned. The 5/8 backs have no material, and banding and bought parts are
  // not materials.
  ASSERT_EQ(plan.materials.size(), 1u);
  const MaterialPlan& ply = plan.materials[0];
  EXPECT_EQ(ply.material.name, "Plywood 3/4");
  EXPECT_EQ(ply.sheets.size(), 1u);  // four sides fit one sheet
  EXPECT_EQ(ply.cost, 5000);
  // Index 6 is the unsized bottom and index 1 is the shelf longer than the sheet; the unsized part
  // comes first.
  ASSERT_EQ(ply.unplaced.size(), 2u);
  EXPECT_EQ(ply.unplaced[0].part, 6);
  EXPECT_EQ(ply.unplaced[0].reason, "has no size that can be cut");
  EXPECT_EQ(ply.unplaced[1].part, 1);
  EXPECT_EQ(ply.unplaced[1].reason, "is larger than the stock");
  // 1 bottom, 1 shelf and 2 backs make 4.
  EXPECT_EQ(plan.UnplacedCount(), 4);  // and the two backs no material serves
  // 4 x 23.25 x 34.5 = 3208.5 sq in over a 96 x 48 sheet of 4608 sq in: about 69.6 %.
  const double sideArea = 4 * 23.25 * 34.5;
  EXPECT_NEAR(ply.yieldPercent, 100 * sideArea / (96 * 48), 1e-9);

  // A thickness no material serves is never planned on a made-up material: a red line.
  ASSERT_EQ(plan.withoutMaterial.size(), 1u);
  // Index 2 is the 5/8 C-Back, listed once with both of its copies.
  EXPECT_EQ(plan.withoutMaterial[0].part, 2);
  EXPECT_EQ(plan.withoutMaterial[0].count, 2);

  ASSERT_EQ(plan.banding.size(), 1u);
  EXPECT_EQ(plan.banding[0].length, 200 * 64);
  EXPECT_EQ(plan.banding[0].lengthWithAllowance, 220 * 64);  // 10 % allowance
  EXPECT_EQ(plan.banding[0].cost, 19 * 50);                  // 18 1/3 ft bought as 19
  ASSERT_EQ(plan.bought.size(), 2u);
  EXPECT_EQ(plan.bought[0].count, 2);
  // Only the sheet and the banding are priced. The doors add nothing because the default settings
  // give bought fronts no price: 59.50 in all.
  EXPECT_EQ(plan.totalCost, 5000 + 950);

  const std::string text = SheetPlanText("Kitchen", plan);
  // The text uses "\r\n" line ends, and the parts that cannot be cut are listed right under the
  // shopping list heading.
  EXPECT_EQ(text.rfind("Sheet Plan\r\n\r\nProject: Kitchen\r\n\r\nShopping list\r\n!! Cannot cut 1 x Base 7 C-Bottom", 0), 0u)
      << text;
  EXPECT_NE(text.find("\r\n  Plywood 3/4: 1 sheet of 48 x 96, yield "), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n  Buy 2 x D-Door Assy 12 x 30 (Base 5)\r\n"), std::string::npos) << text;
  // A bought part of an impossible size is never an order line, and is said at the head.
  EXPECT_EQ(text.find("Base 8)"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n!! Cannot buy 2 x Base 8 D-Door Assy: has no size that can be ordered\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("!! Cannot cut 1 x Base 2 C-Shelves 22 x 100 from Plywood 3/4: is larger than the stock"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n!! Cannot cut 2 x Base 3 C-Back 22 1/2 x 34 1/2: no material is set for 5/8 sheet goods\r\n"),
            std::string::npos)
      << text;
  // No shopping line is made for the 5/8 thickness that has no material.
  EXPECT_EQ(text.find("5/8:"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n  Total cost: 59.50\r\n"), std::string::npos);
  // Every copy with its own id, width x length.
  for (const char* id : {"B1-1", "B1-2", "B1-3", "B1-4"})
    EXPECT_NE(text.find(std::string("    ") + id + "  Base 1 / C-Sides  23 1/4 x 34 1/2 at "), std::string::npos) << id;
}

TEST(SheetPlanTest, HardwareIsListedAndPricedInTheShoppingList) {
  MaterialSettings settings = DefaultMaterialSettings();
  settings.materials[0].stocks[0].price = 5000;
  settings.hardwarePrices.hinge = 250;
  settings.hardwarePrices.slidePair = 1800;
  // Each entry is a kind, a length in sixty-fourths (22 in for the slides, 0 otherwise) and a
  // count.
  const HardwareCounts hardware = {{HardwareKind::Hinge, 0, 10},
                                   {HardwareKind::SlidePair, 22 * 64, 3},
                                   {HardwareKind::ShelfPin, 0, 16},
                                   {HardwareKind::Pull, 0, 7}};
  const SheetPlan plan = MakeSheetPlan(Numbered({Part(1, "C-Sides", StockKind::SheetGoods, 2, 23.25, 34.5)}),
                                       settings, {}, hardware);
  ASSERT_EQ(plan.hardware.size(), 4u);
  // 3 pairs at 18.00 are 54.00, and 10 hinges at 2.50 are 25.00. Pins and pulls have no price and
  // add nothing.
  EXPECT_EQ(plan.hardware[1].cost, 5400);
  EXPECT_EQ(plan.totalCost, 5000 + 2500 + 5400);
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
  // The default settings price neither sheets nor hardware, so the total is absent rather than
  // zero.
  EXPECT_FALSE(MakeSheetPlan({}, DefaultMaterialSettings(), {}, hardware).totalCost.has_value());
}

TEST(SheetPlanTest, BoughtDoorsAndFrontsArePricedBySquareFootWithAMinimumPerPiece) {
  MaterialSettings settings = DefaultMaterialSettings();
  settings.boughtFronts.perSquareFoot = 1200;  // 12.00
  settings.boughtFronts.minimum = 2500;        // 25.00
  const std::vector<SheetPart> parts = Numbered({
      Part(1, "D-Door Assy", StockKind::Bought, 4, 11.875, 29.125, std::nullopt),
      Part(2, "DR-Front", StockKind::Bought, 2, 6, 21),
  });
  const SheetPlan plan = MakeSheetPlan(parts, settings);
  // 11 7/8 x 29 1/8 = 345.86 sq in, 2.4018 sq ft at 12.00: 28.83 a door (to the cent above);
  // a front of 6 x 21 is 0.875 sq ft, 10.50, so it costs the least a piece costs.
  ASSERT_EQ(plan.bought.size(), 2u);
  EXPECT_EQ(plan.bought[0].cost, 4 * 2883);
  EXPECT_EQ(plan.bought[1].cost, 2 * 2500);
  EXPECT_EQ(plan.totalCost, 4 * 2883 + 2 * 2500);
  const std::string text = Shopping(plan);
  EXPECT_NE(text.find("Buy 4 x D-Door Assy 11 7/8 x 29 1/8 (Base 1), cost 115.32\n"
                      "Buy 2 x DR-Front 6 x 21 (Base 2), cost 50.00\n"
                      "Total cost: 165.32\n"),
            std::string::npos)
      << text;
  // Unpriced, the doors are listed without a cost and add none.
  const SheetPlan unpriced = MakeSheetPlan(parts, DefaultMaterialSettings());
  EXPECT_FALSE(unpriced.bought[0].cost.has_value());
  EXPECT_FALSE(unpriced.totalCost.has_value());
  // A piece cost never overflows, whatever sizes and price the files allow.
  const std::optional<Cents> largest = BoughtPieceCost({kMaxPrice, std::nullopt}, kMaxMaterialLength, kMaxMaterialLength);
  const long double exact = static_cast<long double>(kMaxMaterialLength) * kMaxMaterialLength * kMaxPrice / (144.0L * 64 * 64);
  ASSERT_TRUE(largest.has_value());
  EXPECT_NEAR(static_cast<long double>(*largest), exact, 1.0L);
}

TEST(SheetPlanTest, FacedEdgesOfFrontsAddToTheBandingToBuy) {
  MaterialSettings settings = DefaultMaterialSettings();
  std::vector<SheetPart> parts = Numbered({
      Part(1, "C-Veneer Facing", StockKind::Banding, 1, 0.75, 165, std::nullopt),
      Part(1, "C-Shelves", StockKind::SheetGoods, 2, 22.9375, 22.375),  // counted by the facing
      Part(1, "DR-Front", StockKind::SheetGoods, 2, 6, 23.875),
  });
  // The shelves' front edge is already counted by the facing part. The fronts are banded on every
  // edge, which adds to the length.
  parts[1].banded = kFrontEdge;
  parts[2].banded = kAllEdges;
  const SheetPlan plan = MakeSheetPlan(parts, settings);
  // 165 and each front's four edges with 1/2 each: 2 x (2 x 23 7/8 + 2 x 6 + 2) = 123 1/2.
  ASSERT_EQ(plan.banding.size(), 1u);
  // 165 + 123 1/2 = 288 1/2 in, which is 288 x 64 + 32 sixty-fourths.
  EXPECT_EQ(plan.banding[0].length, 288 * 64 + 32);
  // With 10 % more, 288.5 in is 317.35 in, or 26.4 ft, bought as 27 ft.
  EXPECT_NE(Shopping(plan).find("Edge banding: 27 ft (parts need 288 1/2 in)\n"), std::string::npos) << Shopping(plan);
}

TEST(SheetPlanTest, PricesBuyTheCheapestMixAndWithoutThemTheLeastWood) {
  // 96 x 48 at 62.50, 48 x 48 at 38.00, 48 x 24 at 22.00 (or 10.00); parts 22 x 40.
  const struct {
    int parts;
    Cents smallPrice;  // the 48 x 24's price; -1: no prices at all
    const char* bought;
  } cases[] = {
      {1, 2200, "1 sheet of 24 x 48"},
      {2, 2200, "1 sheet of 48 x 48"},
      {4, 2200, "1 sheet of 48 x 96"},
      {2, 1000, "2 sheets of 24 x 48"},  // two small ones cost less than the square
      {2, -1, "1 sheet of 48 x 48"},     // the least wood, in the fewest pieces
      {3, -1, "1 sheet of 48 x 48, 1 of 24 x 48"},  // less wood than one 48 x 96 holding four
  };
  for (const auto& c : cases) {
    MaterialSettings settings = DefaultMaterialSettings();
    // Three stock sizes. The case's smallPrice is given to the 48 x 24 sheet.
    settings.materials[0].stocks = {{96 * 64, 48 * 64, 6250, -1}, {48 * 64, 48 * 64, 3800, -1},
                                    {48 * 64, 24 * 64, c.smallPrice, -1}};
    // A negative smallPrice clears every price, so the choice falls to the least wood.
    if (c.smallPrice < 0)
      for (Stock& s : settings.materials[0].stocks) s.price.reset();
    const SheetPlan plan =
        MakeSheetPlan(Numbered({Part(1, "C-Back", StockKind::SheetGoods, c.parts, 22, 40)}), settings);
    // "Plywood 3/4: " is 13 characters and ", yield " is 8, so this cuts the line just after the
    // stock it buys. Two parts cost 38.00 on the square against 44.00 on two small sheets; at
    // 10.00 each, two small sheets cost 20.00 and win.
    EXPECT_EQ(MaterialLine(plan, "Plywood 3/4").substr(0, 13 + std::string(c.bought).size() + 8),
              std::string("Plywood 3/4: ") + c.bought + ", yield ")
        << c.parts << " parts, " << c.smallPrice;
  }
}

TEST(SheetPlanTest, NearlyEmptySheetMovesToASmallerSizeOrIsSaidPlainly) {
  // Four sides fill a sheet; one wall bottom would be alone on a second one.
  const std::vector<SheetPart> parts = Numbered({Part(1, "C-Sides", StockKind::SheetGoods, 4, 22, 46),
                                                 Part(2, "C-Bottom", StockKind::SheetGoods, 1, 10.75, 13.5)});
  MaterialSettings settings = DefaultMaterialSettings();
  SheetPlan plan = MakeSheetPlan(parts, settings);
  ASSERT_EQ(plan.materials[0].sheets.size(), 2u);
  // nearlyEmpty lists sheet indexes: 1 is the second sheet. 10.75 x 13.5 = 145.1 sq in of 4608 is
  // 3.1 %.
  EXPECT_EQ(plan.materials[0].nearlyEmpty, std::vector<int>{1});
  EXPECT_NE(Shopping(plan).find("    Sheet 2 (48 x 96) holds only B2-1 (10 3/4 x 13 1/2), 3.1 % of it: cut that "
                                "from an offcut or buy a smaller panel.\n"),
            std::string::npos)
      << Shopping(plan);

  // An unpriced 24 x 24 stock lets the lone bottom go on a small panel, so no sheet is nearly
  // empty.
  settings.materials[0].stocks.push_back({24 * 64, 24 * 64, std::nullopt, -1});
  plan = MakeSheetPlan(parts, settings);
  EXPECT_TRUE(plan.materials[0].nearlyEmpty.empty());
  EXPECT_EQ(MaterialLine(plan, "Plywood 3/4").rfind("Plywood 3/4: 1 sheet of 48 x 96, 1 of 24 x 24, yield ", 0), 0u)
      << MaterialLine(plan, "Plywood 3/4");
}

TEST(SheetPlanTest, OffcutsOnHandAreCutFirstAtNoCost) {
  MaterialSettings settings = DefaultMaterialSettings();
  settings.materials[0].stocks[0].price = 6250;
  const std::vector<SheetPart> parts = Numbered({Part(1, "C-Back", StockKind::SheetGoods, 2, 20, 30)});
  PlanOptions options;
  // Only the 3/4 offcut matches the parts' material. The 1/2 ones must stay unused and out of
  // offcutsUsed.
  options.offcuts = {{"Plywood 3/4", 48 * 64, 24 * 64, 1}, {"Plywood 1/2", 96 * 64, 48 * 64, 3}};
  const SheetPlan plan = MakeSheetPlan(parts, settings, options);
  const MaterialPlan& ply = plan.materials[0];
  // The 48 x 24 offcut holds one 20 x 30 back, so the second back needs one bought sheet.
  ASSERT_EQ(ply.sheets.size(), 2u);
  const auto fromOffcut = std::count_if(ply.sheets.begin(), ply.sheets.end(),
                                        [](const PlannedSheet& s) { return s.FromOffcut(); });
  EXPECT_EQ(fromOffcut, 1);
  EXPECT_EQ(ply.offcutsUsed, (std::vector<Offcut>{{"Plywood 3/4", 48 * 64, 24 * 64, 1}}));
  EXPECT_EQ(ply.BoughtCount(), 1);
  EXPECT_EQ(ply.cost, 6250);  // the offcut is free
  const std::string shopping = Shopping(plan);
  EXPECT_NE(shopping.find("Plywood 3/4: 1 sheet of 48 x 96, yield "), std::string::npos) << shopping;
  EXPECT_NE(shopping.find("    from the offcuts on hand: sheet "), std::string::npos) << shopping;
  EXPECT_NE(SheetPlanText("K", plan).find(": 24 x 48 (offcut on hand), yield "), std::string::npos);

  // All from offcuts: nothing to buy; without prices no cost is given at all.
  options.offcuts = {{"Plywood 3/4", 48 * 64, 48 * 64, 1}};
  const SheetPlan unpriced = MakeSheetPlan(parts, DefaultMaterialSettings(), options);
  EXPECT_EQ(unpriced.materials[0].BoughtCount(), 0);
  EXPECT_EQ(unpriced.materials[0].cost, std::nullopt);
  EXPECT_EQ(MaterialLine(unpriced, "Plywood 3/4").rfind("Plywood 3/4: nothing to buy, yield ", 0), 0u)
      << MaterialLine(unpriced, "Plywood 3/4");
  EXPECT_EQ(MaterialLine(unpriced, "Plywood 3/4").find("cost"), std::string::npos);
}

TEST(SheetPlanTest, OnePartsGrainKeepsItFromTurning) {
  // A 30 wide, 20 long bottom fits a 48 x 24 sheet only across the grain.
  MaterialSettings settings = DefaultMaterialSettings();
  // The only stock is 48 x 24. A 30 x 20 part fits it only turned, with its 30 along the 48, and
  // only one such part fits a sheet.
  settings.materials[0].stocks = {{48 * 64, 24 * 64, std::nullopt, -1}};
  const std::vector<SheetPart> parts = Numbered({Part(1, "C-Bottom", StockKind::SheetGoods, 1, 30, 20),
                                                 Part(2, "C-Bottom", StockKind::SheetGoods, 1, 30, 20)});
  // The turning rule is keyed by cabinet and part name, so only the part in Base 2 is held to its
  // grain.
  settings.partMayTurn[{"Base 2", "C-Bottom"}] = false;  // this one shows from below
  const SheetPlan plan = MakeSheetPlan(parts, settings);
  const MaterialPlan& ply = plan.materials[0];
  ASSERT_EQ(ply.sheets.size(), 1u);
  ASSERT_EQ(ply.sheets[0].parts.size(), 1u);
  // Index 0, the part allowed to turn, is the one placed, and it is placed turned.
  EXPECT_EQ(ply.sheets[0].parts[0].part, 0);
  EXPECT_TRUE(ply.sheets[0].parts[0].turned);
  ASSERT_EQ(ply.unplaced.size(), 1u);
  EXPECT_EQ(ply.unplaced[0].part, 1);
  EXPECT_EQ(ply.unplaced[0].reason, "fits the stock only turned across the grain");
}

// Per sheet of each material, the part copies on it with where they lie and whether turned.
std::vector<std::vector<std::string>> CopiesBySheet(const SheetPlan& plan) {
  std::vector<std::vector<std::string>> sheets;
  for (const MaterialPlan& m : plan.materials) {
    for (const PlannedSheet& sheet : m.sheets) {
      std::vector<std::string> copies;
      for (const PlacedPart& p : sheet.parts) {
        copies.push_back(PartCopyId(plan.parts[static_cast<std::size_t>(p.part)], p.copy) + " at " +
                         std::to_string(p.rect.x) + "," + std::to_string(p.rect.y) + (p.turned ? " turned" : ""));
      }
      std::sort(copies.begin(), copies.end());
      sheets.push_back(copies);
    }
  }
  return sheets;
}

TEST(SheetPlanTest, ReplansFromAnEarlierPlanNeverNeedMoreSheetsWhenPartsOnlyShrink) {
  // A fixed seed makes all 80 runs the same every time the test runs.
  std::mt19937 random(738);
  const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int run = 0; run < 80; ++run) {
    std::vector<SheetPart> parts;
    const int count = draw(3, 14);
    for (int i = 0; i < count; ++i)
      parts.push_back(Part(i + 1, i % 2 ? "C-Back" : "C-Sides", StockKind::SheetGoods, draw(1, 3), draw(6, 23),
                           draw(10, 60)));
    parts = Numbered(parts);
    PlanOptions options;
    options.effort = 300;
    const SheetPlan first = MakeSheetPlan(parts, DefaultMaterialSettings(), options);
    // Through the CSV, as the command reads it.
    options.previous = ReadSheetPlanCsv(SheetPlanCsv(first));
    // Unchanged, every sheet holds the same part copies where they were.
    const SheetPlan same = MakeSheetPlan(parts, DefaultMaterialSettings(), options);
    EXPECT_EQ(CopiesBySheet(same), CopiesBySheet(first)) << "run " << run;
    // Some parts shrink, one is gone: never more sheets.
    std::vector<SheetPart> smaller = parts;
    for (SheetPart& p : smaller) {
      // Shrinking in steps of 16 sixty-fourths (1/4 in) leaves every size positive: at least 5 1/4
      // wide and 8 3/4 long.
      if (draw(0, 2) == 0) p.width -= draw(0, 3) * 16;
      if (draw(0, 2) == 0) p.length -= draw(0, 5) * 16;
    }
    // One part is removed; the list has at least 3 parts, so the drawn index is always valid.
    smaller.erase(smaller.begin() + draw(0, static_cast<int>(smaller.size()) - 1));
    // options.previous still holds the first plan, so this plan starts from a layout made for the
    // larger parts.
    const SheetPlan replanned = MakeSheetPlan(smaller, DefaultMaterialSettings(), options);
    EXPECT_LE(replanned.materials[0].sheets.size(), first.materials[0].sheets.size()) << "run " << run;
  }
}

TEST(SheetPlanTest, EarlierPlanForAnotherSawIsPlannedAfreshNotFailed) {
  std::vector<SheetPart> parts = Numbered({Part(1, "C-Sides", StockKind::SheetGoods, 2, 30, 40),
                                           Part(2, "C-Back", StockKind::SheetGoods, 3, 20, 30)});
  MaterialSettings trackSaw = DefaultMaterialSettings();
  trackSaw.shop.tableSaw = false;
  trackSaw.shop.guidedSaw = GuidedSaw::TrackSaw;
  PlanOptions options;
  // options has no previous plan yet here, so the track-saw plan is made afresh.
  options.previous = PreviousFromPlan(MakeSheetPlan(parts, trackSaw, options));
  // The table saw's fence rips at most 24: the 30 wide sides are ripped with the circular saw.
  const SheetPlan plan = MakeSheetPlan(parts, DefaultMaterialSettings(), options);
  for (const PlannedSheet& sheet : plan.materials[0].sheets) {
    for (const SawStep& step : sheet.steps) {
      if (step.tool == Tool::Fence) {
        EXPECT_LE(step.fence, 24 * 64);
      }
    }
  }
}

TEST(SheetPlanTest, FilesHaveTheirHeadersAndTheStepsNameTheirFenceAndPiece) {
  const std::vector<SheetPart> parts = Numbered({Part(1, "C-Sides", StockKind::SheetGoods, 2, 23.25, 34.5),
                                                 Part(2, "C-Back", StockKind::SheetGoods, 1, 22.5, 30)});
  const SheetPlan plan = MakeSheetPlan(parts, DefaultMaterialSettings());
  const std::string csv = SheetPlanCsv(plan);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Material,Sheet,Id,Cabinet,Part,Width,Length,Thickness,X,Y,Turned,Banded");
  EXPECT_NE(csv.find("\r\nPlywood 3/4,1,B1-1,Base 1,C-Sides,23 1/4,34 1/2,3/4,"), std::string::npos) << csv;
  // One header and three copy rows (two sides and one back), each ending in "\r\n".
  EXPECT_EQ(Count(csv, "\r\n"), 4u);
  const std::vector<PreviousPlacement> read = ReadSheetPlanCsv(csv);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].id, "B1-1");
  // 23 1/4 in read back as 23 x 64 + 16 = 1488 sixty-fourths.
  EXPECT_EQ(read[0].width, 23 * 64 + 16);

  const std::string cuts = SheetCutsCsv(plan);
  EXPECT_EQ(cuts.substr(0, cuts.find("\r\n")),
            "Material,Sheet,Step,Direction,PieceLength,PieceWidth,Fence,FenceSixtyFourths,RestSixtyFourths,Makes,"
            "Tool,CutLength,RestMakes");
  // Each step row states its tool and setting: Fence and FenceSixtyFourths agree, and the text
  // writer says the same, starting with the tool.
  const PlannedSheet& sheet = plan.materials[0].sheets[0];
  ASSERT_FALSE(sheet.steps.empty());
  const std::vector<std::string> texts = StepTexts(plan, plan.materials[0], 0);
  ASSERT_EQ(texts.size(), sheet.steps.size());
  EXPECT_EQ(texts[0].rfind("1. Table saw, fence ", 0), 0u) << texts[0];  // a table saw rips first
  bool cutBefore = false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const SawStep& step = sheet.steps[i];
    // The text of each step must begin with its number, its tool and a colon.
    const std::string tool = std::to_string(step.number) + ". " + StepTool(plan, step) + ": ";
    EXPECT_EQ(texts[i].rfind(tool, 0), 0u) << texts[i];
    EXPECT_NE(texts[i].find(FormatLength64(step.fence)), std::string::npos) << texts[i];
    // cutBefore tells StepPiece whether sheet 1 has already been cut.
    EXPECT_NE(texts[i].find(" off " + StepPiece(1, step, cutBefore)), std::string::npos) << texts[i];
    // Once the sheet is cut, what is left of it is never called the sheet.
    if (cutBefore && step.pieceStrip == 0) {
      EXPECT_NE(texts[i].find(" off the rest of sheet 1"), std::string::npos) << texts[i];
    }
    // A trim does not count as cutting the sheet, so the next piece is still called the sheet.
    cutBefore = cutBefore || !step.trim;
    // The Fence, FenceSixtyFourths and RestSixtyFourths columns are adjacent in the header, so
    // this text must appear in the cuts CSV as one stretch.
    std::string row = ",";
    row.append(FormatLength64(step.fence)).append(",").append(std::to_string(step.fence)).append(",");
    row.append(std::to_string(step.rest)).append(",");
    EXPECT_NE(cuts.find(row), std::string::npos) << row;
    if (step.tool == Tool::Fence) {
      EXPECT_LE(step.fence, 24 * 64) << texts[i];
    }
  }

  // A row that cannot be read names its line.
  const struct {
    std::string text;
    const char* fault;
  } bad[] = {
      {"Material,Sheet\r\n", "line 1: not the header"},
      {std::string(kSheetPlanCsvHeader) + "\r\nPly,0,B1-1,A,P,1,1,1,0,0,no,\r\n", "line 2: Sheet \"0\""},
      {std::string(kSheetPlanCsvHeader) + "\r\nPly,1,B1-1,A,P,1/3,1,1,0,0,no,\r\n", "line 2: Width \"1/3\""},
      {std::string(kSheetPlanCsvHeader) + "\r\nPly,1,B1-1,A,P,1,1,1,0,0,maybe,\r\n", "line 2: Turned"},
      {std::string(kSheetPlanCsvHeader) + "\r\n\"Ply,1\r\n", "line 2: a quote is not closed"},
      {std::string(kSheetPlanCsvHeader) + "\r\nPly,1\r\n", "line 2: 2 fields"},
  };
  for (const auto& b : bad) {
    try {
      ReadSheetPlanCsv(b.text);
      ADD_FAILURE() << b.text;
    } catch (const std::runtime_error& e) {
      // Here the fault only has to appear somewhere in the message, not at its start.
      EXPECT_NE(std::string(e.what()).find(b.fault), std::string::npos) << e.what();
    }
  }
}

TEST(SheetPlanTest, ProgressRisesToTheEndAndCancelStillPlacesEveryPart) {
  std::vector<SheetPart> parts;
  for (int i = 0; i < 30; ++i) {
    // Thirty sheet-goods parts and thirty boards, one copy each, so the number of copies equals
    // the number of parts.
    parts.push_back(Part(i + 1, "C-Back", StockKind::SheetGoods, 1, 11 + i % 7, 13 + (i * 5) % 17));
    parts.push_back(Part(i + 31, "F-Left Stile", StockKind::Board, 1, 2, 20 + i));
  }
  parts = Numbered(parts);
  std::vector<std::pair<int, int>> reported;
  PlanOptions options;
  options.effort = 300;
  options.progress = [&](int done, int total) { reported.emplace_back(done, total); };
  const SheetPlan plan = MakeSheetPlan(parts, DefaultMaterialSettings(), options);
  ASSERT_FALSE(reported.empty());
  for (std::size_t i = 1; i < reported.size(); ++i) {
    EXPECT_LE(reported[i - 1].first, reported[i].first);
    // The total stays 2000 on every report, and the done counts never fall.
    EXPECT_EQ(reported[i].second, 2000);
  }
  EXPECT_EQ(reported.back(), std::make_pair(2000, 2000));
  EXPECT_FALSE(plan.cancelled);

  // The stop flag is already set when planning starts. The plan must still place every copy and be
  // marked cancelled.
  const std::atomic<bool> stop{true};
  options.cancel = &stop;
  const SheetPlan stopped = MakeSheetPlan(parts, DefaultMaterialSettings(), options);
  EXPECT_TRUE(stopped.cancelled);
  std::size_t placed = 0;
  for (const MaterialPlan& m : stopped.materials) {
    for (const PlannedSheet& sheet : m.sheets) placed += sheet.parts.size();
  }
  // Each part has a quantity of 1, so each of the 60 parts must appear once among the placed
  // parts.
  EXPECT_EQ(placed, parts.size());
  EXPECT_NE(SheetPlanText("Kitchen", stopped).find("stopped early"), std::string::npos);
}

}  // namespace
}  // namespace bw::sheets
