/*
 * Checks a packing result against its job and reports each problem as a line of text instead of
 * stopping at the first. CheckLayout counts every copy of each item as either placed or reported
 * unplaced. It then checks each placement's size, grain and position, the kerf gaps between parts
 * and whether guillotine cuts can separate them, and then the sheet's cut tree. Only when the tree
 * passes does it rebuild the saw steps with SawSteps and replay them through SawCheck. SawCheck
 * keeps per-node state: which pieces lie on the bench and what extent of each is still uncut. Its
 * steps must therefore come in the numbered order of the layout's cuts.
 */
#include "sheets/engine/checker.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string>

#include "sheets/engine/cut_order.h"
#include "sheets/engine/shop_tools.h"

namespace bw::sheets {
namespace {

// Formats a rectangle as "(x,y wxh)" for the problem texts.
std::string Describe(const Rect& r) {
  std::string text = "(";  // appended piece by piece: GCC 12 misreads "literal" + temporary
  text += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
          std::to_string(r.h) + ")";
  return text;
}

// Decides recursively whether guillotine cuts alone can free every part. On the first axis where
// the members fall into two or more groups separated by gaps of at least a kerf, each group must
// itself be separable. When neither axis gives such a split, more than one part is left
// interlocked. `members` is taken by value because it is re-sorted for each axis and then moved
// into the groups.
bool Separable(const std::vector<Rect>& parts, std::vector<int> members, Coord kerf) {
  // An empty set or a single part needs no cut.
  if (members.size() <= 1) return true;
  for (int axis = 0; axis < 2; ++axis) {
    const auto start = [&](int i) {
      return axis == 0 ? parts[static_cast<std::size_t>(i)].x : parts[static_cast<std::size_t>(i)].y;
    };
    const auto end = [&](int i) {
      return axis == 0 ? parts[static_cast<std::size_t>(i)].Right() : parts[static_cast<std::size_t>(i)].Top();
    };
    std::sort(members.begin(), members.end(), [&](int a, int b) { return start(a) < start(b); });
    // Cut at every gap of a kerf or more; any cut that separates is as good as another.
    std::vector<std::vector<int>> groups{{members[0]}};
    // `reach` is the farthest end so far, so a short part lying within an earlier long one joins
    // its group. Example, kerf 3, X extents [0,100), [20,40), [105,200): 20 < 103 joins the first
    // group and 105 >= 103 starts a second, giving two groups.
    Coord reach = end(members[0]);
    for (std::size_t k = 1; k < members.size(); ++k) {
      if (start(members[k]) >= reach + kerf) groups.emplace_back();
      groups.back().push_back(members[k]);
      reach = std::max(reach, end(members[k]));
    }
    // No gap on this axis, so try the other.
    if (groups.size() < 2) continue;
    for (std::vector<int>& group : groups) {
      if (!Separable(parts, std::move(group), kerf)) return false;
    }
    return true;
  }
  return false;
}

// Edges count as inside, so a part flush with the trimmed edge passes.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
         inner.Top() <= outer.Top();
}

// Checks the cut tree's structure: the root must be the trimmed sheet, every child must lie inside
// its parent with a larger index, part leaves must match their placements, each cut must fall
// within its piece, and every placement must appear exactly once.
void CheckTree(const PackJob& job, const SheetLayout& sheet, const std::string& where,
               std::vector<std::string>& problems) {
  if (sheet.tree.empty()) return;
  std::vector<int> seen(sheet.placements.size(), 0);
  const StockSize& stock = job.stocks[static_cast<std::size_t>(sheet.stock)];
  const Rect usable{job.trim, job.trim, stock.length - 2 * job.trim, stock.width - 2 * job.trim};
  if (!(sheet.tree[0].region == usable)) problems.push_back(where + ": the cut tree's root is not the trimmed sheet");
  // Walk from the root: a node no split leads to is not part of the cutting.
  std::vector<std::size_t> stack{0};
  // Guards against visiting a node twice when two parents list it.
  std::vector<bool> visited(sheet.tree.size(), false);
  while (!stack.empty()) {
    const std::size_t n = stack.back();
    stack.pop_back();
    if (visited[n]) continue;
    visited[n] = true;
    const CutNode& node = sheet.tree[n];
    if (node.kind == CutNode::Kind::Part) {
      // A bad placement index is reported and the node's children are not followed.
      if (node.placement < 0 || node.placement >= static_cast<int>(sheet.placements.size())) {
        problems.push_back(where + ": a part leaf names no placement");
        continue;
      }
      // Counted here and checked after the walk, where each count must be exactly 1.
      ++seen[static_cast<std::size_t>(node.placement)];
      if (!(sheet.placements[static_cast<std::size_t>(node.placement)].rect == node.region)) {
        problems.push_back(where + ": part leaf " + Describe(node.region) + " differs from its placement");
      }
    }
    for (const int child : node.children) {
      // Because a child must have a larger index than its parent, the walk cannot cycle. A child
      // failing any test is reported but not walked.
      if (child <= static_cast<int>(n) || child >= static_cast<int>(sheet.tree.size()) ||
          !Inside(sheet.tree[static_cast<std::size_t>(child)].region, node.region)) {
        problems.push_back(where + ": node " + Describe(node.region) + " has a child outside it");
        continue;
      }
      stack.push_back(static_cast<std::size_t>(child));
    }
    for (const int c : node.cuts) {
      if (c < 0 || c >= static_cast<int>(sheet.cuts.size())) {
        problems.push_back(where + ": a cut index is out of range");
        continue;
      }
      const Cut& cut = sheet.cuts[static_cast<std::size_t>(c)];
      const bool rip = cut.direction == CutDirection::Rip;
      // Rip cuts run along the sheet's length, so their position is measured on Y; crosscut
      // positions are measured on X.
      const Coord lo = rip ? node.region.y : node.region.x;
      const Coord hi = rip ? node.region.Top() : node.region.Right();
      // The position may lie up to one kerf below the piece's low edge, and no higher than its
      // high edge.
      if (cut.direction != node.direction || cut.position < lo - cut.kerf || cut.position > hi) {
        problems.push_back(where + ": cut " + std::to_string(cut.number) + " lies outside its piece");
      }
    }
  }
  for (std::size_t p = 0; p < seen.size(); ++p) {
    if (seen[p] != 1) {
      problems.push_back(where + ": placement " + std::to_string(p) + " appears " +
                         std::to_string(seen[p]) + " times in the cut tree");
    }
  }
  // The first misnumbered cut is reported once, then the scan stops.
  for (std::size_t c = 0; c < sheet.cuts.size(); ++c) {
    if (sheet.cuts[c].number != static_cast<int>(c) + 1) {
      problems.push_back(where + ": cuts are not numbered 1, 2, 3, ... in order");
      break;
    }
  }
}


// Whether a lone part of extent h across the sheet's length, with `rest` of the width beside
// it, can be ripped free: it needs no rip, or it fits the fence, or the waste beside it does
// (at least a kerf of it, so no sliver is cut on its own).
bool RipsFree(Coord h, Coord rest, const PackJob& job) {
  // A maxRip of 0 or less means the fence has no limit. Example: maxRip 600, kerf 3, h 700, rest
  // 500 gives 500 >= 6 and 497 <= 600, so it rips free with the fence set on the waste.
  const Coord maxRip = job.saw.maxRip;
  return rest == 0 || maxRip <= 0 || h <= maxRip || (rest >= 2 * job.kerf && rest - job.kerf <= maxRip);
}

// Whether a part can be cut from the stock alone, in some orientation its grain allows, under
// the saw's rules. With tools: surely so where the guided saw takes the stock and the strip its
// first cut, the way the sheet is cut first, leaves.
bool CuttableAlone(const PackJob& job, const PackItem& item, const StockSize& s) {
  // The trimmed sheet's length and width.
  const Coord l = s.length - 2 * job.trim, w = s.width - 2 * job.trim;
  // Non-positive sizes never count as cuttable.
  if (item.length <= 0 || item.width <= 0) return false;
  // The turned orientation is tried only when the grain allows it. x lies along the sheet's length
  // and y across it.
  for (int turn = 0; turn < (item.mayTurn ? 2 : 1); ++turn) {
    const Coord x = turn ? item.width : item.length, y = turn ? item.length : item.width;
    if (x > l || y > w) continue;
    if (!job.saw.tools) {
      // Without tools, a part that fits needs only to rip free alone, per RipsFree.
      if (RipsFree(y, w - y, job)) return true;
      continue;
    }
    const ShopTools& tools = *job.saw.tools;
    // The first strip spans the trimmed sheet: the guided saw must be able to cut it.
    const Coord least = std::max(tools.guideShortestPiece, tools.smallestHandHeld);
    // FirstCut::Any counts as rip first here.
    const bool ripFirst = job.saw.firstCut != FirstCut::Crosscut && l >= least;
    const bool crosscutFirst = job.saw.firstCut == FirstCut::Crosscut && w >= least;
    // With tools, the result rests only on the guided saw taking the first strip; the part's own
    // size matters only through the fit test above.
    if (tools.guide && (ripFirst || crosscutFirst)) return true;
  }
  return false;
}

// Follows the steps of a sheet piece by piece, as a person at the saw would, and reports every
// step that does not do what it says or breaks a saw rule.
class SawCheck {
 public:
  // Keeps references to its arguments, so the object must not outlive them. Bounds fills the part
  // extents of every node once, up front. For each strip number, stripFirst_ keeps its earliest
  // step, because emplace leaves an existing key alone.
  SawCheck(const PackJob& job, const SheetLayout& sheet, const std::vector<SawStep>& steps,
           const std::string& where, std::vector<std::string>& problems)
      : job_(job), sheet_(sheet), steps_(steps), where_(where), problems_(problems),
        state_(sheet.tree.size()), made_(sheet.placements.size(), 0) {
    Bounds(0);
    for (std::size_t k = 0; k < steps.size(); ++k) stripFirst_.emplace(steps[k].pieceStrip, k);
  }

