// The part list comes from the same cut lists as the reports: every report line has its part,
// with the same sizes, now as exact 1/64 counts.
#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>
#include <string>
#include <vector>

#include "reports_test_support.h"
#include "sheets/parts.h"
#include "sheets/plan.h"
#include "sheets/plan_texts.h"

namespace bw::sheets {
namespace {

using reports_testing::FactoryDefaults;
using reports_testing::FixturePath;
using reports_testing::KitchenCabinets;
using reports_testing::ReadBytes;

// ParseLength64 gives a count of 1/64 inch or nothing, never a rounded value. For example, "34
// 1/2" gives 34*64+32 = 2208 and "22 3/16" gives 1408+12 = 1420. "1/3" and "0.1" are not whole
// sixty-fourths, so both are rejected.
TEST(ParseLengthTest, ReadsTapeTextExactlyOrNotAtAll) {
  struct Case {
    const char* text;
    std::optional<Length64> expected;
  };
  const std::vector<Case> cases = {
      {"34 1/2", 34 * 64 + 32}, {" 3/4", 48},       {"96", 96 * 64},    {"22 3/16", 22 * 64 + 12},
      {"1/64", 1},              {"34.5", 34 * 64 + 32}, {".25", 16},    {"-1/2", -32},
      {"-34 1/2", -(34 * 64 + 32)}, {"0", 0},
      {"1/3", std::nullopt},    {"0.1", std::nullopt}, {"N/A", std::nullopt}, {"", std::nullopt},
      {"3/0", std::nullopt},    {"1 1/2 3", std::nullopt}, {"5 7", std::nullopt}, {"-", std::nullopt},
      {"1.5 1/2", std::nullopt}, {"12x", std::nullopt},
  };
  for (const Case& k : cases) EXPECT_EQ(ParseLength64(k.text), k.expected) << k.text;
  // Formatting and then parsing returns each count unchanged, including 2207 (34 31/64), negatives
  // and zero.
  for (const Length64 length : {1LL, 48LL, 64LL, 2207LL, 6144LL, -32LL, 0LL}) {
    EXPECT_EQ(ParseLength64(FormatLength64(length)), length) << FormatLength64(length);
  }
  // Fractions are shown reduced: 12/64 prints as 3/16.
  EXPECT_EQ(FormatLength64(22 * 64 + 12), "22 3/16");
  EXPECT_EQ(FormatLength64(48), "3/4");
}

// The report by cabinet, read back line by line: (cabinet, part, quantity, width, length, thick).
std::vector<std::vector<std::string>> ReportLines() {
  // Reads the fixture report that the part list is compared against.
  std::istringstream report(ReadBytes(FixturePath("kitchen_by_cabinet.txt")));
  std::vector<std::vector<std::string>> lines;
  std::string line, cabinet;
  while (std::getline(report, line)) {
    // Dropping a trailing carriage return lets a fixture with CRLF line endings compare the same
    // as one with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A cabinet header sets the cabinet for every part line below it. 11 is the length of "
    // Cabinet: ".
    if (line.rfind("  Cabinet: ", 0) == 0) {
      cabinet = line.substr(11);
    } else if (line.size() > 25 && line.rfind("    ", 0) == 0 && line.substr(4, 4) != "Part") {
      // Columns have fixed widths, and trailing spaces are trimmed. An all-space field gives npos
      // + 1 = 0, so it becomes empty.
      const auto field = [&](std::size_t at, std::size_t width) {
        std::string f = line.substr(at, width);
        f.erase(f.find_last_not_of(' ') + 1);
        return f;
      };
      // Columns by start and width: part 4/19, quantity 23/5, width 28/12, length 40/12, thickness
      // 52/12.
      lines.push_back({cabinet, field(4, 19), field(23, 5), field(28, 12), field(40, 12), field(52, 12)});
    }
  }
  return lines;
}

TEST(PartListTest, HoldsEveryReportLineWithExactSizes) {
  const std::vector<SheetPart> parts = DerivePartList(KitchenCabinets(), FactoryDefaults("Kitchen"));
  const auto lines = ReportLines();
  // The part list must match the report one to one and in the same order.
  ASSERT_EQ(parts.size(), lines.size());
  // Pins the fixture's line count, so an empty or truncated report cannot pass the comparison
  // above.
  ASSERT_EQ(lines.size(), 45u);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const SheetPart& p = parts[i];
    // A part with no thickness shows as "N/A", matching the report text.
    const std::vector<std::string> shown = {
        p.cabinet, p.name, std::to_string(p.quantity), FormatLength64(p.width),
        FormatLength64(p.length), p.thickness ? FormatLength64(*p.thickness) : "N/A"};
    EXPECT_EQ(shown, lines[i]) << "line " << i;
    // Part ids are 1-based and follow list order.
    EXPECT_EQ(p.id, static_cast<int>(i) + 1);
  }
  // Copy ids: the cabinet's number in the report, then its copies counted down the list.
  int cabinet = 0;
  int copies = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // A new cabinet starts whenever the name changes from the previous part. This assumes a
    // cabinet's parts are adjacent in the list.
    if (i == 0 || parts[i].cabinet != parts[i - 1].cabinet) {
      ++cabinet;
      copies = 0;
    }
    // Copy numbers run on across a cabinet's parts. If the first part has quantity 2, its copies
    // are B1-1 and B1-2, and the next part starts at B1-3.
    EXPECT_EQ(PartCopyId(parts[i], 0), "B" + std::to_string(cabinet) + "-" + std::to_string(copies + 1))
        << parts[i].cabinet << " / " << parts[i].name;
    copies += parts[i].quantity;
    EXPECT_EQ(PartCopyId(parts[i], parts[i].quantity - 1),
              "B" + std::to_string(cabinet) + "-" + std::to_string(copies));
  }
  EXPECT_EQ(PartCopyId(parts.front(), 1), "B1-2");  // the two sides of the first cabinet
}

