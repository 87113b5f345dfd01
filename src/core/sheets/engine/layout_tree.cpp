#include "sheets/engine/layout_tree.h"

#include "sheets/engine/shop_tools.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>

namespace bw::sheets::engine {
namespace {

// A node's extent along and across the axis its parent's children lie along.
Coord AlongLo(bool alongY, const Node& n) { return alongY ? n.y : n.x; }
Coord AlongSize(bool alongY, const Node& n) { return alongY ? n.h : n.w; }
Coord AcrossLo(bool alongY, const Node& n) { return alongY ? n.x : n.y; }
Coord AcrossSize(bool alongY, const Node& n) { return alongY ? n.w : n.h; }

void SetRegion(Node& n, bool alongY, Coord alongLo, Coord along, Coord acrossLo, Coord across) {
  if (alongY) {
    n.x = acrossLo, n.y = alongLo, n.w = across, n.h = along;
  } else {
    n.x = alongLo, n.y = acrossLo, n.w = along, n.h = across;
  }
}

Rect MakeRect(bool alongY, Coord alongLo, Coord along, Coord acrossLo, Coord across) {
  return alongY ? Rect{acrossLo, alongLo, across, along} : Rect{alongLo, acrossLo, along, across};
}

}  // namespace

Job Prepare(const PackJob& job) {
  Job e;
  e.source = &job;
  e.spacing = WidestKerf(job);
  for (const StockSize& s : job.stocks) {
    e.stockCost.push_back(s.cost ? *s.cost : s.length * s.width);
    Rect usable{job.trim, job.trim, s.length - 2 * job.trim, s.width - 2 * job.trim};
    if (usable.w <= 0 || usable.h <= 0) usable.w = usable.h = 0;  // all trim: takes nothing
    e.usable.push_back(usable);
  }
  for (const PackItem& item : job.items) {
    const bool sized = item.length > 0 && item.width > 0 && item.length < kMaxLength && item.width < kMaxLength;
    e.itemArea.push_back(sized ? item.length * item.width : 0);
  }
  return e;
}

Tree::Tree(int stock, const Rect& usable, bool ripFirst) : stock_(stock) {
  Node root;
  root.x = usable.x, root.y = usable.y, root.w = usable.w, root.h = usable.h;
  root.kind = Kind::Split;
  root.rip = ripFirst;
  nodes_.push_back(root);
  Node space = root;
  space.kind = Kind::Leftover;
  space.parent = 0;
  nodes_.push_back(space);
  nodes_[0].first = nodes_[0].last = 1;
}

int Tree::NewNode(const Node& n) {
  if (!free_.empty()) {
    const int slot = free_.back();
    free_.pop_back();
    nodes_[static_cast<std::size_t>(slot)] = n;
    return slot;
  }
  nodes_.push_back(n);
  return static_cast<int>(nodes_.size()) - 1;
}

void Tree::InsertBefore(int parent, int before, int child) {
  Node& c = nodes_[static_cast<std::size_t>(child)];
  Node& p = nodes_[static_cast<std::size_t>(parent)];
  c.parent = parent;
  if (before < 0) {
    c.prev = p.last;
    c.next = -1;
    if (p.last >= 0) nodes_[static_cast<std::size_t>(p.last)].next = child; else p.first = child;
    p.last = child;
    return;
  }
  Node& b = nodes_[static_cast<std::size_t>(before)];
  c.next = before;
  c.prev = b.prev;
  if (b.prev >= 0) nodes_[static_cast<std::size_t>(b.prev)].next = child; else p.first = child;
  b.prev = child;
}

void Tree::Unlink(int child) {
  Node& c = nodes_[static_cast<std::size_t>(child)];
  Node& p = nodes_[static_cast<std::size_t>(c.parent)];
  if (c.prev >= 0) nodes_[static_cast<std::size_t>(c.prev)].next = c.next; else p.first = c.next;
  if (c.next >= 0) nodes_[static_cast<std::size_t>(c.next)].prev = c.prev; else p.last = c.prev;
  c.prev = c.next = -1;
}

void Tree::Insert(const Job& job, const Insertion& ins) {
  const PackItem& item = job.source->items[static_cast<std::size_t>(ins.item)];
  const Coord w = ins.turned ? item.width : item.length;
  const Coord h = ins.turned ? item.length : item.width;
  const Coord kerf = job.spacing;
  const Node space = nodes_[static_cast<std::size_t>(ins.node)];
  const int parent = space.parent;
  const bool alongY = nodes_[static_cast<std::size_t>(parent)].rip;
  const Coord a = alongY ? h : w, b = alongY ? w : h;
  const Coord alo = AlongLo(alongY, space), la = AlongSize(alongY, space);
  const Coord clo = AcrossLo(alongY, space), lb = AcrossSize(alongY, space);

  Node part;
  part.kind = Kind::Item;
  part.item = ins.item;
  part.turned = ins.turned;

  if (!ins.across) {
    // The part's piece at the leftover's low end; the rest of the leftover stays beyond it.
    Node piece;
    SetRegion(piece, alongY, alo, a, clo, lb);
    int pieceIndex;
    if (b == lb) {
      part.x = piece.x, part.y = piece.y, part.w = piece.w, part.h = piece.h;
      pieceIndex = NewNode(part);
    } else {
      piece.kind = Kind::Split;
      piece.rip = !alongY;
      pieceIndex = NewNode(piece);
      SetRegion(part, alongY, alo, a, clo, b);
      const int partIndex = NewNode(part);
      InsertBefore(pieceIndex, -1, partIndex);
      if (lb - b - kerf > 0) {
        Node beside;
        SetRegion(beside, alongY, alo, a, clo + b + kerf, lb - b - kerf);
        const int besideIndex = NewNode(beside);
        InsertBefore(pieceIndex, -1, besideIndex);
      }
    }
    InsertBefore(parent, ins.node, pieceIndex);
    if (la - a - kerf > 0) {
      Node& rest = nodes_[static_cast<std::size_t>(ins.node)];
      SetRegion(rest, alongY, alo + a + kerf, la - a - kerf, clo, lb);
    } else {
      Unlink(ins.node);
      nodes_[static_cast<std::size_t>(ins.node)].kind = Kind::Free;
      free_.push_back(ins.node);
    }
  } else {
    // The leftover is first cut across at the part's size; the part's piece is then cut
    // along to the part's length.
    {
      Node& split = nodes_[static_cast<std::size_t>(ins.node)];
      split.kind = Kind::Split;
      split.rip = !alongY;
      split.first = split.last = -1;
    }
    int pieceIndex;
    if (a == la) {
      SetRegion(part, alongY, alo, la, clo, b);
      pieceIndex = NewNode(part);
    } else {
      Node piece;
      piece.kind = Kind::Split;
      piece.rip = alongY;
      SetRegion(piece, alongY, alo, la, clo, b);
      pieceIndex = NewNode(piece);
      SetRegion(part, alongY, alo, a, clo, b);
      const int partIndex = NewNode(part);
      InsertBefore(pieceIndex, -1, partIndex);
      if (la - a - kerf > 0) {
        Node beyond;
        SetRegion(beyond, alongY, alo + a + kerf, la - a - kerf, clo, b);
        const int beyondIndex = NewNode(beyond);
        InsertBefore(pieceIndex, -1, beyondIndex);
      }
    }
    InsertBefore(ins.node, -1, pieceIndex);
    if (lb - b - kerf > 0) {
      Node beside;
      SetRegion(beside, alongY, alo, la, clo + b + kerf, lb - b - kerf);
      const int besideIndex = NewNode(beside);
      InsertBefore(ins.node, -1, besideIndex);
    }
  }
  itemArea_ += w * h;
  ++itemCount_;
}

void Tree::FreeSubtree(int node, std::vector<int>& items) {
  std::vector<int> stack{node};
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    Node& x = nodes_[static_cast<std::size_t>(n)];
    for (int c = x.first; c >= 0; c = nodes_[static_cast<std::size_t>(c)].next) stack.push_back(c);
    if (x.kind == Kind::Item) {
      items.push_back(x.item);
      itemArea_ -= x.w * x.h;
      --itemCount_;
    }
    if (n != node) {
      x.kind = Kind::Free;
      free_.push_back(n);
    }
  }
}

