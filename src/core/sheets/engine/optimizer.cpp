#include "sheets/engine/optimizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sheets/engine/beam.h"
#include "sheets/engine/checker.h"
#include "sheets/engine/construct.h"
#include "sheets/engine/cut_order.h"
#include "sheets/engine/improve.h"
#include "sheets/engine/layout_tree.h"
#include "sheets/engine/lower_bound.h"
#include "sheets/engine/shop_tools.h"

namespace bw::sheets {
namespace {

using engine::Inserter;
using engine::Price;
using engine::Solution;

// Work per unit of effort: leftover pieces examined.
constexpr std::int64_t kEvaluationsPerEffort = 1000;
// Under the saw's rules, effort beyond this goes to the search alone, while it keeps improving.
constexpr int kStandardEffort = 20000;
// ... and stops after this share of its budget without finding a better layout.
constexpr std::int64_t kPatienceShare = 30;
// Jobs without the saw's rules search in this many runs.
constexpr int kSearchRuns = 2;
// Jobs up to this many copies get the whole effort; larger ones a share that shrinks with
// their size.
constexpr std::int64_t kFullEffortCopies = 300;
// Without the saw's rules, where some part keeps its grain, a job of up to kSmallJobCopies
// copies finds its best layouts with kSmallJobEffort of the effort (measured on the published
// problems), and from kFullJobCopies on gets it all, rising in between. Where every part may
// turn, a small job still found a sheet less with all of it.
constexpr double kSmallJobCopies = 40;
constexpr double kFullJobCopies = 60;
constexpr double kSmallJobEffort = 1.0 / 3.0;
// A new part is offered at most this many of the latest sheets while the first layouts are
// made (earlier sheets are full by then).
constexpr std::size_t kWindow = 100000;
// The beam search serves jobs up to this many copies; one of its steps costs about as much as
// this many leftovers examined.
constexpr std::size_t kBeamCopies = 400;
constexpr std::int64_t kBeamChildCost = 20;
// Without the saw's rules, where every part may turn, the beam goes on to this many times its
// share of the work, the rest not taken from the search: where the first layouts stay above
// the bound, a wider beam finds the last sheet for less than the search would. Where parts keep
// their grain, the short beams below find more for less.
constexpr std::int64_t kBeamWidening = 4;
// Where every part may turn, the first two rankings are jittered with these seeds: there the
// jittered beams find layouts that plain ones four times as wide do not; where parts keep their
// grain, jitter lost layouts and found none.
constexpr std::uint64_t kJitterSeeds[] = {1, 5};
// The third ranking keeps at most this many children of one partial layout at each step: it
// then finds layouts it misses without the cap, and loses none found before.
constexpr int kCubedChildrenPerLayout = 4;
// Without the saw's rules, where the rankings leave the layout above the bound, short beams
// follow (each at most kShortBeamWidth wide, the ranking that all but places the parts largest
// first, jittered by one seed after another) until they have done kShortBeamsShare times the
// beam's share of the work, not taken from the search: on hard jobs of long parts such beams
// find the last sheet that neither one wide beam nor the search finds.
constexpr std::size_t kShortBeamWidth = 512;
constexpr std::int64_t kShortBeamsShare = 3;
constexpr std::uint64_t kShortBeamSeedStep = 7919;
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
  if (job.saw.tools) {
    const ShopTools& tools = *job.saw.tools;
    length(tools.shortestFenceEdge, "the shortest fence edge");
    length(tools.sledLongestCut, "the sled's longest cut");
    length(tools.guideKerf, "the guided saw's kerf");
    length(tools.guideShortestPiece, "the guided saw's shortest piece");
    length(tools.smallestHandHeld, "the smallest piece held by hand");
  }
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
    const std::int64_t byArea = (area + sheetArea - 1) / sheetArea;
    return std::max(byArea, engine::SheetLowerBound(source, job.usable[0], NarrowestKerf(source), items)) *
           job.stockCost[0];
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

// The share of the effort a job of so many copies gets.
double EffortScale(bool sawRules, bool allTurn, std::size_t copies) {
  if (copies == 0) return 1.0;
  const double n = static_cast<double>(copies);
  const double large = std::min(1.0, static_cast<double>(kFullEffortCopies) / n);
  if (sawRules || allTurn) return large;
  const double rising = (n - kSmallJobCopies) / (kFullJobCopies - kSmallJobCopies);
  return large * std::clamp(kSmallJobEffort + (1 - kSmallJobEffort) * rising, kSmallJobEffort, 1.0);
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

// One run of Pack: the stages in order.
class Packer {
 public:
  Packer(const PackJob& job, const PackOptions& options)
      : job_(job), options_(options), prepared_(engine::Prepare(job)), inserter_(prepared_) {}

  PackResult Run() {
    Quantities();
    Bulk();
    for (std::size_t i = 0; i < quantity_.size(); ++i) {
      items_.insert(items_.end(), static_cast<std::size_t>(quantity_[i]), static_cast<int>(i));
    }
    inserter_.scanNodes = static_cast<std::size_t>(std::max<std::int64_t>(
        kMinScanNodes, kConstructionWork / std::max<std::int64_t>(static_cast<std::int64_t>(items_.size()), 1)));
    // All work (leftovers examined) comes from one budget, smaller per copy for large jobs,
    // so any job finishes in seconds.
    allTurn_ = std::all_of(items_.begin(), items_.end(), [&](const int i) {
      return prepared_.source->items[static_cast<std::size_t>(i)].mayTurn;
    });
    scale_ = EffortScale(prepared_.SawRulesApply(), allTurn_, items_.size());
    const double scale = scale_;
    budget_ = static_cast<std::int64_t>(static_cast<double>(std::max(options_.effort, 0)) *
                                        static_cast<double>(kEvaluationsPerEffort) * scale);
    // Under the saw's rules, where each place tried costs more, the first layouts take the work
    // of a standard effort at most, and the search has a patience: a larger effort goes only to
    // a search that keeps finding better layouts, so a woodworking job plans quickly.
    firstBudget_ = budget_;
    if (prepared_.SawRulesApply()) {
      firstBudget_ = std::min(budget_, static_cast<std::int64_t>(static_cast<double>(kStandardEffort) *
                                                                 static_cast<double>(kEvaluationsPerEffort) * scale));
    }

    bound_ = LowerBound(prepared_, items_);
    std::optional<Solution> start;
    if (options_.start) start = FromStart(*options_.start);
    // A start that had to lay some parts out afresh is no longer the plan it was: fresh first
    // layouts stand beside it even when no effort is to be spent.
    if (!start || !start->unplaced.empty() || startRelaid_ || (budget_ > 0 && !Cancelled(options_))) {
      Construct();
      Beam();
    }
    // A re-plan keeps its sheets unless a new packing leaves fewer parts out or costs strictly
    // less.
    bool kept = false;
    if (start) {
      const bool fresh = have_ && (best_.unplaced.size() < start->unplaced.size() ||
                                   (best_.unplaced.size() == start->unplaced.size() &&
                                    best_.unplacedArea <= start->unplacedArea && PriceOf(best_) < PriceOf(*start)));
      if (!fresh) {
        best_ = std::move(*start);
        kept = true;
      }
    }
    Search(kept);
    return Output(kept);
  }

 private:
  static Price PriceOf(const Solution& s) { return Price{s.cost, s.Pieces()}; }

  // The copies to place per item; an item larger than every stock is out.
  void Quantities() {
    quantity_.assign(job_.items.size(), 0);
    for (std::size_t i = 0; i < job_.items.size(); ++i) {
      if (job_.items[i].quantity == 0) continue;
      if (!inserter_.FitsAny(static_cast<int>(i))) {
        unplaced_[static_cast<int>(i)] += job_.items[i].quantity;
        continue;
      }
      quantity_[i] = job_.items[i].quantity;
      copies_ += quantity_[i];
    }
  }

  // A very large job: most copies of a much-repeated part go on whole sheets of it alone, laid
  // out once; the rest are packed together.
  void Bulk() {
    if (copies_ <= kBulkCopies || options_.start) return;
    std::int64_t rest = 0;
    for (std::size_t i = 0; i < quantity_.size(); ++i) {
      if (quantity_[i] >= 4) {
        std::optional<engine::Tree> pattern =
            inserter_.Pattern(static_cast<int>(i), std::min(quantity_[i], kPatternCopies));
        if (pattern && pattern->itemCount() > 0) {
          const int perSheet = pattern->itemCount();
          const int sheets = quantity_[i] / perSheet - 1;
          if (sheets >= 1) {
            quantity_[i] -= sheets * perSheet;
            bulk_.emplace_back(std::move(*pattern), sheets);
          }
        }
      }
      rest += quantity_[i];
    }
    // Still too many to pack together (very many kinds of part): every part on sheets of its
    // own kind.
    for (std::size_t i = 0; i < quantity_.size() && rest > kPackedCopies; ++i) {
      while (quantity_[i] > 0) {
        std::optional<engine::Tree> pattern =
            inserter_.Pattern(static_cast<int>(i), std::min(quantity_[i], kPatternCopies));
        if (!pattern || pattern->itemCount() == 0) break;
        const int perSheet = pattern->itemCount();
        const int sheets = std::max(quantity_[i] / perSheet, 1);
        quantity_[i] -= sheets * perSheet;
        rest -= sheets * perSheet;
        bulk_.emplace_back(std::move(*pattern), sheets);
      }
    }
  }

  void Consider(Solution s) {
    if (!have_ || BetterStart(s, best_)) best_ = std::move(s);
    have_ = true;
  }

  // Whether the best layout places every part at a price no packing beats.
  bool AtBound() const { return have_ && best_.unplaced.empty() && best_.cost <= bound_; }

  // The first layouts: the parts in several orders, each way of choosing their places, while a
  // share of the budget lasts (always at least one).
  void Construct() {
    const auto orders = engine::ConstructionOrders(job_, items_);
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
        inserter_.rules = way;
        Solution s;
        s.used.assign(job_.stocks.size(), 0);
        Inserter::Scope scope;
        scope.window = kWindow;
        inserter_.Recreate(s, order, scope);
        Consider(std::move(s));
        if (Cancelled(options_) || inserter_.evaluations >= firstBudget_ * 3 / 10 || AtBound()) break;
      }
      if (Cancelled(options_) || inserter_.evaluations >= firstBudget_ * 3 / 10 || AtBound()) break;
    }
    inserter_.rules = engine::Rules{};
  }

