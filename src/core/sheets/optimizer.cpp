#include "sheets/optimizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace bw::sheets {
namespace {

// One copy of an item to place.
struct Copy {
  int item = 0;
  int id = 0;
  Coord length = 0;
  Coord width = 0;
  bool mayTurn = false;
  Coord Area() const { return length * width; }
};

enum class FitRule { ShortSide, Area, LongSide, BottomLeft };
// RipFirst and CrosscutFirst build strips across or along the sheet (shelf packing), the
// others choose per part.
enum class SplitRule { ShorterLeftover, LongerLeftover, MinArea, MaxArea, RipFirst, CrosscutFirst };
enum class SheetRule { BestFit, FirstFit };
enum class SortKey { Area, LongSide, Width, Length, Perimeter };

constexpr std::array kFitRules{FitRule::ShortSide, FitRule::Area, FitRule::LongSide,
                               FitRule::BottomLeft};
constexpr std::array kSplitRules{SplitRule::ShorterLeftover, SplitRule::LongerLeftover,
                                 SplitRule::MinArea, SplitRule::MaxArea, SplitRule::RipFirst,
                                 SplitRule::CrosscutFirst};
constexpr std::size_t kRepackFitRules = 3;    // ShortSide, Area, LongSide
constexpr std::size_t kRepackSplitRules = 4;  // up to MaxArea
constexpr std::array kSheetRules{SheetRule::BestFit, SheetRule::FirstFit};
constexpr std::array kSortKeys{SortKey::Area, SortKey::LongSide, SortKey::Width, SortKey::Length,
                               SortKey::Perimeter};

struct Rules {
  FitRule fit = FitRule::ShortSide;
  SplitRule split = SplitRule::ShorterLeftover;
  SheetRule sheet = SheetRule::BestFit;
};

// A sheet being filled: the leftover pieces are disjoint rectangles, each reachable by
// guillotine cuts, so every placement keeps the sheet cuttable.
struct WorkSheet {
  std::vector<Rect> free;
  std::vector<std::pair<int, Placement>> placed;  // (copy index, placement)
  Coord area = 0;
  int cuts = 0;  // saw cuts the placements need so far
};

using Solution = std::vector<WorkSheet>;

// Deterministic draws on every platform (the standard distributions are not).
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(engine_() % n); }
  double Unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
};

class Packer {
 public:
  Packer(const std::vector<Copy>& copies, Coord usableLength, Coord usableWidth, Coord kerf,
         Coord trim)
      : copies_(copies), length_(usableLength), width_(usableWidth), kerf_(kerf), trim_(trim) {}

  WorkSheet NewSheet() const {
    WorkSheet s;
    s.free.push_back(Rect{trim_, trim_, length_, width_});
    return s;
  }

  Coord SheetArea() const { return length_ * width_; }

  // Places the copies in order; nothing when more than maxSheets would be needed.
  std::optional<Solution> Construct(const std::vector<int>& order, const Rules& rules,
                                    std::size_t maxSheets) const {
    Solution sheets;
    for (const int c : order) {
      if (!Insert(sheets, c, rules)) {
        if (sheets.size() >= maxSheets) return std::nullopt;
        sheets.push_back(NewSheet());
        if (!Insert(sheets, c, rules)) return std::nullopt;  // fits no empty sheet
      }
    }
    return sheets;
  }

  bool Fits(const Copy& c) const {
    return (c.length <= length_ && c.width <= width_) ||
           (c.mayTurn && c.width <= length_ && c.length <= width_);
  }

 private:
  struct Choice {
    std::size_t sheet = 0;
    std::size_t rect = 0;
    bool turned = false;
    Coord primary = 0;
    Coord secondary = 0;
  };

  static std::pair<Coord, Coord> Score(FitRule rule, const Rect& f, Coord w, Coord h) {
    const Coord dw = f.w - w;
    const Coord dh = f.h - h;
    switch (rule) {
      case FitRule::ShortSide:
        return {std::min(dw, dh), std::max(dw, dh)};
      case FitRule::Area:
        return {f.Area() - w * h, std::min(dw, dh)};
      case FitRule::LongSide:
        return {std::max(dw, dh), std::min(dw, dh)};
      case FitRule::BottomLeft:
        return {f.y, f.x};
    }
    return {0, 0};
  }

