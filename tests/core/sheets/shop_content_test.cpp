// What the shop packet and the labels say, before anything is drawn: the banded edges by rule,
// sheets cut alike and their steps, the labels in the order parts come off the saw, and the
// label sheets they print on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "large_project.h"
#include "reports_test_support.h"
#include "sheets/banding.h"
#include "sheets/labels.h"
#include "sheets/plan.h"
#include "sheets/plan_texts.h"
#include "sheets/sheet_groups.h"

namespace bw::sheets {
namespace {

PlanOptions Quick() {
  PlanOptions options;
  options.effort = 0;
  return options;
}

TEST(EdgeBandingTest, EveryEdgeThatShowsIsFacedWhenFacingIsOn) {
  const struct {
    const char* part;
    bool frameless;
    bool facing;
    bool sheetStock;
    BandedEdges edges;
  } cases[] = {
      {"C-Sides", true, true, true, kFrontEdge},     {"C-Top", true, true, true, kFrontEdge},
      {"C-Bottom", true, true, true, kFrontEdge},    {"C-Partition", true, true, true, kFrontEdge},
      {"C-Back", true, true, true, 0},               {"C-Sides", false, true, true, 0},
      {"C-Sides", true, false, true, 0},             {"D-Panel", true, true, true, 0},
      // Shelves show their front edge behind a face frame too.
      {"C-Shelves", true, true, true, kFrontEdge},   {"C-Shelves", false, true, true, kFrontEdge},
      {"C-Fixed Shelf", false, true, true, kFrontEdge},
      // Drawer fronts, and doors cut from sheets, show all four edges; bought ones are finished.
      {"C-Drawer Face", true, true, true, kAllEdges}, {"DR-Front", false, true, true, kAllEdges},
      {"DR-Front", false, true, false, 0},           {"D-Door Assy", true, true, true, kAllEdges},
      {"D-Door Assy", true, true, false, 0},         {"DR-Front", true, false, true, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FacedEdges(c.part, c.frameless, c.facing, c.sheetStock), c.edges)
        << c.part << c.frameless << c.facing << c.sheetStock;

  const struct {
    BandedEdges edges;
    const char* text;
  } texts[] = {{0, ""},
               {kFrontEdge, "front"},
               {kFrontEdge | kBackEdge, "front and back"},
               {kFrontEdge | kLeftEnd | kRightEnd, "front and both ends"},
               {kBackEdge | kRightEnd, "back and right end"},
               {kFrontEdge | kBackEdge | kLeftEnd, "front, back and left end"},
               {kFrontEdge | kBackEdge | kLeftEnd | kRightEnd, "all four"}};
  for (const auto& t : texts) EXPECT_EQ(BandedText(t.edges), t.text) << t.edges;

  // The first cabinets of a large project, framed and frameless, with facing on: the plan's
  // rows name the edges exactly where the rule gives them.
  std::vector<PRJ738> cabinets = large_project::Project();
  cabinets.resize(12);
  const SheetPlan plan = MakeSheetPlan(DerivePartList(cabinets, large_project::Defaults()),
                                       DefaultMaterialSettings(), Quick());
  int fronts = 0, allFour = 0;
  for (const SheetPart& part : plan.parts) {
    const bool frameless = cabinets.at(static_cast<std::size_t>(part.cabinetRecord)).FACEFRAME == 0;
    BandedEdges expected = 0;
    if (part.ruleName == "C-Shelves" ||
        (frameless && (part.ruleName == "C-Sides" || part.ruleName == "C-Top" || part.ruleName == "C-Bottom")))
      expected = kFrontEdge;
    if (part.ruleName == "C-Drawer Face") expected = kAllEdges;
    EXPECT_EQ(part.banded, expected) << part.cabinet << " " << part.name;
    fronts += expected == kFrontEdge ? part.quantity : 0;
    allFour += expected == kAllEdges ? part.quantity : 0;
  }
  ASSERT_GT(fronts, 0);
  ASSERT_GT(allFour, 0);
  const std::string csv = SheetPlanCsv(plan);
  const auto rowsEndingIn = [&csv](const std::string& end) {
    int rows = 0;
    for (std::size_t at = csv.find(end); at != std::string::npos; at = csv.find(end, at + 1)) ++rows;
    return rows;
  };
  EXPECT_EQ(rowsEndingIn(",front\r\n"), fronts);
  EXPECT_EQ(rowsEndingIn(",all four\r\n"), allFour);
}

SheetPart Panel(int cabinet, std::string name, int quantity, double width, double length) {
  SheetPart p;
  p.id = cabinet;
  p.cabinetRecord = cabinet;
  p.cabinet = "Base " + std::to_string(cabinet);
  p.name = name;
  p.ruleName = std::move(name);
  p.quantity = quantity;
  p.width = static_cast<Length64>(width * 64);
  p.length = static_cast<Length64>(length * 64);
  p.thickness = 48;
  return p;
}

// The packet prints a long run of sheets cut alike ten at a time: every sheet once, each run
// of consecutive alike sheets, runs in the order of their first sheet.
TEST(AlikeSheetsTest, PrintedRunsHoldAtMostTenSheetsEachOnce) {
  std::vector<SheetPart> parts{Panel(1, "C-Back", 100, 23, 47), Panel(2, "C-ToeKick", 1, 4, 60)};
  NumberPartCopies(parts, {});
  const SheetPlan plan = MakeSheetPlan(parts, DefaultMaterialSettings(), Quick());
  ASSERT_EQ(plan.materials.size(), 1u);
  const MaterialPlan& ply = plan.materials.front();
  const std::vector<std::vector<int>> alike = AlikeSheetGroups(plan, ply);
  const auto longest = std::max_element(alike.begin(), alike.end(),
                                        [](const auto& a, const auto& b) { return a.size() < b.size(); });
  ASSERT_GT(longest->size(), 2 * kMostAlikePrinted);

  const std::vector<std::vector<int>> printed = PrintedSheetGroups(plan, ply);
  std::vector<int> seen;
  for (std::size_t g = 0; g < printed.size(); ++g) {
    const std::vector<int>& run = printed[g];
    ASSERT_FALSE(run.empty());
    EXPECT_LE(run.size(), kMostAlikePrinted);
    if (g > 0) {
      EXPECT_LT(printed[g - 1].front(), run.front());
    }
    // A run lies within one group of sheets cut alike.
    EXPECT_EQ(std::count_if(alike.begin(), alike.end(),
                            [&](const std::vector<int>& group) {
                              return std::includes(group.begin(), group.end(), run.begin(), run.end());
                            }),
              1);
    seen.insert(seen.end(), run.begin(), run.end());
  }
  std::sort(seen.begin(), seen.end());
  std::vector<int> every(ply.sheets.size());
  std::iota(every.begin(), every.end(), 0);
  EXPECT_EQ(seen, every);
  std::size_t runs = 0;
  for (const std::vector<int>& group : alike) runs += (group.size() + kMostAlikePrinted - 1) / kMostAlikePrinted;
  EXPECT_EQ(printed.size(), runs);
}

TEST(AlikeSheetsTest, SheetsCutAlikeAreOneGroupWithEveryIdInTheirSteps) {
  // Twelve panels of two cabinets fill three sheets alike; the odd part takes a fourth.
  std::vector<SheetPart> parts{Panel(1, "C-Back", 6, 23, 47), Panel(2, "C-Back", 6, 23, 47),
                               Panel(3, "C-ToeKick", 1, 4, 60)};
  NumberPartCopies(parts, {});
  const SheetPlan plan = MakeSheetPlan(parts, DefaultMaterialSettings(), Quick());
  ASSERT_EQ(plan.materials.size(), 1u);
  const MaterialPlan& ply = plan.materials.front();
  ASSERT_EQ(ply.sheets.size(), 4u);
  const std::vector<std::vector<int>> groups = AlikeSheetGroups(plan, ply);
  ASSERT_EQ(groups.size(), 2u);
  std::vector<int> alike = groups[0].size() == 3 ? groups[0] : groups[1];
  ASSERT_EQ(alike.size(), 3u);

  std::string shopping;
  for (const ShoppingLine& line : ShoppingList(plan)) shopping += line.text + "\n";
  EXPECT_NE(shopping.find("    cut alike: " + SheetNumbers(ply, alike) + " (x 3)\n"), std::string::npos) << shopping;

  // Each step of the group names the part of every sheet at that place, in sheet order; the
  // twelve panels' ids each once.
  std::multiset<std::string> named;
  const auto name = [&](std::string ids) {
    for (std::size_t comma; (comma = ids.find(", ")) != std::string::npos; ids.erase(0, comma + 2))
      named.insert(ids.substr(0, comma));
    named.insert(ids);
  };
  for (const std::string& step : AlikeStepTexts(plan, ply, alike)) {
    // "3. TOOL, SETTING: cut IDS off strip 1 of each sheet; the rest is IDS"
    const auto off = step.find(" off ");
    ASSERT_NE(off, std::string::npos) << step;
    EXPECT_NE(step.find(" each sheet", off), std::string::npos) << step;  // the sheet, or a strip of it
    const auto verb = step.find(": ") + 2;
    const std::string made = step.substr(verb + 4, off - verb - 4);  // after "rip " or "cut "
    if (made.rfind("strip ", 0) != 0) name(made);
    const auto rest = step.find("; the rest is ");
    if (rest != std::string::npos) name(step.substr(rest + 14));
  }
  std::multiset<std::string> expected;
  for (const int s : alike)
    for (const PlacedPart& placed : ply.sheets[static_cast<std::size_t>(s)].parts)
      expected.insert(PartCopyId(plan.parts[static_cast<std::size_t>(placed.part)], placed.copy));
  EXPECT_EQ(named, expected);

  const struct {
    std::vector<int> sheets;
    const char* text;
  } numbers[] = {{{0}, "sheet 1"}, {{0, 2}, "sheets 1 and 3"}, {{0, 1, 2}, "sheets 1 to 3"},
                 {{0, 2, 4}, "sheets 1, 3 and 5"}};
  for (const auto& n : numbers) EXPECT_EQ(SheetNumbers(ply, n.sheets), n.text);
}

TEST(PartLabelsTest, OneLabelPerCopyInTheOrderThePartsComeOffTheSaw) {
  const SheetPlan plan = MakeSheetPlan(DerivePartList(reports_testing::KitchenCabinets(),
                                                      reports_testing::FactoryDefaults("Kitchen")),
                                       DefaultMaterialSettings(), Quick());
  const std::vector<PartLabelText> labels = PartLabels(plan, "Kitchen");
  std::size_t next = 0;
  std::set<std::string> ids;
  for (const MaterialPlan& material : plan.materials) {
    for (std::size_t s = 0; s < material.sheets.size(); ++s) {
      const PlannedSheet& sheet = material.sheets[s];
      const std::string number = (material.material.kind == StockKind::Board ? "Board " : "Sheet ") + std::to_string(s + 1);
      // This sheet's labels come next, one per copy on it.
      std::map<std::string, std::size_t> position;
      for (std::size_t k = 0; k < sheet.parts.size(); ++k, ++next) {
        ASSERT_LT(next, labels.size());
        const PartLabelText& label = labels[next];
        EXPECT_EQ(label.sheet, number);
        EXPECT_EQ(label.material, material.material.name);
        EXPECT_EQ(label.project, "Kitchen");
        EXPECT_TRUE(ids.insert(label.id).second) << label.id;
        position[label.id] = k;
      }
      // The parts the steps cut free between fence and blade come in the steps' order.
      std::size_t last = 0;
      for (const SawStep& step : sheet.steps) {
        if (step.makes != StepMakes::Part) continue;
        const PlacedPart& placed = sheet.parts.at(static_cast<std::size_t>(step.placement));
        const std::size_t at = position.at(PartCopyId(plan.parts[static_cast<std::size_t>(placed.part)], placed.copy));
        EXPECT_GE(at, last) << number << " step " << step.number;
        last = at;
      }
    }
  }
  EXPECT_EQ(next, labels.size());
  // The first cabinet's first side: width x length x thickness, as the cut list gives them.
  const auto side = std::find_if(labels.begin(), labels.end(), [](const PartLabelText& l) { return l.id == "B1-1"; });
  ASSERT_NE(side, labels.end());
  EXPECT_EQ(side->part, "C-Sides");
  EXPECT_EQ(side->cabinet, "Base 30");  // the first in the project list
  EXPECT_EQ(side->size, "23 1/4 x 34 1/2 x 3/4");
}

TEST(LabelSheetsTest, EveryLabelLiesOnItsPaperInItsOwnPlace) {
  const std::map<std::string, int> perPage{{"letter-30", 30}, {"letter-10", 10}, {"a4-21", 21}, {"a4-24", 24}, {"a4-10", 10}};
  ASSERT_EQ(LabelSheets().size(), perPage.size());
  for (const LabelSheet& sheet : LabelSheets()) {
    EXPECT_EQ(sheet.PerPage(), perPage.at(sheet.id)) << sheet.id;
    EXPECT_EQ(FindLabelSheet(sheet.id), &sheet);
    EXPECT_GE(sheet.pitchX, sheet.labelWidth) << sheet.id;
    EXPECT_GE(sheet.pitchY, sheet.labelHeight) << sheet.id;
    EXPECT_GT(sheet.left, 0) << sheet.id;
    EXPECT_LE(sheet.left + sheet.pitchX * (sheet.columns - 1) + sheet.labelWidth, sheet.pageWidth) << sheet.id;
    EXPECT_LE(sheet.top + sheet.pitchY * (sheet.rows - 1) + sheet.labelHeight, sheet.pageHeight) << sheet.id;
  }
  EXPECT_EQ(FindLabelSheet("letter-31"), nullptr);
  EXPECT_EQ(DefaultLabelSheet(true).id, "letter-30");
  EXPECT_EQ(DefaultLabelSheet(false).id, "a4-21");

  // Starting further on uses up a sheet already begun: counted across, then down.
  const LabelSheet& thirty = *FindLabelSheet("letter-30");
  const struct {
    int start, index, page, column, row;
  } slots[] = {{0, 0, 0, 0, 0}, {0, 4, 0, 1, 1}, {28, 0, 0, 1, 9}, {28, 2, 1, 0, 0}, {29, 31, 2, 0, 0}};
  for (const auto& s : slots) {
    const LabelSlot slot = SlotOf(thirty, s.start, s.index);
    EXPECT_EQ((std::vector<int>{slot.page, slot.column, slot.row}), (std::vector<int>{s.page, s.column, s.row}))
        << s.start << " " << s.index;
  }
}

}  // namespace
}  // namespace bw::sheets
