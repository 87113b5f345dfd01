#include "sheets/engine/improve.h"

#include <algorithm>
#include <climits>
#include <cstdint>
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

double Squared(Coord area) { return static_cast<double>(area) * static_cast<double>(area); }

// Above this many sheets a part put back is offered only the sheets a move freed.
constexpr std::size_t kSheetsForRuin = 32;

// Below that, the share of moves that give up whole sheets; the others take a few pieces out
// of one sheet's cut tree, which finds the last sheet to spare more often.
constexpr std::size_t kSheetMovesPercent = 50;

// A move changes the solution in place; this keeps what it needs to take the move back.
struct Undo {
  std::vector<std::pair<std::size_t, Tree>> removed;  // sheets taken out, by index, ascending
  std::vector<std::pair<std::size_t, Tree>> changed;  // sheets placed into, as they were
  std::size_t sheets = 0;                              // sheets after the removals
  std::vector<int> unplaced;
  Coord unplacedArea = 0;
  Coord cost = 0;
  std::vector<int> used;
};

class Search {
 public:
  Search(const Job& job, Inserter& inserter, const Effort& effort)
      : job_(job), inserter_(inserter), effort_(effort), random_(effort.seed),
        evaluationsAtStart_(inserter.evaluations), lastBetter_(inserter.evaluations) {}

  ImproveStats stats;