  bool Insert(Solution& sheets, int copyIndex, const Rules& rules) const {
    const Copy& c = copies_[static_cast<std::size_t>(copyIndex)];
    std::optional<Choice> best;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
      const WorkSheet& sheet = sheets[s];
      for (std::size_t r = 0; r < sheet.free.size(); ++r) {
        const Rect& f = sheet.free[r];
        for (int turn = 0; turn < (c.mayTurn ? 2 : 1); ++turn) {
          const Coord w = turn ? c.width : c.length;
          const Coord h = turn ? c.length : c.width;
          if (w > f.w || h > f.h) continue;
          const auto [p, q] = Score(rules.fit, f, w, h);
          if (!best || p < best->primary || (p == best->primary && q < best->secondary)) {
            best = Choice{s, r, turn == 1, p, q};
          }
        }
      }
      if (best && rules.sheet == SheetRule::FirstFit) break;
    }
    if (!best) return false;
    Place(sheets[best->sheet], best->rect, copyIndex, best->turned, rules.split);
    return true;
  }

  void Place(WorkSheet& sheet, std::size_t rectIndex, int copyIndex, bool turned,
             SplitRule split) const {
    const Copy& c = copies_[static_cast<std::size_t>(copyIndex)];
    const Rect f = sheet.free[rectIndex];
    const Coord w = turned ? c.width : c.length;
    const Coord h = turned ? c.length : c.width;
    sheet.placed.emplace_back(copyIndex, Placement{c.item, Rect{f.x, f.y, w, h}, turned});
    sheet.area += w * h;
    sheet.cuts += (f.w > w ? 1 : 0) + (f.h > h ? 1 : 0);

    const Coord dw = f.w - w - kerf_;  // leftover beside the part, after the cut
    const Coord dh = f.h - h - kerf_;  // leftover above it
    bool ripFirst = false;              // the cut above the part runs the free piece's length
    switch (split) {
      case SplitRule::ShorterLeftover:
        ripFirst = f.w - w <= f.h - h;
        break;
      case SplitRule::LongerLeftover:
        ripFirst = f.w - w > f.h - h;
        break;
      case SplitRule::MinArea:
        ripFirst = w * (f.h - h) > (f.w - w) * h;
        break;
      case SplitRule::MaxArea:
        ripFirst = w * (f.h - h) <= (f.w - w) * h;
        break;
      case SplitRule::RipFirst:
        ripFirst = true;
        break;
      case SplitRule::CrosscutFirst:
        ripFirst = false;
        break;
    }
    Rect beside{f.x + w + kerf_, f.y, dw, ripFirst ? h : f.h};
    Rect above{f.x, f.y + h + kerf_, ripFirst ? f.w : w, dh};
    sheet.free.erase(sheet.free.begin() + static_cast<std::ptrdiff_t>(rectIndex));
    if (beside.w > 0 && beside.h > 0) sheet.free.push_back(beside);
    if (above.w > 0 && above.h > 0) sheet.free.push_back(above);
  }

  const std::vector<Copy>& copies_;
  Coord length_;
  Coord width_;
  Coord kerf_;
  Coord trim_;
};

std::vector<int> SortedOrder(const std::vector<Copy>& copies, const std::vector<int>& subset,
                             SortKey key) {
  std::vector<int> order = subset;
  const auto value = [&](int i) -> std::tuple<Coord, Coord, int> {
    const Copy& c = copies[static_cast<std::size_t>(i)];
    const Coord longSide = std::max(c.length, c.width);
    const Coord shortSide = std::min(c.length, c.width);
    switch (key) {
      case SortKey::Area:
        return {c.Area(), longSide, -c.id};
      case SortKey::LongSide:
        return {c.mayTurn ? longSide : c.length, c.mayTurn ? shortSide : c.width, -c.id};
      case SortKey::Width:
        return {c.mayTurn ? shortSide : c.width, c.mayTurn ? longSide : c.length, -c.id};
      case SortKey::Length:
        return {c.length, c.width, -c.id};
      case SortKey::Perimeter:
        return {c.length + c.width, longSide, -c.id};
    }
    return {0, 0, 0};
  };
  // Larger first; equal copies of one item keep their order, ties between items by id.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return value(a) > value(b); });
  return order;
}

double Concentration(const Solution& sheets) {
  double sum = 0;
  for (const WorkSheet& s : sheets) sum += static_cast<double>(s.area) * static_cast<double>(s.area);
  return sum;
}

Coord LargestFree(const Solution& sheets) {
  Coord best = 0;
  for (const WorkSheet& s : sheets) {
    for (const Rect& r : s.free) best = std::max(best, r.Area());
  }
  return best;
}