void Tree::Remove(const Job& job, int node, std::vector<int>& items) {
  FreeSubtree(node, items);
  Node& n = nodes_[static_cast<std::size_t>(node)];
  n.kind = Kind::Leftover;
  n.first = n.last = -1;
  n.item = -1;
  MakeLeftover(job, node);
}

void Tree::MakeLeftover(const Job& job, int node) {
  for (;;) {
    const int parent = nodes_[static_cast<std::size_t>(node)].parent;
    const Node& p = nodes_[static_cast<std::size_t>(parent)];
    const bool alongY = p.rip;
    Node n = nodes_[static_cast<std::size_t>(node)];
    Coord lo = AlongLo(alongY, p);
    Coord hi = lo + AlongSize(alongY, p);
    if (n.prev >= 0) {
      const Node& before = nodes_[static_cast<std::size_t>(n.prev)];
      if (before.kind == Kind::Leftover) {
        lo = AlongLo(alongY, before);
        const int gone = n.prev;
        Unlink(gone);
        nodes_[static_cast<std::size_t>(gone)].kind = Kind::Free;
        free_.push_back(gone);
      } else {
        lo = AlongLo(alongY, before) + AlongSize(alongY, before) + job.spacing;
      }
    }
    n = nodes_[static_cast<std::size_t>(node)];
    if (n.next >= 0) {
      const Node& after = nodes_[static_cast<std::size_t>(n.next)];
      if (after.kind == Kind::Leftover) {
        hi = AlongLo(alongY, after) + AlongSize(alongY, after);
        const int gone = n.next;
        Unlink(gone);
        nodes_[static_cast<std::size_t>(gone)].kind = Kind::Free;
        free_.push_back(gone);
      } else {
        hi = AlongLo(alongY, after) - job.spacing;
      }
    }
    const Node& parentNode = nodes_[static_cast<std::size_t>(parent)];
    Node& self = nodes_[static_cast<std::size_t>(node)];
    SetRegion(self, alongY, lo, hi - lo, AcrossLo(alongY, parentNode), AcrossSize(alongY, parentNode));
    if (parent == 0 || self.prev >= 0 || self.next >= 0) return;
    // The only piece of its parent: the parent is all leftover now.
    Unlink(node);
    self.kind = Kind::Free;
    free_.push_back(node);
    Node& up = nodes_[static_cast<std::size_t>(parent)];
    up.kind = Kind::Leftover;
    up.first = up.last = -1;
    node = parent;
  }
}