  // Checks the cuts' tools and kerfs first, then the leading edge trims, then replays every later
  // step. It ends by checking that each placement was cut free once and no piece holding parts was
  // left on the bench.
  void Run() {
    const StockSize& stock = job_.stocks[static_cast<std::size_t>(sheet_.stock)];
    if (sheet_.trim != job_.trim) Problem("the layout was made with another trim");
    for (const Cut& cut : sheet_.cuts) {
      if (!job_.saw.tools && cut.tool != Tool::None) Problem("cut " + std::to_string(cut.number) + " names a tool the job has not");
      // Each cut's width must equal the kerf CutKerf gives for its tool.
      if (cut.kerf != CutKerf(job_, cut.tool)) {
        Problem("cut " + std::to_string(cut.number) + " is not as wide as its tool's kerf");
      }
    }
    if (steps_.size() != sheet_.cuts.size()) Problem("the steps and the cuts differ in number");
    // `length` and `width` shrink as each edge trim is replayed.
    std::size_t k = 0;
    Coord length = stock.length, width = stock.width;
    // The leading steps flagged as trims are the edge trims. Example: stock 2440x1220 with trim 10
    // gives rip 1 with fence 10 and rest 1210, then rip 2 on width 1210, then crosscuts on length
    // 2440 and 2430.
    for (; k < steps_.size() && steps_[k].trim; ++k) {
      const SawStep& step = steps_[k];
      const bool rip = step.direction == CutDirection::Rip;
      // The first two trims must be rips and the next two crosscuts.
      const bool expectedRip = k < 2;
      // Fence plus rest must equal the whole dimension; no kerf is subtracted for a trim.
      if (k >= 4 || rip != expectedRip || step.pieceLength != length || step.pieceWidth != width ||
          step.fence != job_.trim || step.fence + step.rest != (rip ? width : length) || step.makes != StepMakes::Waste) {
        Problem(StepName(step) + " is not the edge trim it should be");
      }
      if (job_.saw.tools && (step.tool != Tool::Guide || std::max(length, width) < GuideShortest())) {
        Problem(StepName(step) + " trims an edge with no guided saw that takes the piece");
      }
      (rip ? width : length) -= job_.trim;
    }
    // There must be exactly four trims when the job trims, and none otherwise.
    if (k != (job_.trim > 0 ? 4u : 0u)) Problem("the sheet is not trimmed on every edge as the material asks");
    // The trimmed sheet, the tree's root, goes on the bench as strip 0.
    Available(0, 0);
    bool first = true;
    int rips = 0;
    // Counts non-trim rips over all steps. The first-cut rule applies only when the wanted
    // direction occurs at all.
    for (const SawStep& step : steps_) rips += step.direction == CutDirection::Rip && !step.trim;
    for (; k < steps_.size(); ++k) {
      const SawStep& step = steps_[k];
      if (step.number != static_cast<int>(k) + 1) Problem("the steps are not numbered 1, 2, 3, ... in order");
      if (step.trim) Problem(StepName(step) + " trims an edge after the sheet was cut");
      if (first && job_.saw.firstCut != FirstCut::Any) {
        const bool wanted = job_.saw.firstCut == FirstCut::Rip;
        // Example: with firstCut Rip and a layout holding only crosscuts, rips is 0, so a crosscut
        // may come first.
        if ((step.direction == CutDirection::Rip) != wanted && (wanted ? rips : Crosscuts()) > 0) {
          Problem(StepName(step) + " is the first cut but not a " + (wanted ? "rip" : "crosscut"));
        }
      }
      Step(step, first);
      first = false;
    }
    // Available increments made_, so each placement must come off exactly once.
    for (std::size_t p = 0; p < made_.size(); ++p) {
      if (made_[p] != 1) {
        Problem("placement " + std::to_string(p) + " is cut free " + std::to_string(made_[p]) + " times");
      }
    }
    // A piece still open at the end held parts that no step reached.
    for (std::size_t n = 0; n < state_.size(); ++n) {
      if (state_[n].open) Problem("a piece " + Describe(sheet_.tree[n].region) + " is left with parts in it uncut");
    }
  }

