#include "sheets/engine/beam.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_set>

namespace bw::sheets::engine {
namespace {

// The search works in the sheet's own frame: strips lie side by side along axis 1 (Y when the
// sheet is ripped first, else X) and span the sheet along axis 2; pieces lie along axis 2 in a
// strip; parts lie side by side along axis 1 in a piece.
struct Shape {
  int type = 0;
  bool turned = false;
  Coord e1 = 0;  // extent along axis 1
  Coord e2 = 0;  // along axis 2
  Coord area = 0;
};

enum class Move : std::uint8_t { SameLayer, SamePiece, NewPiece, NewStrip, NewSheet };

struct State {
  int parent = -1;
  int shape = -1;
  Move move = Move::NewSheet;
  int sheets = 0;
  int lastType = -1;   // in the current piece: types go up, so a piece is built one way only
  Coord a1 = 0;        // where the current strip starts
  Coord s = 0;         // the current strip's extent along axis 1
  Coord a2 = 0;        // where the current piece starts in the strip
  Coord r = 0;         // the current piece's extent along axis 2
  Coord u = 0;         // used along axis 1 in the current piece
  Coord layer = 0;     // the extent along axis 1 of the piece's last layer of parts
  Coord v = 0;         // used along axis 2 in that layer
  Coord itemArea = 0;
  Coord front = 0;     // stock used so far: closed sheets and the current sheet's front
  std::uint64_t hash = 0;  // of the parts placed
};

// How far a jittered rank may stray from the plain one, as a share of it.
constexpr double kJitter = 0.1;

struct Child {
  State state;
  double guide = 0;
};

class Beam {
 public:
  Beam(const Job& job, int stock, const std::vector<int>& copies, bool ripFirst, BeamRanking ranking)
      : job_(job),
        kerf_(job.spacing),
        divisions_(ranking.guide == BeamGuide::WastePerArea          ? 0
                   : ranking.guide == BeamGuide::WastePerAreaSquared ? 1
                   : ranking.guide == BeamGuide::WastePerAreaCubed   ? 2
                                                                     : 5),
        jitterSeed_(ranking.jitterSeed),
        childrenPerLayout_(ranking.childrenPerLayout) {
    const Rect& usable = job.usable[static_cast<std::size_t>(stock)];
    ripFirst_ = ripFirst;
    maxRip_ = job.saw().maxRip;
    extent1_ = ripFirst ? usable.h : usable.w;
    extent2_ = ripFirst ? usable.w : usable.h;
    sheetArea_ = usable.Area();
    std::vector<int> typeOf(job.source->items.size(), -1);
    for (const int c : copies) {
      auto& t = typeOf[static_cast<std::size_t>(c)];
      if (t < 0) {
        t = static_cast<int>(items_.size());
        items_.push_back(c);
        counts_.push_back(0);
      }
      ++counts_[static_cast<std::size_t>(t)];
      totalArea_ += job.itemArea[static_cast<std::size_t>(c)];
    }
    std::uint64_t seed = 0x9e3779b97f4a7c15ULL;
    for (std::size_t t = 0; t < items_.size(); ++t) {
      const PackItem& item = job.source->items[static_cast<std::size_t>(items_[t])];
      seed ^= seed >> 31;
      seed *= 0xbf58476d1ce4e5b9ULL;
      seed += 0x94d049bb133111ebULL;
      zobrist_.push_back(seed);
      for (int turn = 0; turn < (item.mayTurn && item.length != item.width ? 2 : 1); ++turn) {
        const Coord w = turn ? item.width : item.length, h = turn ? item.length : item.width;
        Shape shape;
        shape.type = static_cast<int>(t);
        shape.turned = turn == 1;
        shape.e1 = ripFirst ? h : w;
        shape.e2 = ripFirst ? w : h;
        shape.area = w * h;
        if (shape.e1 <= extent1_ && shape.e2 <= extent2_) shapes_.push_back(shape);
      }
    }
    // Layers of parts side by side in a piece (a fourth stage) find layouts of parts that turn
    // which three stages miss; where none turns they cost time for little. A saw's steps are
    // planned on three stages.
    fourStages_ = !job.SawRulesApply() && std::any_of(items_.begin(), items_.end(), [&](const int i) {
                    return job.source->items[static_cast<std::size_t>(i)].mayTurn;
                  });
    copies_ = static_cast<int>(copies.size());
    std::stable_sort(shapes_.begin(), shapes_.end(), [](const Shape& a, const Shape& b) { return a.area > b.area; });
  }

