#include "sheets/engine/cut_order.h"

#include "sheets/engine/checker.h"
#include "sheets/engine/layout_tree.h"
#include "sheets/engine/shop_tools.h"

#include <algorithm>
#include <map>
#include <optional>
#include <numeric>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace bw::sheets {
namespace {
struct Interval {
  Coord start = 0;
  Coord end = 0;
  std::vector<int> members;
};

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

// Whether a node holds a part.
bool HoldsPart(const SheetLayout& sheet, int n) {
  const CutNode& node = sheet.tree[static_cast<std::size_t>(n)];
  if (node.kind == CutNode::Kind::Part) return true;
  return std::any_of(node.children.begin(), node.children.end(), [&](int c) { return HoldsPart(sheet, c); });
}

// The cuts of one split of a layout built from its placements, each with the tool that makes
// it; false when one has none. The kerf stays the one the layout was built with, so a tool of
// another kerf shows as a fault.
bool AssignNodeTools(const PackJob& job, Coord kerf, SheetLayout& sheet, std::size_t n) {
  const CutNode& node = sheet.tree[n];
  if (node.kind != CutNode::Kind::Split || node.cuts.empty()) return true;
  const bool rip = node.direction == CutDirection::Rip;
  const auto start = [rip](const Rect& r) { return rip ? r.y : r.x; };
  const auto end = [rip](const Rect& r) { return rip ? r.Top() : r.Right(); };
  std::vector<int> cuts = node.cuts;
  std::stable_sort(cuts.begin(), cuts.end(), [&](int a, int b) {
    return sheet.cuts[static_cast<std::size_t>(a)].position < sheet.cuts[static_cast<std::size_t>(b)].position;
  });
  Coord lo = start(node.region);
  const Coord hi = end(node.region);
  bool all = true;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    Cut& cut = sheet.cuts[static_cast<std::size_t>(cuts[i])];
    SideIs near = SideIs::Waste, far = SideIs::Nothing;
    for (const int c : node.children) {
      const Rect& r = sheet.tree[static_cast<std::size_t>(c)].region;
      const SideIs is = HoldsPart(sheet, c) ? SideIs::Parts : SideIs::Waste;
      if (start(r) >= lo && end(r) <= cut.position && is == SideIs::Parts) near = SideIs::Parts;
      if (start(r) > cut.position && (far == SideIs::Nothing || is == SideIs::Parts)) far = is;
    }
    const Coord remaining = hi - lo;
    const std::optional<CutChoice> choice =
        ChooseCut(job, rip ? node.region.w : remaining, rip ? remaining : node.region.h, node.direction,
                  cut.position - lo, near, hi - cut.position - kerf, far, i + 1 == cuts.size());
    all = all && choice.has_value();
    cut.tool = choice ? choice->tool : Tool::None;
    cut.far = choice && choice->far;
    cut.kerf = kerf;
    lo = cut.position + kerf;
  }
  return all;
}

void AssignTools(const PackJob& job, Coord kerf, SheetLayout& sheet) {
  for (std::size_t n = 0; n < sheet.tree.size(); ++n) AssignNodeTools(job, kerf, sheet, n);
}

class TreeBuilder {
 public:
  TreeBuilder(const PackJob& job, SheetLayout& sheet, Coord kerf)
      : job_(job), sheet_(sheet), kerf_(kerf), maxRip_(job.saw.maxRip) {
    for (const Placement& p : sheet.placements) rects_.push_back(p.rect);
  }

