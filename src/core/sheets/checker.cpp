/*
 * Checks a finished PackResult against its PackJob, knowing nothing of how the layout was found,
 * and returns one message per broken rule. CheckLayout first adds each item's reported-unplaced
 * copies. It then checks, for every sheet, each placement's size, turn and bounds, and the kerf
 * spacing of each pair. It also checks the sheet's guillotine separability through Separable and
 * its cut tree through CheckTree. Finally it compares every item's total with its quantity. A
 * failed check reports and moves on, so one bad index gives a message while the remaining checks
 * still run.
 */
#include "sheets/checker.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace bw::sheets {
namespace {

// Formats a rectangle for messages, e.g. "(10,10 600x400)".
std::string Describe(const Rect& r) {
  std::string text = "(";  // appended piece by piece: GCC 12 misreads "literal" + temporary
  text += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
          std::to_string(r.h) + ")";
  return text;
}

// Sweeps the members along X, then along Y, keeping the farthest end reached so far. A member
// starting at least one kerf beyond that end leaves room for an edge-to-edge cut, and both sides
// are checked again on their own. E.g. with kerf 3, X spans [0,10) and [13,18) split because 13 >=
// 10 + 3; with kerf 4 they do not, and Y is tried. With no gap on either axis the set is not
// separable. members is taken by value because it is re-sorted.
bool Separable(const std::vector<Rect>& parts, std::vector<int> members, Coord kerf) {
  // Zero or one part needs no cut.
  if (members.size() <= 1) return true;
  for (int axis = 0; axis < 2; ++axis) {
    const auto start = [&](int i) {
      return axis == 0 ? parts[static_cast<std::size_t>(i)].x : parts[static_cast<std::size_t>(i)].y;
    };
    const auto end = [&](int i) {
      return axis == 0 ? parts[static_cast<std::size_t>(i)].Right() : parts[static_cast<std::size_t>(i)].Top();
    };
    std::sort(members.begin(), members.end(), [&](int a, int b) { return start(a) < start(b); });
    Coord reach = end(members[0]);
    for (std::size_t k = 1; k < members.size(); ++k) {
      if (start(members[k]) >= reach + kerf) {
        // Any cut that separates is as good as another: both sides stay separable or not.
        const std::vector<int> low(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(k));
        const std::vector<int> high(members.begin() + static_cast<std::ptrdiff_t>(k), members.end());
        return Separable(parts, low, kerf) && Separable(parts, high, kerf);
      }
      reach = std::max(reach, end(members[k]));
    }
  }
  return false;
}

// Edges may touch: a rectangle equal to outer counts as inside it.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
         inner.Top() <= outer.Top();
}

void CheckTree(const PackJob& job, const SheetLayout& sheet, const std::string& where,
               std::vector<std::string>& problems) {
  // A sheet without a cut tree is not checked here.
  if (sheet.tree.empty()) return;
  std::vector<int> seen(sheet.placements.size(), 0);
  const StockSize& stock = job.stocks[static_cast<std::size_t>(sheet.stock)];
  const Rect usable{job.trim, job.trim, stock.length - 2 * job.trim, stock.width - 2 * job.trim};
  if (!(sheet.tree[0].region == usable)) problems.push_back(where + ": the cut tree's root is not the trimmed sheet");
  // Walk from the root: a node no split leads to is not part of the cutting.
  std::vector<std::size_t> stack{0};
  std::vector<bool> visited(sheet.tree.size(), false);
  while (!stack.empty()) {
    const std::size_t n = stack.back();
    stack.pop_back();
    // A node named as a child by two splits is walked only once.
    if (visited[n]) continue;
    visited[n] = true;
    const CutNode& node = sheet.tree[n];
    if (node.kind == CutNode::Kind::Part) {
      if (node.placement < 0 || node.placement >= static_cast<int>(sheet.placements.size())) {
        problems.push_back(where + ": a part leaf names no placement");
        continue;
      }
      ++seen[static_cast<std::size_t>(node.placement)];
      if (!(sheet.placements[static_cast<std::size_t>(node.placement)].rect == node.region)) {
        problems.push_back(where + ": part leaf " + Describe(node.region) + " differs from its placement");
      }
    }
    for (const int child : node.children) {
      // A child must have a higher index than its parent, as TreeBuilder appends a node before its
      // children; it must also exist and lie inside the parent's region. A failing child is
      // reported and not walked.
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
      const Coord lo = rip ? node.region.y : node.region.x;
      const Coord hi = rip ? node.region.Top() : node.region.Right();
      // A cut must run in its node's direction and lie within the node along the cut axis. Its
      // position may start up to one kerf before the node: a node spanning y 10 to 410 with kerf 3
      // accepts positions 7 to 410.
      if (cut.direction != node.direction || cut.position < lo - job.kerf || cut.position > hi) {
        problems.push_back(where + ": cut " + std::to_string(cut.number) + " lies outside its piece");
      }
    }
  }
  // A count of 0 catches placements no part leaf reaches; a count above 1 catches duplicates.
  for (std::size_t p = 0; p < seen.size(); ++p) {
    if (seen[p] != 1) {
      problems.push_back(where + ": placement " + std::to_string(p) + " appears " +
                         std::to_string(seen[p]) + " times in the cut tree");
    }
  }
  for (std::size_t c = 0; c < sheet.cuts.size(); ++c) {
    // Reported once, however many cuts are out of order.
    if (sheet.cuts[c].number != static_cast<int>(c) + 1) {
      problems.push_back(where + ": cuts are not numbered 1, 2, 3, ... in order");
      break;
    }
  }
}

}  // namespace