  bool OutOfWork() {
    if (stats.iterations >= effort_.iterations ||
        inserter_.evaluations - evaluationsAtStart_ >= effort_.evaluations) {
      return true;
    }
    // No better layout for as long as the last one took to find, and at least the patience.
    if (effort_.patience > 0 && inserter_.evaluations - lastBetter_ >
                                    std::max(effort_.patience, lastBetter_ - evaluationsAtStart_)) {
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

  // Repacks a few sheets into one fewer, or into as many with the parts gathered more, while
  // every part stays placed.
  void Concentrate(Solution& best, int iterations) {
    Solution& s = best;
    for (int it = 0; it < iterations; ++it) {
      if (s.cost <= effort_.lowerBound || s.sheets.size() < 2 || OutOfWork()) break;
      // Where each step costs much (many parts to a sheet), half the work is left for the
      // goal-driven search, which alone finds the last sheet to spare.
      if (inserter_.evaluations - evaluationsAtStart_ >= effort_.evaluations / 2) break;
      const Price before = PriceOf(s);
      Begin(s);
      TakeSheets(s);
      double concentration = 0;
      for (const auto& [index, tree] : undo_.removed) concentration += Squared(tree.itemArea());
      const std::size_t kept = s.sheets.size(), taken = undo_.removed.size();
      inserter_.Recreate(s, pool_, Inserter::Scope{kept, SIZE_MAX, true, static_cast<int>(kept + taken - 1)});
      if (s.unplaced.empty() && PriceOf(s) < before) {
        lastBetter_ = inserter_.evaluations;
        End();
        DropEmptySheets(job_, s);
        continue;
      }
      // As many sheets: kept when the parts gather more (now and then a slightly more even
      // fill too, so the search does not stall).
      TruncateTo(s, kept);
      inserter_.Recreate(s, pool_, Inserter::Scope{kept, SIZE_MAX, true, static_cast<int>(kept + taken)});
      double after = 0;
      for (std::size_t k = kept; k < s.sheets.size(); ++k) after += Squared(s.sheets[k].itemArea());
      if (s.unplaced.empty() && !(before < PriceOf(s)) && after >= concentration * (1 - 0.005 * random_.Unit())) {
        End();
        DropEmptySheets(job_, s);
      } else {
        Rollback(s);
      }
    }
  }

  // Goal-driven: gives up the weakest sheet and tries to fit its parts on the others.
  void Goal(Solution& best) {
    lastBetter_ = std::max(lastBetter_, inserter_.evaluations - effort_.patience / 2);
    Solution current = best;
    Price bestPrice = PriceOf(best);
    constexpr std::size_t kHistory = 64;
    std::vector<double> history(kHistory, 0);
    double currentCost = 0;
    std::vector<int> removable;
    for (;;) {
      if (current.unplaced.empty()) {
        DropEmptySheets(job_, current);
        if (PriceOf(current) < bestPrice) {
          best = current;
          bestPrice = PriceOf(best);
          lastBetter_ = inserter_.evaluations;
        }
        if (bestPrice.cost <= effort_.lowerBound || current.sheets.empty()) break;
        current.RemoveSheet(job_, WeakestSheet(job_, current));
        currentCost = Cost(current);
        std::fill(history.begin(), history.end(), currentCost);
      }
      if (OutOfWork()) break;
      Begin(current);
      if (current.sheets.empty()) {
        // Every sheet given up: the parts onto new, cheaper stock if any takes them.
        pool_ = std::move(current.unplaced);
        current.unplaced.clear();
        current.unplacedArea = 0;
        pool_ = SortItems(*job_.source, std::move(pool_), static_cast<int>(random_.Below(kSortKeys)));
        inserter_.Recreate(current, pool_, Inserter::Scope{0, SIZE_MAX, true, INT_MAX, bestPrice});
      } else if (current.sheets.size() > kSheetsForRuin || random_.Below(100) < kSheetMovesPercent) {
        TakeSheets(current);
        const std::size_t kept = current.sheets.size();
        inserter_.Recreate(current, pool_,
                           Inserter::Scope{kept, SIZE_MAX, true, static_cast<int>(kept + undo_.removed.size()), bestPrice});
      } else {
        // Ruin a few pieces of one sheet's cut tree; put back every part that is out.
        pool_ = current.unplaced;
        current.unplaced.clear();
        current.unplacedArea = 0;
        const std::size_t pick = random_.Below(current.sheets.size());
        inserter_.Touch(current, pick);
        Tree& tree = current.sheets[pick];
        const std::size_t removals = 1 + random_.Below(3);
        for (std::size_t r = 0; r < removals; ++r) {
          tree.RemovableNodes(removable);
          if (removable.empty()) break;
          tree.Remove(job_, removable[random_.Below(removable.size())], pool_);
        }
        // Taking parts out can leave a rip the saw cannot make (a wide piece with a sliver
        // beside it): take out more until the sheet can be cut again.
        while (job_.SawRulesApply() && !SawFeasible(job_, tree)) {
          tree.RemovableNodes(removable);
          tree.Remove(job_, removable[random_.Below(removable.size())], pool_);
        }
        // The larger parts first, now and then one a step later.
        const PackJob& source = *job_.source;
        std::stable_sort(pool_.begin(), pool_.end(), [&](int a, int b) {
          const auto ai = static_cast<std::size_t>(a), bi = static_cast<std::size_t>(b);
          if (job_.itemArea[ai] != job_.itemArea[bi]) return job_.itemArea[ai] > job_.itemArea[bi];
          return source.items[ai].id < source.items[bi].id;
        });
        for (std::size_t k = 0; k + 1 < pool_.size(); ++k) {
          if (random_.Unit() < 0.1) std::swap(pool_[k], pool_[k + 1]);
        }
        inserter_.Recreate(current, pool_, Inserter::Scope{0, SIZE_MAX, true, INT_MAX, bestPrice});
      }
      // Late acceptance: no worse than now, or than some steps ago.
      const std::size_t slot = static_cast<std::size_t>(stats.iterations) % kHistory;
      const double cost = Cost(current);
      if (cost <= history[slot] || cost <= currentCost) {
        End();
        currentCost = cost;
      } else {
        Rollback(current);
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

  void Begin(Solution& s) {
    undo_.removed.clear();
    undo_.changed.clear();
    undo_.unplaced = s.unplaced;
    undo_.unplacedArea = s.unplacedArea;
    undo_.cost = s.cost;
    undo_.used = s.used;
    undo_.sheets = s.sheets.size();
    inserter_.backup = &undo_.changed;
    inserter_.touched.assign(s.sheets.size(), 0);
  }

  void End() {
    inserter_.backup = nullptr;
    inserter_.rules = Rules{};
  }

  // Drops the sheets a move added after the first `count`, and the parts it put back out.
  void TruncateTo(Solution& s, std::size_t count) {
    while (s.sheets.size() > count) {
      const auto stock = static_cast<std::size_t>(s.sheets.back().stock());
      s.cost -= job_.stockCost[stock];
      --s.used[stock];
      s.sheets.pop_back();
    }
    s.unplaced.clear();
    s.unplacedArea = 0;
  }

  void Rollback(Solution& s) {
    for (auto& [index, tree] : undo_.changed) {
      if (index < undo_.sheets) s.sheets[index] = std::move(tree);
    }
    s.sheets.erase(s.sheets.begin() + static_cast<std::ptrdiff_t>(undo_.sheets), s.sheets.end());
    for (auto& [index, tree] : undo_.removed) {
      s.sheets.insert(s.sheets.begin() + static_cast<std::ptrdiff_t>(index), std::move(tree));
    }
    s.unplaced = std::move(undo_.unplaced);
    s.unplacedArea = undo_.unplacedArea;
    s.cost = undo_.cost;
    s.used = std::move(undo_.used);
    End();
  }

  // Takes one of the emptiest sheets and a few others out; their parts and the parts still
  // out go to the pool, in a random order, with a random rule to place them by.
  void TakeSheets(Solution& s) {
    byFill_.resize(s.sheets.size());
    std::iota(byFill_.begin(), byFill_.end(), std::size_t{0});
    const std::size_t emptiest = std::min<std::size_t>(3, byFill_.size());
    std::partial_sort(byFill_.begin(), byFill_.begin() + static_cast<std::ptrdiff_t>(emptiest), byFill_.end(),
                      [&](std::size_t a, std::size_t b) {
                        return std::make_pair(s.sheets[a].itemArea(), a) < std::make_pair(s.sheets[b].itemArea(), b);
                      });
    std::vector<std::size_t> chosen{byFill_[random_.Below(emptiest)]};
    const std::size_t others = s.sheets.size() > 1 ? 1 + random_.Below(std::min<std::size_t>(4, s.sheets.size() - 1)) : 0;
    while (chosen.size() < others + 1) {
      const std::size_t o = random_.Below(s.sheets.size());
      if (std::find(chosen.begin(), chosen.end(), o) == chosen.end()) chosen.push_back(o);
    }
    std::sort(chosen.begin(), chosen.end());
    pool_ = s.unplaced;
    s.unplaced.clear();
    s.unplacedArea = 0;
    for (std::size_t k = chosen.size(); k-- > 0;) {
      Tree& tree = s.sheets[chosen[k]];
      for (const Node& n : tree.nodes()) {
        if (n.kind == Kind::Item) pool_.push_back(n.item);
      }
      const auto stock = static_cast<std::size_t>(tree.stock());
      s.cost -= job_.stockCost[stock];
      --s.used[stock];
      undo_.removed.emplace_back(chosen[k], std::move(tree));
      s.sheets.erase(s.sheets.begin() + static_cast<std::ptrdiff_t>(chosen[k]));
    }
    std::reverse(undo_.removed.begin(), undo_.removed.end());
    undo_.sheets = s.sheets.size();
    inserter_.touched.assign(s.sheets.size(), 0);
    pool_ = SortItems(*job_.source, std::move(pool_), static_cast<int>(random_.Below(kSortKeys)));
    const double swapChance = random_.Unit() * 0.15;
    for (std::size_t k = 0; k + 1 < pool_.size(); ++k) {
      if (random_.Unit() < swapChance) std::swap(pool_[k], pool_[k + 1]);
    }
    inserter_.rules = Rules{kFitRules[1 + random_.Below(3)], kSplitRules[1 + random_.Below(4)], random_.Below(4) == 0};
  }

  const Job& job_;
  Inserter& inserter_;
  const Effort& effort_;
  Random random_;
  std::int64_t evaluationsAtStart_;
  std::int64_t lastBetter_;  // the work done when the search last found a better layout
  Undo undo_;
  std::vector<int> pool_;
  std::vector<std::size_t> byFill_;
};

}  // namespace

ImproveStats Improve(const Job& job, Inserter& inserter, Solution& best, const Effort& effort) {
  Search search(job, inserter, effort);
  search.Concentrate(best, effort.iterations / 2);
  if (!search.stats.cancelled) search.Goal(best);
  return search.stats;
}

}  // namespace bw::sheets::engine