  // Builds the node for `region`; `tight` tells whether its parts already lie as the packer
  // lays them out (pieces side by side one kerf apart from the low edge, each as small as its
  // parts), so that a layout made by the packer comes back unchanged.
  int Build(const Rect& region, const std::vector<int>& members, CutDirection preferred, bool& tight) {
    const int index = static_cast<int>(sheet_.tree.size());
    sheet_.tree.push_back(CutNode{});
    sheet_.tree[static_cast<std::size_t>(index)].region = region;
    tight = true;
    if (members.empty()) return index;  // an offcut
    if (members.size() == 1 && rects_[static_cast<std::size_t>(members[0])] == region) {
      CutNode& leaf = sheet_.tree[static_cast<std::size_t>(index)];
      leaf.kind = CutNode::Kind::Part;
      leaf.placement = members[0];
      return index;
    }
    // Each way that separates the parts, the preferred first; the first one that keeps the
    // layout tight, else the first that separates.
    std::optional<CutDirection> fallback;
    for (const CutDirection d : {preferred, Other(preferred)}) {
      if (!Separates(region, members, d)) continue;
      if (!fallback) fallback = d;
      const std::size_t cuts = sheet_.cuts.size();
      bool splitTight = false;
      Split(index, region, members, d, splitTight);
      if (splitTight) return index;
      tight = false;
      if (alternatives_-- <= 0) return index;
      sheet_.tree.resize(static_cast<std::size_t>(index) + 1);
      sheet_.cuts.resize(cuts);
      sheet_.tree[static_cast<std::size_t>(index)] = CutNode{};
      sheet_.tree[static_cast<std::size_t>(index)].region = region;
    }
    if (!fallback) throw std::invalid_argument("the parts of a sheet cannot be separated by guillotine cuts");
    bool ignored = false;
    Split(index, region, members, *fallback, ignored);
    tight = false;
    return index;
  }

  // Lays the members out as the packer would: a split of `region` in direction d into pieces
  // side by side one kerf apart from the low edge, each as small as its parts and laid out so
  // in turn. Returns the node, or -1 (adding nothing) when the layout is not so.
  int Tight(const Rect& region, const std::vector<int>& members, CutDirection d) {
    if (members.size() == 1 && rects_[static_cast<std::size_t>(members[0])] == region) {
      CutNode leaf;
      leaf.kind = CutNode::Kind::Part;
      leaf.region = region;
      leaf.placement = members[0];
      sheet_.tree.push_back(leaf);
      return static_cast<int>(sheet_.tree.size()) - 1;
    }
    if (members.empty() || --tightBudget_ < 0) return -1;
    const std::vector<Interval> groups = Groups(rects_, members, d, kerf_);
    const Coord lo = Start(region, d), hi = lo + Size(region, d);
    if (groups.front().start != lo) return -1;
    const std::size_t treeAt = sheet_.tree.size(), cutsAt = sheet_.cuts.size();
    CutNode split;
    split.kind = CutNode::Kind::Split;
    split.region = region;
    split.direction = d;
    sheet_.tree.push_back(split);
    const int index = static_cast<int>(treeAt);
    const auto pieceRect = [&](Coord from, Coord to) { return Piece(region, d, from, to); };
    const auto addCut = [&](Coord position) { AddCut(index, region, d, position); };
    // Pieces of consecutive groups, ending only where the next group starts a kerf later: the
    // shortest piece that lays out tight first, a longer one when the rest then cannot.
    const auto segment = [&](auto& self, std::size_t i) -> bool {
      if (i == groups.size()) return true;
      for (std::size_t j = i; j < groups.size(); ++j) {
        if (j + 1 < groups.size() && groups[j + 1].start != groups[j].end + kerf_) continue;
        // A piece that is the whole region would be no cut at all.
        if (i == 0 && j + 1 == groups.size() && groups[j].end == hi) continue;
        // A strip wider than the largest rip can only be the last, its narrower far side
        // against the fence.
        if (d == CutDirection::Rip && maxRip_ > 0 && groups[j].end - groups[i].start > maxRip_ &&
            j + 1 < groups.size()) {
          continue;
        }
        const std::size_t treeMark = sheet_.tree.size(), cutsMark = sheet_.cuts.size();
        const std::size_t childMark = sheet_.tree[static_cast<std::size_t>(index)].children.size();
        const std::size_t cutMark = sheet_.tree[static_cast<std::size_t>(index)].cuts.size();
        std::vector<int> pieceMembers;
        for (std::size_t g = i; g <= j; ++g) {
          pieceMembers.insert(pieceMembers.end(), groups[g].members.begin(), groups[g].members.end());
        }
        const int child = Tight(pieceRect(groups[i].start, groups[j].end), pieceMembers, Other(d));
        if (child >= 0) {
          sheet_.tree[static_cast<std::size_t>(index)].children.push_back(child);
          if (j + 1 < groups.size()) addCut(groups[j].end);
          if (self(self, j + 1)) return true;
        }
        sheet_.tree.resize(treeMark);
        sheet_.cuts.resize(cutsMark);
        sheet_.tree[static_cast<std::size_t>(index)].children.resize(childMark);
        sheet_.tree[static_cast<std::size_t>(index)].cuts.resize(cutMark);
        if (tightBudget_ < 0) return false;
      }
      return false;
    };
    if (!segment(segment, 0)) {
      sheet_.tree.resize(treeAt);
      sheet_.cuts.resize(cutsAt);
      return -1;
    }
    const Coord end = groups.back().end;
    if (end < hi) {
      addCut(end);
      if (hi - end - kerf_ > 0) {
        CutNode offcut;
        offcut.region = pieceRect(end + kerf_, hi);
        sheet_.tree.push_back(offcut);
        sheet_.tree[static_cast<std::size_t>(index)].children.push_back(static_cast<int>(sheet_.tree.size()) - 1);
      }
    }
    // With the shop's tools, a way of cutting that some tool cannot make is no way.
    if (job_.saw.tools && !AssignNodeTools(job_, kerf_, sheet_, static_cast<std::size_t>(index))) {
      sheet_.tree.resize(treeAt);
      sheet_.cuts.resize(cutsAt);
      return -1;
    }
    return index;
  }