int CutCount(const Solution& sheets) {
  int cuts = 0;
  for (const WorkSheet& s : sheets) cuts += s.cuts;
  return cuts;
}

// Fewer sheets, then the larger single leftover, then fewer cuts, then more concentrated fill.
bool Better(const Solution& a, const Solution& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  const Coord fa = LargestFree(a), fb = LargestFree(b);
  if (fa != fb) return fa > fb;
  const int ca = CutCount(a), cb = CutCount(b);
  if (ca != cb) return ca < cb;
  return Concentration(a) > Concentration(b);
}

bool Cancelled(const PackOptions& options) {
  return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

// Packs the given copies (all fit the stock) onto sheets of one size.
Solution PackOneSize(const std::vector<Copy>& copies, const std::vector<int>& subset,
                     const StockSize& stock, const PackJob& job, const PackOptions& options,
                     int effort, int& iterations, bool& cancelled) {
  const Packer packer(copies, stock.length - 2 * job.trim, stock.width - 2 * job.trim, job.kerf,
                      job.trim);
  const std::size_t unlimited = subset.size() + 1;

  std::optional<Solution> best;
  for (const SortKey key : kSortKeys) {
    const std::vector<int> order = SortedOrder(copies, subset, key);
    for (const SheetRule sheetRule : kSheetRules) {
      for (const FitRule fit : kFitRules) {
        for (const SplitRule split : kSplitRules) {
          std::optional<Solution> s = packer.Construct(order, Rules{fit, split, sheetRule}, unlimited);
          if (s && (!best || Better(*s, *best))) best = std::move(s);
        }
      }
    }
  }
  if (!best) return {};
  Solution current = *best;  // the search state; *best keeps the best layout seen

  Coord partArea = 0;
  for (const int i : subset) partArea += copies[static_cast<std::size_t>(i)].Area();
  const auto lowerBound =
      static_cast<std::size_t>((partArea + packer.SheetArea() - 1) / packer.SheetArea());

  Random random(0x5eed'b0c5'2026ULL + subset.size());
  for (int it = 0; it < effort; ++it) {
    if (current.size() <= std::max<std::size_t>(lowerBound, 1)) break;
    if (Cancelled(options)) {
      cancelled = true;
      break;
    }
    ++iterations;
    if (options.progress && (it & 63) == 0) options.progress(it, effort);

    // Aim at one of the least-filled sheets, with a few others to share its parts.
    std::vector<std::size_t> byFill(current.size());
    std::iota(byFill.begin(), byFill.end(), std::size_t{0});
    std::stable_sort(byFill.begin(), byFill.end(), [&](std::size_t a, std::size_t b) {
      return current[a].area < current[b].area;
    });
    const std::size_t target = byFill[random.Below(std::min<std::size_t>(3, byFill.size()))];
    std::vector<std::size_t> chosen{target};
    const std::size_t others = 1 + random.Below(std::min<std::size_t>(4, current.size() - 1));
    while (chosen.size() < others + 1) {
      const std::size_t s = random.Below(current.size());
      if (std::find(chosen.begin(), chosen.end(), s) == chosen.end()) chosen.push_back(s);
    }
    std::vector<int> pool;
    double before = 0;
    for (const std::size_t s : chosen) {
      for (const auto& [copy, placement] : current[s].placed) pool.push_back(copy);
      before += static_cast<double>(current[s].area) * static_cast<double>(current[s].area);
    }

    std::vector<int> order = SortedOrder(copies, pool, kSortKeys[random.Below(kSortKeys.size())]);
    const double swapChance = random.Unit() * 0.15;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
      if (random.Unit() < swapChance) std::swap(order[i], order[i + 1]);
    }
    // The repacking draws from the rules that choose per part; the strip rules serve the
    // first layouts.
    const Rules rules{kFitRules[random.Below(kRepackFitRules)],
                      kSplitRules[random.Below(kRepackSplitRules)],
                      random.Below(4) == 0 ? SheetRule::FirstFit : SheetRule::BestFit};

    std::optional<Solution> repacked = packer.Construct(order, rules, chosen.size() - 1);
    bool accept = repacked.has_value();
    if (!accept) {
      repacked = packer.Construct(order, rules, chosen.size());
      // Now and then a slightly more even fill is taken too, so the search does not stall.
      accept = repacked && Concentration(*repacked) >= before * (1 - 0.005 * random.Unit());
    }
    if (!accept) continue;
    std::sort(chosen.begin(), chosen.end());
    for (std::size_t k = chosen.size(); k-- > 0;) {
      current.erase(current.begin() + static_cast<std::ptrdiff_t>(chosen[k]));
    }
    for (WorkSheet& s : *repacked) current.push_back(std::move(s));
    if (Better(current, *best)) *best = current;
  }
  return std::move(*best);
}

}  // namespace

