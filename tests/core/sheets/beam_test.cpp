// The beam search's layouts: which cut structures it can reach, and that what it returns is a
// sound layout of every copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sheets/engine/beam.h"
#include "sheets/engine/checker.h"

namespace bw::sheets {
namespace {

// The fewest sheets the beam finds with strips either way, or along the sheet only (0: no
// layout under `toBeat`), each layout judged by the checker.
std::size_t BeamSheets(const PackJob& job, int toBeat, engine::BeamRanking ranking = {},
                       std::int64_t work = 1'000'000, bool alongOnly = false) {
  const engine::Job prepared = engine::Prepare(job);
  std::vector<int> copies;
  for (std::size_t i = 0; i < job.items.size(); ++i) copies.insert(copies.end(), static_cast<std::size_t>(job.items[i].quantity), static_cast<int>(i));
  std::size_t fewest = 0;
  for (const bool ripFirst : {true, false}) {
    if (alongOnly && !ripFirst) continue;
    std::int64_t spent = 0;
    const engine::BeamResult found = engine::BeamSearch(prepared, 0, copies, ripFirst, ranking, work, 1, toBeat, spent);
    if (found.sheets.empty()) continue;
    PackResult result;
    for (const auto& placements : found.sheets) {
      SheetLayout sheet;
      sheet.stock = found.stock;
      sheet.placements = placements;
      BuildCutTree(job, sheet);
      result.sheets.push_back(sheet);
    }
    const std::vector<std::string> problems = CheckLayout(job, result);
    EXPECT_TRUE(problems.empty()) << problems.front();
    if (fewest == 0 || result.sheets.size() < fewest) fewest = result.sheets.size();
  }
  return fewest;
}

TEST(BeamSearchTest, LayersOfPartsSideBySideOnlyWithoutTheSawsRules) {
  // A sheet 12 long and 20 wide tiled exactly. Ripped in two: one half is a part 12 x 10
  // (free to turn, though turned it leaves waste); the other is crosscut into a piece 6 long
  // holding a part 6 x 10 and a piece 6 long holding two layers 5 wide, with parts 2 + 4 and
  // 3 + 3 side by side in them. Three stages (strips, pieces, parts stacked in a piece) cannot
  // lay these out on one sheet either way; a fourth stage can.
  PackJob job;
  job.stocks = {{12, 20}};
  job.items = {{1, 2, 5, 1, false}, {2, 4, 5, 1, false}, {3, 3, 5, 2, false}, {4, 6, 10, 1, false}, {5, 12, 10, 1, true}};
  EXPECT_EQ(BeamSheets(job, 2), 1u);
  // At a saw with a largest rip the steps are planned on three stages: the beam keeps to them.
  job.saw.maxRip = 20;
  EXPECT_EQ(BeamSheets(job, 2), 0u);
}

// Six parts free to turn that fill 90 of a 10 x 10 sheet; a narrow beam lays them out on one
// sheet only when it places the large parts first.
PackJob SixPartsFillingNinety() {
  PackJob job;
  job.stocks = {{10, 10}};
  job.items = {{1, 8, 1, 1, true}, {2, 3, 6, 1, true}, {3, 3, 2, 1, true},
               {4, 9, 3, 1, true}, {5, 9, 3, 1, true}, {6, 2, 2, 1, true}};
  return job;
}

TEST(BeamSearchTest, RankingByTheCubeOfThePartAreaPlacesTheLargePartsFirst) {
  // Six parts free to turn fill 90 of a 10 x 10 sheet. With work for the narrowest beams only,
  // strips along the sheet, ranking by waste per part area (or per its square) finds no layout
  // on one sheet; per its cube, which puts the large parts first, one sheet holds all.
  const PackJob job = SixPartsFillingNinety();
  using engine::BeamGuide;
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerArea}, 100, true), 0u);
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerAreaSquared}, 100, true), 0u);
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerAreaCubed}, 100, true), 1u);
  // With the work to widen, the first ranking finds it too.
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerArea}, 1000, true), 1u);
}

