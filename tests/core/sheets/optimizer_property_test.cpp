// Random jobs through the optimizer, every layout judged by the checker.
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <atomic>
#include <string>
#include <vector>

#include "sheets/checker.h"
#include "sheets/optimizer.h"

namespace bw::sheets {
namespace {

// A job on one or two stock sizes with kerf and trim; some parts are too large for any sheet,
// some may turn, some come in several copies.
rc::Gen<PackJob> RandomJob() {
  return rc::gen::exec([] {
    PackJob job;
    const int sizes = *rc::gen::inRange(1, 3);
    for (int s = 0; s < sizes; ++s) {
      job.stocks.push_back({*rc::gen::inRange<Coord>(12, 160), *rc::gen::inRange<Coord>(12, 160)});
    }
    job.kerf = *rc::gen::inRange<Coord>(0, 4);
    job.trim = *rc::gen::inRange<Coord>(0, 4);
    const int items = *rc::gen::inRange(1, 14);
    for (int i = 0; i < items; ++i) {
      PackItem item;
      item.id = 100 - i;  // ids not in list order
      item.length = *rc::gen::inRange<Coord>(1, 120);
      item.width = *rc::gen::inRange<Coord>(1, 90);
      item.quantity = *rc::gen::inRange(1, 5);
      item.mayTurn = *rc::gen::arbitrary<bool>();
      job.items.push_back(item);
    }
    return job;
  });
}

// Runs a property a set number of times from a fixed seed, so the suite is repeatable.
template <typename Property>
void CheckProperty(const char* name, int runs, Property property) {
  rc::detail::TestMetadata metadata;
  metadata.id = name;
  metadata.description = name;
  rc::detail::TestParams params;
  params.seed = 738;
  params.maxSuccess = runs;
  params.maxSize = 100;
  const auto result = rc::detail::checkTestable(property, metadata, params);
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream message;
    rc::detail::printResultMessage(result, message);
    ADD_FAILURE() << message.str();
  }
}

std::string FirstProblem(const std::vector<std::string>& problems) {
  return problems.empty() ? std::string() : problems.front();
}

TEST(OptimizerPropertyTest, EveryLayoutPassesTheChecker) {
  CheckProperty("layouts are sound", 2000, [] {
    const PackJob job = *RandomJob();
    PackOptions options;
    options.effort = *rc::gen::inRange(0, 40);
    const PackResult result = Pack(job, options);
    RC_ASSERT(FirstProblem(CheckLayout(job, result)) == std::string());
    for (const SheetLayout& sheet : result.sheets) RC_ASSERT(!sheet.placements.empty());
  });
}

TEST(OptimizerPropertyTest, SameJobSameLayoutAndCancelKeepsItWhole) {
  CheckProperty("deterministic, cancel safe", 300, [] {
    const PackJob job = *RandomJob();
    PackOptions options;
    options.effort = 60;
    const PackResult first = Pack(job, options);
    const PackResult second = Pack(job, options);
    RC_ASSERT(first.sheets.size() == second.sheets.size());
    for (std::size_t s = 0; s < first.sheets.size(); ++s) {
      RC_ASSERT(first.sheets[s].placements == second.sheets[s].placements);
    }
    const std::atomic<bool> stop{true};
    options.cancel = &stop;
    const PackResult stopped = Pack(job, options);
    RC_ASSERT(FirstProblem(CheckLayout(job, stopped)) == std::string());
    RC_ASSERT(stopped.sheets.size() >= first.sheets.size());
  });
}

TEST(OptimizerTest, FillsSheetsWhereTheAreaAllowsNoLess) {
  // Jobs whose parts tile the sheets exactly: anything above the area bound is waste.
  struct Case {
    const char* what;
    PackJob job;
    std::size_t sheets;
  };
  const std::vector<Case> cases = {
      {"quarters of a sheet, kerf 0", {{{96, 48}}, 0, 0, {}, {{1, 48, 24, 8, false}}}, 2},
      {"halves with room for the kerf", {{{97, 48}}, 1, 0, {}, {{1, 48, 48, 6, false}}}, 3},
      {"turned parts fill it", {{{96, 48}}, 0, 0, {}, {{1, 24, 96, 4, true}}}, 2},
      {"mixed sizes", {{{100, 100}}, 0, 0, {}, {{1, 50, 100, 1, false}, {2, 50, 50, 2, false}}}, 1},
  };
  for (const Case& k : cases) {
    const PackResult result = Pack(k.job);
    EXPECT_EQ(result.sheets.size(), k.sheets) << k.what;
    EXPECT_EQ(FirstProblem(CheckLayout(k.job, result)), "") << k.what;
  }
}

}  // namespace
}  // namespace bw::sheets