PackResult Pack(const PackJob& job, const PackOptions& options) {
  if (job.stocks.empty()) throw std::invalid_argument("a packing job needs a stock size");
  PackResult result;

  std::vector<Copy> copies;
  for (std::size_t i = 0; i < job.items.size(); ++i) {
    const PackItem& item = job.items[i];
    for (int q = 0; q < item.quantity; ++q) {
      copies.push_back(Copy{static_cast<int>(i), item.id, item.length, item.width, item.mayTurn});
    }
  }

  const auto fitsStock = [&](const Copy& c, const StockSize& s) {
    const Coord l = s.length - 2 * job.trim, w = s.width - 2 * job.trim;
    if (c.length <= 0 || c.width <= 0) return false;
    return (c.length <= l && c.width <= w) || (c.mayTurn && c.width <= l && c.length <= w);
  };

  std::vector<int> remaining;
  std::vector<int> unplacedCount(job.items.size(), 0);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const bool fitsAny = std::any_of(job.stocks.begin(), job.stocks.end(),
                                     [&](const StockSize& s) { return fitsStock(copies[i], s); });
    if (fitsAny) {
      remaining.push_back(static_cast<int>(i));
    } else {
      ++unplacedCount[static_cast<std::size_t>(copies[i].item)];
    }
  }
  for (std::size_t i = 0; i < unplacedCount.size(); ++i) {
    if (unplacedCount[i] > 0) result.unplaced.push_back(Unplaced{static_cast<int>(i), unplacedCount[i]});
  }

  // With several stock sizes: the size that takes the most copies on the least stock area,
  // then the copies it cannot take on the next size, and so on.
  const int effortPerSize =
      job.stocks.size() > 1 ? options.effort / static_cast<int>(job.stocks.size()) : options.effort;
  while (!remaining.empty()) {
    std::optional<std::tuple<std::size_t, Coord, std::size_t>> bestKey;  // -count, area, stock
    Solution bestSolution;
    std::vector<int> bestTaken;
    for (std::size_t s = 0; s < job.stocks.size(); ++s) {
      std::vector<int> taken;
      for (const int c : remaining) {
        if (fitsStock(copies[static_cast<std::size_t>(c)], job.stocks[s])) taken.push_back(c);
      }
      if (taken.empty()) continue;
      Solution solution = PackOneSize(copies, taken, job.stocks[s], job, options, effortPerSize,
                                      result.iterations, result.cancelled);
      const Coord area = static_cast<Coord>(solution.size()) * job.stocks[s].length * job.stocks[s].width;
      const std::tuple<std::size_t, Coord, std::size_t> key{copies.size() - taken.size(), area, s};
      if (!bestKey || key < *bestKey) {
        bestKey = key;
        bestSolution = std::move(solution);
        bestTaken = std::move(taken);
      }
    }
    const std::size_t stock = std::get<2>(*bestKey);
    // Fullest sheets first; the last sheet carries the largest leftover.
    std::stable_sort(bestSolution.begin(), bestSolution.end(),
                     [](const WorkSheet& a, const WorkSheet& b) { return a.area > b.area; });
    for (WorkSheet& w : bestSolution) {
      SheetLayout sheet;
      sheet.stock = static_cast<int>(stock);
      // Placements in cutting order: along the sheet, then across it.
      std::stable_sort(w.placed.begin(), w.placed.end(), [](const auto& a, const auto& b) {
        return std::tuple(a.second.rect.y, a.second.rect.x) < std::tuple(b.second.rect.y, b.second.rect.x);
      });
      for (const auto& [copy, placement] : w.placed) sheet.placements.push_back(placement);
      BuildCutTree(job, sheet);
      result.sheets.push_back(std::move(sheet));
    }
    std::vector<int> left;
    std::set_difference(remaining.begin(), remaining.end(), bestTaken.begin(), bestTaken.end(),
                        std::back_inserter(left));
    remaining = std::move(left);
  }
  if (options.progress) options.progress(options.effort, options.effort);
  return result;
}

}  // namespace bw::sheets
