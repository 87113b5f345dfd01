/*
 * Turns a sheet's placements into a guillotine cut tree, and the tree into numbered saw steps.
 * BuildCutTree clears the sheet's tree, cuts and offcuts. TreeBuilder then splits the trimmed
 * sheet recursively, trying the saw's first-cut direction before the other and alternating
 * direction at each level. It appends nodes and cuts to the sheet as it goes, after which the
 * sheet goes to engine::NumberCuts and engine::Summarize. SawSteps reads that tree: it writes four
 * trim steps when the sheet is trimmed, lets StepWriter write one step per cut, and orders every
 * step by cut number.
 */
#include "sheets/cut_order.h"

#include "sheets/layout_tree.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace bw::sheets {
namespace {
// A run of parts along the cut axis that no cut can pass between; start and end cover all its
// members.
struct Interval {
  Coord start = 0;
  Coord end = 0;
  std::vector<int> members;
};

// A rip lies at a Y position, so its axis is Y; a crosscut's axis is X.
Coord Start(const Rect& r, CutDirection d) { return d == CutDirection::Rip ? r.y : r.x; }
Coord Size(const Rect& r, CutDirection d) { return d == CutDirection::Rip ? r.h : r.w; }

// The groups of parts that cuts in direction d can separate, in order along the cut axis.
std::vector<Interval> Groups(const std::vector<Rect>& rects, const std::vector<int>& members,
                             CutDirection d, Coord kerf) {
  std::vector<int> sorted = members;
  std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
    return Start(rects[static_cast<std::size_t>(a)], d) < Start(rects[static_cast<std::size_t>(b)], d);
  });
  std::vector<Interval> groups;
  for (const int m : sorted) {
    const Rect& r = rects[static_cast<std::size_t>(m)];
    const Coord s = Start(r, d), e = s + Size(r, d);
    // A part joins the last group when it starts less than a kerf past the group's end, too close
    // for the blade. E.g. with kerf 3, spans [0,10), [12,20) and [23,30) give the groups [0,20)
    // and [23,30).
    if (groups.empty() || s < groups.back().end + kerf) {
      if (groups.empty()) groups.push_back(Interval{s, e, {}});
      groups.back().end = std::max(groups.back().end, e);
      groups.back().members.push_back(m);
    } else {
      groups.push_back(Interval{s, e, {m}});
    }
  }
  return groups;
}

// Writes nodes into the sheet's tree in place. rects_ holds the placement rectangles under the
// same indexes as sheet.placements, which part leaves name.
class TreeBuilder {
 public:
  TreeBuilder(SheetLayout& sheet, Coord kerf) : sheet_(sheet), kerf_(kerf) {
    for (const Placement& p : sheet.placements) rects_.push_back(p.rect);
  }