  // On one stock size, staged layouts by beam search often beat the greedy ones.
  void Beam() {
    if (job_.stocks.size() != 1 || job_.stocks[0].available >= 0 ||
        !best_.unplaced.empty() || items_.empty() || items_.size() > kBeamCopies || budget_ <= 0 ||
        Cancelled(options_)) {
      return;
    }
    const Coord sheetArea = prepared_.usable[0].Area();
    Coord area = 0;
    for (const int i : items_) area += prepared_.itemArea[static_cast<std::size_t>(i)];
    const int lowerBound =
        static_cast<int>(std::max<std::int64_t>((area + sheetArea - 1) / sheetArea, engine::SheetLowerBound(job_, prepared_.usable[0], NarrowestKerf(job_), items_)));
    const std::int64_t share = firstBudget_ * 3 / 10 / kBeamChildCost / 2;
    // Each ranking with the work it may do. Without the saw's rules a second ranking, which
    // favours the larger parts, searches within its share too; where every part may turn, the
    // first widens beyond its share, a third favours the larger parts more, and the first two
    // are jittered (the third, plain, finds layouts that jittered it loses; it keeps a varied
    // beam by a cap on the children of each layout instead).
    using engine::BeamGuide;
    using engine::BeamRanking;
    std::vector<std::pair<BeamRanking, std::int64_t>> runs{{BeamRanking{}, share}};
    if (!prepared_.SawRulesApply()) {
      runs = {{BeamRanking{BeamGuide::WastePerArea, allTurn_ ? kJitterSeeds[0] : 0}, allTurn_ ? share * kBeamWidening : share},
              {BeamRanking{BeamGuide::WastePerAreaSquared, allTurn_ ? kJitterSeeds[1] : 0}, share}};
      if (allTurn_) runs.emplace_back(BeamRanking{BeamGuide::WastePerAreaCubed, 0, kCubedChildrenPerLayout}, share);
    }
    // On a square sheet with every part free to turn, strips across are those along, turned.
    const Rect& usable = prepared_.usable[0];
    const bool mirrored = usable.w == usable.h && allTurn_;
    for (const auto& [ranking, work] : runs) {
      for (const bool ripFirst : {true, false}) {
        if (job_.saw.firstCut == (ripFirst ? FirstCut::Crosscut : FirstCut::Rip)) continue;
        if (!ripFirst && mirrored && !prepared_.SawRulesApply()) continue;
        if (best_.Pieces() <= lowerBound) break;
        std::int64_t spent = 0;
        const engine::BeamResult found =
            engine::BeamSearch(prepared_, 0, items_, ripFirst, ranking, work, lowerBound, best_.Pieces(), spent);
        inserter_.evaluations += std::min(spent, share) * kBeamChildCost;
        ConsiderBeam(found);
      }
    }
    if (!prepared_.SawRulesApply()) ShortBeams(lowerBound, share * kShortBeamsShare, mirrored);
  }

