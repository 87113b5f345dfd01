/*
 * Keeps a Solution's totals in step with its sheets: adding charges the stock's cost and counts
 * the sheet, and removing refunds both and returns each placed copy, with its area, to unplaced.
 */
#include "sheets/engine/packing.h"

#include <utility>

namespace bw::sheets::engine {

void Solution::AddSheet(const Job& job, Tree tree) {
  const auto stock = static_cast<std::size_t>(tree.stock());
  cost += job.stockCost[stock];
  // Grown on first use to one count per stock, so an empty Solution needs no sizing.
  if (used.size() < job.stockCost.size()) used.resize(job.stockCost.size(), 0);
  ++used[stock];
  sheets.push_back(std::move(tree));
}

void Solution::RemoveSheet(const Job& job, std::size_t index) {
  const Tree& tree = sheets[index];
  for (const Node& n : tree.nodes()) {
    if (n.kind != Kind::Item) continue;
    unplaced.push_back(n.item);
    unplacedArea += job.itemArea[static_cast<std::size_t>(n.item)];
  }
  const auto stock = static_cast<std::size_t>(tree.stock());
  cost -= job.stockCost[stock];
  --used[stock];
  // Erased last, because tree refers into sheets and would dangle once erased.
  sheets.erase(sheets.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace bw::sheets::engine
