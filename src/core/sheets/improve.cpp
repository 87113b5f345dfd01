#include "sheets/improve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace bw::sheets::engine {
namespace {

Price PriceOf(const Solution& s) { return Price{s.cost, s.Pieces()}; }

// A sheet emptied by the search costs for nothing: gone.
void DropEmptySheets(const Job& job, Solution& s) {
  for (std::size_t k = s.sheets.size(); k-- > 0;) {
    if (s.sheets[k].Empty()) s.RemoveSheet(job, k);
  }
}

// The sheet whose stock the parts use least, per unit of its cost.
std::size_t WeakestSheet(const Job& job, const Solution& s) {
  std::size_t weakest = 0;
  double lowest = 0;
  for (std::size_t k = 0; k < s.sheets.size(); ++k) {
    const auto stock = static_cast<std::size_t>(s.sheets[k].stock());
    const double value = static_cast<double>(s.sheets[k].itemArea()) /
                         static_cast<double>(std::max<Coord>(job.stockCost[stock], 1));
    if (k == 0 || value < lowest) {
      lowest = value;
      weakest = k;
    }
  }
  return weakest;
}

// Parts gathered on fewer sheets score higher: the sum of each sheet's part area squared.
double Concentration(const Solution& s, std::size_t from = 0) {
  double sum = 0;
  for (std::size_t k = from; k < s.sheets.size(); ++k) {
    const auto area = static_cast<double>(s.sheets[k].itemArea());
    sum += area * area;
  }
  return sum;
}

class Search {
 public:
  Search(const Job& job, Inserter& inserter, const Effort& effort)
      : job_(job), inserter_(inserter), effort_(effort), random_(effort.seed),
        evaluationsAtStart_(inserter.evaluations) {}

  ImproveStats stats;

  bool OutOfWork() {
    if (stats.iterations >= effort_.iterations ||
        inserter_.evaluations - evaluationsAtStart_ >= effort_.evaluations) {
      return true;
    }
    if (effort_.cancel && effort_.cancel->load(std::memory_order_relaxed)) {
      stats.cancelled = true;
      return true;
    }
    if (effort_.progress && (stats.iterations & 63) == 0) effort_.progress(stats.iterations, effort_.iterations);
    ++stats.iterations;
    return false;
  }

  // Takes one of the emptiest sheets and a few others out of `s`; their parts (and the parts
  // still out) go to `pool` in a random order. Returns how many sheets were taken.
  std::size_t TakeSheets(Solution& s, std::vector<int>& pool) {
    std::vector<std::size_t> byFill(s.sheets.size());
    std::iota(byFill.begin(), byFill.end(), std::size_t{0});
    std::stable_sort(byFill.begin(), byFill.end(), [&](std::size_t a, std::size_t b) {
      return s.sheets[a].itemArea() < s.sheets[b].itemArea();
    });
    std::vector<std::size_t> chosen{byFill[random_.Below(std::min<std::size_t>(3, byFill.size()))]};
    const std::size_t others = s.sheets.size() > 1 ? 1 + random_.Below(std::min<std::size_t>(4, s.sheets.size() - 1)) : 0;
    while (chosen.size() < others + 1) {
      const std::size_t o = random_.Below(s.sheets.size());
      if (std::find(chosen.begin(), chosen.end(), o) == chosen.end()) chosen.push_back(o);
    }
    std::sort(chosen.begin(), chosen.end());
    pool = s.unplaced;
    s.unplaced.clear();
    s.unplacedArea = 0;
    for (std::size_t k = chosen.size(); k-- > 0;) {
      for (const Node& n : s.sheets[chosen[k]].nodes()) {
        if (n.kind == Kind::Item) pool.push_back(n.item);
      }
      const auto stock = static_cast<std::size_t>(s.sheets[chosen[k]].stock());
      s.cost -= job_.stockCost[stock];
      --s.used[stock];
      s.sheets.erase(s.sheets.begin() + static_cast<std::ptrdiff_t>(chosen[k]));
    }
    pool = SortItems(*job_.source, std::move(pool), static_cast<int>(random_.Below(kSortKeys)));
    const double swapChance = random_.Unit() * 0.15;
    for (std::size_t k = 0; k + 1 < pool.size(); ++k) {
      if (random_.Unit() < swapChance) std::swap(pool[k], pool[k + 1]);
    }
    inserter_.rules = Rules{kFitRules[1 + random_.Below(3)], kSplitRules[1 + random_.Below(4)], random_.Below(4) == 0};
    return chosen.size();
  }

