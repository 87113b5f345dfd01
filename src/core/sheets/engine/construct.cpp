/*
 * Places items one at a time into guillotine layout trees, each copy where the active fit and
 * split rules score it best. The constructor works out once, per item and stock size, whether the
 * item alone can be cut under the saw's rules, and ranks the stock sizes by cost per usable area.
 * Recreate counts the copies still to come and keeps a frontier of their smallest sizes, so a
 * leftover counts as waste unless some coming size fits it. Each copy is scored against the
 * leftovers of the sheets in scope, checked against the saw and inserted, or else goes on a new
 * sheet or the unplaced list. Touch copies a sheet before its first change so a caller can undo a
 * move.
 */
#include "sheets/engine/construct.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace bw::sheets::engine {

// Each item is tried alone on a fresh tree of each stock, in every allowed turn and both split
// ways (across false and true), until SawFeasible accepts one; cuttable_ holds the answers row by
// row, item times stocks_ plus stock.
Inserter::Inserter(const Job& job)
    : job_(job), stocks_(job.usable.size()), stripsFirst_(job.saw().firstCut == FirstCut::Rip && job.saw().maxRip > 0) {
  const PackJob& source = *job.source;
  const std::size_t items = source.items.size();
  cuttable_.assign(items * stocks_, 0);
  pendingCount_.assign(items, 0);
  onFrontier_.assign(items, 0);
  // Only a Crosscut saw starts the tree crosscut first; Rip and Any both rip first.
  const bool ripFirst = job.saw().firstCut != FirstCut::Crosscut;
  for (std::size_t i = 0; i < items; ++i) {
    const PackItem& item = source.items[i];
    // An item with a zero or negative side stays uncuttable on every stock.
    if (item.length <= 0 || item.width <= 0) continue;
    for (std::size_t s = 0; s < stocks_; ++s) {
      const Rect& usable = job.usable[s];
      bool ok = false;
      for (int turn = 0; turn < (item.mayTurn ? 2 : 1) && !ok; ++turn) {
        const Coord w = turn ? item.width : item.length;
        const Coord h = turn ? item.length : item.width;
        if (w > usable.w || h > usable.h) continue;
        for (int across = 0; across < 2 && !ok; ++across) {
          Tree tree(static_cast<int>(s), usable, ripFirst);
          tree.Insert(job, Insertion{1, static_cast<int>(i), turn == 1, across == 1});
          ok = SawFeasible(job, tree);
        }
      }
      cuttable_[i * stocks_ + s] = ok ? 1 : 0;
    }
  }
  // Stocks are ordered by cost per usable area, rising, then the larger area first. For example
  // cost 100 on area 50 (2.0) comes before cost 30 on area 10 (3.0); the stable sort keeps index
  // order on full ties.
  stockOrder_.resize(stocks_);
  std::iota(stockOrder_.begin(), stockOrder_.end(), 0);
  std::stable_sort(stockOrder_.begin(), stockOrder_.end(), [&](int a, int b) {
    const auto ai = static_cast<std::size_t>(a), bi = static_cast<std::size_t>(b);
    const double ca = static_cast<double>(job.stockCost[ai]) / static_cast<double>(job.usable[ai].Area());
    const double cb = static_cast<double>(job.stockCost[bi]) / static_cast<double>(job.usable[bi].Area());
    if (ca != cb) return ca < cb;
    return job.usable[ai].Area() > job.usable[bi].Area();
  });
}

// Checks size against each usable rectangle only, with no saw rules, unlike CanCutAny.
bool Inserter::FitsAny(int item) const {
  const PackItem& shape = job_.source->items[static_cast<std::size_t>(item)];
  if (shape.length <= 0 || shape.width <= 0) return false;
  for (const Rect& usable : job_.usable) {
    for (int turn = 0; turn < (shape.mayTurn ? 2 : 1); ++turn) {
      const Coord w = turn ? shape.width : shape.length, h = turn ? shape.length : shape.width;
      if (w <= usable.w && h <= usable.h) return true;
    }
  }
  return false;
}

bool Inserter::CanCutAny(int item) const {
  for (std::size_t s = 0; s < stocks_; ++s) {
    if (CanCut(item, static_cast<int>(s))) return true;
  }
  return false;
}

