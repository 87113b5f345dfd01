/*
 * Groups the sheets of one material that are cut identically, splits those groups into runs small
 * enough to print, orders a sheet's parts by when the saw frees them, and maps every part copy to
 * its sheet and placement. AlikeSheetGroups compares each sheet only with the first sheet of each
 * group it has built so far, through CutAlike. CutAlike checks the stock, the cut list in order,
 * and the parts paired by position via ByPlace. PrintedSheetGroups builds on AlikeSheetGroups,
 * PartsOffTheSaw works from one sheet's cut numbers and saw steps, and CopyPlaces walks every
 * material and sheet of the plan.
 */
#include "sheets/sheet_groups.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace bw::sheets {
namespace {

// Cuts count as the same only when every listed field is equal; the cut's number is not compared.
bool SameCut(const Cut& a, const Cut& b) {
  return a.direction == b.direction && a.position == b.position && a.from == b.from && a.to == b.to &&
         a.tool == b.tool && a.kerf == b.kerf && a.far == b.far;
}

// Placement indexes of a sheet by their place on it.
std::vector<int> ByPlace(const PlannedSheet& sheet) {
  std::vector<int> order(sheet.parts.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const Rect& ra = sheet.parts[static_cast<std::size_t>(a)].rect;
    const Rect& rb = sheet.parts[static_cast<std::size_t>(b)].rect;
    // Ties on x are broken by y, then by the index itself, so the order is total and both sheets
    // sort the same way; rects at (0,10) and (0,0) come out with the second first.
    return std::tie(ra.x, ra.y, a) < std::tie(rb.x, rb.y, b);
  });
  return order;
}

bool CutAlike(const SheetPlan& plan, const PlannedSheet& a, const PlannedSheet& b) {
  // The cheap size checks run first; equal part and cut counts also keep the index loops below in
  // range for both sheets.
  if (a.stock.length != b.stock.length || a.stock.width != b.stock.width ||
      a.FromOffcut() != b.FromOffcut() || a.parts.size() != b.parts.size() ||
      a.layout.cuts.size() != b.layout.cuts.size())
    return false;
  // Cut lists are compared index by index, so the same cuts listed in another order make the
  // sheets differ.
  for (std::size_t i = 0; i < a.layout.cuts.size(); ++i)
    if (!SameCut(a.layout.cuts[i], b.layout.cuts[i])) return false;
  // Two alike sheets may store their placements in different orders, so both are put in place
  // order before being paired one to one.
  const std::vector<int> pa = ByPlace(a), pb = ByPlace(b);
  for (std::size_t i = 0; i < pa.size(); ++i) {
    const PlacedPart& x = a.parts[static_cast<std::size_t>(pa[i])];
    const PlacedPart& y = b.parts[static_cast<std::size_t>(pb[i])];
    // Paired placements must have the same rect and turn; their parts are then compared by name,
    // size, thickness and banding rather than by part index, so different parts with equal
    // dimensions still match.
    if (x.rect != y.rect || x.turned != y.turned) return false;
    // at throws std::out_of_range when a placement names a part outside plan.parts.
    const SheetPart& px = plan.parts.at(static_cast<std::size_t>(x.part));
    const SheetPart& py = plan.parts.at(static_cast<std::size_t>(y.part));
    if (px.name != py.name || px.width != py.width || px.length != py.length ||
        px.thickness != py.thickness || px.banded != py.banded)
      return false;
  }
  return true;
}

}  // namespace

std::vector<std::vector<int>> AlikeSheetGroups(const SheetPlan& plan, const MaterialPlan& material) {
  std::vector<std::vector<int>> groups;
  for (std::size_t s = 0; s < material.sheets.size(); ++s) {
    const PlannedSheet& sheet = material.sheets[s];
    // The sheet joins the first group whose first sheet matches it, which costs up to one
    // comparison per group for each sheet.
    const auto group = std::find_if(groups.begin(), groups.end(), [&](const std::vector<int>& g) {
      return CutAlike(plan, material.sheets[static_cast<std::size_t>(g.front())], sheet);
    });
    if (group != groups.end()) {
      group->push_back(static_cast<int>(s));
    } else {
      // No group matched, so the sheet opens a new group; because sheets are visited in order,
      // groups come out ordered by their first sheet.
      groups.push_back({static_cast<int>(s)});
    }
  }
  return groups;
}