 private:
  bool Separates(const Rect& region, const std::vector<int>& members, CutDirection d) const {
    const std::vector<Interval> groups = Groups(rects_, members, d, kerf_);
    const Coord regionStart = Start(region, d), regionEnd = regionStart + Size(region, d);
    return groups.size() >= 2 || groups.front().start > regionStart || groups.back().end < regionEnd;
  }

  void Split(int index, const Rect& region, const std::vector<int>& members, CutDirection d, bool& tight) {
    const std::vector<Interval> groups = Groups(rects_, members, d, kerf_);
    const Coord regionStart = Start(region, d), regionEnd = regionStart + Size(region, d);
    tight = groups.front().start == regionStart;
    for (std::size_t g = 1; g < groups.size(); ++g) tight = tight && groups[g].start == groups[g - 1].end + kerf_;

    // Pieces between the cuts: (start, end, members); an empty member list is an offcut.
    std::vector<std::tuple<Coord, Coord, std::vector<int>>> pieces;
    std::vector<Coord> cutPositions;
    Coord pieceStart = regionStart;
    for (const Interval& g : groups) {
      if (g.start > pieceStart) {
        // Space before the group: a cut whose far edge meets the group's start.
        const Coord cut = g.start - kerf_;
        if (cut > pieceStart) pieces.emplace_back(pieceStart, cut, std::vector<int>{});
        cutPositions.push_back(cut);
        pieceStart = g.start;
      }
      pieces.emplace_back(pieceStart, g.end, g.members);
      if (g.end < regionEnd) {
        cutPositions.push_back(g.end);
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
    for (const Coord position : cutPositions) AddCut(index, region, d, position);
    for (const auto& [start, end, pieceMembers] : pieces) {
      bool childTight = false;
      const int c = Build(Piece(region, d, start, end), pieceMembers, Other(d), childTight);
      tight = tight && childTight;
      sheet_.tree[static_cast<std::size_t>(index)].children.push_back(c);
    }
  }

  // The piece of `region` from `from` to `to` across the cuts of direction `d`.
  static Rect Piece(const Rect& region, CutDirection d, Coord from, Coord to) {
    Rect r = region;
    if (d == CutDirection::Rip) {
      r.y = from;
      r.h = to - from;
    } else {
      r.x = from;
      r.w = to - from;
    }
    return r;
  }

  // A cut of direction `d` at `position` through the whole of `region`, owned by node `index`.
  void AddCut(int index, const Rect& region, CutDirection d, Coord position) {
    Cut cut;
    cut.direction = d;
    cut.position = position;
    cut.from = d == CutDirection::Rip ? region.x : region.y;
    cut.to = d == CutDirection::Rip ? region.Right() : region.Top();
    sheet_.tree[static_cast<std::size_t>(index)].cuts.push_back(static_cast<int>(sheet_.cuts.size()));
    sheet_.cuts.push_back(cut);
  }

  static CutDirection Other(CutDirection d) {
    return d == CutDirection::Rip ? CutDirection::Crosscut : CutDirection::Rip;
  }

  const PackJob& job_;
  SheetLayout& sheet_;
  Coord kerf_;
  Coord maxRip_;
  std::vector<Rect> rects_;
  int alternatives_ = 64;  // the other way tried at most this often per sheet
  int tightBudget_ = 4096;  // pieces tried while looking for the packer's own layout
};

// The tree of a layout as the packer lays it out, first cut `first` way (else the best way the
// placements allow), each cut with its tool.
void BuildTree(const PackJob& job, SheetLayout& sheet, CutDirection first) {
  sheet.tree.clear();
  sheet.cuts.clear();
  sheet.offcuts.clear();
  sheet.trim = job.trim;
  const StockSize& stock = job.stocks.at(static_cast<std::size_t>(sheet.stock));
  const Rect usable{job.trim, job.trim, stock.length - 2 * job.trim, stock.width - 2 * job.trim};
  // Parts as close as the narrowest kerf are cut apart; a cut whose tool takes more shows as a
  // fault of the layout (the packer lays its own sheets out afresh, each cut its tool's kerf).
  const Coord kerf = NarrowestKerf(job);

  std::vector<int> members(sheet.placements.size());
  std::iota(members.begin(), members.end(), 0);
  TreeBuilder builder(job, sheet, kerf);
  const CutDirection other = first == CutDirection::Rip ? CutDirection::Crosscut : CutDirection::Rip;
  if (members.empty() || (builder.Tight(usable, members, first) < 0 && builder.Tight(usable, members, other) < 0)) {
    sheet.tree.clear();
    sheet.cuts.clear();
    bool tight = false;
    builder.Build(usable, members, first, tight);
  }
  AssignTools(job, kerf, sheet);

  engine::NumberCuts(sheet, engine::TrimCuts(job, stock));
  engine::Summarize(sheet);
}

}  // namespace

void BuildCutTree(const PackJob& job, SheetLayout& sheet) {
  // The packer's own layout comes back as it made it; any other the best way it can. Where the
  // sheet may be cut either way first and the shop's tools cannot make the cuts ripping first,
  // crosscutting first.
  const CutDirection preferred = job.saw.firstCut == FirstCut::Crosscut ? CutDirection::Crosscut : CutDirection::Rip;
  BuildTree(job, sheet, preferred);
  if (job.saw.firstCut != FirstCut::Any || !job.saw.tools || CheckSawSteps(job, sheet, SawSteps(job, sheet)).empty())
    return;
  SheetLayout crosscut = sheet;
  BuildTree(job, crosscut, CutDirection::Crosscut);
  if (CheckSawSteps(job, crosscut, SawSteps(job, crosscut)).empty()) sheet = std::move(crosscut);
}

namespace {

// Walks a sheet's cut tree in cut-number order and writes the step of every cut.
class StepWriter {
 public:
  StepWriter(const PackJob& job, const SheetLayout& sheet, std::vector<SawStep>& steps)
      : job_(job), sheet_(sheet), steps_(steps) {}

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
      step.tool = cut.tool;
      step.piece = node;
      step.pieceStrip = strip;
      step.pieceLength = rip ? n.region.w : hi - lo;
      step.pieceWidth = rip ? hi - lo : n.region.h;
      step.cutLength = rip ? step.pieceLength : step.pieceWidth;
      step.clamp = Clamped(step);
      step.fence = cut.position - lo;
      int fenceChild = childAt(lo, cut.position);
      const Coord beyond = cut.position + cut.kerf;
      int restChild = -1;
      if (beyond <= hi) {
        step.rest = hi - beyond;
        restChild = childAt(beyond, hi);
        // The far side measured: it is what lies between fence (or stop) and blade.
        if (cut.far && restChild >= 0 && step.rest > 0) {
          std::swap(step.fence, step.rest);
          std::swap(fenceChild, restChild);
        }
      } else {
        step.rest = hi - cut.position;  // a sliver the blade takes with the last piece
      }
      // Before the piece's last cut the rest is what is left of it, cut again next.
      const CutNode* rest = restChild >= 0 ? &sheet_.tree[static_cast<std::size_t>(restChild)] : nullptr;
      if (i + 1 < cuts.size()) {
        step.restIs = StepRest::Rest;
        step.restPiece = node;
      } else if (!rest) {
        step.restIs = StepRest::Nothing;
      } else if (rest->kind == CutNode::Kind::Part) {
        step.restIs = StepRest::Part;
        step.restPlacement = rest->placement;
      } else if (rest->kind == CutNode::Kind::Split) {
        step.restIs = StepRest::Strip;
        step.restPiece = restChild;
      } else {
        step.restIs = StepRest::Offcut;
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
        step.makes = StepMakes::Waste;
      }
      steps_.push_back(step);
      lo = beyond;
    }
    for (const int c : n.children) {
      const auto found = stripOf.find(c);
      Visit(c, found != stripOf.end() ? found->second : strip);
    }
  }