void Tree::RemovableNodes(std::vector<int>& out) const {
  out.clear();
  for (std::size_t i = 1; i < nodes_.size(); ++i) {
    if (nodes_[i].kind == Kind::Item || nodes_[i].kind == Kind::Split) out.push_back(static_cast<int>(i));
  }
}

Tree Tree::FromLayout(const Job& job, const SheetLayout& layout, bool ripFirst) {
  const Rect& usable = job.usable[static_cast<std::size_t>(layout.stock)];
  Tree tree(layout.stock, usable, ripFirst);
  // The root's single leftover goes; the layout's pieces take its place.
  tree.Unlink(1);
  tree.nodes_[1].kind = Kind::Free;
  tree.free_.push_back(1);

  const auto copy = [&](auto& self, int cutNode, int parent) -> void {
    const CutNode& c = layout.tree[static_cast<std::size_t>(cutNode)];
    Node n;
    n.x = c.region.x, n.y = c.region.y, n.w = c.region.w, n.h = c.region.h;
    if (c.kind == CutNode::Kind::Part) {
      const Placement& p = layout.placements[static_cast<std::size_t>(c.placement)];
      n.kind = Kind::Item;
      n.item = p.item;
      n.turned = p.turned;
      tree.itemArea_ += p.rect.Area();
      ++tree.itemCount_;
    } else if (c.kind == CutNode::Kind::Offcut) {
      n.kind = Kind::Leftover;
    } else {
      n.kind = Kind::Split;
      n.rip = c.direction == CutDirection::Rip;
    }
    const int index = tree.NewNode(n);
    tree.InsertBefore(parent, -1, index);
    for (const int child : c.children) self(self, child, index);
  };
  const CutNode& root = layout.tree.front();
  if (root.kind == CutNode::Kind::Split && (root.direction == CutDirection::Rip) == ripFirst) {
    for (const int child : root.children) copy(copy, child, 0);
  } else {
    copy(copy, 0, 0);
  }
  // Neighbouring leftovers merge, and a split left with leftovers only becomes one.
  for (std::size_t i = 1; i < tree.nodes_.size(); ++i) {
    if (tree.nodes_[i].kind == Kind::Leftover) tree.MakeLeftover(job, static_cast<int>(i));
  }
  return tree;
}

// ---- The tight layout ----

namespace {

struct Piece {
  int node = -1;
  Coord along = 0;
  Coord across = 0;
};

// One cut of a split as planned: how it is made, and its width.
struct PlannedCut {
  CutChoice choice;
  Coord kerf = 0;
};

// Whether the tools make any cut of any piece: the guided saw takes every piece large enough for
// it, and the sled every smaller one (its cut line and stop are then shorter than its longest).
bool EveryCutMade(const ShopTools& tools) {
  return tools.guide && tools.sled && tools.sledLongestCut >= std::max(tools.guideShortestPiece, tools.smallestHandHeld);
}

class Normalizer {
 public:
  Normalizer(const Job& job, const Tree& tree, SheetLayout* out)
      : job_(job), source_(*job.source), tree_(tree), out_(out), tightW_(tree.nodes().size(), 0),
        tightH_(tree.nodes().size(), 0), tools_(source_.saw.tools.has_value()),
        uniform_(WidestKerf(source_) == NarrowestKerf(source_)), kerf_(job.spacing),
        everyCutMade_(tools_ && uniform_ && EveryCutMade(*source_.saw.tools)) {
    if (!uniform_) sized_.resize(tree.nodes().size());
    Tight(0);
  }

