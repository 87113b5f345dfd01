#include "sheets/optimizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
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
// Jobs up to this many copies get the whole effort; larger ones a share that shrinks with
// their size.
constexpr std::int64_t kFullEffortCopies = 300;
// A new part is offered at most this many of the latest sheets while the first layouts are
// made (earlier sheets are full by then).
constexpr std::size_t kWindow = 100000;
// The beam search serves jobs up to this many copies; one of its steps costs about as much as
// this many leftovers examined.
constexpr std::size_t kBeamCopies = 400;
constexpr std::int64_t kBeamChildCost = 5;
// Jobs above this many copies cut most copies of a much-repeated part from whole sheets of it
// alone, each laid out once with at most kPatternCopies copies.
constexpr std::int64_t kBulkCopies = 20000;
constexpr int kPatternCopies = 1024;
// After that, at most about this many copies are packed together.
constexpr std::int64_t kPackedCopies = 50000;
// The first layouts of a job examine about this many leftovers per layout at most, and a part
// is offered sheets with at least kMinScanNodes nodes.
constexpr std::int64_t kConstructionWork = 200'000'000;
constexpr std::int64_t kMinScanNodes = 256;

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
  if (job.items.size() > kMaxItems) {
    Refuse("the job has more than " + std::to_string(kMaxItems) + " kinds of part");
  }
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
  if (a.unplaced.size() != b.unplaced.size()) return a.unplaced.size() < b.unplaced.size();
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

  std::map<int, int> unplaced;  // item -> copies
  std::vector<int> quantity(job.items.size(), 0);
  std::int64_t copies = 0;
  for (std::size_t i = 0; i < job.items.size(); ++i) {
    if (job.items[i].quantity == 0) continue;
    if (!inserter.CanCutAny(static_cast<int>(i))) {
      unplaced[static_cast<int>(i)] += job.items[i].quantity;
      continue;
    }
    quantity[i] = job.items[i].quantity;
    copies += quantity[i];
  }
  // A very large job: most copies of a much-repeated part go on whole sheets of it alone, laid
  // out once; the rest are packed together.
  std::vector<std::pair<engine::Tree, std::int64_t>> bulk;  // (layout, sheets of it)
  if (copies > kBulkCopies) {
    std::int64_t rest = 0;
    for (std::size_t i = 0; i < quantity.size(); ++i) {
      if (quantity[i] >= 4) {
        std::optional<engine::Tree> pattern =
            inserter.Pattern(static_cast<int>(i), std::min(quantity[i], kPatternCopies));
        if (pattern && pattern->itemCount() > 0) {
          const int perSheet = pattern->itemCount();
          const int sheets = quantity[i] / perSheet - 1;
          if (sheets >= 1) {
            quantity[i] -= sheets * perSheet;
            bulk.emplace_back(std::move(*pattern), sheets);
          }
        }
      }
      rest += quantity[i];
    }
    // Still too many to pack together (very many kinds of part): every part on sheets of
    // its own kind.
    for (std::size_t i = 0; i < quantity.size() && rest > kPackedCopies; ++i) {
      while (quantity[i] > 0) {
        std::optional<engine::Tree> pattern =
            inserter.Pattern(static_cast<int>(i), std::min(quantity[i], kPatternCopies));
        if (!pattern || pattern->itemCount() == 0) break;
        const int perSheet = pattern->itemCount();
        const int sheets = std::max(quantity[i] / perSheet, 1);
        quantity[i] -= sheets * perSheet;
        rest -= sheets * perSheet;
        bulk.emplace_back(std::move(*pattern), sheets);
      }
    }
  }
  std::vector<int> items;
  for (std::size_t i = 0; i < quantity.size(); ++i) {
    items.insert(items.end(), static_cast<std::size_t>(quantity[i]), static_cast<int>(i));
  }
  inserter.scanNodes = static_cast<std::size_t>(std::max<std::int64_t>(
      kMinScanNodes, kConstructionWork / std::max<std::int64_t>(static_cast<std::int64_t>(items.size()), 1)));

  // All work (leftovers examined) comes from one budget, smaller per copy for large jobs, so
  // any job finishes in seconds.
  const double scale = items.empty() ? 1.0
                                     : std::min(1.0, static_cast<double>(kFullEffortCopies) / static_cast<double>(items.size()));
  const auto budget = static_cast<std::int64_t>(static_cast<double>(std::max(options.effort, 0)) *
                                                static_cast<double>(kEvaluationsPerEffort) * scale);

  // The first layouts: the parts in several orders, each way of choosing their places, while
  // a share of the budget lasts.
  Solution best;
  bool have = false;
  const auto orders = engine::ConstructionOrders(job, items);
  std::vector<engine::Rules> ways{engine::Rules{}};
  for (const bool firstFit : {false, true}) {
    for (const engine::SplitRule split : engine::kSplitRules) {
      for (const engine::FitRule fit : engine::kFitRules) {
        if (fit != engine::FitRule::LeastWaste || split != engine::SplitRule::LeastWaste || firstFit) {
          ways.push_back(engine::Rules{fit, split, firstFit});
        }
      }
    }
  }
  for (const engine::Rules& way : ways) {
    for (const std::vector<int>& order : orders) {
      inserter.rules = way;
      Solution s;
      s.used.assign(job.stocks.size(), 0);
      Inserter::Scope scope;
      scope.window = kWindow;
      inserter.Recreate(s, order, scope);
      if (!have || BetterStart(s, best)) best = std::move(s);
      have = true;
      if (Cancelled(options) || inserter.evaluations >= budget * 3 / 10) break;
    }
    if (Cancelled(options) || inserter.evaluations >= budget * 3 / 10) break;
  }
  inserter.rules = engine::Rules{};

  // On one stock size, three-stage layouts by beam search often beat the greedy ones.
  if (job.stocks.size() == 1 && job.stocks[0].available < 0 && job.saw.maxRip == 0 && best.unplaced.empty() &&
      !items.empty() && items.size() <= kBeamCopies && budget > 0 && !Cancelled(options)) {
    const Coord sheetArea = prepared.usable[0].Area();
    Coord area = 0;
    for (const int i : items) area += prepared.itemArea[static_cast<std::size_t>(i)];
    const int lowerBound = static_cast<int>((area + sheetArea - 1) / sheetArea);
    const std::int64_t work = budget * 3 / 10 / kBeamChildCost / 2;
    for (const bool ripFirst : {true, false}) {
      if (job.saw.firstCut == (ripFirst ? FirstCut::Crosscut : FirstCut::Rip)) continue;
      if (best.Pieces() <= lowerBound) break;
      std::int64_t spent = 0;
      const engine::BeamResult found =
          engine::BeamSearch(prepared, 0, items, ripFirst, work, lowerBound, best.Pieces(), spent);
      inserter.evaluations += spent * kBeamChildCost;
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

  // Copies no stock on hand could take stay out while the search works on the rest; should
  // the search leave more of them out in the end, the first layouts stand.
  std::optional<Solution> fallback;
  if (!best.unplaced.empty()) fallback = best;
  std::vector<int> setAside = std::move(best.unplaced);
  best.unplaced.clear();
  best.unplacedArea = 0;

  if (budget > inserter.evaluations && !Cancelled(options) && !best.sheets.empty()) {
    engine::Effort effort;
    effort.iterations = options.effort;
    effort.evaluations = std::max<std::int64_t>(budget - inserter.evaluations, 0);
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
  if (fallback && BetterStart(*fallback, best)) best = std::move(*fallback);
  for (const int item : best.unplaced) ++unplaced[item];

  // Fullest sheets first; the last sheet carries the largest leftover.
  std::vector<std::size_t> order(best.sheets.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return best.sheets[a].itemArea() > best.sheets[b].itemArea();
  });
  std::size_t total = best.sheets.size();
  for (const auto& [pattern, sheets] : bulk) total += static_cast<std::size_t>(sheets);
  result.sheets.reserve(total);
  for (const auto& [pattern, sheets] : bulk) {
    const SheetLayout layout = engine::Export(prepared, pattern);
    result.sheets.insert(result.sheets.end(), static_cast<std::size_t>(sheets), layout);
  }
  for (const std::size_t k : order) result.sheets.push_back(engine::Export(prepared, best.sheets[k]));
  for (const auto& [item, count] : unplaced) result.unplaced.push_back(Unplaced{item, count});
  if (options.progress) options.progress(options.effort, options.effort);
  if (std::getenv("BW_DEBUG")) std::fprintf(stderr, "pack: %zu copies, %zu sheets, %lld evaluations, %d iterations\n", items.size(), result.sheets.size(), (long long)inserter.evaluations, result.iterations);
  return result;
}

}  // namespace bw::sheets