  // Short jittered beams, one seed after another, strips along and across the sheet in turn
  // (along only where across are the same layouts turned), until the work is done or the
  // layout meets the bound.
  void ShortBeams(int lowerBound, std::int64_t work, bool mirrored) {
    std::int64_t spent = 0;
    for (std::uint64_t seed = 1; spent < work && best_.Pieces() > lowerBound && !Cancelled(options_); ++seed) {
      const engine::BeamRanking ranking{engine::BeamGuide::WastePerAreaToTheSixth, seed * kShortBeamSeedStep, 0,
                                        kShortBeamWidth};
      std::int64_t spentHere = 0;
      const bool ripFirst = mirrored || seed % 2 == 1;
      ConsiderBeam(engine::BeamSearch(prepared_, 0, items_, ripFirst, ranking, work - spent, lowerBound,
                                      best_.Pieces(), spentHere));
      if (spentHere == 0) break;
      spent += spentHere;
    }
  }

  // A beam's layout, once every sheet is cut apart as the saw allows.
  void ConsiderBeam(const engine::BeamResult& found) {
    if (found.sheets.empty()) return;
    Solution s;
    s.used.assign(job_.stocks.size(), 0);
    for (const auto& placements : found.sheets) {
      SheetLayout layout;
      layout.stock = found.stock;
      layout.placements = placements;
      BuildCutTree(job_, layout);
      engine::Tree tree = FromLayout(layout);
      if (!engine::SawFeasible(prepared_, tree)) return;
      s.AddSheet(prepared_, std::move(tree));
    }
    Consider(std::move(s));
  }

