// The checker must reject every kind of layout a saw or the cut list cannot accept, and the
// cut tree must number its cuts in the order they are made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheets/engine/checker.h"
#include "sheets/engine/optimizer.h"

namespace bw::sheets {
namespace {

bool Mentions(const std::vector<std::string>& problems, const std::string& words) {
  for (const std::string& p : problems) {
    if (p.find(words) != std::string::npos) return true;
  }
  return false;
}

// Sheet 100 x 50, kerf 2, trim 1; item 0: 40 x 20 twice, grain locked; item 1: 30 x 10 may turn.
PackJob SmallJob() {
  PackJob job;
  job.stocks = {{100, 50}};
  job.kerf = 2;
  job.trim = 1;
  job.items = {{1, 40, 20, 2, false}, {2, 30, 10, 1, true}};
  return job;
}

PackResult OneSheet(std::vector<Placement> placements) {
  PackResult result;
  SheetLayout sheet;
  sheet.placements = std::move(placements);
  result.sheets.push_back(sheet);
  return result;
}

TEST(LayoutCheckerTest, RejectsEachBrokenRule) {
  const Placement a{0, {1, 1, 40, 20}, false};
  const Placement b{0, {43, 1, 40, 20}, false};
  const Placement c{1, {1, 23, 30, 10}, false};
  struct Case {
    const char* what;
    PackResult result;
    const char* expected;  // words of the expected problem; empty: sound
  };
  const std::vector<Case> cases = {
      {"sound", OneSheet({a, b, c}), ""},
      {"turned part that may turn", OneSheet({a, b, {1, {85, 1, 10, 30}, true}}), ""},
      {"overlap", OneSheet({a, {0, {30, 1, 40, 20}, false}, c}), "overlap"},
      {"closer than the kerf", OneSheet({a, {0, {42, 1, 40, 20}, false}, c}), "closer than the kerf"},
      {"into the trim", OneSheet({{0, {0, 1, 40, 20}, false}, b, c}), "outside the trimmed sheet"},
      {"past the far edge", OneSheet({a, b, {1, {70, 1, 30, 10}, false}}), "outside the trimmed sheet"},
      {"against the grain", OneSheet({{0, {1, 1, 20, 40}, true}, b, c}), "turned against the grain"},
      {"wrong size", OneSheet({a, b, {1, {1, 23, 30, 11}, false}}), "does not have the item's size"},
      {"one copy short", OneSheet({a, c}), "placed 1 times, wanted 2"},
      {"one copy too many", OneSheet({a, b, c, {1, {1, 35, 30, 10}, false}}), "placed 2 times, wanted 1"},
  };
  for (const Case& k : cases) {
    const std::vector<std::string> problems = CheckLayout(SmallJob(), k.result);
    if (std::string(k.expected).empty()) {
      EXPECT_TRUE(problems.empty()) << k.what << ": " << (problems.empty() ? "" : problems.front());
    } else {
      EXPECT_TRUE(Mentions(problems, k.expected)) << k.what;
    }
  }
}

TEST(LayoutCheckerTest, PinwheelIsNotGuillotineButShelvesAre) {
  // Four parts around a centre square: no straight cut crosses the sheet without cutting one.
  const std::vector<Rect> pinwheel = {{0, 0, 60, 20}, {60, 0, 40, 60}, {40, 60, 60, 40},
                                      {0, 20, 40, 80}, {40, 20, 20, 40}};
  EXPECT_FALSE(IsGuillotineSeparable(pinwheel, 0));
  const std::vector<Rect> shelves = {{0, 0, 60, 20}, {62, 0, 30, 20}, {0, 22, 50, 30}};
  EXPECT_TRUE(IsGuillotineSeparable(shelves, 2));
  EXPECT_FALSE(IsGuillotineSeparable(shelves, 3));  // the kerf no longer fits between them

  PackJob job;
  job.stocks = {{100, 100}};
  for (int i = 0; i < 5; ++i) job.items.push_back({i, pinwheel[i].w, pinwheel[i].h, 1, false});
  std::vector<Placement> placements;
  for (int i = 0; i < 5; ++i) placements.push_back({i, pinwheel[i], false});
  EXPECT_TRUE(Mentions(CheckLayout(job, OneSheet(placements)), "guillotine"));
}

TEST(LayoutCheckerTest, UnplacedOnlyWhenNoStockTakesThePart) {
  PackJob job = SmallJob();
  job.items.push_back({3, 99, 10, 1, false});  // longer than the trimmed sheet (98)
  PackResult result = OneSheet({{0, {1, 1, 40, 20}, false}, {0, {43, 1, 40, 20}, false},
                                {1, {1, 23, 30, 10}, false}});
  result.unplaced = {{2, 1}};
  EXPECT_TRUE(CheckLayout(job, result).empty());
  job.items[2].length = 98;  // now it fits exactly
  EXPECT_TRUE(Mentions(CheckLayout(job, result), "reported unplaced but fits"));

  // A guided saw alone that cuts nothing under 29 long, crossing the sheet first: a strip spans
  // the trimmed sheet, 36 - 2 x 8 = 20, too short for it.
  PackJob narrow;
  narrow.stocks = {{6144, 36}};
  narrow.trim = 8;
  narrow.saw.firstCut = FirstCut::Crosscut;
  ShopTools tools;
  tools.fence = tools.sled = false;
  tools.guide = true;
  tools.guideShortestPiece = 29;
  narrow.saw.tools = tools;
  narrow.items = {{1, 1, 4, 2, false}};
  PackResult none;
  none.unplaced = {{0, 2}};
  EXPECT_TRUE(CheckLayout(narrow, none).empty());
  narrow.trim = 0;  // now the strip spans 36
  EXPECT_TRUE(Mentions(CheckLayout(narrow, none), "reported unplaced but fits"));
}

TEST(CutTreeTest, NumbersFirstStageCutsThenEachStripsCuts) {
  PackJob job;
  job.stocks = {{100, 50}};
  job.kerf = 2;
  job.items = {{1, 40, 20, 2, false}, {2, 100, 25, 1, false}};
  SheetLayout sheet;
  sheet.placements = {{0, {0, 0, 40, 20}, false}, {0, {42, 0, 40, 20}, false},
                      {1, {0, 22, 100, 25}, false}};
  BuildCutTree(job, sheet);

  struct Expected {
    CutDirection direction;
    Coord position;
    int stage;
    Coord length;
  };
  const std::vector<Expected> expected = {
      {CutDirection::Rip, 20, 1, 100},      // across the whole sheet: the strip of two parts
      {CutDirection::Rip, 47, 1, 100},      // the long part's far edge
      {CutDirection::Crosscut, 40, 2, 20},  // within the first strip
      {CutDirection::Crosscut, 82, 2, 20},
  };
  ASSERT_EQ(sheet.cuts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sheet.cuts[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(sheet.cuts[i].direction, expected[i].direction) << i;
    EXPECT_EQ(sheet.cuts[i].position, expected[i].position) << i;
    EXPECT_EQ(sheet.cuts[i].stage, expected[i].stage) << i;
    EXPECT_EQ(sheet.cuts[i].Length(), expected[i].length) << i;
  }
  EXPECT_EQ(sheet.cutLength, 240);
  EXPECT_EQ(sheet.offcuts, (std::vector<Rect>{{84, 0, 16, 20}, {0, 49, 100, 1}}));
  EXPECT_EQ(sheet.partArea, 2 * 800 + 2500);

  PackResult result;
  result.sheets.push_back(sheet);
  EXPECT_TRUE(CheckLayout(job, result).empty());
  PackResult lostPiece = result;
  auto& rootChildren = lostPiece.sheets[0].tree[0].children;
  rootChildren.erase(rootChildren.begin() + 1);  // the long part's strip
  EXPECT_TRUE(Mentions(CheckLayout(job, lostPiece), "appears 0 times in the cut tree"));
  PackResult misnumbered = result;
  misnumbered.sheets[0].cuts[1].number = 7;
  EXPECT_TRUE(Mentions(CheckLayout(job, misnumbered), "numbered"));
}

TEST(CutTreeTest, TrimCutsComeFirst) {
  PackJob job;
  job.stocks = {{100, 50}};
  job.kerf = 2;
  job.trim = 3;
  job.items = {{1, 94, 44, 1, false}};
  SheetLayout sheet;
  sheet.placements = {{0, {3, 3, 94, 44}, false}};
  BuildCutTree(job, sheet);
  ASSERT_EQ(sheet.cuts.size(), 4u);  // the part fills the trimmed sheet: nothing else to cut
  for (const Cut& cut : sheet.cuts) EXPECT_EQ(cut.stage, 0);
  EXPECT_TRUE(sheet.offcuts.empty());
}

}  // namespace
}  // namespace bw::sheets