 private:
  // Replay state of one tree node. lo and hi are the extent still uncut along the axis its cuts
  // measure: Y for a rip split, X for a crosscut split. They shrink with each step on the piece.
  // partLo and partHi are set once by Bounds.
  struct NodeState {
    bool open = false;  // a piece on the bench, still to be cut
    Coord lo = 0, hi = 0;
    // The strip number the piece belongs to, inherited from the piece it came from.
    int strip = 0;
    bool hasParts = false;
    Coord partLo[2] = {0, 0}, partHi[2] = {0, 0};  // extent of its parts along X and Y
  };

  // The crosscut counterpart of `rips` in Run: non-trim crosscuts over all steps.
  int Crosscuts() const {
    int count = 0;
    for (const SawStep& step : steps_) count += step.direction == CutDirection::Crosscut && !step.trim;
    return count;
  }

  void Problem(const std::string& text) { problems_.push_back(where_ + ": " + text); }
  static std::string StepName(const SawStep& step) { return "step " + std::to_string(step.number); }

  const CutNode& Node(int n) const { return sheet_.tree[static_cast<std::size_t>(n)]; }
  // Rip cuts measure along Y, crosscuts along X.
  static Coord Lo(const Rect& r, bool rip) { return rip ? r.y : r.x; }
  static Coord Hi(const Rect& r, bool rip) { return rip ? r.Top() : r.Right(); }

