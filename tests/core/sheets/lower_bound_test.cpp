// The bound on sheets the packer stops at: tight where a simple argument proves it, and never
// above the sheets of a real layout.
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "sheets/engine/checker.h"
#include "sheets/engine/lower_bound.h"
#include "sheets/engine/optimizer.h"

namespace bw::sheets {
namespace {

std::vector<int> Copies(const PackJob& job) {
  std::vector<int> copies;
  for (std::size_t i = 0; i < job.items.size(); ++i) copies.insert(copies.end(), static_cast<std::size_t>(job.items[i].quantity), static_cast<int>(i));
  return copies;
}

std::int64_t Bound(const PackJob& job) {
  const StockSize& s = job.stocks.front();
  const Rect usable{job.trim, job.trim, s.length - 2 * job.trim, s.width - 2 * job.trim};
  return engine::SheetLowerBound(job, usable, job.kerf, Copies(job));
}

TEST(SheetLowerBoundTest, ProvesWhatTheAreaAloneDoesNot) {
  struct Case {
    const char* what;
    PackJob job;
    std::int64_t sheets;
  };
  const std::vector<Case> cases = {
      {"nothing to place", {{{100, 100}}, 0, 0, {}, {}}, 0},
      {"area: quarters fill a sheet", {{{100, 100}}, 0, 0, {}, {{1, 50, 50, 5, false}}}, 2},
      {"over half both ways: a sheet each", {{{100, 100}}, 0, 0, {}, {{1, 51, 51, 3, false}}}, 3},
      {"exactly half both ways share", {{{100, 100}}, 0, 0, {}, {{1, 50, 50, 4, false}}}, 1},
      {"the kerf keeps halves apart", {{{100, 100}}, 1, 0, {}, {{1, 50, 50, 2, false}}}, 2},
      {"the trim keeps halves apart", {{{100, 100}}, 0, 1, {}, {{1, 50, 50, 2, false}}}, 2},
      {"long strips stack across the sheet", {{{100, 100}}, 0, 0, {}, {{1, 60, 30, 4, false}}}, 2},
      // Four turned about a square hole take 90 x 90: the bound holds for any layout.
      {"strips that may turn can pinwheel", {{{100, 100}}, 0, 0, {}, {{1, 60, 30, 4, true}}}, 1},
      {"only the turned way fits: a sheet each", {{{200, 100}}, 0, 0, {}, {{1, 90, 120, 3, true}}}, 3},
      {"over a third: two to a sheet", {{{90, 90}}, 0, 0, {}, {{1, 31, 90, 5, false}}}, 3},
      {"a part that fits no way counts nothing", {{{100, 100}}, 0, 0, {}, {{1, 120, 10, 3, false}, {2, 10, 10, 1, false}}}, 1},
  };
  for (const Case& k : cases) EXPECT_EQ(Bound(k.job), k.sheets) << k.what;
}

// A job on one stock size to be had in any number, with kerf and trim; parts of many shapes.
rc::Gen<PackJob> OneStockJob() {
  return rc::gen::exec([] {
    PackJob job;
    job.stocks.push_back(StockSize{*rc::gen::inRange<Coord>(20, 160), *rc::gen::inRange<Coord>(20, 160)});
    job.kerf = *rc::gen::inRange<Coord>(0, 4);
    job.trim = *rc::gen::inRange<Coord>(0, 3);
    const int items = *rc::gen::inRange(1, 10);
    for (int i = 0; i < items; ++i) {
      PackItem item;
      item.id = i + 1;
      item.length = *rc::gen::inRange<Coord>(1, 150);
      item.width = *rc::gen::inRange<Coord>(1, 150);
      item.quantity = *rc::gen::inRange(1, 6);
      item.mayTurn = *rc::gen::arbitrary<bool>();
      job.items.push_back(item);
    }
    return job;
  });
}

TEST(SheetLowerBoundTest, NeverAboveTheSheetsOfASoundLayout) {
  rc::detail::TestMetadata metadata;
  metadata.id = metadata.description = "bound at most the sheets packed";
  rc::detail::TestParams params;
  params.seed = 738;
  params.maxSuccess = 500;
  params.maxSize = 100;
  const auto result = rc::detail::checkTestable(
      [] {
        const PackJob job = *OneStockJob();
        PackOptions options;
        options.effort = 200;
        const PackResult packed = Pack(job, options);
        RC_ASSERT(CheckLayout(job, packed).empty());
        // Copies packed nowhere fit the sheet no way, and the bound leaves them out too.
        RC_ASSERT(Bound(job) <= static_cast<std::int64_t>(packed.sheets.size()));
      },
      metadata, params);
  if (!result.is<rc::detail::SuccessResult>()) {
    std::ostringstream message;
    rc::detail::printResultMessage(result, message);
    ADD_FAILURE() << message.str();
  }
}

}  // namespace
}  // namespace bw::sheets