  bool Run() {
    const Node& root = tree_.node(0);
    const Rect usable{root.x, root.y, root.w, root.h};
    sheet_ = usable;
    if (source_.trim > 0 && !TrimTool(source_, source_.stocks[static_cast<std::size_t>(tree_.stock())])) ok_ = false;
    std::vector<Piece> pieces;
    Collect(0, root.rip ? usable.w : usable.h, pieces);
    const Coord along = root.rip ? usable.h : usable.w;
    int firstDirection = -1;  // of the sheet's first cut: 1 rip, 0 crosscut, -1 none
    const Coord maxRip = job_.saw().maxRip;
    if (job_.saw().firstCut == FirstCut::Any && maxRip > 0 && pieces.size() == 1 && pieces[0].along > maxRip &&
        pieces[0].along < along && N(pieces[0].node).kind == Kind::Split && N(pieces[0].node).rip != root.rip &&
        WidestPart(pieces[0].node) <= maxRip) {
      // A piece too wide to rip that is crosscut apart: where the saw may, it is crosscut
      // first, so the waste beside it comes off each of its pieces last, not off the sheet.
      pieces[0].along = along;
    }
    if (pieces.size() == 1 && pieces[0].along == along) {
      // One piece fills the sheet's width: the first cut is made within it.
      const Node& only = N(pieces[0].node);
      if (only.kind == Kind::Split) firstDirection = only.rip ? 1 : 0;
      EmitPiece(pieces[0], usable, root.rip);
    } else {
      firstDirection = root.rip ? 1 : 0;
      EmitSplit(root.rip, usable, std::move(pieces), 0);
    }
    const FirstCut first = job_.saw().firstCut;
    if (first != FirstCut::Any && firstDirection >= 0) {
      const bool wanted = first == FirstCut::Rip;
      // Cut the other way first only where the sheet needs no cut the wanted way at all.
      if ((firstDirection == 1) != wanted && (wanted ? rips_ : crosscuts_) > 0) ok_ = false;
    }
    return ok_;
  }

 private:
  // How the inter-piece cuts of a split were sized (kerfs that differ by tool): the order of its
  // pieces and each cut's kerf.
  struct Sized {
    int order = 0;  // see Order
    std::vector<Coord> kerfs;
  };

  const Node& N(int i) const { return tree_.node(i); }

  void Tight(int n) {
    const Node& node = N(n);
    const auto i = static_cast<std::size_t>(n);
    if (node.kind == Kind::Item) {
      tightW_[i] = node.w;
      tightH_[i] = node.h;
      return;
    }
    if (node.kind != Kind::Split) return;
    Coord along = 0, across = 0;
    int count = 0;
    for (int c = node.first; c >= 0; c = N(c).next) {
      if (N(c).kind == Kind::Leftover) continue;
      Tight(c);
      const auto ci = static_cast<std::size_t>(c);
      along += node.rip ? tightH_[ci] : tightW_[ci];
      across = std::max(across, node.rip ? tightW_[ci] : tightH_[ci]);
      ++count;
    }
    if (uniform_) {
      if (count > 1) along += kerf_ * (count - 1);
    } else if (count > 0) {
      along = SizeWithTools(n, across);
    }
    (node.rip ? tightH_[i] : tightW_[i]) = along;
    (node.rip ? tightW_[i] : tightH_[i]) = across;
  }

  // The pieces a split's cuts part as Collect gives them, for sizing (its choice of piece by
  // the region's extent changes no size).
  void Flatten(int split, std::vector<Piece>& out) const {
    const bool alongY = N(split).rip;
    for (int c = N(split).first; c >= 0; c = N(c).next) {
      const Node& child = N(c);
      if (child.kind == Kind::Leftover) continue;
      if (child.kind == Kind::Split && child.rip == alongY) {
        Flatten(c, out);
        continue;
      }
      if (child.kind == Kind::Split) {
        int only = -1, count = 0;
        for (int g = child.first; g >= 0; g = N(g).next) {
          if (N(g).kind != Kind::Leftover) only = g, ++count;
        }
        if (count == 1 && N(only).kind == Kind::Split && N(only).rip == alongY) {
          Flatten(only, out);
          continue;
        }
      }
      out.push_back({c, TightAlong(c, alongY), TightAlong(c, !alongY)});
    }
  }

  // A split's extent along its axis when its tools cut kerfs of different widths: its pieces
  // and the kerf of each cut between them, as the tools would cut the tightest piece.
  Coord SizeWithTools(int n, Coord across) {
    const bool alongY = N(n).rip;
    std::vector<Piece> given;
    Flatten(n, given);
    Sized& sized = sized_[static_cast<std::size_t>(n)];
    // The order a sheet is laid out in (see PlanWithTools), its kerfs those it is sized with.
    std::vector<Piece> pieces;
    std::vector<PlannedCut> cuts;
    std::optional<std::pair<int, int>> best;
    sized.order = kOrders;
    for (int order = 0; order < kOrders; ++order) {
      pieces = given;
      Order(alongY, order, pieces);
      if (!Plan(alongY, across, pieces, -1, cuts)) continue;
      if (!best || Score(cuts) < *best) best = Score(cuts), sized.order = order;
    }
    if (sized.order == kOrders) {
      ok_ = false;
      cuts.clear();
    } else {
      pieces = given;
      Order(alongY, sized.order, pieces);
      Plan(alongY, across, pieces, -1, cuts);
    }
    Coord along = 0;
    for (const Piece& p : pieces) along += p.along;
    for (const PlannedCut& cut : cuts) {
      sized.kerfs.push_back(cut.kerf);
      along += cut.kerf;
    }
    // A cut no tool makes still takes the widest kerf.
    if (pieces.size() > cuts.size() + 1) along += kerf_ * static_cast<Coord>(pieces.size() - 1 - cuts.size());
    return along;
  }