  // Post-order over the subtree. A split with no part below it keeps hasParts false, which the
  // waste tests rely on.
  void Bounds(int n) {
    NodeState& s = state_[static_cast<std::size_t>(n)];
    const CutNode& node = Node(n);
    if (node.kind == CutNode::Kind::Part) {
      s.hasParts = true;
      s.partLo[0] = node.region.x, s.partHi[0] = node.region.Right();
      s.partLo[1] = node.region.y, s.partHi[1] = node.region.Top();
      return;
    }
    for (const int c : node.children) {
      Bounds(c);
      const NodeState& cs = state_[static_cast<std::size_t>(c)];
      if (!cs.hasParts) continue;
      for (int a = 0; a < 2; ++a) {
        // The first child with parts seeds the extents; later children widen them.
        s.partLo[a] = s.hasParts ? std::min(s.partLo[a], cs.partLo[a]) : cs.partLo[a];
        s.partHi[a] = s.hasParts ? std::max(s.partHi[a], cs.partHi[a]) : cs.partHi[a];
      }
      s.hasParts = true;
    }
  }

  // Whether the node's parts reach both ends of its extent across a cut: its size is then a
  // part size or a sum of them.
  bool Tight(int n, bool rip) const {
    const NodeState& s = state_[static_cast<std::size_t>(n)];
    const Rect& r = Node(n).region;
    const int a = rip ? 1 : 0;
    // Example: a rip split on Y [0,600) whose parts span 0 to 600 is tight; if the parts span only
    // 0 to 590, it is not.
    return s.hasParts && s.partLo[a] == Lo(r, rip) && s.partHi[a] == Hi(r, rip);
  }

  // Returns the child spanning exactly [lo, hi) on the node's axis, or -1. A range covering a
  // child plus waste matches nothing.
  int ChildAt(int n, Coord lo, Coord hi) const {
    const CutNode& node = Node(n);
    const bool rip = node.direction == CutDirection::Rip;
    // Children lie in order along the axis.
    const auto it = std::lower_bound(node.children.begin(), node.children.end(), lo,
                                     [&](int c, Coord value) { return Lo(Node(c).region, rip) < value; });
    if (it != node.children.end() && Lo(Node(*it).region, rip) == lo && Hi(Node(*it).region, rip) == hi) return *it;
    return -1;
  }

  // Whether a piece is crosscut into more than one piece holding parts before any rip.
  bool CrosscutApartFirst(int n) const {
    const CutNode& node = Node(n);
    // Leaves and rip splits never count.
    if (node.kind != CutNode::Kind::Split || node.direction != CutDirection::Crosscut) return false;
    return std::count_if(node.children.begin(), node.children.end(),
                         [&](int c) { return state_[static_cast<std::size_t>(c)].hasParts; }) > 1;
  }

  // The widest part (across the sheet's length) in a piece.
  Coord WidestPart(int n) const {
    const CutNode& node = Node(n);
    // h is the extent across the sheet's length, the same measure RipsFree and maxRip use.
    if (node.kind == CutNode::Kind::Part) return node.region.h;
    Coord widest = 0;
    for (const int c : node.children) widest = std::max(widest, WidestPart(c));
    return widest;
  }

  // Whether [lo, hi) along the node's axis holds a part.
  bool HoldsParts(int n, Coord lo, Coord hi) const {
    const CutNode& node = Node(n);
    const bool rip = node.direction == CutDirection::Rip;
    for (const int c : node.children) {
      const Rect& r = Node(c).region;
      // Half-open overlap. Children without parts, such as waste, are ignored.
      if (state_[static_cast<std::size_t>(c)].hasParts && Lo(r, rip) < hi && Hi(r, rip) > lo) return true;
    }
    return false;
  }

  // A piece comes free: a part is made, a split goes on the bench.
  void Available(int n, int strip) {
    const CutNode& node = Node(n);
    if (node.kind == CutNode::Kind::Part) {
      // Indexes outside made_ are skipped.
      if (node.placement >= 0 && node.placement < static_cast<int>(made_.size())) {
        ++made_[static_cast<std::size_t>(node.placement)];
      }
      return;
    }
    // Any other kind is left as is and never opens.
    if (node.kind != CutNode::Kind::Split) return;
    NodeState& s = state_[static_cast<std::size_t>(n)];
    const bool rip = node.direction == CutDirection::Rip;
    // A split opens with its full extent uncut.
    s.open = true;
    s.strip = strip;
    s.lo = Lo(node.region, rip);
    s.hi = Hi(node.region, rip);
    // Settle at once closes a piece that holds no parts or is exactly one child.
    Settle(n);
  }

