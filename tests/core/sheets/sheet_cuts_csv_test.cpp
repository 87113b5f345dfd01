// SheetCuts.csv as a program reads it: its columns in their places, every step's tool, and
// every part copy of the plan made by exactly one row, between fence and blade or as the rest.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sheets/plan.h"
#include "sheets/plan_texts.h"

namespace bw::sheets {
namespace {

// The fields of one CSV row the plan wrote (no field of these plans holds a comma or quote).
std::vector<std::string> Fields(const std::string& row) {
  // Starts with one empty field, so an empty row gives one field and "a,,b" gives three; quotes
  // get no special handling.
  std::vector<std::string> fields(1);
  for (const char c : row) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<std::string> Rows(const std::string& csv) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < csv.size();) {
    // Rows end in CRLF, so the last row's terminator moves at to the end of the text and no empty
    // row is added.
    const std::size_t end = csv.find("\r\n", at);
    rows.push_back(csv.substr(at, end - at));
    at = end + 2;
  }
  return rows;
}

// Kind 0 keeps the default shop. Kind 1 turns off the table saw for a track saw with kerf 4, and
// kind 2 for a panel saw with kerf 10.
MaterialSettings ShopOf(int kind) {
  MaterialSettings settings = DefaultMaterialSettings();
  if (kind > 0) {
    settings.shop.tableSaw = false;
    settings.shop.guidedSaw = kind == 1 ? GuidedSaw::TrackSaw : GuidedSaw::PanelSaw;
    settings.shop.guidedKerf = kind == 1 ? 4 : 10;
  }
  return settings;
}

TEST(SheetCutsCsvTest, EveryPartCopyIsMadeByOneRowInEveryShop) {
  std::mt19937 random(738);
  // Draws a value from low to high, both ends included.
  const auto draw = [&](int low, int high) { return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1)); };
  const char* const names[] = {"C-Sides", "C-Back", "C-Shelves", "C_Corner Brace", "F-Left Stile", "C-ToeKick"};
  for (int run = 0; run < 12; ++run) {
    std::vector<SheetPart> parts;
    const int kinds = draw(2, 9);
    for (int i = 0; i < kinds; ++i) {
      SheetPart p;
      p.id = i + 1;
      p.cabinetRecord = draw(1, 4);
      p.cabinet = "Base " + std::to_string(p.cabinetRecord);
      p.name = p.ruleName = names[draw(0, 5)];
      // Only the stile is board stock; every other name is sheet goods.
      p.kind = p.ruleName == "F-Left Stile" ? StockKind::Board : StockKind::SheetGoods;
      p.quantity = draw(1, 4);
      // Widths and lengths are rounded down to a multiple of 16. Boards are capped at 5 * 64 wide,
      // sheet goods at 30 * 64.
      p.width = draw(2 * 64, (p.kind == StockKind::Board ? 5 : 30) * 64) / 16 * 16;
      p.length = draw(2 * 64, 90 * 64) / 16 * 16;
      p.thickness = 48;
      parts.push_back(p);
    }
    NumberPartCopies(parts, {});
    for (int shop = 0; shop < 3; ++shop) {
      PlanOptions options;
      options.effort = 40;
      const SheetPlan plan = MakeSheetPlan(parts, ShopOf(shop), options);
      const std::vector<std::string> rows = Rows(SheetCutsCsv(plan));
      ASSERT_EQ(rows.front(), kSheetCutsCsvHeader);
      std::multiset<std::string> made, copies;
      for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string> f = Fields(rows[r]);
        // Each data row must have 13 columns, even when some of them are empty.
        ASSERT_EQ(f.size(), 13u) << rows[r];
        // Column 10 names the tool: the table-saw shop may use fence, sled or guide, and the other
        // shops only the guide.
        const std::set<std::string> tools = shop == 0 ? std::set<std::string>{"fence", "sled", "guide"}
                                                      : std::set<std::string>{"guide"};
        EXPECT_EQ(tools.count(f[10]), 1u) << rows[r];
        EXPECT_TRUE(ParseLength64(f[11]).has_value()) << rows[r];
        // Column 12 is what lies beyond the blade: a strip, the rest, waste, or a part copy.
        EXPECT_TRUE(f[12] == "strip" || f[12] == "rest" || f[12] == "waste" || f[12].rfind("part ", 0) == 0) << rows[r];
        // A part copy may be named in column 9 (between fence and blade) or in column 12 (beyond
        // the blade). A multiset keeps a copy that is made twice visible.
        for (const std::string& side : {f[9], f[12]})
          if (side.rfind("part ", 0) == 0) made.insert(side.substr(5));
      }
      // Every copy placed on any sheet of any material, for comparison with the copies the rows
      // make.
      for (const MaterialPlan& m : plan.materials)
        for (const PlannedSheet& sheet : m.sheets)
          for (const PlacedPart& placed : sheet.parts)
            copies.insert(PartCopyId(plan.parts[static_cast<std::size_t>(placed.part)], placed.copy));
      EXPECT_EQ(plan.UnplacedCount(), 0) << "run " << run << ", shop " << shop;
      ASSERT_FALSE(copies.empty());
      EXPECT_EQ(made, copies) << "run " << run << ", shop " << shop;
    }
  }
}