bool IsGuillotineSeparable(const std::vector<Rect>& parts, Coord kerf) {
  std::vector<int> members(parts.size());
  std::iota(members.begin(), members.end(), 0);
  return Separable(parts, members, kerf);
}

std::vector<std::string> CheckLayout(const PackJob& job, const PackResult& result) {
  std::vector<std::string> problems;
  // Reported-unplaced copies are added first, so the final comparison sees placed plus unplaced.
  std::vector<long long> placed(job.items.size(), 0);
  for (const Unplaced& u : result.unplaced) {
    if (u.item < 0 || u.item >= static_cast<int>(job.items.size())) {
      problems.push_back("an unplaced entry names no item");
      continue;
    }
    placed[static_cast<std::size_t>(u.item)] += u.count;
    const PackItem& item = job.items[static_cast<std::size_t>(u.item)];
    // An unplaced item is an error if it fits the trimmed size of any stock, turned only when
    // mayTurn; kerf is not considered. E.g. a 2440x1220 stock with trim 10 leaves 2420x1200, so a
    // 1000x2000 item fits only turned.
    for (const StockSize& s : job.stocks) {
      const Coord l = s.length - 2 * job.trim, w = s.width - 2 * job.trim;
      const bool fits = item.length > 0 && item.width > 0 &&
                        ((item.length <= l && item.width <= w) ||
                         (item.mayTurn && item.width <= l && item.length <= w));
      if (fits) {
        problems.push_back("item " + std::to_string(item.id) + " is reported unplaced but fits a sheet");
        break;
      }
    }
  }

  for (std::size_t s = 0; s < result.sheets.size(); ++s) {
    const SheetLayout& sheet = result.sheets[s];
    const std::string where = "sheet " + std::to_string(s + 1);
    if (sheet.stock < 0 || sheet.stock >= static_cast<int>(job.stocks.size())) {
      problems.push_back(where + ": no such stock size");
      continue;
    }
    const StockSize& stock = job.stocks[static_cast<std::size_t>(sheet.stock)];
    const Rect usable{job.trim, job.trim, stock.length - 2 * job.trim, stock.width - 2 * job.trim};
    std::vector<Rect> rects;
    // A placement naming no item still joins rects, so it takes part in the spacing and
    // separability checks.
    for (const Placement& p : sheet.placements) {
      rects.push_back(p.rect);
      if (p.item < 0 || p.item >= static_cast<int>(job.items.size())) {
        problems.push_back(where + ": a placement names no item");
        continue;
      }
      ++placed[static_cast<std::size_t>(p.item)];
      const PackItem& item = job.items[static_cast<std::size_t>(p.item)];
      const std::string part = where + ": item " + std::to_string(item.id) + " at " + Describe(p.rect);
      // Unturned, the item's length runs along X and its width along Y.
      const Coord w = p.turned ? item.width : item.length;
      const Coord h = p.turned ? item.length : item.width;
      if (p.turned && !item.mayTurn) problems.push_back(part + " is turned against the grain");
      if (p.rect.w != w || p.rect.h != h) problems.push_back(part + " does not have the item's size");
      if (!Inside(p.rect, usable)) problems.push_back(part + " lies outside the trimmed sheet");
    }
    for (std::size_t a = 0; a < rects.size(); ++a) {
      for (std::size_t b = a + 1; b < rects.size(); ++b) {
        const Rect& p = rects[a];
        const Rect& q = rects[b];
        // Two parts are far enough apart when one ends at least one kerf before the other starts
        // on either axis. With kerf 3, a part ending at x=500 and one starting at x=502 fail
        // unless they are apart on Y.
        const bool apartX = p.Right() + job.kerf <= q.x || q.Right() + job.kerf <= p.x;
        const bool apartY = p.Top() + job.kerf <= q.y || q.Top() + job.kerf <= p.y;
        if (!apartX && !apartY) {
          problems.push_back(where + ": parts " + Describe(p) + " and " + Describe(q) +
                             " overlap or lie closer than the kerf");
        }
      }
    }
    if (!IsGuillotineSeparable(rects, job.kerf)) {
      problems.push_back(where + ": the parts cannot be separated by guillotine cuts");
    }
    CheckTree(job, sheet, where, problems);
  }

  for (std::size_t i = 0; i < job.items.size(); ++i) {
    if (placed[i] != job.items[i].quantity) {
      problems.push_back("item " + std::to_string(job.items[i].id) + " placed " +
                         std::to_string(placed[i]) + " times, wanted " +
                         std::to_string(job.items[i].quantity));
    }
  }
  return problems;
}

}  // namespace bw::sheets