  // What is left of a piece: nothing worth cutting, or exactly one of its pieces.
  void Settle(int n) {
    NodeState& s = state_[static_cast<std::size_t>(n)];
    // Example: extent [503,800) with children [0,500) and [503,800): parts remain, and ChildAt
    // finds the second child, so the piece closes and the child goes on the bench.
    if (!HoldsParts(n, s.lo, s.hi)) {
      s.open = false;
      return;
    }
    const int only = ChildAt(n, s.lo, s.hi);
    if (only >= 0) {
      s.open = false;
      // The child inherits the strip number and may itself settle at once.
      Available(only, s.strip);
    }
  }

  // The node the strip's first step cuts, if any step after `after` cuts it.
  int StripNode(int strip, std::size_t after) const {
    const auto found = stripFirst_.find(strip);
    // `after` is compared with a step index. Step passes step.number, the 1-based number, which is
    // the index of the next step, so only a later step counts.
    if (found == stripFirst_.end() || found->second < after) return -1;
    return steps_[found->second].piece;
  }

  // Replays one step. It checks the piece is open and sized as stated, finds which side met the
  // fence, and matches the layout's cut position. It applies tool or fence rules, shrinks the
  // uncut extent, and checks what was made and what remains. Finally the made piece goes on the
  // bench and the rest settles.
  void Step(const SawStep& step, bool first) {
    const std::string name = StepName(step);
    // Returns at once, since there is no state to update.
    if (step.piece < 0 || step.piece >= static_cast<int>(state_.size()) || !state_[static_cast<std::size_t>(step.piece)].open) {
      Problem(name + " cuts a piece that is not on the bench");
      return;
    }
    const int n = step.piece;
    NodeState& s = state_[static_cast<std::size_t>(n)];
    const CutNode& node = Node(n);
    const bool rip = node.direction == CutDirection::Rip;
    if (step.direction != node.direction) Problem(name + " cuts its piece the wrong way");
    if (step.pieceStrip != s.strip) Problem(name + " names the wrong strip");
    // `along` is the length of the cut line. The stated extent across it must equal what is still
    // uncut.
    const Coord along = rip ? node.region.w : node.region.h;
    if ((rip ? step.pieceLength : step.pieceWidth) != along ||
        (rip ? step.pieceWidth : step.pieceLength) != s.hi - s.lo) {
      Problem(name + " gives the wrong size of its piece");
    }
    // The kerf comes from the step's own tool.
    const Coord f = step.fence, piece = s.hi - s.lo, kerf = CutKerf(job_, step.tool);
    const auto cutIndex = static_cast<std::size_t>(step.number - 1);
    if (cutIndex < sheet_.cuts.size() && sheet_.cuts[cutIndex].tool != step.tool) {
      Problem(name + " names another tool than the layout's cut " + std::to_string(step.number));
    }
    // The fence must leave something on both sides; otherwise the step is abandoned.
    if (f <= 0 || f >= piece) {
      Problem(name + " has a fence setting outside its piece");
      return;
    }
    // If less than a kerf remains beyond the fence, the blade eats it. Example: piece 600, fence
    // 598, kerf 3 gives rest 2; fence 400 instead gives rest 197.
    const bool sliver = piece - f < kerf;
    if (sliver ? step.rest != piece - f : step.rest != piece - f - kerf) {
      Problem(name + ": fence, kerf and rest do not add up to the piece");
    }
    // Which side met the fence: the one that is what the step says it makes.
    const int low = ChildAt(n, s.lo, s.lo + f);
    // With a sliver, no piece lies beyond the blade.
    const int high = sliver ? -1 : ChildAt(n, s.hi - f, s.hi);
    int made = -1;
    bool highSide = false;
    const auto is = [&](int c) {
      if (c < 0) return false;
      switch (step.makes) {
        case StepMakes::Part:
          return Node(c).kind == CutNode::Kind::Part && Node(c).placement == step.placement;
        case StepMakes::Strip:
          // A strip made must be the node that the strip's first step cuts later on.
          return Node(c).kind == CutNode::Kind::Split && c == StripNode(step.strip, static_cast<std::size_t>(step.number));
        case StepMakes::Waste:
          return !state_[static_cast<std::size_t>(c)].hasParts;
      }
      return false;
    };
    // Waste with no matching child is accepted when no part overlaps that band.
    if (is(low) || (step.makes == StepMakes::Waste && low < 0 && !HoldsParts(n, s.lo, s.lo + f))) {
      made = low;
    } else if (is(high) || (step.makes == StepMakes::Waste && !sliver && high < 0 && !HoldsParts(n, s.hi - f, s.hi))) {
      made = high;
      highSide = true;
    } else {
      Problem(name + " does not cut off what it says it makes");
      return;
    }
    // Example: extent [0,1200), fence 400, kerf 3. The low side is cut at 400; the high side at
    // 797, with the kerf lying just below the measured piece.
    const Coord position = highSide ? s.hi - f - kerf : s.lo + f;
    if (cutIndex >= sheet_.cuts.size() || sheet_.cuts[cutIndex].position != position ||
        sheet_.cuts[cutIndex].direction != step.direction) {
      Problem(name + " is not where the layout's cut " + std::to_string(step.number) + " is");
    }
    if (job_.saw.tools) {
      // `other` is what lies beyond the blade, or 0 for a sliver.
      ToolRules(step, sliver ? 0 : piece - f - kerf);
    } else if (rip && job_.saw.maxRip > 0 && f > job_.saw.maxRip) {
      Problem(name + " sets the fence at " + std::to_string(f) + ", wider than the largest rip");
    }
    if (highSide) {
      s.hi -= f + kerf;
    } else {
      // min keeps lo from passing hi after a sliver.
      s.lo = std::min(s.hi, s.lo + f + kerf);
    }
    switch (step.makes) {
      case StepMakes::Part:
        break;
      case StepMakes::Strip:
        // Strips must be numbered in the order they come off.
        if (step.strip != ++strips_) Problem(name + " numbers its strip out of order");
        if (!Tight(made, rip)) Problem(name + " sets the fence to a strip wider than its parts");
        break;
      case StepMakes::Waste: {
        // Waste goes to the fence only off a piece that cannot be ripped at its parts' sizes
        // instead: it holds a part too wide for the fence, or (not the whole sheet) must be
        // crosscut apart first. With tools the kept side is always the one measured.
        const int rest = ChildAt(n, s.lo, s.hi);
        // `rest` must be a single child spanning the whole leftover.
        const bool allowed = !job_.saw.tools && rip && job_.saw.maxRip > 0 && rest >= 0 && Tight(rest, rip) &&
                             s.hi - s.lo > job_.saw.maxRip && f >= kerf &&
                             (WidestPart(rest) > job_.saw.maxRip || (!first && CrosscutApartFirst(rest)));
        if (!allowed) {
          Problem(name + (first ? " removes only waste from a whole sheet" : " removes only waste"));
        }
        break;
      }
    }
    // Runs before Available and Settle, so it sees the piece just after the cut, before its
    // leftover child moves to the bench.
    RestAsSaid(step, n);
    // made is -1 for a waste band with no node. A new strip starts its own number; other pieces
    // keep the parent's.
    if (made >= 0) Available(made, step.makes == StepMakes::Strip ? step.strip : s.strip);
    Settle(n);
  }