  // One pass at the given width; returns the sheets used (INT_MAX: none complete) and keeps
  // the moves of the best complete layout.
  int Run(std::size_t width, int bound, std::int64_t& work) {
    layers_.assign(1, std::vector<State>{State{}});
    std::vector<std::vector<int>> counts{counts_};
    int found = INT_MAX;
    for (int depth = 0; depth < copies_; ++depth) {
      children_.clear();
      const std::vector<State>& layer = layers_.back();
      for (std::size_t p = 0; p < layer.size(); ++p) Expand(layer[p], static_cast<int>(p), counts[p], bound);
      work += static_cast<std::int64_t>(children_.size());
      if (children_.empty()) return found;
      // The least waste per part area first, then the more part area placed; only the best few
      // times the width are ordered (the same parts reached two ways count once).
      const auto better = [](const Child& a, const Child& b) {
        if (a.guide != b.guide) return a.guide < b.guide;
        if (a.state.itemArea != b.state.itemArea) return a.state.itemArea > b.state.itemArea;
        if (a.state.parent != b.state.parent) return a.state.parent < b.state.parent;
        if (a.state.shape != b.state.shape) return a.state.shape < b.state.shape;
        return a.state.move < b.state.move;
      };
      const std::size_t ordered = std::min(children_.size(), width * 4);
      std::nth_element(children_.begin(), children_.begin() + static_cast<std::ptrdiff_t>(ordered - 1),
                       children_.end(), better);
      std::sort(children_.begin(), children_.begin() + static_cast<std::ptrdiff_t>(ordered), better);
      children_.resize(ordered);
      std::vector<State> next;
      std::vector<std::vector<int>> nextCounts;
      seen_.clear();
      kept_.assign(childrenPerLayout_ > 0 ? layer.size() : 0, 0);
      for (const Child& c : children_) {
        if (next.size() >= width) break;
        const State& s = c.state;
        const auto parent = static_cast<std::size_t>(s.parent);
        if (childrenPerLayout_ > 0 && kept_[parent] >= childrenPerLayout_) continue;
        // One state per set of parts placed (and sheets begun): the beam stays varied.
        if (!seen_.insert(s.hash ^ static_cast<std::uint64_t>(s.sheets) * 0x27d4eb2f165667c5ULL).second) continue;
        if (childrenPerLayout_ > 0) ++kept_[parent];
        nextCounts.push_back(counts[parent]);
        --nextCounts.back()[static_cast<std::size_t>(shapes_[static_cast<std::size_t>(s.shape)].type)];
        next.push_back(s);
      }
      layers_.push_back(std::move(next));
      counts = std::move(nextCounts);
    }
    // Every state of the last layer has placed every part.
    const std::vector<State>& last = layers_.back();
    std::size_t best = 0;
    for (std::size_t k = 1; k < last.size(); ++k) {
      if (last[k].sheets < last[best].sheets) best = k;
    }
    if (last.empty()) return found;
    found = last[best].sheets;
    // Trace the moves back.
    moves_.assign(static_cast<std::size_t>(copies_), State{});
    int index = static_cast<int>(best);
    for (int depth = copies_; depth > 0; --depth) {
      const State& s = layers_[static_cast<std::size_t>(depth)][static_cast<std::size_t>(index)];
      moves_[static_cast<std::size_t>(depth - 1)] = s;
      index = s.parent;
    }
    return found;
  }