  // On the sled, a piece too small to hold by hand is clamped.
  bool Clamped(const SawStep& step) const {
    return step.tool == Tool::Sled && job_.saw.tools &&
           std::max(step.pieceLength, step.pieceWidth) < job_.saw.tools->smallestHandHeld;
  }

 private:
  const PackJob& job_;
  const SheetLayout& sheet_;
  std::vector<SawStep>& steps_;
  int strips_ = 0;
};

}  // namespace

std::vector<SawStep> SawSteps(const PackJob& job, const SheetLayout& sheet) {
  std::vector<SawStep> steps;
  if (sheet.tree.empty()) return steps;
  const StockSize& stock = job.stocks.at(static_cast<std::size_t>(sheet.stock));
  if (sheet.trim > 0) {
    // Both long edges, then both ends, as the trim cuts are numbered.
    Coord length = stock.length, width = stock.width;
    for (int k = 0; k < 4; ++k) {
      const Cut& cut = sheet.cuts.at(static_cast<std::size_t>(k));
      SawStep step;
      step.number = k + 1;
      step.direction = k < 2 ? CutDirection::Rip : CutDirection::Crosscut;
      step.tool = cut.tool;
      step.pieceLength = length;
      step.pieceWidth = width;
      step.cutLength = k < 2 ? length : width;
      step.fence = sheet.trim;
      step.rest = (k < 2 ? width : length) - sheet.trim;
      step.trim = true;
      step.makes = StepMakes::Waste;
      // The trimmed sheet is cut on, or is itself a part.
      const CutNode& root = sheet.tree.front();
      if (k == 3 && root.kind == CutNode::Kind::Part) {
        step.restIs = StepRest::Part;
        step.restPlacement = root.placement;
      } else {
        step.restIs = StepRest::Rest;
        step.restPiece = 0;
      }
      steps.push_back(step);
      (k < 2 ? width : length) -= sheet.trim;
    }
  }
  StepWriter(job, sheet, steps).Visit(0, 0);
  std::stable_sort(steps.begin(), steps.end(),
                   [](const SawStep& a, const SawStep& b) { return a.number < b.number; });
  // A piece left to cut again is the rest when the very next step cuts it, else a strip for later.
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (steps[k].restIs != StepRest::Rest && steps[k].restIs != StepRest::Strip) continue;
    const bool next = k + 1 < steps.size() && steps[k + 1].piece == steps[k].restPiece;
    steps[k].restIs = next ? StepRest::Rest : StepRest::Strip;
  }
  return steps;
}

}  // namespace bw::sheets