  engine::Tree FromLayout(const SheetLayout& layout) const {
    const bool rootRip = layout.tree.front().kind == CutNode::Kind::Split &&
                         layout.tree.front().direction == CutDirection::Rip;
    return engine::Tree::FromLayout(prepared_, layout,
                                    job_.saw.firstCut == FirstCut::Any ? rootRip : job_.saw.firstCut == FirstCut::Rip);
  }

  // The earlier plan's sheets that still hold for this job, in their order, then the copies
  // they lack placed as any others.
  Solution FromStart(const std::vector<SheetLayout>& sheets) {
    Solution s;
    s.used.assign(job_.stocks.size(), 0);
    std::vector<int> left = quantity_;  // copies not yet on a kept sheet
    for (const SheetLayout& given : sheets) {
      if (given.stock < 0 || given.stock >= static_cast<int>(job_.stocks.size())) continue;
      const auto stock = static_cast<std::size_t>(given.stock);
      const StockSize& size = job_.stocks[stock];
      if (size.available >= 0 && s.used[stock] >= size.available) continue;
      const Rect& usable = prepared_.usable[stock];
      SheetLayout layout;
      layout.stock = given.stock;
      std::vector<int> taken(job_.items.size(), 0);
      for (const Placement& p : given.placements) {
        if (p.item < 0 || p.item >= static_cast<int>(job_.items.size())) continue;
        const auto i = static_cast<std::size_t>(p.item);
        const PackItem& item = job_.items[i];
        const bool sized = p.turned ? (item.mayTurn && p.rect.w == item.width && p.rect.h == item.length)
                                    : (p.rect.w == item.length && p.rect.h == item.width);
        const bool inside = p.rect.x >= usable.x && p.rect.y >= usable.y && p.rect.Right() <= usable.Right() &&
                            p.rect.Top() <= usable.Top();
        if (!sized || !inside || left[i] - taken[i] <= 0) continue;
        // A part that now crowds one kept before it stays out.
        bool clear = true;
        for (const Placement& q : layout.placements) {
          const Coord kerf = NarrowestKerf(job_);
          const bool apartX = p.rect.Right() + kerf <= q.rect.x || q.rect.Right() + kerf <= p.rect.x;
          const bool apartY = p.rect.Top() + kerf <= q.rect.y || q.rect.Top() + kerf <= p.rect.y;
          clear = clear && (apartX || apartY);
        }
        if (!clear) continue;
        layout.placements.push_back(p);
        ++taken[i];
      }
      if (layout.placements.empty()) continue;
      try {
        BuildCutTree(job_, layout);
      } catch (const std::invalid_argument&) {
        continue;  // no longer cut apart by guillotine cuts: its parts are packed afresh
      }
      engine::Tree tree = FromLayout(layout);
      // A part made smaller can leave a rip the saw cannot make: its smallest parts go until
      // the sheet can be cut again, to be packed afresh.
      std::vector<int> out;
      while (!engine::SawFeasible(prepared_, tree)) {
        int smallest = -1;
        for (std::size_t n = 0; n < tree.nodes().size(); ++n) {
          const engine::Node& node = tree.nodes()[n];
          if (node.kind == engine::Kind::Item &&
              (smallest < 0 || node.w * node.h < tree.node(smallest).w * tree.node(smallest).h)) {
            smallest = static_cast<int>(n);
          }
        }
        tree.Remove(prepared_, smallest, out);
      }
      for (const int item : out) --taken[static_cast<std::size_t>(item)];
      if (tree.Empty()) continue;
      for (std::size_t i = 0; i < taken.size(); ++i) left[i] -= taken[i];
      // A sheet that comes back whole and still cuts as it lies is given back as it was, not
      // laid out afresh, so an unchanged job keeps every part where it was.
      if (out.empty() && layout.placements.size() == given.placements.size()) {
        std::stable_sort(layout.placements.begin(), layout.placements.end(), [](const Placement& a, const Placement& b) {
          return std::tie(a.rect.y, a.rect.x) < std::tie(b.rect.y, b.rect.x);
        });
        BuildCutTree(job_, layout);
        if (CheckSawSteps(job_, layout, SawSteps(job_, layout)).empty()) asGiven_[s.sheets.size()] = layout;
      }
      s.AddSheet(prepared_, std::move(tree));
    }
    std::vector<int> lacking;
    for (std::size_t i = 0; i < left.size(); ++i) {
      lacking.insert(lacking.end(), static_cast<std::size_t>(left[i]), static_cast<int>(i));
    }
    startRelaid_ = !lacking.empty();
    if (!lacking.empty()) {
      inserter_.Recreate(s, engine::SortItems(job_, std::move(lacking), 0), Inserter::Scope{});
    }
    return s;
  }