  // What the step says its other side becomes, against what is left of the piece.
  void RestAsSaid(const SawStep& step, int n) {
    const NodeState& s = state_[static_cast<std::size_t>(n)];
    const int rest = ChildAt(n, s.lo, s.hi);
    const bool parts = s.lo < s.hi && HoldsParts(n, s.lo, s.hi);
    // step.number is 1-based, so it indexes the next step.
    const auto next = static_cast<std::size_t>(step.number);  // the next step's index
    // True when the next step continues on this piece or on the child that makes up its whole
    // leftover.
    const bool cutNext = next < steps_.size() && (steps_[next].piece == n || (rest >= 0 && steps_[next].piece == rest));
    bool right = false;
    switch (step.restIs) {
      case StepRest::Part:
        right = rest >= 0 && Node(rest).kind == CutNode::Kind::Part && Node(rest).placement == step.restPlacement;
        break;
      case StepRest::Rest:
        // The leftover still holds parts and is cut straight away.
        right = parts && cutNext;
        break;
      case StepRest::Strip:
        // The leftover is a split set aside, not cut next.
        right = rest >= 0 && Node(rest).kind == CutNode::Kind::Split && !cutNext;
        break;
      case StepRest::Offcut:
      case StepRest::Nothing:
        // Offcut and Nothing both require the leftover to hold no parts.
        right = !parts;
        break;
    }
    if (!right) Problem(StepName(step) + " says wrongly what its other side becomes");
  }

  // The smallest piece the guided saw takes.
  Coord GuideShortest() const {
    return std::max(job_.saw.tools->guideShortestPiece, job_.saw.tools->smallestHandHeld);
  }

