// Random jobs through the optimizer, every layout judged by the checker.
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "sheets/engine/checker.h"
#include "sheets/engine/optimizer.h"

namespace bw::sheets {

// How a failing property shows its job.
void showValue(const PackJob& job, std::ostream& os);
void showValue(const PackJob& job, std::ostream& os) {
  os << "stocks";
  for (const StockSize& s : job.stocks) {
    os << " " << s.length << "x" << s.width;
    if (s.cost) os << " cost " << *s.cost;
    if (s.available >= 0) os << " on hand " << s.available;
    os << ";";
  }
  os << " kerf " << job.kerf << " trim " << job.trim << " first cut " << static_cast<int>(job.saw.firstCut)
     << " max rip " << job.saw.maxRip << "\nitems (id length width quantity turn):";
  for (const PackItem& i : job.items) os << " {" << i.id << " " << i.length << " " << i.width << " " << i.quantity << " " << i.mayTurn << "}";
}

namespace {

// A job on one to three stock sizes (some priced, some few on hand) with kerf, trim and the
// saw's rules; some parts are too large for any sheet, some may turn, some come in several
// copies.
rc::Gen<PackJob> RandomJob() {
  return rc::gen::exec([] {
    PackJob job;
    const int sizes = *rc::gen::inRange(1, 4);
    for (int s = 0; s < sizes; ++s) {
      StockSize stock{*rc::gen::inRange<Coord>(12, 160), *rc::gen::inRange<Coord>(12, 160)};
      if (*rc::gen::inRange(0, 3) == 0) stock.cost = *rc::gen::inRange<std::int64_t>(0, 20000);
      if (s > 0 && *rc::gen::inRange(0, 3) == 0) stock.available = *rc::gen::inRange(0, 3);
      job.stocks.push_back(stock);
    }
    job.kerf = *rc::gen::inRange<Coord>(0, 4);
    job.trim = *rc::gen::inRange<Coord>(0, 4);
    job.saw.firstCut = *rc::gen::element(FirstCut::Any, FirstCut::Rip, FirstCut::Crosscut);
    if (*rc::gen::arbitrary<bool>()) job.saw.maxRip = *rc::gen::inRange<Coord>(10, 80);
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

// How good a result is, lower first: the copies left out, their area, then what the stock
// costs (each sheet's cost, or its area when the job sets none).
std::tuple<int, Coord, Coord> Merit(const PackJob& job, const PackResult& result) {
  int out = 0;
  Coord outArea = 0;
  for (const Unplaced& u : result.unplaced) {
    const PackItem& item = job.items[static_cast<std::size_t>(u.item)];
    out += u.count;
    if (item.length > 0 && item.width > 0) outArea += item.length * item.width * u.count;
  }
  Coord cost = 0;
  for (const SheetLayout& sheet : result.sheets) {
    const StockSize& s = job.stocks[static_cast<std::size_t>(sheet.stock)];
    cost += s.cost ? *s.cost : s.length * s.width;
  }
  return {out, outArea, cost};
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

TEST(OptimizerPropertyTest, ProgressRisesToTheEffort) {
  CheckProperty("progress rises", 100, [] {
    const PackJob job = *RandomJob();
    PackOptions options;
    options.effort = 300;
    std::vector<int> done;
    options.progress = [&](int count, int total) {
      RC_ASSERT(total == 300);
      done.push_back(count);
    };
    Pack(job, options);
    RC_ASSERT(std::is_sorted(done.begin(), done.end()));
    RC_ASSERT(!done.empty() && done.back() == 300);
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
    RC_ASSERT(Merit(job, stopped) >= Merit(job, first));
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

namespace bw::sheets {
namespace {

// Sheets as text for a failing property's log: stock, then item@x,y:w x h per placement.
std::string Describe(const std::vector<SheetLayout>& sheets) {
  std::ostringstream o;
  for (const SheetLayout& sheet : sheets) {
    o << " [stock " << sheet.stock;
    for (const Placement& p : sheet.placements) o << " " << p.item << "@" << p.rect.x << "," << p.rect.y << ":" << p.rect.w << "x" << p.rect.h;
    o << "]";
  }
  return o.str();
}

// An earlier plan re-expressed for a job with only removed or smaller parts: each kept copy at
// its corner with its item's new size, the copies now gone left out (the last ones).
std::vector<SheetLayout> Reexpress(const PackJob& now, const PackResult& before, std::vector<bool>& sheetChanged) {
  std::vector<int> left;
  for (const PackItem& item : now.items) left.push_back(item.quantity);
  std::vector<SheetLayout> start;
  sheetChanged.clear();
  for (const SheetLayout& sheet : before.sheets) {
    SheetLayout kept;
    kept.stock = sheet.stock;
    bool changed = false;
    for (Placement p : sheet.placements) {
      const PackItem& item = now.items[static_cast<std::size_t>(p.item)];
      if (left[static_cast<std::size_t>(p.item)]-- <= 0) {
        changed = true;
        continue;
      }
      const Coord w = p.turned ? item.width : item.length, h = p.turned ? item.length : item.width;
      changed = changed || w != p.rect.w || h != p.rect.h;
      p.rect.w = w;
      p.rect.h = h;
      kept.placements.push_back(p);
    }
    start.push_back(kept);
    sheetChanged.push_back(changed);
  }
  return start;
}

TEST(OptimizerPropertyTest, ReplanWithRemovedOrSmallerPartsNeverCostsMoreAndKeepsUnchangedSheets) {
  CheckProperty("stable re-plans", 300, [] {
    const PackJob before = *RandomJob();
    PackOptions options;
    options.effort = *rc::gen::inRange(0, 40);
    const PackResult first = Pack(before, options);
    // Some parts fewer, some smaller, the rest as they were.
    PackJob after = before;
    for (PackItem& item : after.items) {
      switch (*rc::gen::inRange(0, 4)) {
        case 0:
          item.quantity = *rc::gen::inRange(0, item.quantity + 1);
          break;
        case 1:
          if (item.length > 1) item.length -= *rc::gen::inRange<Coord>(1, item.length);
          if (item.width > 1 && *rc::gen::arbitrary<bool>()) item.width -= *rc::gen::inRange<Coord>(1, item.width);
          break;
        default:
          break;
      }
    }
    std::vector<bool> changed;
    const std::vector<SheetLayout> start = Reexpress(after, first, changed);
    options.start = &start;
    const PackResult second = Pack(after, options);
    RC_ASSERT(FirstProblem(CheckLayout(after, second)) == std::string());

    // What the start costs for the new job: its sheets that still hold a part.
    PackResult startCost;
    for (const SheetLayout& sheet : start) {
      if (!sheet.placements.empty()) startCost.sheets.push_back(sheet);
    }
    // A part the earlier plan left out (too large, or the stock on hand used up) may fit now
    // and rightly cost more; the promise is about plans that placed every part.
    if (!first.unplaced.empty()) return;
    // Never dearer, and at the same cost never more pieces. With a largest rip, a smaller part
    // can leave an old sheet with waste beside a wide part that is too wide for the fence: those
    // parts are packed afresh, and may cost more.
    const auto price = [&](const PackResult& r) { return std::make_pair(std::get<2>(Merit(after, r)), r.sheets.size()); };
    if (before.saw.maxRip == 0) RC_ASSERT(price(second) <= price(startCost));
    if (price(second) == price(startCost)) {
      // As good a plan: every sheet whose parts did not change is there as it was, in order.
      std::size_t at = 0;
      for (std::size_t s = 0; s < start.size(); ++s) {
        if (changed[s] || start[s].placements.empty()) continue;
        while (at < second.sheets.size() && !(second.sheets[at].placements == start[s].placements)) ++at;
        RC_LOG() << "first:" << Describe(first.sheets) << "\nstart:" << Describe(start) << "\nre-planned:" << Describe(second.sheets) << "\nunchanged sheet " << s << "\n";
        RC_ASSERT(at < second.sheets.size());
        ++at;
      }
    }
  });
}

}  // namespace
}  // namespace bw::sheets