  int Build(const Rect& region, const std::vector<int>& members, CutDirection preferred) {
    // The node is appended before any child, so every child's index exceeds its parent's. Nodes
    // are reached by index because the recursive Build calls grow sheet_.tree, which may
    // reallocate and invalidate a held reference.
    const int index = static_cast<int>(sheet_.tree.size());
    sheet_.tree.push_back(CutNode{});
    sheet_.tree[static_cast<std::size_t>(index)].region = region;
    if (members.empty()) return index;  // an offcut
    // One part filling the region exactly is a leaf; one part with space around it still gets cuts
    // to free it.
    if (members.size() == 1 && rects_[static_cast<std::size_t>(members[0])] == region) {
      CutNode& leaf = sheet_.tree[static_cast<std::size_t>(index)];
      leaf.kind = CutNode::Kind::Part;
      leaf.placement = members[0];
      return index;
    }
    for (const CutDirection d : {preferred, Other(preferred)}) {
      const std::vector<Interval> groups = Groups(rects_, members, d, kerf_);
      const Coord regionStart = Start(region, d), regionEnd = regionStart + Size(region, d);
      const bool leading = groups.front().start > regionStart;
      const bool trailing = groups.back().end < regionEnd;
      // A single group spanning the whole region along d leaves nothing to cut that way, so the
      // other direction is tried. When neither direction gives a cut, the parts interlock and
      // Build throws.
      if (groups.size() < 2 && !leading && !trailing) continue;

      // Pieces between the cuts: (start, end, members); an empty member list is an offcut.
      std::vector<std::tuple<Coord, Coord, std::vector<int>>> pieces;
      std::vector<Coord> cutPositions;
      Coord pieceStart = regionStart;
      for (const Interval& g : groups) {
        // Example with kerf 3, a region from 0 to 100 and groups [0,20) and [30,50): piece [0,20)
        // and a cut at 20 come first. The next piece starts at 23, and a cut at 27 leaves the
        // offcut [23,27) and the piece [30,50). A cut at 50 then leaves the trailing offcut
        // [53,100).
        if (g.start > pieceStart) {
          // Space before the group: a cut whose far edge meets the group's start.
          const Coord cut = g.start - kerf_;
          // Only the region's start can lie less than a kerf before a group, as groups are at
          // least a kerf apart. Then the cut begins before the region and no offcut is made; the
          // checker allows a cut up to one kerf before its node for this reason.
          if (cut > pieceStart) pieces.emplace_back(pieceStart, cut, std::vector<int>{});
          cutPositions.push_back(cut);
          pieceStart = g.start;
        }
        pieces.emplace_back(pieceStart, g.end, g.members);
        if (g.end < regionEnd) {
          cutPositions.push_back(g.end);
          // When less than a kerf remains past the group, the cut is still made and the blade
          // takes the sliver; no trailing piece follows.
          pieceStart = std::min(regionEnd, g.end + kerf_);
        } else {
          pieceStart = regionEnd;
        }
      }
      if (pieceStart < regionEnd) pieces.emplace_back(pieceStart, regionEnd, std::vector<int>{});

      {
        CutNode& node = sheet_.tree[static_cast<std::size_t>(index)];
        node.kind = CutNode::Kind::Split;
        node.direction = d;
      }
      for (const Coord position : cutPositions) {
        Cut cut;
        cut.direction = d;
        cut.position = position;
        // A cut spans the region across its direction: a rip from the left edge to the right, a
        // crosscut from the bottom to the top.
        cut.from = d == CutDirection::Rip ? region.x : region.y;
        cut.to = d == CutDirection::Rip ? region.Right() : region.Top();
        // The index is taken before push_back, so it names the cut appended next.
        sheet_.tree[static_cast<std::size_t>(index)].cuts.push_back(static_cast<int>(sheet_.cuts.size()));
        sheet_.cuts.push_back(cut);
      }
      for (const auto& [start, end, pieceMembers] : pieces) {
        Rect child = region;
        if (d == CutDirection::Rip) {
          child.y = start;
          child.h = end - start;
        } else {
          child.x = start;
          child.w = end - start;
        }
        // Children are cut the other way, so directions alternate by level.
        const int c = Build(child, pieceMembers, Other(d));
        sheet_.tree[static_cast<std::size_t>(index)].children.push_back(c);
      }
      return index;
    }
    throw std::invalid_argument("the parts of a sheet cannot be separated by guillotine cuts");
  }

 private:
  static CutDirection Other(CutDirection d) {
    return d == CutDirection::Rip ? CutDirection::Crosscut : CutDirection::Rip;
  }

  SheetLayout& sheet_;
  Coord kerf_;
  std::vector<Rect> rects_;
};

}  // namespace

void BuildCutTree(const PackJob& job, SheetLayout& sheet) {
  sheet.tree.clear();
  sheet.cuts.clear();
  sheet.offcuts.clear();
  sheet.kerf = job.kerf;
  sheet.trim = job.trim;
  // at throws std::out_of_range when the sheet names no stock.
  const StockSize& stock = job.stocks.at(static_cast<std::size_t>(sheet.stock));
  const Rect usable{job.trim, job.trim, stock.length - 2 * job.trim, stock.width - 2 * job.trim};

  std::vector<int> members(sheet.placements.size());
  std::iota(members.begin(), members.end(), 0);
  TreeBuilder builder(sheet, job.kerf);
  // Any firstCut other than Crosscut starts with rips.
  builder.Build(usable, members,
                job.saw.firstCut == FirstCut::Crosscut ? CutDirection::Crosscut : CutDirection::Rip);

  engine::NumberCuts(sheet, engine::TrimCuts(job, stock));
  engine::Summarize(sheet);
}

namespace {

// Walks a sheet's cut tree in cut-number order and writes the step of every cut.
class StepWriter {
 public:
  StepWriter(const PackJob& job, const SheetLayout& sheet, std::vector<SawStep>& steps)
      : sheet_(sheet), steps_(steps), maxRip_(job.saw.maxRip) {}