// Only stocks whose available count is negative are tried, in stockOrder_; the first one that
// yields any tree is returned, so later stocks count only when earlier ones give nothing.
std::optional<Tree> Inserter::Pattern(int item, int copies) {
  const PackItem& shape = job_.source->items[static_cast<std::size_t>(item)];
  for (const int stock : stockOrder_) {
    const auto s = static_cast<std::size_t>(stock);
    if (job_.source->stocks[s].available >= 0 || !CanCut(item, stock)) continue;
    // Rows of copies side by side, row after row: each way of turning the part and of cutting
    // the sheet first, the one that holds most.
    std::optional<Tree> best;
    for (const bool ripFirst : {true, false}) {
      // The first-cut way the saw forbids is skipped; with Any both ways are tried.
      if (job_.saw().firstCut == (ripFirst ? FirstCut::Crosscut : FirstCut::Rip)) continue;
      for (int turn = 0; turn < (shape.mayTurn ? 2 : 1); ++turn) {
        Tree tree(stock, job_.usable[s], ripFirst);
        int placed = 0;
        // The root's last child is the sheet's remaining leftover: each pass starts a row there,
        // then fills the row sideways until the part no longer fits or the copies run out.
        while (placed < copies) {
          const Node& root = tree.node(0);
          const int space = root.last;
          if (space < 0 || tree.node(space).kind != Kind::Leftover) break;
          const Node& l = tree.node(space);
          const Coord w = turn ? shape.width : shape.length, h = turn ? shape.length : shape.width;
          if (w > l.w || h > l.h) break;
          tree.Insert(job_, Insertion{space, item, turn == 1, false});
          ++placed;
          // The row just begun: the last piece of the sheet that is not leftover.
          int row = tree.node(0).last;
          // After an insert the root's last child may be the new leftover, so the row just made is
          // the child before it.
          if (tree.node(row).kind == Kind::Leftover) row = tree.node(row).prev;
          while (placed < copies && tree.node(row).kind == Kind::Split) {
            const int beside = tree.node(row).last;
            const Node& b = tree.node(beside);
            if (b.kind != Kind::Leftover || w > b.w || h > b.h) break;
            tree.Insert(job_, Insertion{beside, item, turn == 1, false});
            ++placed;
          }
        }
        // A layout counts only if it holds at least one part and passes the saw check; among
        // those, the one with most parts wins.
        if (placed > 0 && SawFeasible(job_, tree) && (!best || tree.itemCount() > best->itemCount())) {
          best = std::move(tree);
        }
      }
    }
    // Few copies to a sheet: placed one by one where each wastes least, which may also turn some.
    if (best && best->itemCount() <= 128) {
      Solution one;
      one.used.assign(stocks_, 0);
      one.AddSheet(job_, Tree(stock, job_.usable[s], job_.saw().firstCut != FirstCut::Crosscut));
      Scope scope;
      scope.newSheets = false;
      Recreate(one, std::vector<int>(static_cast<std::size_t>(std::min(copies, 256)), item), scope);
      if (one.sheets.front().itemCount() > best->itemCount()) best = std::move(one.sheets.front());
    }
    if (best) return best;
  }
  return std::nullopt;
}

// Each pending item gives its size, and its turned size too when it may turn; sorting by width
// then height and keeping only falling heights leaves a staircase. For example
// (2,5),(3,4),(4,6),(5,1) keeps (2,5),(3,4),(5,1); (4,6) goes because (3,4) fits inside it. An
// item is marked onFrontier when any of its sizes is kept.
void Inserter::RebuildFrontier() {
  const PackJob& source = *job_.source;
  sizes_.clear();
  for (const int pending : pendingTypes_) {
    const auto i = static_cast<std::size_t>(pending);
    onFrontier_[i] = 0;
    if (pendingCount_[i] == 0) continue;
    const PackItem& item = source.items[i];
    sizes_.push_back({item.length, item.width, static_cast<int>(i)});
    if (item.mayTurn) sizes_.push_back({item.width, item.length, static_cast<int>(i)});
  }
  std::sort(sizes_.begin(), sizes_.end());
  // Keep the sizes no other size undercuts both ways: widths rising, heights falling.
  frontier_.clear();
  for (const auto& [w, h, item] : sizes_) {
    if (frontier_.empty() || h < frontier_.back().second) {
      frontier_.emplace_back(w, h);
      onFrontier_[static_cast<std::size_t>(item)] = 1;
    }
  }
}