  // Improves the best layouts with what is left of the budget. Kept: a re-plan's sheets stay
  // unless the search finds a packing of strictly lower cost.
  void Search(bool kept) {
    // Copies no stock on hand could take stay out while the search works on the rest; should
    // the search leave more of them out in the end, the layouts before it stand.
    Solution before = best_;
    std::vector<int> setAside = std::move(best_.unplaced);
    best_.unplaced.clear();
    best_.unplacedArea = 0;
    if (budget_ > inserter_.evaluations && !Cancelled(options_) && !best_.sheets.empty()) {
      engine::Effort effort;
      effort.evaluations = budget_ - inserter_.evaluations;
      // Patience only for work beyond the standard share: a thirtieth of the budget, so a far
      // larger effort asked for also searches far longer. It is that of the whole effort even
      // where a large job gets a share of it: there each step costs more, and a better layout
      // takes more steps to find.
      if (prepared_.SawRulesApply() && budget_ > firstBudget_) {
        effort.patience = static_cast<std::int64_t>(
            static_cast<double>(std::max(firstBudget_ / 2, budget_ / kPatienceShare)) / scale_);
      }
      std::vector<int> placed;
      for (const auto& tree : best_.sheets) {
        for (const auto& n : tree.nodes()) {
          if (n.kind == engine::Kind::Item) placed.push_back(n.item);
        }
      }
      effort.lowerBound = LowerBound(prepared_, placed);
      effort.seed = 0x5eedb0c52026ULL + items_.size();
      effort.cancel = options_.cancel;
      // Without the saw's rules the work goes to independent runs from the same layouts, each
      // with its own draws and a share of the work: one run can settle among layouts a sheet
      // short of the best, and another then often finds it.
      // The steps scale with the work (without the saw's rules), split among the runs.
      const bool sawRules = prepared_.SawRulesApply();
      const int runs = sawRules ? 1 : kSearchRuns;
      const std::int64_t evaluations = effort.evaluations / runs;
      const double steps = sawRules ? options_.effort : options_.effort * scale_;
      effort.iterations = std::max(1, static_cast<int>(std::min(steps, double{INT_MAX})) / runs);
      const std::int64_t allSteps = std::int64_t{effort.iterations} * runs;
      Solution searched = best_;
      for (int run = 0; run < runs && !cancelled_; ++run) {
        effort.evaluations = evaluations;
        effort.seed += static_cast<std::uint64_t>(run);
        if (options_.progress) {
          const std::int64_t earlierRuns = std::int64_t{run} * effort.iterations;
          effort.progress = [&, earlierRuns, allSteps](int done, int) {
            options_.progress(static_cast<int>((earlierRuns + done) * options_.effort / allSteps), options_.effort);
          };
        }
        Solution trial = best_;
        const engine::ImproveStats stats = engine::Improve(prepared_, inserter_, trial, effort);
        iterations_ += stats.iterations;
        cancelled_ = stats.cancelled;
        if (run == 0 || PriceOf(trial) < PriceOf(searched)) searched = std::move(trial);
        if (searched.unplaced.empty() && searched.cost <= effort.lowerBound) break;
      }
      if (!kept || PriceOf(searched) < PriceOf(best_)) best_ = std::move(searched);
    } else {
      cancelled_ = Cancelled(options_);
    }
    // The search may have freed stock on hand for them: one more try, new sheets as needed.
    if (!setAside.empty()) inserter_.Recreate(best_, setAside, Inserter::Scope{});
    if (BetterStart(before, best_)) best_ = std::move(before);
    for (const int item : best_.unplaced) ++unplaced_[item];
  }