TEST(PartListTest, KindsAndGrainByRule) {
  DEF738 defaults = FactoryDefaults("Kitchen");
  // FACING is turned on so that the veneer facing part is produced, and it is classed as Banding.
  defaults.FACING = true;
  const std::vector<SheetPart> parts = DerivePartList(KitchenCabinets(), defaults);
  // Throws on a missing part, because a reference return has nothing valid to give back.
  const auto find = [&](const std::string& cabinet, const std::string& name) -> const SheetPart& {
    for (const SheetPart& p : parts) {
      if (p.cabinet == cabinet && p.name == name) return p;
    }
    throw std::runtime_error("no part " + cabinet + " / " + name);
  };
  struct Case {
    const char* cabinet;
    const char* name;
    StockKind kind;
    bool mayTurn;
  };
  // The same rule can take different kinds per cabinet. The door assembly is Bought in Base 30 but
  // NotCut in the drawer base, where its rails and panel are cut instead.
  const std::vector<Case> cases = {
      {"Base 30", "C-Sides", StockKind::SheetGoods, false},
      {"Base 30", "C-Back", StockKind::SheetGoods, true},
      {"Base 30", "C-ToeKick", StockKind::SheetGoods, true},
      {"Base 30", "C-Shelves", StockKind::SheetGoods, false},
      {"Base 30", "C-TopFrame(F+B)", StockKind::SheetGoods, true},
      {"Base 30", "C-Veneer Facing", StockKind::Banding, false},
      {"Base 30", "F-Left Stile", StockKind::Board, false},
      {"Base 30", "F-Bot Rail", StockKind::Board, false},
      {"Base 30", "D-Door Assy", StockKind::Bought, false},         // bought doors
      {"drawer base", "D-Door Assy", StockKind::NotCut, false},     // built from its pieces
      {"drawer base", "D-Top Rail", StockKind::Board, false},
      {"drawer base", "D-Panel", StockKind::SheetGoods, false},
      {"drawer base", "C-Drawer Face (1)", StockKind::SheetGoods, false},
      {"drawer base", "C-FrontStretcher", StockKind::SheetGoods, true},
  };
  for (const Case& k : cases) {
    const SheetPart& p = find(k.cabinet, k.name);
    EXPECT_EQ(p.kind, k.kind) << k.cabinet << " / " << k.name;
    EXPECT_EQ(DefaultMayTurn(p.ruleName), k.mayTurn) << k.name;
    EXPECT_TRUE(p.sized) << k.name;
  }
  // Numbered faces keep the bare rule name, so DefaultMayTurn looks up "C-Drawer Face" without the
  // "(1)".
  EXPECT_EQ(find("drawer base", "C-Drawer Face (1)").ruleName, "C-Drawer Face");
  EXPECT_FALSE(find("drawer base", "C-Drawer Face (1)").thickness.has_value());
  // 16 sixty-fourths is 1/4 inch.
  EXPECT_EQ(find("drawer base", "D-Panel").thickness, 16);
}