  // The orders a split's pieces are tried in, with tools: as they lie, a piece wider than the
  // largest rip last (so the fence rips the others, as on a table saw); then smallest first, so
  // the piece at the saw stays as large as it can.
  static constexpr int kOrders = 2;
  void Order(bool alongY, int order, std::vector<Piece>& pieces) const {
    const Coord maxRip = job_.saw().maxRip;
    if (order == 0) {
      if (alongY && maxRip > 0) {
        std::stable_partition(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.along <= maxRip; });
      }
      return;
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.along < b.along; });
  }

  // The widest part (across the sheet's length) under a node.
  Coord WidestPart(int n) const {
    const Node& node = N(n);
    if (node.kind == Kind::Item) return node.h;
    Coord widest = 0;
    for (int c = node.first; c >= 0; c = N(c).next) widest = std::max(widest, WidestPart(c));
    return widest;
  }

  Coord TightAlong(int n, bool alongY) const {
    return alongY ? tightH_[static_cast<std::size_t>(n)] : tightW_[static_cast<std::size_t>(n)];
  }

  // The pieces a split's cuts part, in order: its children, with a child that needs no cut of
  // its own replaced by what it holds.
  void Collect(int split, Coord acrossExtent, std::vector<Piece>& out) const {
    const bool alongY = N(split).rip;
    for (int c = N(split).first; c >= 0; c = N(c).next) {
      const Node& child = N(c);
      if (child.kind == Kind::Leftover) continue;
      if (child.kind == Kind::Split && child.rip == alongY) {
        Collect(c, acrossExtent, out);
        continue;
      }
      if (child.kind == Kind::Split) {
        int only = -1, count = 0;
        for (int g = child.first; g >= 0; g = N(g).next) {
          if (N(g).kind != Kind::Leftover) only = g, ++count;
        }
        // A piece cut the other way only to free one piece that is cut this way again: this
        // way's cuts run its whole extent instead, and the other cut comes after, in each
        // piece, so no waste comes off before the parts.
        if (count == 1 && N(only).kind == Kind::Split && N(only).rip == alongY) {
          Collect(only, acrossExtent, out);
          continue;
        }
        if (count == 1 && TightAlong(only, !alongY) == acrossExtent) {
          out.push_back({only, TightAlong(only, alongY), acrossExtent});
          continue;
        }
      }
      out.push_back({c, TightAlong(c, alongY), acrossExtent});
    }
  }

  // Plans the cuts that part `pieces`, laid side by side in order from the low end of a region
  // `extent` long along the axis and `across` wide (the cut line): each cut's tool, measured
  // side and kerf. extent < 0: the tightest region (sizing), the pieces filling it. False when
  // some cut has no tool.
  bool Plan(bool alongY, Coord across, const std::vector<Piece>& pieces, Coord extent,
            std::vector<PlannedCut>& cuts) const {
    cuts.clear();
    const bool tightest = extent < 0;
    const std::size_t n = pieces.size();
    const Coord narrow = NarrowestKerf(source_);
    std::vector<Coord> beyond(n + 1, 0);  // the pieces from i on
    for (std::size_t i = n; i-- > 0;) beyond[i] = beyond[i + 1] + pieces[i].along;
    // The far side: the next piece where it is the last, else the rest of the piece.
    const auto choose = [&](Coord remaining, Coord nearExtent, Coord farExtent, SideIs far, bool last) {
      return ChooseCut(source_, alongY ? across : remaining, alongY ? remaining : across,
                       alongY ? CutDirection::Rip : CutDirection::Crosscut, nearExtent, SideIs::Parts, farExtent, far,
                       last);
    };
    Coord pos = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Coord end = pos + pieces[i].along;
      const Coord remaining = tightest ? beyond[i] + static_cast<Coord>(n - 1 - i) * narrow : extent - pos;
      std::optional<CutChoice> choice;
      const Coord rest = remaining - pieces[i].along;  // beyond the near side, kerf and all
      if (i + 1 == n) {
        if (tightest || end >= extent) break;
        choice = choose(remaining, pieces[i].along, rest, SideIs::Waste, true);  // the waste beyond
      } else if (i + 2 < n) {
        choice = choose(remaining, pieces[i].along, rest, SideIs::Parts, false);
      } else if (tightest) {
        choice = choose(remaining, pieces[i].along, pieces[i + 1].along, SideIs::Parts, true);
      } else {
        // The piece's last cut where the last piece fills what is left exactly.
        choice = choose(remaining, pieces[i].along, pieces[i + 1].along, SideIs::Parts, true);
        if (choice && end + CutKerf(source_, choice->tool) + pieces[i + 1].along != extent)
          choice = choose(remaining, pieces[i].along, rest, SideIs::Parts, false);
      }
      if (!choice) return false;
      const Coord kerf = CutKerf(source_, choice->tool);
      cuts.push_back({*choice, kerf});
      pos = end + kerf;
      if (!tightest && i + 1 < n && pos + pieces[i + 1].along > extent) return false;
    }
    return true;
  }

  int NewCutNode(CutNode node) {
    if (!out_) return -1;
    out_->tree.push_back(std::move(node));
    return static_cast<int>(out_->tree.size()) - 1;
  }

  void AddCut(int node, bool rip, Coord position, Coord from, Coord to, const PlannedCut& planned) {
    (rip ? rips_ : crosscuts_) += 1;
    if (!out_) return;
    Cut cut;
    cut.direction = rip ? CutDirection::Rip : CutDirection::Crosscut;
    cut.position = position;
    cut.from = from;
    cut.to = to;
    cut.tool = planned.choice.tool;
    cut.kerf = planned.kerf;
    cut.far = planned.choice.far;
    out_->tree[static_cast<std::size_t>(node)].cuts.push_back(static_cast<int>(out_->cuts.size()));
    out_->cuts.push_back(cut);
  }

  void AddChild(int parent, int child) {
    if (out_) out_->tree[static_cast<std::size_t>(parent)].children.push_back(child);
  }

  // A rip split's pieces: the one wider than the largest rip goes last; more than one cannot
  // be cut. With the wide piece last, the waste beyond it goes to the fence, so it must be
  // none, or at least a kerf beyond the blade and no wider than the fence allows. The wide
  // piece is then a part too wide to rip or one that must be crosscut before it is ripped
  // (Collect rips the others at their parts' sizes). (A job without tools.)
  void CheckRips(std::vector<Piece>& pieces, Coord residual) {
    const Coord maxRip = job_.saw().maxRip;
    if (maxRip <= 0) return;
    const auto wide = [maxRip](const Piece& p) { return p.along > maxRip; };
    const auto count = std::count_if(pieces.begin(), pieces.end(), wide);
    if (count == 0) return;
    if (count > 1) {
      ok_ = false;
      return;
    }
    std::stable_partition(pieces.begin(), pieces.end(), [&](const Piece& p) { return !wide(p); });
    if (residual != 0 && (residual < 2 * kerf_ || residual - kerf_ > maxRip)) ok_ = false;
  }

  // The cuts of a split without tools: every kerf the job's, the narrower far side of a piece
  // too wide to rip measured at the fence.
  bool PlanWithoutTools(bool alongY, const Rect& region, std::vector<Piece>& pieces, std::vector<PlannedCut>& cuts) {
    const Coord lo = alongY ? region.y : region.x;
    const Coord hi = lo + (alongY ? region.h : region.w);
    const Coord across = alongY ? region.w : region.h;
    Coord used = 0;
    for (const Piece& p : pieces) used += p.along;
    if (!pieces.empty()) used += kerf_ * static_cast<Coord>(pieces.size() - 1);
    if (alongY) {
      CheckRips(pieces, hi - lo - used);
      // The whole sheet's first rip takes off waste only beside a part too wide for the fence.
      const Coord maxRip = job_.saw().maxRip;
      if (region == sheet_ && maxRip > 0 && pieces.size() == 1 && pieces[0].along > maxRip && hi - lo > used &&
          WidestPart(pieces[0].node) <= maxRip) {
        ok_ = false;
      }
    }
    cuts.clear();
    Coord pos = lo;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      pos += pieces[i].along;
      const bool last = i + 1 == pieces.size();
      if (last && pos >= hi) break;
      const bool lastCut = last || (i + 2 == pieces.size() && pos + kerf_ + pieces[i + 1].along >= hi);
      const SideIs far = last ? SideIs::Waste : SideIs::Parts;
      const Coord remaining = hi - (pos - pieces[i].along);
      const std::optional<CutChoice> choice =
          ChooseCut(source_, alongY ? across : remaining, alongY ? remaining : across,
                    alongY ? CutDirection::Rip : CutDirection::Crosscut, pieces[i].along, SideIs::Parts,
                    hi - pos - kerf_, far, lastCut);
      cuts.push_back({choice.value_or(CutChoice{}), kerf_});
      pos += kerf_;
    }
    return true;
  }

  // The cuts of a split with tools, its pieces in an order (see Order) whose every cut has a
  // tool: to lay a sheet out, the one with the fewest pieces clamped on the sled, then the fewest
  // cuts left to the guided saw; to judge it, the first (the order moves no piece's region but
  // along the split, so its pieces' own cuts stay as they are). Where kerfs differ by tool and
  // the split's region is no larger than it was sized, the order and kerfs it was sized with, so
  // that its parts fill it.
  bool PlanWithTools(bool alongY, const Rect& region, std::vector<Piece>& pieces, int owner,
                     std::vector<PlannedCut>& cuts) {
    // Judging a sheet in a shop whose tools make any cut: nothing to choose.
    if (!out_ && everyCutMade_) {
      cuts.assign(pieces.size(), PlannedCut{CutChoice{}, kerf_});
      return true;
    }
    const Coord extent = alongY ? region.h : region.w;
    const Coord across = alongY ? region.w : region.h;
    if (!uniform_ && owner >= 0 && pieces.size() > 1 && extent <= TightAlong(owner, alongY)) {
      const Sized& sized = sized_[static_cast<std::size_t>(owner)];
      if (sized.order >= kOrders) return false;
      Order(alongY, sized.order, pieces);
      if (!Plan(alongY, across, pieces, extent, cuts)) return false;
      for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (i >= sized.kerfs.size() || cuts[i].kerf != sized.kerfs[i]) return false;
      }
      return true;
    }
    const std::vector<Piece> given = pieces;
    std::optional<std::pair<int, int>> best;  // (clamped, guided)
    int bestOrder = -1;
    for (int order = 0; order < kOrders; ++order) {
      pieces = given;
      Order(alongY, order, pieces);
      if (!Plan(alongY, across, pieces, extent, cuts)) continue;
      if (!out_) return true;
      const std::pair<int, int> score = Score(cuts);
      if (!best || score < *best) best = score, bestOrder = order;
    }
    if (bestOrder < 0) return false;
    pieces = given;
    Order(alongY, bestOrder, pieces);
    return Plan(alongY, across, pieces, extent, cuts);
  }

  static std::pair<int, int> Score(const std::vector<PlannedCut>& cuts) {
    std::pair<int, int> score{0, 0};
    for (const PlannedCut& cut : cuts) {
      score.first += cut.choice.clamp;
      score.second += cut.choice.tool == Tool::Guide;
    }
    return score;
  }

  int EmitSplit(bool alongY, const Rect& region, std::vector<Piece> pieces, int owner) {
    const Coord lo = alongY ? region.y : region.x;
    const Coord hi = lo + (alongY ? region.h : region.w);
    const Coord clo = alongY ? region.x : region.y;
    const Coord across = alongY ? region.w : region.h;
    std::vector<PlannedCut> cuts;
    if (!tools_) {
      PlanWithoutTools(alongY, region, pieces, cuts);
    } else if (!PlanWithTools(alongY, region, pieces, owner, cuts)) {
      ok_ = false;
      if (!out_) return -1;
    }
    // A cut no tool makes (a layout that fails) keeps the widest kerf.
    const auto cutAt = [&](std::size_t i) { return i < cuts.size() ? cuts[i] : PlannedCut{CutChoice{}, kerf_}; };

    CutNode split;
    split.kind = CutNode::Kind::Split;
    split.region = region;
    split.direction = alongY ? CutDirection::Rip : CutDirection::Crosscut;
    const int index = NewCutNode(std::move(split));
    Coord pos = lo;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Rect piece = MakeRect(alongY, pos, pieces[i].along, clo, across);
      const int child = EmitPiece(pieces[i], piece, alongY);
      AddChild(index, child);
      pos += pieces[i].along;
      if (i + 1 < pieces.size()) {
        const PlannedCut cut = cutAt(i);
        AddCut(index, alongY, pos, clo, clo + across, cut);
        pos += cut.kerf;
      }
    }
    if (pos < hi) {
      const PlannedCut cut = cutAt(pieces.size() - 1);
      AddCut(index, alongY, pos, clo, clo + across, cut);
      if (hi - pos - cut.kerf > 0) {
        CutNode offcut;
        offcut.region = MakeRect(alongY, pos + cut.kerf, hi - pos - cut.kerf, clo, across);
        AddChild(index, NewCutNode(std::move(offcut)));
      }
    }
    return index;
  }

  // A piece laid out in `region`, which spans its parent across the parent's axis.
  int EmitPiece(const Piece& piece, const Rect& region, bool parentAlongY) {
    const Node& n = N(piece.node);
    if (n.kind == Kind::Item) {
      const Coord itemAcross = parentAlongY ? n.w : n.h;
      const Coord regionAcross = parentAlongY ? region.w : region.h;
      const Rect rect{region.x, region.y, n.w, n.h};
      if (itemAcross == regionAcross) return EmitPart(n, rect);
      // The part is narrower than its piece: one more cut the other way frees it.
      std::vector<Piece> only{{piece.node, itemAcross, parentAlongY ? n.h : n.w}};
      return EmitSplit(!parentAlongY, region, std::move(only), -1);
    }
    std::vector<Piece> pieces;
    Collect(piece.node, parentAlongY ? region.h : region.w, pieces);
    return EmitSplit(n.rip, region, std::move(pieces), piece.node);
  }

  int EmitPart(const Node& n, const Rect& rect) {
    if (!out_) return -1;
    CutNode leaf;
    leaf.kind = CutNode::Kind::Part;
    leaf.region = rect;
    leaf.placement = static_cast<int>(out_->placements.size());
    out_->placements.push_back(Placement{n.item, rect, n.turned});
    return NewCutNode(std::move(leaf));
  }

  const Job& job_;
  const PackJob& source_;
  const Tree& tree_;
  SheetLayout* out_;
  std::vector<Coord> tightW_, tightH_;
  bool tools_ = false;
  bool uniform_ = true;  // every cut the same kerf
  Coord kerf_ = 0;       // the widest kerf: every cut's where they are all alike
  bool everyCutMade_ = false;  // the tools make any cut (see EveryCutMade)
  std::vector<Sized> sized_;  // per node, where kerfs differ
  bool ok_ = true;
  int rips_ = 0, crosscuts_ = 0;
  Rect sheet_;  // the trimmed sheet
};

}  // namespace