  // The shop's rules on a step (see ChooseCut), `other` the extent of the side not measured.
  void ToolRules(const SawStep& step, Coord other) {
    const ShopTools& tools = *job_.saw.tools;
    const std::string name = StepName(step);
    const Coord longest = std::max(step.pieceLength, step.pieceWidth);
    // A rip runs along the piece's length, a crosscut across its width.
    const Coord line = step.direction == CutDirection::Rip ? step.pieceLength : step.pieceWidth;
    const Coord maxRip = job_.saw.maxRip;
    // Pieces below smallestHandHeld must be clamped rather than held by hand.
    const bool handHeld = longest >= tools.smallestHandHeld;
    if (step.cutLength != line) Problem(name + " gives the wrong length of its cut line");
    // The fence can make a cut only when it exists, the setting is within maxRip, the cut line is
    // at least the setting and the shortest fence edge, and the piece can be held by hand.
    const auto fence = [&](Coord setting) {
      return tools.fence && (maxRip <= 0 || setting <= maxRip) && line >= setting && line >= tools.shortestFenceEdge &&
             handHeld;
    };
    // The sled can make a cut only when both the cut line and the setting are within its longest
    // cut.
    const auto sled = [&](Coord setting) {
      return tools.sled && line <= tools.sledLongestCut && setting <= tools.sledLongestCut;
    };
    const bool kept = step.makes != StepMakes::Waste;
    // The other side could be measured instead on the piece's last cut, where it is kept.
    const bool otherKept = step.restIs == StepRest::Part || step.restIs == StepRest::Strip;
    switch (step.tool) {
      case Tool::Fence:
        if (!kept) Problem(name + " has waste between the fence and the blade");
        if (!fence(step.fence)) Problem(name + " is a cut the fence cannot make safely");
        break;
      case Tool::Sled:
        if (!kept) Problem(name + " has waste between the stop and the blade");
        if (!sled(step.fence)) Problem(name + " is a cut the sled cannot take");
        break;
      case Tool::Guide:
        if (!tools.guide || longest < GuideShortest()) Problem(name + " is a piece too small for the guided saw");
        if (!kept) Problem(name + " measures the waste, not the piece kept");
        // The guided saw is wrong where the fence or the sled could make the cut, measuring either
        // the kept side or the other side when that side is kept.
        if ((kept && (fence(step.fence) || sled(step.fence))) || (otherKept && (fence(other) || sled(other)))) {
          Problem(name + " takes the guided saw where the table saw makes the cut");
        }
        break;
      case Tool::None:
        Problem(name + " names no tool");
        break;
    }
    // A clamp is required exactly for sled cuts on pieces too small to hold by hand.
    if (step.clamp != (step.tool == Tool::Sled && !handHeld)) {
      Problem(name + (step.clamp ? " clamps a piece held by hand" : " holds by hand a piece too small for that"));
    }
  }

  const PackJob& job_;
  const SheetLayout& sheet_;
  const std::vector<SawStep>& steps_;
  const std::string& where_;
  std::vector<std::string>& problems_;
  std::vector<NodeState> state_;
  std::vector<int> made_;
  // The first step of each strip is kept; emplace does not overwrite it.
  std::map<int, std::size_t> stripFirst_;  // strip number -> its first step
  // The last strip number issued, so numbers must come as 1, 2, 3, and so on.
  int strips_ = 0;
};

}  // namespace

// Checks given steps for one sheet under the name "sheet". It returns no problems, without
// checking, when the tree is empty or the stock index is unknown. CheckTree is not run first here.
std::vector<std::string> CheckSawSteps(const PackJob& job, const SheetLayout& sheet,
                                       const std::vector<SawStep>& steps) {
  std::vector<std::string> problems;
  if (sheet.tree.empty() || sheet.stock < 0 || sheet.stock >= static_cast<int>(job.stocks.size())) return problems;
  SawCheck(job, sheet, steps, "sheet", problems).Run();
  return problems;
}

namespace {
}  // namespace

// Tests all parts together, starting with indexes 0 to n-1.
bool IsGuillotineSeparable(const std::vector<Rect>& parts, Coord kerf) {
  std::vector<int> members(parts.size());
  std::iota(members.begin(), members.end(), 0);
  return Separable(parts, members, kerf);
}