// upper_bound with the largest height finds the last frontier size no wider than w, which is also
// the lowest of them since heights fall. With the frontier above, 4×4 finds (3,4) and is usable;
// width 1 finds nothing and is not.
bool Inserter::Usable(Coord w, Coord h) const {
  auto it = std::upper_bound(frontier_.begin(), frontier_.end(), std::pair<Coord, Coord>(w, INT64_MAX));
  if (it == frontier_.begin()) return false;
  --it;
  return it->second <= h;
}

// Every leftover node, in every allowed turn that fits, gives an along option (the cut across the
// parent's axis beside the part comes first) or an across option, or both, each scored by
// rules.fit.
void Inserter::Options(const Tree& tree, int sheet, int item, std::vector<Option>& out) {
  const PackItem& shape = job_.source->items[static_cast<std::size_t>(item)];
  const Coord kerf = job_.spacing;
  const auto& nodes = tree.nodes();
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const Node& space = nodes[n];
    if (space.kind != Kind::Leftover) continue;
    ++evaluations;
    // The parent's direction fixes which axis the siblings lie along; a and la are the part's and
    // the leftover's sizes along it, b and lb across it.
    const bool alongY = nodes[static_cast<std::size_t>(space.parent)].rip;
    for (int turn = 0; turn < (shape.mayTurn ? 2 : 1); ++turn) {
      const Coord w = turn ? shape.width : shape.length;
      const Coord h = turn ? shape.length : shape.width;
      if (w > space.w || h > space.h) continue;
      const Coord a = alongY ? h : w, b = alongY ? w : h;
      const Coord la = alongY ? space.h : space.w, lb = alongY ? space.w : space.h;
      const Coord area = space.w * space.h;
      const Coord base = area - w * h;
      // The usable area of a leftover given along and across the parent's axis.
      const auto kept = [&](Coord along, Coord across) -> Coord {
        if (along <= 0 || across <= 0) return 0;
        const Coord lw = alongY ? across : along, lh = alongY ? along : across;
        return Usable(lw, lh) ? along * across : 0;
      };
      // A table saw rips the whole sheet into strips first: no part is crosscut off the sheet
      // across its whole width.
      const bool acrossValid = a < la && b < lb && !(space.parent == 0 && alongY && stripsFirst_);
      bool useAlong = true, useAcross = acrossValid;
      // A split rule other than LeastWaste keeps just one of the two ways, and along whenever
      // across is not allowed.
      if (rules.split != SplitRule::LeastWaste) {
        // The cut beside the part runs the leftover's length (X) first, or its width.
        const Coord dw = space.w - w, dh = space.h - h;
        bool ripFirst = false;
        switch (rules.split) {
          case SplitRule::ShorterLeftover: ripFirst = dw <= dh; break;
          case SplitRule::LongerLeftover: ripFirst = dw > dh; break;
          case SplitRule::MinArea: ripFirst = w * dh > dw * h; break;
          case SplitRule::MaxArea: ripFirst = w * dh <= dw * h; break;
          case SplitRule::RipFirst: ripFirst = true; break;
          case SplitRule::CrosscutFirst: ripFirst = false; break;
          case SplitRule::LeastWaste: break;
        }
        useAlong = ripFirst == alongY || !acrossValid;
        useAcross = !useAlong;
      }
      const auto add = [&](bool across, Coord waste) {
        Option o;
        o.sheet = sheet;
        o.insertion = Insertion{static_cast<int>(n), item, turn == 1, across};
        o.waste = waste;
        const Coord dw = space.w - w, dh = space.h - h;
        switch (rules.fit) {
          case FitRule::LeastWaste: o.primary = waste, o.secondary = area; break;
          case FitRule::ShortSide: o.primary = std::min(dw, dh), o.secondary = std::max(dw, dh); break;
          case FitRule::Area: o.primary = base, o.secondary = std::min(dw, dh); break;
          case FitRule::LongSide: o.primary = std::max(dw, dh), o.secondary = std::min(dw, dh); break;
          case FitRule::BottomLeft: o.primary = space.y, o.secondary = space.x; break;
        }
        out.push_back(o);
      };
      // Waste is the leftover minus the part minus every new leftover some coming size still fits.
      // For a 100×50 leftover along X, a 30×20 part and kerf 3: along leaves 67×50 and 30×27,
      // across leaves 67×20 and 100×27, both from base 4400.
      if (useAlong) add(false, base - kept(la - a - kerf, lb) - kept(a, lb - b - kerf));
      if (useAcross) add(true, base - kept(la - a - kerf, b) - kept(la, lb - b - kerf));
    }
  }
}

