// Putting parts into sheets one at a time, each where it wastes least: the first layouts, and
// the "recreate" half of the improvement.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "sheets/engine/layout_tree.h"
#include "sheets/engine/packing.h"

namespace bw::sheets::engine {

// Deterministic draws on every platform (the standard distributions are not).
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(engine_() % n); }
  double Unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
};

// How a part chooses its place: by the fit of the leftover (least waste for the parts still to
// come, or the classic best-fit measures), which way a leftover is cut first, and whether the
// first sheet with room takes it.
enum class FitRule : std::uint8_t { LeastWaste, ShortSide, Area, LongSide, BottomLeft };
enum class SplitRule : std::uint8_t {
  LeastWaste, ShorterLeftover, LongerLeftover, MinArea, MaxArea, RipFirst, CrosscutFirst
};
struct Rules {
  FitRule fit = FitRule::LeastWaste;
  SplitRule split = SplitRule::LeastWaste;
  bool firstFit = false;
};
inline constexpr FitRule kFitRules[] = {FitRule::LeastWaste, FitRule::ShortSide, FitRule::Area,
                                        FitRule::LongSide, FitRule::BottomLeft};
inline constexpr SplitRule kSplitRules[] = {
    SplitRule::LeastWaste, SplitRule::ShorterLeftover, SplitRule::LongerLeftover, SplitRule::MinArea,
    SplitRule::MaxArea, SplitRule::RipFirst, SplitRule::CrosscutFirst};

class Inserter {
 public:
  explicit Inserter(const Job& job);

  Rules rules;  // for the next placements

  // Which sheets a part may go to.
  struct Scope {
    std::size_t firstSheet = 0;  // sheets before this one are left alone,
    std::size_t window = SIZE_MAX;  // and all but this many of the last ones
    bool newSheets = true;       // may open a sheet when none of them takes the part,
    int maxSheets = INT_MAX;     // while there are fewer sheets than this
    Price bound{INT64_MAX, INT_MAX};  // and they cost less than this
  };
  // Places the items in order, each at its best place by `rules` among the sheets in scope.
  // Items placed nowhere are appended to solution.unplaced.
  void Recreate(Solution& solution, const std::vector<int>& items, const Scope& scope);

  // Which stock sizes can give the item alone on a sheet under the saw's rules.
  bool CanCut(int item, int stock) const {
    return cuttable_[static_cast<std::size_t>(item) * stocks_ + static_cast<std::size_t>(stock)];
  }
  bool CanCutAny(int item) const;
  // Whether the item fits some stock size at all, in an orientation its grain allows.
  bool FitsAny(int item) const;

  // A sheet of the cheapest stock (per area) to be had in any number, filled with copies of
  // the item alone, at most `copies` of them; nothing when no such stock takes it.
  std::optional<Tree> Pattern(int item, int copies);

  std::int64_t evaluations = 0;  // leftover pieces examined: the measure of work
  // A part is offered sheets (newest first) with at most about this many nodes in all.
  std::size_t scanNodes = SIZE_MAX;

  // While set, a sheet placed into is first copied here (once), so the caller can undo.
  std::vector<std::pair<std::size_t, Tree>>* backup = nullptr;
  std::vector<char> touched;  // per sheet, while backing up
  void Touch(Solution& solution, std::size_t sheet);

 private:
  struct Option {
    int sheet = -1;
    Insertion insertion;
    Coord primary = 0;  // by the fit rule; lower is better
    Coord secondary = 0;
    Coord waste = 0;
    bool operator<(const Option& o) const {
      if (primary != o.primary) return primary < o.primary;
      if (secondary != o.secondary) return secondary < o.secondary;
      return waste < o.waste;
    }
  };
  void RebuildFrontier();
  bool Usable(Coord w, Coord h) const;
  void Options(const Tree& tree, int sheet, int item, std::vector<Option>& out);
  bool PlaceInSheets(Solution& solution, int item, std::size_t firstSheet);
  bool PlaceInNewSheet(Solution& solution, int item, const Price& bound);
  bool Feasible(const Tree& tree, const Insertion& insertion);

  const Job& job_;
  std::size_t stocks_ = 0;
  bool stripsFirst_ = false;  // the sheet is ripped into strips before any crosscut
  std::vector<char> cuttable_;
  std::vector<int> stockOrder_;  // cheapest per area first, then the larger
  std::vector<std::pair<Coord, Coord>> frontier_;  // the least sizes still to place
  std::vector<int> pendingCount_;  // per item: copies still to place in this pass
  std::vector<int> pendingTypes_;  // the items with copies in this pass
  std::vector<char> onFrontier_;
  std::vector<std::tuple<Coord, Coord, int>> sizes_;
  std::vector<Option> options_;
};

// Items (with repeats) larger first by one of kSortKeys measures: area, long side, short side,
// length, perimeter; equal copies together, ties by id.
inline constexpr std::size_t kSortKeys = 5;
std::vector<int> SortItems(const PackJob& job, std::vector<int> items, int key);
// Items in every order of kSortKeys.
std::vector<std::vector<int>> ConstructionOrders(const PackJob& job, const std::vector<int>& items);

}  // namespace bw::sheets::engine