  BeamResult Layout(int stock) const {
    BeamResult result;
    result.stock = stock;
    const Rect& usable = job_.usable[static_cast<std::size_t>(stock)];
    for (const State& s : moves_) {
      const Shape& shape = shapes_[static_cast<std::size_t>(s.shape)];
      if (s.move == Move::NewSheet) result.sheets.emplace_back();
      // The part's corner in the frame: the start of its layer in the piece, then its place
      // along that layer.
      const Coord p = s.a1 + s.u - s.layer;
      const Coord q = s.a2 + s.v - shape.e2;
      const int item = items_[static_cast<std::size_t>(shape.type)];
      Rect rect = ripFirst_ ? Rect{usable.x + q, usable.y + p, shape.e2, shape.e1}
                            : Rect{usable.x + p, usable.y + q, shape.e1, shape.e2};
      result.sheets.back().push_back(Placement{item, rect, shape.turned});
    }
    return result;
  }

 private:
  void Expand(const State& from, int parent, const std::vector<int>& counts, int bound) {
    const bool open = from.sheets > 0;
    bool anyFits = false;
    for (std::size_t k = 0; k < shapes_.size(); ++k) {
      const Shape& shape = shapes_[k];
      if (counts[static_cast<std::size_t>(shape.type)] == 0) continue;
      if (!open) continue;
      State base = from;
      base.parent = parent;
      base.shape = static_cast<int>(k);
      base.itemArea += shape.area;
      base.hash += zobrist_[static_cast<std::size_t>(shape.type)];
      base.lastType = shape.type;
      // Beside the last part in its layer, no deeper than it (four stages).
      if (fourStages_ && from.u > 0 && shape.type >= from.lastType && shape.e1 <= from.layer) {
        State s = base;
        s.move = Move::SameLayer;
        s.v = from.v + kerf_ + shape.e2;
        s.r = std::max(from.r, s.v);
        if (from.a2 + s.r <= extent2_ && RipFits(s)) {
          Add(s, bound);
          anyFits = true;
        }
      }
      // Beside the last part in the current piece.
      if (from.u > 0 && shape.type >= from.lastType) {
        State s = base;
        s.move = Move::SamePiece;
        s.u = from.u + kerf_ + shape.e1;
        s.layer = shape.e1;
        s.v = shape.e2;
        s.r = std::max(from.r, shape.e2);
        if (from.a1 + s.u <= extent1_ && from.a2 + s.r <= extent2_ && RipFits(s)) {
          s.s = std::max(from.s, s.u);
          Add(s, bound);
          anyFits = true;
        }
      }
      // A new piece in the current strip.
      {
        State s = base;
        s.move = Move::NewPiece;
        s.a2 = from.a2 + from.r + kerf_;
        s.r = shape.e2;
        s.u = shape.e1;
        s.layer = shape.e1;
        s.v = shape.e2;
        s.s = std::max(from.s, shape.e1);
        if (s.a2 + s.r <= extent2_ && from.a1 + s.s <= extent1_ && RipFits(s)) {
          Add(s, bound);
          anyFits = true;
        }
      }
      // A new strip.
      {
        State s = base;
        s.move = Move::NewStrip;
        s.a1 = from.a1 + from.s + kerf_;
        s.s = shape.e1;
        s.a2 = 0;
        s.r = shape.e2;
        s.u = shape.e1;
        s.layer = shape.e1;
        s.v = shape.e2;
        if (s.a1 + s.s <= extent1_ && RipFits(s)) {
          Add(s, bound);
          anyFits = true;
        }
      }
    }
    if (anyFits) return;
    // Nothing more fits the current sheet: the next part starts a new one.
    for (std::size_t k = 0; k < shapes_.size(); ++k) {
      const Shape& shape = shapes_[k];
      if (counts[static_cast<std::size_t>(shape.type)] == 0) continue;
      State s = from;
      s.parent = parent;
      s.shape = static_cast<int>(k);
      s.move = Move::NewSheet;
      s.sheets = from.sheets + 1;
      s.itemArea += shape.area;
      s.hash += zobrist_[static_cast<std::size_t>(shape.type)];
      s.lastType = shape.type;
      s.a1 = 0;
      s.s = shape.e1;
      s.a2 = 0;
      s.r = shape.e2;
      s.u = shape.e1;
      s.layer = shape.e1;
      s.v = shape.e2;
      if (RipFits(s)) Add(s, bound);
    }
  }