// Two full-length panels that fill the sheet's width: one rip makes both, the second as what is
// left beyond the blade; a program reading the file finds it there.
TEST(SheetCutsCsvTest, ARestThatIsAPartIsMadeByItsRow) {
  std::vector<SheetPart> parts;
  // In units: 1528 + 8 + 1536 = 3072, so the two panels and one kerf fill the 48 in width exactly.
  for (const Length64 width : {23 * 64 + 56, 24 * 64}) {
    SheetPart panel;
    panel.id = static_cast<int>(parts.size()) + 1;
    panel.cabinetRecord = 4;
    panel.cabinet = "Pantry";
    panel.name = panel.ruleName = "C-Sides";
    panel.kind = StockKind::SheetGoods;
    panel.quantity = 1;
    panel.width = width;
    panel.length = 96 * 64;
    panel.thickness = 48;
    parts.push_back(panel);
  }
  NumberPartCopies(parts, {});
  const SheetPlan plan = MakeSheetPlan(parts, DefaultMaterialSettings());
  const std::vector<std::string> rows = Rows(SheetCutsCsv(plan));
  // The header and one rip.
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<std::string> f = Fields(rows[1]);
  EXPECT_EQ(f[10], "fence") << rows[1];
  // One part sits between fence and blade and the other is the rest, in either order.
  const std::set<std::string> made{f[9], f[12]};
  EXPECT_EQ(made, (std::set<std::string>{"part " + PartCopyId(plan.parts[0], 0), "part " + PartCopyId(plan.parts[1], 0)}))
      << rows[1];
}

TEST(SheetCutsCsvTest, APartThatIsTheWholeTrimmedSheetIsWhatTheLastTrimLeaves) {
  MaterialSettings settings = DefaultMaterialSettings();
  settings.materials[0].trim = 16;  // 1/4 off every edge
  SheetPart panel;
  panel.id = 1;
  panel.cabinetRecord = 1;
  panel.cabinet = "Pantry";
  panel.name = panel.ruleName = "C-Back";
  panel.kind = StockKind::SheetGoods;
  // The panel is the sheet less two 16-unit trims each way, so nothing but trimming is needed.
  panel.width = 48 * 64 - 32;
  panel.length = 96 * 64 - 32;
  panel.thickness = 48;
  panel.quantity = 1;
  std::vector<SheetPart> parts{panel};
  NumberPartCopies(parts, {});
  const SheetPlan plan = MakeSheetPlan(parts, settings);
  const std::vector<std::string> rows = Rows(SheetCutsCsv(plan));
  ASSERT_EQ(rows.size(), 5u);  // the header and the four edge trims
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string> f = Fields(rows[r]);
    EXPECT_EQ(f[9], "waste");
    EXPECT_EQ(f[10], "guide");  // the circular saw trims a whole sheet
    // The first three trims leave a rest; the fourth leaves the part itself.
    EXPECT_EQ(f[12], r + 1 < rows.size() ? "rest" : "part " + PartCopyId(plan.parts[0], 0)) << rows[r];
  }
}

}  // namespace
}  // namespace bw::sheets