TEST(BeamSearchTest, RankingByTheSixthPowerOfThePartAreaAllButPlacesTheLargestFirst) {
  // Seven parts free to turn tile a 10 x 10 sheet exactly. With work for the narrowest beams
  // only, strips along the sheet, ranking by waste per the square or the cube of the part area
  // (its children capped or not) finds no layout on one sheet; per its sixth power, one sheet
  // holds all.
  PackJob job;
  job.stocks = {{10, 10}};
  job.items = {{1, 7, 8, 1, true}, {2, 5, 2, 1, true}, {3, 1, 2, 1, true}, {4, 1, 2, 1, true},
               {5, 2, 10, 1, true}, {6, 1, 4, 1, true}, {7, 1, 6, 1, true}};
  using engine::BeamGuide;
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerAreaSquared}, 100, true), 0u);
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerAreaCubed}, 100, true), 0u);
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerAreaCubed, 0, 4}, 100, true), 0u);
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerAreaToTheSixth}, 100, true), 1u);
}

TEST(BeamSearchTest, TheBeamWidensNoFurtherThanAsked) {
  // The job of the ranking test above that the first ranking lays out on one sheet only once
  // its beam has widened: kept one layout wide, no work is enough, and little is spent.
  const PackJob job = SixPartsFillingNinety();
  using engine::BeamGuide;
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerArea}, 100'000, true), 1u);
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerArea, 0, 0, 1}, 100'000, true), 0u);
  const engine::Job prepared = engine::Prepare(job);
  const std::vector<int> copies{0, 1, 2, 3, 4, 5};
  std::int64_t spent = 0;
  engine::BeamSearch(prepared, 0, copies, true, {BeamGuide::WastePerArea, 0, 0, 1}, 100'000, 1, 2, spent);
  EXPECT_LT(spent, 1000);
}

TEST(BeamSearchTest, AJitteredRankingKeepsLayoutsThePlainOneDrops) {
  // Seven parts free to turn fill 99 of a 10 x 10 sheet. With work for the narrowest beams only,
  // strips along the sheet, the plain ranking finds no layout on one sheet; jittered, the beam
  // keeps a partial layout the plain ranking ties away, and one sheet holds all.
  PackJob job;
  job.stocks = {{10, 10}};
  job.items = {{1, 10, 6, 1, true}, {2, 6, 3, 1, true}, {3, 10, 1, 1, true}, {4, 2, 2, 1, true},
               {5, 1, 3, 1, true},  {6, 3, 1, 1, true}, {7, 1, 1, 1, true}};
  using engine::BeamGuide;
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerArea}, 50, true), 0u);
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerArea, 1}, 50, true), 1u);
  // The draws are fixed by the seed: the same layout every time.
  const engine::Job prepared = engine::Prepare(job);
  const std::vector<int> copies{0, 1, 2, 3, 4, 5, 6};
  const engine::BeamRanking jittered{BeamGuide::WastePerArea, 1};
  std::int64_t spent = 0, spentAgain = 0;
  const engine::BeamResult first = engine::BeamSearch(prepared, 0, copies, true, jittered, 50, 1, 2, spent);
  const engine::BeamResult again = engine::BeamSearch(prepared, 0, copies, true, jittered, 50, 1, 2, spentAgain);
  ASSERT_EQ(first.sheets.size(), 1u);
  EXPECT_EQ(first.sheets, again.sheets);
}

TEST(BeamSearchTest, ACapOnTheChildrenOfEachLayoutKeepsTheBeamVaried) {
  // Eight parts free to turn fill 99 of a 10 x 10 sheet. Strips along the sheet, ranked by waste
  // per the cube of the part area, with work for narrow beams: the beam fills with the children
  // of a few layouts and finds no layout on one sheet; with at most four children of each
  // layout kept, it does.
  PackJob job;
  job.stocks = {{10, 10}};
  job.items = {{1, 5, 10, 1, true}, {2, 5, 4, 1, true}, {3, 3, 4, 1, true}, {4, 2, 3, 1, true},
               {5, 5, 1, 1, true},  {6, 3, 1, 1, true}, {7, 2, 1, 1, true}, {8, 1, 1, 1, true}};
  using engine::BeamGuide;
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerAreaCubed}, 400, true), 0u);
  EXPECT_EQ(BeamSheets(job, 2, {BeamGuide::WastePerAreaCubed, 0, 4}, 400, true), 1u);
}

}  // namespace
}  // namespace bw::sheets