  // Repacks a few sheets into one fewer, or into as many with the parts gathered more, while
  // every part stays placed.
  void Concentrate(Solution& best, int iterations) {
    Solution current = best;
    std::vector<int> pool;
    for (int it = 0; it < iterations; ++it) {
      if (PriceOf(best).cost <= effort_.lowerBound || OutOfWork()) break;
      Solution candidate = current;
      const std::size_t taken = TakeSheets(candidate, pool);
      const std::size_t kept = candidate.sheets.size();
      Solution fewer = candidate;
      inserter_.Recreate(fewer, pool, Inserter::Scope{kept, true, static_cast<int>(kept + taken - 1)});
      if (fewer.unplaced.empty() && PriceOf(fewer) < PriceOf(current)) {
        current = std::move(fewer);
      } else {
        const double before = Concentration(current);
        inserter_.Recreate(candidate, pool, Inserter::Scope{kept, true, static_cast<int>(kept + taken)});
        // Now and then a slightly more even fill is taken too, so the search does not stall.
        if (candidate.unplaced.empty() && !(PriceOf(current) < PriceOf(candidate)) &&
            Concentration(candidate) >= before * (1 - 0.005 * random_.Unit())) {
          current = std::move(candidate);
        }
      }
      inserter_.rules = Rules{};
      DropEmptySheets(job_, current);
      if (PriceOf(current) < PriceOf(best)) best = current;
    }
  }

  // Goal-driven: gives up the weakest sheet and tries to fit its parts on the others.
  void Goal(Solution& best) {
    Solution current = best;
    Price bestPrice = PriceOf(best);
    static const std::size_t kHistory = std::getenv("BW_HIST") ? std::atoi(std::getenv("BW_HIST")) : 64;
    static const int kRepack = std::getenv("BW_REPACK") ? std::atoi(std::getenv("BW_REPACK")) : 80;
    std::vector<double> history(kHistory, 0);
    double currentCost = 0;
    std::vector<int> removable, items;
    for (;;) {
      if (current.unplaced.empty()) {
        DropEmptySheets(job_, current);
        if (PriceOf(current) < bestPrice) {
          best = current;
          bestPrice = PriceOf(best);
        }
        if (bestPrice.cost <= effort_.lowerBound || current.sheets.empty()) break;
        current.RemoveSheet(job_, WeakestSheet(job_, current));
        currentCost = Cost(current);
        std::fill(history.begin(), history.end(), currentCost);
      }
      if (OutOfWork()) break;
      Solution candidate = current;
      if (random_.Below(100) < static_cast<std::size_t>(kRepack)) {
        const std::size_t taken = TakeSheets(candidate, items);
        const std::size_t kept = candidate.sheets.size();
        inserter_.Recreate(candidate, items, Inserter::Scope{kept, true, static_cast<int>(kept + taken), bestPrice});
        inserter_.rules = Rules{};
      } else {
        // Ruin a few pieces of one sheet's cut tree; put back every part that is out.
        items = candidate.unplaced;
        candidate.unplaced.clear();
        candidate.unplacedArea = 0;
        Tree& tree = candidate.sheets[random_.Below(candidate.sheets.size())];
        const std::size_t removals = 1 + random_.Below(3);
        for (std::size_t r = 0; r < removals; ++r) {
          tree.RemovableNodes(removable);
          if (removable.empty()) break;
          tree.Remove(job_, removable[random_.Below(removable.size())], items);
        }
        // Taking parts out can leave a rip the saw cannot make (a wide piece with a sliver
        // beside it): take out more until the sheet can be cut again.
        while (job_.SawRulesApply() && !SawFeasible(job_, tree)) {
          tree.RemovableNodes(removable);
          tree.Remove(job_, removable[random_.Below(removable.size())], items);
        }
        // The larger parts first, now and then one a step later.
        const PackJob& source = *job_.source;
        std::stable_sort(items.begin(), items.end(), [&](int a, int b) {
          const auto ai = static_cast<std::size_t>(a), bi = static_cast<std::size_t>(b);
          if (job_.itemArea[ai] != job_.itemArea[bi]) return job_.itemArea[ai] > job_.itemArea[bi];
          return source.items[ai].id < source.items[bi].id;
        });
        for (std::size_t k = 0; k + 1 < items.size(); ++k) {
          if (random_.Unit() < 0.1) std::swap(items[k], items[k + 1]);
        }
        inserter_.Recreate(candidate, items, Inserter::Scope{0, true, INT_MAX, bestPrice});
      }
      // Late acceptance: no worse than now, or than some steps ago.
      const std::size_t slot = static_cast<std::size_t>(stats.iterations) % kHistory;
      const double candidateCost = Cost(candidate);
      if (candidateCost <= history[slot] || candidateCost <= currentCost) {
        current = std::move(candidate);
        currentCost = candidateCost;
      }
      history[slot] = currentCost;
    }
  }

 private:
  double Cost(const Solution& s) const {
    double c = 0;
    for (const int i : s.unplaced) c += static_cast<double>(job_.itemArea[static_cast<std::size_t>(i)]);
    return c;
  }

  const Job& job_;
  Inserter& inserter_;
  const Effort& effort_;
  Random random_;
  std::int64_t evaluationsAtStart_;
};

}  // namespace

ImproveStats Improve(const Job& job, Inserter& inserter, Solution& best, const Effort& effort) {
  Search search(job, inserter, effort);
  static const double kShare = std::getenv("BW_SHARE") ? std::atof(std::getenv("BW_SHARE")) : 0.5;
  search.Concentrate(best, static_cast<int>(effort.iterations * kShare));
  if (!search.stats.cancelled) search.Goal(best);
  return search.stats;
}

}  // namespace bw::sheets::engine