std::vector<std::vector<int>> PrintedSheetGroups(const SheetPlan& plan, const MaterialPlan& material) {
  std::vector<std::vector<int>> printed;
  for (const std::vector<int>& group : AlikeSheetGroups(plan, material)) {
    // A group of 23 sheets with kMostAlikePrinted at 10 gives the runs [0,10), [10,20) and
    // [20,23).
    for (std::size_t from = 0; from < group.size(); from += kMostAlikePrinted) {
      const std::size_t to = std::min(group.size(), from + kMostAlikePrinted);
      printed.emplace_back(group.begin() + static_cast<std::ptrdiff_t>(from), group.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
  // Each sheet is in exactly one run, so no two fronts are equal, and sorting by front puts runs
  // of different groups in the order of their first sheet.
  std::stable_sort(printed.begin(), printed.end(),
                   [](const std::vector<int>& a, const std::vector<int>& b) { return a.front() < b.front(); });
  return printed;
}

int SamePlacement(const PlannedSheet& sheet, int index, const PlannedSheet& other) {
  // at throws when index is outside sheet.parts; the result is the first placement of other whose
  // rect is exactly equal.
  const Rect& rect = sheet.parts.at(static_cast<std::size_t>(index)).rect;
  for (std::size_t i = 0; i < other.parts.size(); ++i)
    if (other.parts[i].rect == rect) return static_cast<int>(i);
  return -1;
}

std::vector<int> PartsOffTheSaw(const PlannedSheet& sheet) {
  // The number of the last cut along each part's edges, and the step that has it between
  // fence and blade.
  std::vector<std::tuple<int, int, int>> keys;  // (freed by, 0: at the fence / 1: beyond, index)
  for (std::size_t i = 0; i < sheet.parts.size(); ++i) {
    const Rect& r = sheet.parts[i].rect;
    int last = 0;
    // Keeps the highest number among the cuts that run along one of the part's edges and overlap
    // its span; a part that no cut touches keeps 0 and sorts first.
    for (const Cut& cut : sheet.layout.cuts) {
      const bool rip = cut.direction == CutDirection::Rip;
      // A rip cut sits at a y position and spans x, so it is checked against the part's y and
      // Top(); any other cut sits at an x position and spans y.
      const Coord low = rip ? r.y : r.x, high = rip ? r.Top() : r.Right();
      const Coord spanLow = rip ? r.x : r.y, spanHigh = rip ? r.Right() : r.Top();
      // The cut lies along the low edge when its kerf ends there and along the high edge when it
      // starts there; a cut at position 100 with kerf 8 is along the low edge of a part at 108.
      const bool along = cut.position + cut.kerf == low || cut.position == high;
      // from and to are compared strictly, so a cut that only meets the part's span at a corner
      // does not count.
      if (along && cut.from < spanHigh && cut.to > spanLow) last = std::max(last, cut.number);
    }
    int beyond = 1;
    for (const SawStep& step : sheet.steps)
      if (step.number == last && step.makes == StepMakes::Part && step.placement == static_cast<int>(i)) beyond = 0;
    keys.emplace_back(last, beyond, static_cast<int>(i));
  }
  // Tuples sort by cut number, then by the flag, then by placement index, so ties keep the stored
  // order.
  std::sort(keys.begin(), keys.end());
  std::vector<int> order;
  for (const auto& key : keys) order.push_back(std::get<2>(key));
  return order;
}

std::vector<std::vector<CopyPlace>> CopyPlaces(const SheetPlan& plan) {
  std::vector<std::vector<CopyPlace>> places(plan.parts.size());
  for (std::size_t p = 0; p < plan.parts.size(); ++p)
    places[p].resize(static_cast<std::size_t>(std::max(plan.parts[p].quantity, 0)));
  for (std::size_t m = 0; m < plan.materials.size(); ++m) {
    const MaterialPlan& material = plan.materials[m];
    for (std::size_t s = 0; s < material.sheets.size(); ++s) {
      const std::vector<PlacedPart>& parts = material.sheets[s].parts;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        // at throws when a placement names a part index outside plan.parts.
        std::vector<CopyPlace>& copies = places.at(static_cast<std::size_t>(parts[i].part));
        const auto copy = static_cast<std::size_t>(parts[i].copy);
        // A copy numbered past the part's quantity is left out, and a negative copy becomes a huge
        // size_t and is left out the same way; a copy placed twice keeps the last placement seen.
        if (copy < copies.size())
          copies[copy] = CopyPlace{static_cast<int>(m), static_cast<int>(s), static_cast<int>(i)};
      }
    }
  }
  return places;
}

}  // namespace bw::sheets