bool SawFeasible(const Job& job, const Tree& tree) {
  if (!job.SawRulesApply()) return true;
  return Normalizer(job, tree, nullptr).Run();
}

std::vector<Cut> TrimCuts(const PackJob& job, const StockSize& stock) {
  std::vector<Cut> cuts;
  if (job.trim <= 0) return cuts;
  const Coord t = job.trim;
  const Tool tool = TrimTool(job, stock).value_or(Tool::None);
  const Coord kerf = CutKerf(job, tool);
  // Square the sheet first: both long edges, then both ends, each measured from its edge.
  cuts.push_back(Cut{0, 0, CutDirection::Rip, t - kerf, 0, stock.length, tool, kerf, false});
  cuts.push_back(Cut{0, 0, CutDirection::Rip, stock.width - t, 0, stock.length, tool, kerf, false});
  cuts.push_back(Cut{0, 0, CutDirection::Crosscut, t - kerf, t, stock.width - t, tool, kerf, false});
  cuts.push_back(Cut{0, 0, CutDirection::Crosscut, stock.length - t, t, stock.width - t, tool, kerf, false});
  return cuts;
}

namespace {

void CutOrder(const SheetLayout& sheet, int node, int stage, std::vector<std::pair<int, int>>& order) {
  const CutNode& n = sheet.tree[static_cast<std::size_t>(node)];
  for (const int c : n.cuts) order.emplace_back(c, stage);
  for (const int child : n.children) CutOrder(sheet, child, stage + 1, order);
}

}  // namespace