  // Writes the steps of one split node, then visits its children. strip is the number of the strip
  // this node was made as, 0 at the root.
  void Visit(int node, int strip) {
    const CutNode& n = sheet_.tree.at(static_cast<std::size_t>(node));
    if (n.kind != CutNode::Kind::Split) return;
    const bool rip = n.direction == CutDirection::Rip;
    const auto start = [rip](const Rect& r) { return rip ? r.y : r.x; };
    const auto end = [rip](const Rect& r) { return rip ? r.Top() : r.Right(); };
    const auto childAt = [&](Coord from, Coord to) -> int {
      for (const int c : n.children) {
        const Rect& r = sheet_.tree.at(static_cast<std::size_t>(c)).region;
        if (start(r) == from && end(r) == to) return c;
      }
      return -1;
    };
    // Cuts are taken nearest the node's start first. lo, the near edge of what remains, moves one
    // kerf past each cut, so the fence distance and the piece size shrink as pieces come off.
    std::vector<int> cuts = n.cuts;
    std::stable_sort(cuts.begin(), cuts.end(), [&](int a, int b) {
      return sheet_.cuts.at(static_cast<std::size_t>(a)).position <
             sheet_.cuts.at(static_cast<std::size_t>(b)).position;
    });
    std::map<int, int> stripOf;  // child node -> the strip number it was made as
    Coord lo = start(n.region);
    const Coord hi = end(n.region);
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      const Cut& cut = sheet_.cuts.at(static_cast<std::size_t>(cuts[i]));
      SawStep step;
      step.number = cut.number;
      step.direction = n.direction;
      step.piece = node;
      step.pieceStrip = strip;
      step.pieceLength = rip ? n.region.w : hi - lo;
      step.pieceWidth = rip ? hi - lo : n.region.h;
      step.fence = cut.position - lo;
      // The piece cut off at the fence is the child spanning from lo to the cut.
      int fenceChild = childAt(lo, cut.position);
      const Coord beyond = cut.position + sheet_.kerf;
      if (beyond <= hi) {
        step.rest = hi - beyond;
        const int restChild = childAt(beyond, hi);
        // The last rip of a piece wider than the saw allows: the narrower far side to the fence.
        if (i + 1 == cuts.size() && rip && maxRip_ > 0 && step.fence > maxRip_ &&
            restChild >= 0 && step.rest > 0 && step.rest <= maxRip_) {
          std::swap(step.fence, step.rest);
          fenceChild = restChild;
        }
      } else {
        step.rest = hi - cut.position;  // a sliver the blade takes with the last piece
      }
      const CutNode* made = fenceChild >= 0 ? &sheet_.tree[static_cast<std::size_t>(fenceChild)] : nullptr;
      if (made && made->kind == CutNode::Kind::Part) {
        step.makes = StepMakes::Part;
        step.placement = made->placement;
      } else if (made && made->kind == CutNode::Kind::Split) {
        step.makes = StepMakes::Strip;
        step.strip = ++strips_;
        stripOf[fenceChild] = step.strip;
      } else {
        // An offcut child, or no child matching the span, makes waste.
        step.makes = StepMakes::Waste;
      }
      steps_.push_back(step);
      lo = beyond;
    }
    // A child not cut off at the fence, such as the piece left after the last cut, keeps the
    // parent's strip number.
    for (const int c : n.children) {
      const auto found = stripOf.find(c);
      Visit(c, found != stripOf.end() ? found->second : strip);
    }
  }

 private:
  const SheetLayout& sheet_;
  std::vector<SawStep>& steps_;
  Coord maxRip_;
  int strips_ = 0;
};

}  // namespace

std::vector<SawStep> SawSteps(const PackJob& job, const SheetLayout& sheet) {
  std::vector<SawStep> steps;
  // A sheet with no cut tree gets no steps, trim steps included.
  if (sheet.tree.empty()) return steps;
  const StockSize& stock = job.stocks.at(static_cast<std::size_t>(sheet.stock));
  // The trim steps take numbers 1 to 4, and each works on what the previous one left. E.g. a 2440
  // by 1220 sheet with trim 10 rips to widths 1210 then 1200, then crosscuts to lengths 2430 then
  // 2420.
  if (sheet.trim > 0) {
    // Both long edges, then both ends, as the trim cuts are numbered.
    Coord length = stock.length, width = stock.width;
    for (int k = 0; k < 4; ++k) {
      SawStep step;
      step.number = k + 1;
      step.direction = k < 2 ? CutDirection::Rip : CutDirection::Crosscut;
      step.pieceLength = length;
      step.pieceWidth = width;
      step.fence = sheet.trim;
      step.rest = (k < 2 ? width : length) - sheet.trim;
      step.trim = true;
      step.makes = StepMakes::Waste;
      steps.push_back(step);
      (k < 2 ? width : length) -= sheet.trim;
    }
  }
  StepWriter(job, sheet, steps).Visit(0, 0);
  // The stable sort keeps steps with equal numbers in the order they were written.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const SawStep& a, const SawStep& b) { return a.number < b.number; });
  return steps;
}

}  // namespace bw::sheets
