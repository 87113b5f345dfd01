#include "sheets/optimizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

#include "sheets/beam.h"
#include "sheets/construct.h"
#include "sheets/cut_order.h"
#include "sheets/improve.h"
#include "sheets/layout_tree.h"

namespace bw::sheets {
namespace {

using engine::Inserter;
using engine::Price;
using engine::Solution;

// Work per unit of effort: leftover pieces examined.
constexpr std::int64_t kEvaluationsPerEffort = 1000;

void Refuse(const std::string& reason) { throw std::invalid_argument(reason); }

void Validate(const PackJob& job) {
  if (job.stocks.empty()) Refuse("a packing job needs a stock size");
  const auto length = [](Coord value, const char* what) {
    if (value < 0 || value >= kMaxLength) {
      Refuse(std::string(what) + " " + std::to_string(value) + " is out of range (0 to " +
             std::to_string(kMaxLength - 1) + ")");
    }
  };
  for (const StockSize& s : job.stocks) {
    length(s.length, "the stock length");
    length(s.width, "the stock width");
    if (s.cost && (*s.cost < 0 || *s.cost >= kMaxCost)) {
      Refuse("the stock cost " + std::to_string(*s.cost) + " is out of range (0 to " +
             std::to_string(kMaxCost - 1) + ")");
    }
    if (s.available < -1) Refuse("the count of stock on hand " + std::to_string(s.available) + " is negative");
  }
  length(job.kerf, "the kerf");
  length(job.trim, "the trim");
  length(job.saw.maxRip, "the largest rip");
  std::int64_t copies = 0;
  for (const PackItem& item : job.items) {
    if (item.quantity < 0) Refuse("the quantity " + std::to_string(item.quantity) + " is negative");
    copies += item.quantity;
    if (copies > kMaxCopies) {
      Refuse("the job has more than " + std::to_string(kMaxCopies) + " parts to place");
    }
  }
}

engine::Job Prepare(const PackJob& job) {
  engine::Job e;
  e.source = &job;
  e.kerf = job.kerf;
  e.trim = job.trim;
  e.saw = job.saw;
  for (const StockSize& s : job.stocks) {
    e.stockCost.push_back(s.cost ? *s.cost : s.length * s.width);
    Rect usable{job.trim, job.trim, s.length - 2 * job.trim, s.width - 2 * job.trim};
    if (usable.w <= 0 || usable.h <= 0) usable.w = usable.h = 0;  // all trim: takes nothing
    e.usable.push_back(usable);
  }
  for (const PackItem& item : job.items) {
    const bool sized = item.length > 0 && item.width > 0 && item.length < kMaxLength && item.width < kMaxLength;
    e.itemArea.push_back(sized ? item.length * item.width : 0);
  }
  return e;
}

// No packing costs less: the part area at the cheapest rate per area, when every stock size
// is to be had in any number.
Coord LowerBound(const engine::Job& job, const std::vector<int>& items) {
  Coord area = 0;
  for (const int i : items) area += job.itemArea[static_cast<std::size_t>(i)];
  const PackJob& source = *job.source;
  for (const StockSize& s : source.stocks) {
    if (s.available >= 0) return 0;
  }
  if (source.stocks.size() == 1) {
    const Coord sheetArea = job.usable[0].Area();
    if (sheetArea <= 0) return 0;
    return (area + sheetArea - 1) / sheetArea * job.stockCost[0];
  }
  double rate = -1;
  for (std::size_t s = 0; s < source.stocks.size(); ++s) {
    if (job.usable[s].Area() <= 0) continue;
    const double r = static_cast<double>(job.stockCost[s]) / static_cast<double>(job.usable[s].Area());
    if (rate < 0 || r < rate) rate = r;
  }
  if (rate < 0) return 0;
  return static_cast<Coord>(std::floor(static_cast<double>(area) * rate * (1 - 1e-9)));
}

bool Cancelled(const PackOptions& options) {
  return options.cancel && options.cancel->load(std::memory_order_relaxed);
}

// First the fewest parts left out (stock on hand ran out), then the price, then the parts
// gathered on fewer sheets (a larger leftover).
bool BetterStart(const Solution& a, const Solution& b) {
  if (a.unplacedArea != b.unplacedArea) return a.unplacedArea < b.unplacedArea;
  const Price pa{a.cost, a.Pieces()}, pb{b.cost, b.Pieces()};
  if (pa < pb || pb < pa) return pa < pb;
  double ca = 0, cb = 0;
  for (const auto& t : a.sheets) ca += static_cast<double>(t.itemArea()) * static_cast<double>(t.itemArea());
  for (const auto& t : b.sheets) cb += static_cast<double>(t.itemArea()) * static_cast<double>(t.itemArea());
  return ca > cb;
}

}  // namespace

PackResult Pack(const PackJob& job, const PackOptions& options) {
  Validate(job);
  const engine::Job prepared = Prepare(job);
  Inserter inserter(prepared);
  PackResult result;

  std::vector<int> items;
  std::map<int, int> unplaced;  // item -> copies
  for (std::size_t i = 0; i < job.items.size(); ++i) {
    const int quantity = job.items[i].quantity;
    if (quantity == 0) continue;
    if (!inserter.CanCutAny(static_cast<int>(i))) {
      unplaced[static_cast<int>(i)] += quantity;
      continue;
    }
    items.insert(items.end(), static_cast<std::size_t>(quantity), static_cast<int>(i));
  }

  Solution best;
  bool have = false;
  // The first layouts: every order of the parts with every way of choosing their places.
  const auto orders = engine::ConstructionOrders(job, items);
  bool stop = false;
  for (const bool firstFit : {false, true}) {
    for (const engine::FitRule fit : engine::kFitRules) {
      for (const engine::SplitRule split : engine::kSplitRules) {
        for (const std::vector<int>& order : orders) {
          inserter.rules = engine::Rules{fit, split, firstFit};
          Solution s;
          s.used.assign(job.stocks.size(), 0);
          inserter.Recreate(s, order, Inserter::Scope{});
          if (!have || BetterStart(s, best)) best = std::move(s);
          have = true;
          stop = Cancelled(options);
          if (stop) break;
        }
        if (stop) break;
      }
      if (stop) break;
    }
    if (stop) break;
  }
  inserter.rules = engine::Rules{};
  // On one stock size, three-stage layouts by beam search often beat the greedy ones.
  if (job.stocks.size() == 1 && job.stocks[0].available < 0 && job.saw.maxRip == 0 && best.unplaced.empty() &&
      !items.empty() && options.effort > 0 && !Cancelled(options)) {
    const Coord sheetArea = prepared.usable[0].Area();
    Coord area = 0;
    for (const int i : items) area += prepared.itemArea[static_cast<std::size_t>(i)];
    const int lowerBound = static_cast<int>((area + sheetArea - 1) / sheetArea);
    static const std::int64_t kBeamWork = std::getenv("BW_BEAM") ? std::atoll(std::getenv("BW_BEAM")) : 2000;
    const std::int64_t work = static_cast<std::int64_t>(options.effort) * kBeamWork;
    for (const bool ripFirst : {true, false}) {
      if (job.saw.firstCut == (ripFirst ? FirstCut::Crosscut : FirstCut::Rip)) continue;
      if (best.Pieces() <= lowerBound) break;
      const engine::BeamResult found =
          engine::BeamSearch(prepared, 0, items, ripFirst, work / 2, lowerBound, best.Pieces());
      if (found.sheets.empty()) continue;
      Solution s;
      s.used.assign(job.stocks.size(), 0);
      bool kept = true;
      for (const auto& placements : found.sheets) {
        SheetLayout layout;
        layout.stock = found.stock;
        layout.placements = placements;
        BuildCutTree(job, layout);
        const bool rootRip = layout.tree.front().direction == CutDirection::Rip;
        engine::Tree tree = engine::Tree::FromLayout(
            prepared, layout, job.saw.firstCut == FirstCut::Any ? rootRip : job.saw.firstCut == FirstCut::Rip);
        kept = kept && engine::SawFeasible(prepared, tree);
        s.AddSheet(prepared, std::move(tree));
      }
      if (kept && BetterStart(s, best)) best = std::move(s);
    }
  }

  // Copies no stock on hand could take stay out while the search works on the rest.
  std::vector<int> setAside = std::move(best.unplaced);
  best.unplaced.clear();
  best.unplacedArea = 0;

  if (options.effort > 0 && !Cancelled(options) && !best.sheets.empty() && !std::getenv("BW_NORR")) {
    engine::Effort effort;
    effort.iterations = options.effort;
    effort.evaluations = static_cast<std::int64_t>(options.effort) * kEvaluationsPerEffort;
    std::vector<int> placed;
    for (const auto& tree : best.sheets) {
      for (const auto& n : tree.nodes()) {
        if (n.kind == engine::Kind::Item) placed.push_back(n.item);
      }
    }
    effort.lowerBound = LowerBound(prepared, placed);
    effort.seed = 0x5eedb0c52026ULL + items.size();
    effort.cancel = options.cancel;
    effort.progress = options.progress;
    const engine::ImproveStats stats = engine::Improve(prepared, inserter, best, effort);
    result.iterations = stats.iterations;
    result.cancelled = stats.cancelled;
  } else {
    result.cancelled = Cancelled(options);
  }

  // The search may have freed stock on hand for them: one more try, new sheets as needed.
  if (!setAside.empty()) inserter.Recreate(best, setAside, Inserter::Scope{});
  for (const int item : best.unplaced) ++unplaced[item];

  // Fullest sheets first; the last sheet carries the largest leftover.
  std::vector<std::size_t> order(best.sheets.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return best.sheets[a].itemArea() > best.sheets[b].itemArea();
  });
  for (const std::size_t k : order) result.sheets.push_back(engine::Export(prepared, best.sheets[k]));
  for (const auto& [item, count] : unplaced) result.unplaced.push_back(Unplaced{item, count});
  if (options.progress) options.progress(options.effort, options.effort);
  return result;
}

}  // namespace bw::sheets