void NumberCuts(SheetLayout& sheet, std::vector<Cut> trimCuts) {
  for (CutNode& n : sheet.tree) {
    std::stable_sort(n.cuts.begin(), n.cuts.end(), [&](int a, int b) {
      return sheet.cuts[static_cast<std::size_t>(a)].position < sheet.cuts[static_cast<std::size_t>(b)].position;
    });
  }
  std::vector<std::pair<int, int>> order;  // (cut, stage)
  if (!sheet.tree.empty()) CutOrder(sheet, 0, 1, order);
  std::vector<Cut> numbered = std::move(trimCuts);
  std::vector<int> newIndex(sheet.cuts.size(), -1);
  for (const auto& [c, stage] : order) {
    newIndex[static_cast<std::size_t>(c)] = static_cast<int>(numbered.size());
    numbered.push_back(sheet.cuts[static_cast<std::size_t>(c)]);
    numbered.back().stage = stage;
  }
  for (CutNode& n : sheet.tree) {
    for (int& c : n.cuts) c = newIndex[static_cast<std::size_t>(c)];
  }
  sheet.cuts = std::move(numbered);
  sheet.cutLength = 0;
  for (std::size_t i = 0; i < sheet.cuts.size(); ++i) {
    sheet.cuts[i].number = static_cast<int>(i) + 1;
    sheet.cutLength += sheet.cuts[i].Length();
  }
}