// Without saw rules every insertion passes. Otherwise the insertion is made on a copy of the tree
// and SawFeasible judges it.
bool Inserter::Feasible(const Tree& tree, const Insertion& insertion) {
  if (!job_.SawRulesApply()) return true;
  // Without a largest rip only the first cut can go wrong, and a sheet cut into two or more
  // pieces already has its first cut the wanted way.
  if (job_.saw().maxRip <= 0 && !job_.saw().tools) {
    int pieces = 0;
    for (int c = tree.node(0).first; c >= 0; c = tree.node(c).next) pieces += tree.node(c).kind != Kind::Leftover;
    if (pieces >= 2) return true;
  }
  // Laying the sheet out again costs about as much as examining each node a few times.
  evaluations += 4 * static_cast<std::int64_t>(tree.nodes().size());
  Tree trial = tree;
  trial.Insert(job_, insertion);
  return SawFeasible(job_, trial);
}

void Inserter::Touch(Solution& solution, std::size_t sheet) {
  // Sheets beyond `touched` are new to the move: undone by dropping them.
  if (!backup || sheet >= touched.size() || touched[sheet]) return;
  touched[sheet] = 1;
  backup->emplace_back(sheet, solution.sheets[sheet]);
}

// Collects options from firstSheet onward. Without saw rules the best one is inserted unchecked,
// and first fit stops at the first sheet with any option. With saw rules, at most 24 of the best
// options are checked, and the call fails when none passes.
bool Inserter::PlaceInSheets(Solution& solution, int item, std::size_t firstSheet) {
  options_.clear();
  for (std::size_t k = firstSheet; k < solution.sheets.size(); ++k) {
    const int s = static_cast<int>(k);
    Options(solution.sheets[k], s, item, options_);
    if (rules.firstFit && !options_.empty() && !job_.SawRulesApply()) break;
  }
  if (options_.empty()) return false;
  if (!job_.SawRulesApply()) {
    const Option* best = &options_.front();
    for (const Option& o : options_) {
      if (o < *best) best = &o;
    }
    Touch(solution, static_cast<std::size_t>(best->sheet));
    solution.sheets[static_cast<std::size_t>(best->sheet)].Insert(job_, best->insertion);
    return true;
  }
  // The stable sort lets the earlier option win ties, so the earlier sheet comes first.
  std::stable_sort(options_.begin(), options_.end(), [&](const Option& a, const Option& b) {
    // First fit: the earlier sheet before any better place on a later one.
    if (rules.firstFit && a.sheet != b.sheet) return a.sheet < b.sheet;
    return a < b;
  });
  constexpr std::size_t kTries = 24;
  for (std::size_t k = 0; k < options_.size() && k < kTries; ++k) {
    Tree& tree = solution.sheets[static_cast<std::size_t>(options_[k].sheet)];
    if (Feasible(tree, options_[k].insertion)) {
      Touch(solution, static_cast<std::size_t>(options_[k].sheet));
      solution.sheets[static_cast<std::size_t>(options_[k].sheet)].Insert(job_, options_[k].insertion);
      return true;
    }
  }
  return false;
}

// Stocks come in cost order; one is skipped when it cannot cut the item alone, when its available
// count is used up, or when its cost and sheet count would not stay below bound. The first option
// on a fresh tree that passes Feasible opens the sheet.
bool Inserter::PlaceInNewSheet(Solution& solution, int item, const Price& bound) {
  const bool ripFirst = job_.saw().firstCut != FirstCut::Crosscut;
  for (const int stock : stockOrder_) {
    const auto s = static_cast<std::size_t>(stock);
    if (!CanCut(item, stock)) continue;
    const int available = job_.source->stocks[s].available;
    // A used vector shorter than the stock list counts the missing stocks as unused.
    if (available >= 0 && (s < solution.used.size() ? solution.used[s] : 0) >= available) continue;
    if (!(Price{solution.cost + job_.stockCost[s], solution.Pieces() + 1} < bound)) continue;
    Tree tree(stock, job_.usable[s], ripFirst);
    options_.clear();
    Options(tree, -1, item, options_);
    std::stable_sort(options_.begin(), options_.end());
    for (const Option& o : options_) {
      if (Feasible(tree, o.insertion)) {
        tree.Insert(job_, o.insertion);
        solution.AddSheet(job_, std::move(tree));
        return true;
      }
    }
  }
  return false;
}