// A part whose size comes out impossible is kept with sized false and its negative width. It is
// not dropped.
TEST(PartListTest, ImpossibleSizesAreKeptButNotSized) {
  PRJ738 narrow = reports_testing::FactoryBase("Too narrow");
  narrow.OVWIDE = 1;  // the back comes out negative
  const std::vector<SheetPart> parts = DerivePartList({narrow}, FactoryDefaults("Kitchen"));
  bool sawBack = false;
  for (const SheetPart& p : parts) {
    if (p.name != "C-Back") continue;
    sawBack = true;
    EXPECT_FALSE(p.sized);
    EXPECT_LT(p.width, 0);
  }
  EXPECT_TRUE(sawBack);
}

TEST(PartListTest, AWidthBetweenTwoSixtyFourthsPlans) {
  // 24 1/64 wide with two built doors: each door is 10 7/16 and a 128th. It used to read "0",
  // and the rails -3, so nothing of the doors could be planned.
  PRJ738 odd = reports_testing::FactoryBase("Odd");
  // 24.015625 is exactly 24 1/64 as a float, so the odd sixty-fourth reaches the part sizes.
  odd.OVWIDE = 24.015625f;
  odd.DOBUY = 1;
  for (const SheetPart& p : DerivePartList({odd}, FactoryDefaults("Kitchen"))) {
    EXPECT_TRUE(p.sized) << p.name;
    if (p.name == "D-Top Rail") {
      // 7*64+28 = 476 sixty-fourths.
      EXPECT_EQ(p.length, 7 * 64 + 28);  // 7 7/16
    }
  }
}