  PackResult Output(bool kept) {
    PackResult result;
    result.iterations = iterations_;
    result.cancelled = cancelled_;
    // Fullest sheets first, the last sheet with the largest leftover; a re-plan's in its order.
    std::vector<std::size_t> order(best_.sheets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (!kept) {
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return best_.sheets[a].itemArea() > best_.sheets[b].itemArea();
      });
    }
    std::size_t total = best_.sheets.size();
    for (const auto& [pattern, sheets] : bulk_) total += static_cast<std::size_t>(sheets);
    result.sheets.reserve(total);
    for (const auto& [pattern, sheets] : bulk_) {
      const SheetLayout layout = engine::Export(prepared_, pattern);
      result.sheets.insert(result.sheets.end(), static_cast<std::size_t>(sheets), layout);
    }
    for (const std::size_t k : order) {
      const auto given = asGiven_.find(k);
      if (kept && given != asGiven_.end() && SameParts(given->second, best_.sheets[k])) {
        result.sheets.push_back(given->second);
      } else {
        result.sheets.push_back(engine::Export(prepared_, best_.sheets[k]));
      }
    }
    for (const auto& [item, count] : unplaced_) result.unplaced.push_back(Unplaced{item, count});
    if (options_.progress) options_.progress(options_.effort, options_.effort);
    return result;
  }

  // Whether a sheet holds the same stock and the same copies, turned alike, as a layout.
  static bool SameParts(const SheetLayout& layout, const engine::Tree& tree) {
    std::vector<std::pair<int, bool>> a, b;
    for (const Placement& p : layout.placements) a.emplace_back(p.item, p.turned);
    for (const engine::Node& n : tree.nodes()) {
      if (n.kind == engine::Kind::Item) b.emplace_back(n.item, n.turned);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return layout.stock == tree.stock() && a == b;
  }

  const PackJob& job_;
  const PackOptions& options_;
  const engine::Job prepared_;
  std::map<std::size_t, SheetLayout> asGiven_;  // start sheets kept as they lie, by sheet
  bool startRelaid_ = false;  // some copies of the start were placed afresh
  Inserter inserter_;
  std::map<int, int> unplaced_;  // item -> copies
  std::vector<int> quantity_;    // per item: copies to pack together
  std::int64_t copies_ = 0;
  std::vector<std::pair<engine::Tree, std::int64_t>> bulk_;  // (layout, sheets of it)
  std::vector<int> items_;       // the copies to pack together
  std::int64_t budget_ = 0;
  bool allTurn_ = false;  // every copy may turn
  double scale_ = 1.0;  // the share of the effort this job gets
  std::int64_t firstBudget_ = 0;
  Coord bound_ = 0;  // no packing of the copies costs less
  Solution best_;
  bool have_ = false;
  int iterations_ = 0;
  bool cancelled_ = false;
};

}  // namespace

PackResult Pack(const PackJob& job, const PackOptions& options) {
  Validate(job);
  return Packer(job, options).Run();
}

}  // namespace bw::sheets