// Collects every problem with a result: unplaced items that would fit, bad placements, parts too
// close together, layouts no guillotine can cut, broken trees or saw steps, overused stock, and
// wrong counts.
std::vector<std::string> CheckLayout(const PackJob& job, const PackResult& result) {
  std::vector<std::string> problems;
  // Counts placements and unplaced copies together, so the total must match each item's quantity.
  std::vector<long long> placed(job.items.size(), 0);
  for (const Unplaced& u : result.unplaced) {
    if (u.item < 0 || u.item >= static_cast<int>(job.items.size())) {
      problems.push_back("an unplaced entry names no item");
      continue;
    }
    // The copies count toward the total even when the item is then found to fit.
    placed[static_cast<std::size_t>(u.item)] += u.count;
    const PackItem& item = job.items[static_cast<std::size_t>(u.item)];
    for (std::size_t k = 0; k < job.stocks.size(); ++k) {
      const StockSize& s = job.stocks[k];
      // Stock on hand all used is no stock.
      int used = 0;
      for (const SheetLayout& sheet : result.sheets) used += sheet.stock == static_cast<int>(k);
      // A negative `available` means unlimited stock.
      if (s.available >= 0 && used >= s.available) continue;
      if (CuttableAlone(job, item, s)) {
        problems.push_back("item " + std::to_string(item.id) + " is reported unplaced but fits a sheet");
        // One problem per unplaced entry, however many stock sizes it fits.
        break;
      }
    }
  }

  // Parts one kerf apart at least, the narrowest where the tools cut differently; the steps check
  // each cut's own.
  const Coord narrowest = NarrowestKerf(job);
  for (std::size_t s = 0; s < result.sheets.size(); ++s) {
    const SheetLayout& sheet = result.sheets[s];
    const std::string where = "sheet " + std::to_string(s + 1);
    if (sheet.stock < 0 || sheet.stock >= static_cast<int>(job.stocks.size())) {
      problems.push_back(where + ": no such stock size");
      continue;
    }
    const StockSize& stock = job.stocks[static_cast<std::size_t>(sheet.stock)];
    // The trimmed sheet that every placement must lie within.
    const Rect usable{job.trim, job.trim, stock.length - 2 * job.trim, stock.width - 2 * job.trim};
    std::vector<Rect> rects;
    for (const Placement& p : sheet.placements) {
      rects.push_back(p.rect);
      if (p.item < 0 || p.item >= static_cast<int>(job.items.size())) {
        problems.push_back(where + ": a placement names no item");
        continue;
      }
      ++placed[static_cast<std::size_t>(p.item)];
      const PackItem& item = job.items[static_cast<std::size_t>(p.item)];
      const std::string part = where + ": item " + std::to_string(item.id) + " at " + Describe(p.rect);
      // A turn swaps length and width; rect.w lies along the sheet's length.
      const Coord w = p.turned ? item.width : item.length;
      const Coord h = p.turned ? item.length : item.width;
      if (p.turned && !item.mayTurn) problems.push_back(part + " is turned against the grain");
      if (p.rect.w != w || p.rect.h != h) problems.push_back(part + " does not have the item's size");
      if (!Inside(p.rect, usable)) problems.push_back(part + " lies outside the trimmed sheet");
    }
    // Every pair whose extents along X come within a kerf: they must be a kerf apart along Y.
    std::vector<std::size_t> byX(rects.size());
    std::iota(byX.begin(), byX.end(), std::size_t{0});
    // Sorted by left edge, so each later part starts at or beyond p.x.
    std::sort(byX.begin(), byX.end(), [&](std::size_t a, std::size_t b) { return rects[a].x < rects[b].x; });
    for (std::size_t i = 0; i < byX.size(); ++i) {
      const Rect& p = rects[byX[i]];
      // Stops at the first part starting a kerf or more past p's right edge, since all later parts
      // start farther still. Example: p at [0,100), kerf 3: q.x 102 is tested, q.x 103 ends the
      // loop.
      for (std::size_t j = i + 1; j < byX.size() && rects[byX[j]].x < p.Right() + narrowest; ++j) {
        const Rect& q = rects[byX[j]];
        // Close along X, so the pair must be at least the kerf apart along Y, on either side.
        const bool apartY = p.Top() + narrowest <= q.y || q.Top() + narrowest <= p.y;
        if (!apartY) {
          problems.push_back(where + ": parts " + Describe(p) + " and " + Describe(q) +
                             " overlap or lie closer than the kerf");
        }
      }
    }
    if (!IsGuillotineSeparable(rects, narrowest)) {
      problems.push_back(where + ": the parts cannot be separated by guillotine cuts");
    }
    // Steps are derived only when CheckTree added nothing, because SawCheck indexes the nodes and
    // placements the tree names.
    const std::size_t before = problems.size();
    CheckTree(job, sheet, where, problems);
    if (problems.size() == before && !sheet.tree.empty()) {
      // The steps are derived from the layout here, so this checks SawSteps' output against the
      // tree and cuts.
      const std::vector<SawStep> steps = SawSteps(job, sheet);
      SawCheck(job, sheet, steps, where, problems).Run();
    }
  }
  // Sheets with an unknown stock index were reported above and are not counted.
  std::vector<int> used(job.stocks.size(), 0);
  for (const SheetLayout& sheet : result.sheets) {
    if (sheet.stock >= 0 && sheet.stock < static_cast<int>(job.stocks.size())) ++used[static_cast<std::size_t>(sheet.stock)];
  }
  for (std::size_t k = 0; k < job.stocks.size(); ++k) {
    if (job.stocks[k].available >= 0 && used[k] > job.stocks[k].available) {
      problems.push_back("stock size " + std::to_string(k + 1) + " is used " + std::to_string(used[k]) +
                         " times, but only " + std::to_string(job.stocks[k].available) + " are on hand");
    }
  }

  for (std::size_t i = 0; i < job.items.size(); ++i) {
    // Equality is required, so placing too many copies is reported as well as too few.
    if (placed[i] != job.items[i].quantity) {
      problems.push_back("item " + std::to_string(job.items[i].id) + " placed " +
                         std::to_string(placed[i]) + " times, wanted " +
                         std::to_string(job.items[i].quantity));
    }
  }
  return problems;
}

}  // namespace bw::sheets