void Summarize(SheetLayout& sheet) {
  sheet.offcuts.clear();
  for (const CutNode& n : sheet.tree) {
    if (n.kind == CutNode::Kind::Offcut && n.region.Area() > 0) sheet.offcuts.push_back(n.region);
  }
  std::stable_sort(sheet.offcuts.begin(), sheet.offcuts.end(), [](const Rect& a, const Rect& b) {
    return std::tuple(-a.Area(), a.y, a.x) < std::tuple(-b.Area(), b.y, b.x);
  });
  sheet.partArea = 0;
  for (const Placement& p : sheet.placements) sheet.partArea += p.rect.Area();
}

SheetLayout Export(const Job& job, const Tree& tree) {
  SheetLayout sheet;
  sheet.stock = tree.stock();
  sheet.trim = job.source->trim;
  Normalizer(job, tree, &sheet).Run();
  // Placements in cutting order: along the sheet, then across it.
  std::vector<int> order(sheet.placements.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const Rect& p = sheet.placements[static_cast<std::size_t>(a)].rect;
    const Rect& q = sheet.placements[static_cast<std::size_t>(b)].rect;
    return std::tie(p.y, p.x) < std::tie(q.y, q.x);
  });
  std::vector<int> position(order.size());
  std::vector<Placement> sorted;
  sorted.reserve(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    position[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    sorted.push_back(sheet.placements[static_cast<std::size_t>(order[k])]);
  }
  sheet.placements = std::move(sorted);
  for (CutNode& n : sheet.tree) {
    if (n.kind == CutNode::Kind::Part) n.placement = position[static_cast<std::size_t>(n.placement)];
  }
  NumberCuts(sheet, TrimCuts(*job.source, job.source->stocks[static_cast<std::size_t>(tree.stock())]));
  Summarize(sheet);
  return sheet;
}

}  // namespace bw::sheets::engine
