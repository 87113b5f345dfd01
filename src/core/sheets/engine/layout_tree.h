// The packer's working form of a sheet: a tree of guillotine cuts whose leaves are parts and
// leftover pieces. Parts go into leftovers and come out again without moving anything else;
// Export lays the tree out tight (every fence a part size or a sum of them) as a SheetLayout.
#pragma once

#include <cstdint>
#include <vector>

#include "sheets/engine/problem.h"
#include "sheets/engine/solution.h"

namespace bw::sheets::engine {

// What the algorithms need of a job, checked and precomputed once; the job's own settings are
// read from it.
struct Job {
  const PackJob* source = nullptr;
  Coord spacing = 0;                   // parts are packed this far apart: the widest kerf
  std::vector<Coord> stockCost;        // per stock: its cost, or its area when unset
  std::vector<Rect> usable;            // per stock: the trimmed sheet
  std::vector<Coord> itemArea;         // per item
  const SawRules& saw() const { return source->saw; }
  bool SawRulesApply() const { return saw().firstCut != FirstCut::Any || saw().maxRip > 0 || saw().tools; }
};

// The job as the algorithms read it: parts the widest kerf apart, each stock's cost (its area
// when unpriced) and trimmed sheet, each part's area (0 for a size out of range).
Job Prepare(const PackJob& job);

enum class Kind : std::uint8_t { Split, Item, Leftover, Free };

struct Node {
  Coord x = 0, y = 0, w = 0, h = 0;  // region
  int parent = -1;
  int first = -1, last = -1;  // Split: children in order along its axis
  int prev = -1, next = -1;   // siblings
  int item = -1;              // Item: index into PackJob::items
  Kind kind = Kind::Leftover;
  bool rip = true;     // Split: children lie side by side across Y, parted by rips
  bool turned = false;  // Item
};

// Where and how one part goes into a leftover. Along: the part takes the leftover's low end
// along the parent's axis, the rest stays a leftover of the parent. Across: the leftover is
// first cut the other way at the part's size.
struct Insertion {
  int node = -1;  // the leftover
  int item = -1;
  bool turned = false;
  bool across = false;
};

class Tree {
 public:
  Tree(int stock, const Rect& usable, bool ripFirst);

  int stock() const { return stock_; }
  Coord itemArea() const { return itemArea_; }
  int itemCount() const { return itemCount_; }
  bool Empty() const { return itemCount_ == 0; }
  const std::vector<Node>& nodes() const { return nodes_; }
  const Node& node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }

  void Insert(const Job& job, const Insertion& insertion);
  // Turns the node into leftover space, merged with its leftover neighbours; its parts are
  // appended to `items`.
  void Remove(const Job& job, int node, std::vector<int>& items);
  // Every item and split node but the root, for choosing what to remove.
  void RemovableNodes(std::vector<int>& out) const;

  // The working form of a layout with a cut tree (from BuildCutTree or Export).
  static Tree FromLayout(const Job& job, const SheetLayout& layout, bool ripFirst);

 private:
  int NewNode(const Node& n);
  void FreeSubtree(int node, std::vector<int>& items);
  void InsertBefore(int parent, int before, int child);
  void Unlink(int child);
  void MakeLeftover(const Job& job, int node);

  int stock_ = 0;
  std::vector<Node> nodes_;
  std::vector<int> free_;
  Coord itemArea_ = 0;
  int itemCount_ = 0;
};

// The tight layout of a tree: every piece as small as its parts, side by side one kerf apart
// from the low edge of its parent, waste at the far end; a piece wider than the saw's largest
// rip goes last among its siblings so the narrower side meets the fence.
// Feasible: whether that layout keeps the saw rules (largest rip, first cut) as far as the
// tree's shape decides them.
bool SawFeasible(const Job& job, const Tree& tree);
SheetLayout Export(const Job& job, const Tree& tree);

// The cut numbering shared by every tree: a node's cuts, then each child's, trim cuts first.
void NumberCuts(SheetLayout& sheet, std::vector<Cut> trimCuts);
std::vector<Cut> TrimCuts(const PackJob& job, const StockSize& stock);
// The offcuts (largest first) and the part area of a sheet with its tree.
void Summarize(SheetLayout& sheet);

}  // namespace bw::sheets::engine