  // No rip wider than the fence allows: a strip when the sheet is ripped first, else a piece
  // ripped off its strip.
  bool RipFits(const State& s) const { return maxRip_ <= 0 || (ripFirst_ ? s.s : s.r) <= maxRip_; }

  void Add(State s, int bound) {
    // The ranking charges the current piece whole up to its last part; the bound leaves out
    // the rest of the last layer, which four stages may still fill.
    const Coord closed = (s.a1 * extent2_) + (s.s * s.a2);
    const Coord piece = fourStages_ ? ((s.u - s.layer) * s.r) + (s.layer * s.v) : s.u * s.r;
    const Coord current = closed + piece;
    s.front = (static_cast<Coord>(s.sheets - 1) * sheetArea_) + closed + (s.u * s.r);
    // No layout through this state uses fewer sheets than its area allows.
    const Coord rest = totalArea_ - s.itemArea;
    const Coord need = current + rest;
    const int atLeast = s.sheets - 1 + static_cast<int>((need + sheetArea_ - 1) / sheetArea_);
    if (atLeast >= bound) return;
    Child c;
    c.state = s;
    // Stock wasted per part area placed.
    const double placed = static_cast<double>(std::max<Coord>(s.itemArea, 1));
    c.guide = static_cast<double>(s.front - s.itemArea) / placed;
    for (int k = 0; k < divisions_; ++k) c.guide /= placed;
    if (jitterSeed_ != 0) {
      const std::uint64_t draw = (s.hash ^ (static_cast<std::uint64_t>(s.shape) * 0x9e3779b97f4a7c15ULL) ^
                                  (static_cast<std::uint64_t>(s.parent) * 0xbf58476d1ce4e5b9ULL) ^
                                  static_cast<std::uint64_t>(s.move) ^ jitterSeed_) *
                                 0x94d049bb133111ebULL;
      const double unit = static_cast<double>(draw >> 11) * 0x1.0p-53;
      c.guide *= 1 + (kJitter * ((2 * unit) - 1));
    }
    children_.push_back(c);
  }

  const Job& job_;
  Coord kerf_;
  int divisions_;  // of the waste per part area by the part area again
  std::uint64_t jitterSeed_;
  int childrenPerLayout_;
  bool fourStages_ = false;
  bool ripFirst_ = true;
  Coord maxRip_ = 0;
  Coord extent1_ = 0, extent2_ = 0, sheetArea_ = 0, totalArea_ = 0;
  int copies_ = 0;
  std::vector<int> items_;   // per type: the item
  std::vector<int> counts_;  // per type: copies
  std::vector<std::uint64_t> zobrist_;
  std::vector<Shape> shapes_;
  std::vector<std::vector<State>> layers_;
  std::vector<Child> children_;
  std::unordered_set<std::uint64_t> seen_;
  std::vector<int> kept_;  // per state of the layer: its children kept
  std::vector<State> moves_;
};

}  // namespace

BeamResult BeamSearch(const Job& job, int stock, const std::vector<int>& copies, bool ripFirst,
                      BeamRanking ranking, std::int64_t work, int lowerBoundSheets, int toBeat,
                      std::int64_t& spent) {
  BeamResult best;
  if (copies.empty() || job.usable[static_cast<std::size_t>(stock)].Area() <= 0) return best;
  Beam beam(job, stock, copies, ripFirst, ranking);
  int bound = toBeat;
  for (std::size_t width = 1; spent < work && bound > lowerBoundSheets; width *= 2) {
    const int sheets = beam.Run(width, bound, spent);
    if (sheets < bound) {
      bound = sheets;
      best = beam.Layout(stock);
    }
    if (width >= ranking.widest) break;
  }
  return best;
}

}  // namespace bw::sheets::engine