void Inserter::Recreate(Solution& solution, const std::vector<int>& items, const Scope& scope) {
  // Only the previous pass's types are reset, so clearing costs no more than they number.
  for (const int pending : pendingTypes_) pendingCount_[static_cast<std::size_t>(pending)] = 0;
  pendingTypes_.clear();
  for (const int item : items) {
    if (pendingCount_[static_cast<std::size_t>(item)]++ == 0) pendingTypes_.push_back(item);
  }
  RebuildFrontier();
  // With very many kinds of part, the frontier is renewed now and then, not at every change.
  const std::size_t renewEvery = pendingTypes_.size() > 4096 ? 4096 : 0;
  std::size_t placedSinceRenew = 0;
  for (const int item : items) {
    const auto i = static_cast<std::size_t>(item);
    // The sizes still to come after this copy decide which leftovers are worth keeping.
    const bool gone = --pendingCount_[i] == 0 && onFrontier_[i];
    if (renewEvery ? ++placedSinceRenew >= renewEvery : gone) {
      RebuildFrontier();
      placedSinceRenew = 0;
    }
    // The sheets in scope, newest first, as far as the window and the scan limit allow.
    std::size_t from = solution.sheets.size();
    std::size_t nodes = 0;
    while (from > scope.firstSheet && solution.sheets.size() - from < scope.window) {
      nodes += solution.sheets[from - 1].nodes().size();
      if (nodes > scanNodes && from < solution.sheets.size()) break;
      --from;
    }
    // A new sheet is tried only when no sheet in scope takes the item, and only while there are
    // fewer than maxSheets.
    const bool placed = PlaceInSheets(solution, item, from) ||
                        (scope.newSheets && solution.Pieces() < scope.maxSheets &&
                         PlaceInNewSheet(solution, item, scope.bound));
    if (!placed) {
      solution.unplaced.push_back(item);
      solution.unplacedArea += job_.itemArea[static_cast<std::size_t>(item)];
    }
  }
  // A part the saw can cut only beside others may find them placed now: one more try.
  if (scope.newSheets && !solution.unplaced.empty() && job_.SawRulesApply()) {
    std::vector<int> again;
    again.swap(solution.unplaced);
    solution.unplacedArea = 0;
    for (const int item : again) {
      const bool placed = PlaceInSheets(solution, item, scope.firstSheet) ||
                          (solution.Pieces() < scope.maxSheets && PlaceInNewSheet(solution, item, scope.bound));
      if (!placed) {
        solution.unplaced.push_back(item);
        solution.unplacedArea += job_.itemArea[static_cast<std::size_t>(item)];
      }
    }
  }
}

// Items come largest first by the key's tuple, and -id puts the smaller id first on ties. Key 0 is
// area then long side; 1 is long side then short (length then width when the item may not turn); 2
// is short side then long; 3 is length then width; any other key is length plus width, then long
// side. For example, by key 0 a 15×15 (225) precedes a 10×20 (200).
std::vector<int> SortItems(const PackJob& job, std::vector<int> items, int key) {
  const auto value = [&](int i) -> std::tuple<Coord, Coord, int> {
    const PackItem& c = job.items[static_cast<std::size_t>(i)];
    const Coord longSide = std::max(c.length, c.width), shortSide = std::min(c.length, c.width);
    switch (key) {
      case 0:
        return {c.length * c.width, longSide, -c.id};
      case 1:
        return {c.mayTurn ? longSide : c.length, c.mayTurn ? shortSide : c.width, -c.id};
      case 2:
        return {c.mayTurn ? shortSide : c.width, c.mayTurn ? longSide : c.length, -c.id};
      case 3:
        return {c.length, c.width, -c.id};
      default:
        return {c.length + c.width, longSide, -c.id};
    }
  };
  std::stable_sort(items.begin(), items.end(), [&](int a, int b) { return value(a) > value(b); });
  return items;
}

std::vector<std::vector<int>> ConstructionOrders(const PackJob& job, const std::vector<int>& items) {
  std::vector<std::vector<int>> orders;
  // Keys 0 to kSortKeys - 1, each sorting its own copy of the items.
  for (std::size_t key = 0; key < kSortKeys; ++key) orders.push_back(SortItems(job, items, static_cast<int>(key)));
  return orders;
}

}  // namespace bw::sheets::engine