TEST(PartListTest, DrawerAndTallUnitPartsTakeTheirStockKinds) {
  PRJ738 drawers = reports_testing::FactoryBase("Drawers");  // framed, two bought doors
  drawers.DWQTY = 2;
  drawers.DWALLHIGH = 12.125f;
  PRJ738 pantry = reports_testing::FactoryBase("Pantry");
  pantry.OVHIGH = 84;
  pantry.DOBUY = 1;
  ProjectExtras extras;
  // Drawer and tall-unit parts appear only for cabinets that have extras entries.
  extras.cabinets["Drawers"].drawers = DrawerExtras{};
  // In a face frame each box has its front less the overlay above and below (6 - 1) and needs
  // 1/2 of that for its slides.
  extras.cabinets["Drawers"].drawers->boxHeightLess = 96;
  extras.cabinets["Pantry"].tall = TallExtras{};
  const std::vector<SheetPart> parts =
      DerivePartList({drawers, pantry}, FactoryDefaults("Kitchen"), extras);
  struct Case {
    const char* cabinet;
    const char* name;
    StockKind kind;
    bool mayTurn;
    Length64 thickness;
  };
  // Thickness in sixty-fourths: 48 is 3/4, 32 is 1/2, 16 is 1/4. 0 stands for a part with no
  // thickness, through value_or.
  const std::vector<Case> cases = {
      {"Drawers", "DR-Front", StockKind::SheetGoods, false, 48},  // fronts show
      {"Drawers", "DR-Box Sides", StockKind::SheetGoods, true, 32},
      {"Drawers", "DR-Box Front/Back", StockKind::SheetGoods, true, 32},
      {"Drawers", "DR-Box Bottom", StockKind::SheetGoods, true, 16},
      {"Drawers", "F-Drawer Rail", StockKind::Board, false, 48},
      {"Drawers", "D-Door Assy", StockKind::Bought, false, 0},
      {"Pantry", "C-Fixed Shelf", StockKind::SheetGoods, true, 48},
      {"Pantry", "F-Mid Rail", StockKind::Board, false, 48},
      {"Pantry", "D-Upper Door Assy", StockKind::NotCut, false, 48},
      {"Pantry", "D-Upper L Stile", StockKind::Board, false, 48},
      {"Pantry", "D-Upper Panel", StockKind::SheetGoods, false, 16},
  };
  for (const Case& k : cases) {
    const auto part = std::find_if(parts.begin(), parts.end(), [&k](const SheetPart& p) {
      return p.cabinet == k.cabinet && p.name == k.name;
    });
    ASSERT_NE(part, parts.end()) << k.cabinet << " / " << k.name;
    EXPECT_EQ(part->kind, k.kind) << k.name;
    EXPECT_EQ(DefaultMayTurn(part->ruleName), k.mayTurn) << k.name;
    EXPECT_EQ(part->thickness.value_or(0), k.thickness) << k.name;
    EXPECT_TRUE(part->sized) << k.name;
  }
  // The one-piece drawer face is not a part any more.
  EXPECT_TRUE(std::none_of(parts.begin(), parts.end(),
                           [](const SheetPart& p) { return p.ruleName == "C-Drawer Face"; }));
}

TEST(PartListTest, DrawerBoxesOfAStackThatDoesNotFitAreNotCutAndSayWhy) {
  // Framed, two drawers in 12 1/8 over two doors: fronts of 6 overlay openings of 5, boxes of 5
  // need 5 1/2 each on their slides, and a rail of 1 1/8 stands between them.
  PRJ738 drawers = reports_testing::FactoryBase("Drawers");
  drawers.DWQTY = 2;
  drawers.DWALLHIGH = 12.125f;
  ProjectExtras extras;
  extras.cabinets["Drawers"].drawers = DrawerExtras{};
  // No boxHeightLess is set here, so the boxes keep their default height and the stack fails to
  // fit.
  const std::vector<SheetPart> parts = DerivePartList({drawers}, FactoryDefaults("Kitchen"), extras);
  const std::string why =
      "the drawer stack is 12 1/8 high (boxes, their slide clearance and the rails between) in a drawer "
      "opening of 11 1/8";
  for (const SheetPart& part : parts) {
    const bool box = part.name == "DR-Box Sides" || part.name == "DR-Box Front/Back";
    // Only the box sides and the box front/back are unsized. Every other part stays sized and has
    // an empty fault.
    EXPECT_EQ(part.sized, !box) << part.name;
    EXPECT_EQ(part.fault, box ? why : "") << part.name;
  }
  // Planning with the default material settings sends unsized parts to the unplaced lines, each
  // with its fault appended.
  const SheetPlan plan = MakeSheetPlan(parts, DefaultMaterialSettings());
  const std::vector<std::string> lines = UnplacedLines(plan);
  // One line per box rule. The count of 4 covers every copy of that rule across both drawers.
  // Sizes read width x length.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Cannot cut 4 x Drawers DR-Box Sides 5 x 20 from Plywood 1/2: " + why);
  EXPECT_EQ(lines[1], "Cannot cut 4 x Drawers DR-Box Front/Back 5 x 18 from Plywood 1/2: " + why);
}

}  // namespace
}  // namespace bw::sheets
