/*
 * Turns a part list into a cutting plan. Parts are grouped by material, and each material's sized
 * parts become a packing job over the offcuts on hand and the stock sizes to buy. The packer's
 * layouts are checked and turned into sheets with yield, usable offcuts and cost. Packing can
 * start from an earlier plan's placements; when offcuts exist it runs an offcuts-only pass first,
 * and it then tries to move nearly empty bought sheets onto cheaper, smaller stock. Job items and
 * stocks are positions local to one material: itemPart and stockSource map them back, and layouts
 * are remapped to part indexes only in FillMaterialPlan. PlanFromLayouts rebuilds the same plan
 * from stored layouts instead of packing.
 */
#include "sheets/plan.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>

#include "sheets/engine/checker.h"

namespace bw::sheets {
namespace {

// One material's packing job: the offcuts on hand first, free, then the stock sizes to buy.
struct MaterialJob {
  PackJob job;
  std::vector<int> itemPart;     // job item -> index into the plan's parts
  // Offcut k is stored as -1 - k so that 0 and up stay material stock indexes: offcut 0 is -1 and
  // offcut 2 is -3, and -1 - source decodes either.
  std::vector<int> stockSource;  // job stock -> material stock index, or -1 - offcut index
  std::vector<Offcut> offcuts;   // this material's offcuts on hand
};

// Offcuts come first in job.stocks, then material.stocks in order, so job stock positions below
// the offcut count are offcuts. Unsized parts never become items: they go to `unplaced` with a
// count of at least 1 and their fault text, or a general reason when the fault is empty.
MaterialJob BuildJob(const Material& material, const MaterialSettings& settings,
                     const std::vector<SheetPart>& parts, const std::vector<int>& partIndexes,
                     const std::vector<Offcut>& onHand, std::vector<UnplacedPart>& unplaced) {
  MaterialJob mj;
  PackJob& job = mj.job;
  job.kerf = KerfOf(settings, material);
  job.trim = material.trim;
  job.saw = SawRulesOf(settings.shop, job.kerf);
  for (const Offcut& piece : onHand) {
    if (piece.material != material.name || piece.count <= 0) continue;
    // A piece must leave room inside the trim on both edges: with a trim of t, any piece no more
    // than 2t wide or long is dropped.
    if (piece.width <= 2 * job.trim || piece.length <= 2 * job.trim) continue;
    mj.stockSource.push_back(-1 - static_cast<int>(mj.offcuts.size()));
    mj.offcuts.push_back(piece);
    StockSize stock;
    stock.length = piece.length;
    stock.width = piece.width;
    // Offcuts are on hand, so they add nothing to the plan's price.
    stock.cost = 0;
    stock.available = piece.count;
    job.stocks.push_back(stock);
  }
  // Prices choose the mix only when every size has one; otherwise the least area does.
  const bool priced = std::all_of(material.stocks.begin(), material.stocks.end(),
                                  [](const Stock& s) { return s.price.has_value(); });
  for (std::size_t i = 0; i < material.stocks.size(); ++i) {
    const Stock& s = material.stocks[i];
    StockSize stock;
    stock.length = s.length;
    stock.width = s.width;
    // Without a price for every size the cost stays unset, and StockCost falls back to area, so
    // sizes then compare by area.
    if (priced) stock.cost = *s.price;
    // A negative count is never counted down anywhere in this file, so such a stock does not run
    // out here.
    stock.available = s.onHand;
    mj.stockSource.push_back(static_cast<int>(i));
    job.stocks.push_back(stock);
  }
  for (const int index : partIndexes) {
    const SheetPart& part = parts[static_cast<std::size_t>(index)];
    if (!part.sized) {
      unplaced.push_back(UnplacedPart{index, std::max(part.quantity, 1),
                                      part.fault.empty() ? "has no size that can be cut" : part.fault});
      continue;
    }
    mj.itemPart.push_back(index);
    // Placements name items by position in job.items; itemPart holds the part index at the same
    // position.
    job.items.push_back(PackItem{part.id, part.length, part.width, part.quantity,
                                 MayTurn(settings, material, part)});
  }
  return mj;
}

Coord StockArea(const StockSize& s) { return s.length * s.width; }
// An unpriced stock costs its area, so cost comparisons still favour the smaller sheet when no
// prices are set.
Coord StockCost(const StockSize& s) { return s.cost.value_or(StockArea(s)); }

// True when every placement lies within the stock less `trim` on each edge; an empty list is
// always inside.
bool InsideStock(const std::vector<Placement>& placements, const StockSize& stock, Coord trim) {
  return std::all_of(placements.begin(), placements.end(), [&](const Placement& p) {
    return p.rect.x >= trim && p.rect.y >= trim && p.rect.Right() <= stock.length - trim &&
           p.rect.Top() <= stock.width - trim;
  });
}

// The earlier plan's sheets of this material re-expressed for this job: rows matched to parts
// by cabinet and part name (the id first), each copy at its part's size now, a part made
// smaller kept at its corner; removed, grown and turned-against-the-grain copies left out.
std::vector<SheetLayout> StartLayouts(const MaterialJob& mj, const std::vector<SheetPart>& parts,
                                      const std::string& material,
                                      const std::vector<PreviousPlacement>& previous) {
  const PackJob& job = mj.job;
  // std::map orders the earlier sheets by number, so they are rebuilt in that order.
  std::map<int, std::vector<const PreviousPlacement*>> bySheet;
  for (const PreviousPlacement& row : previous)
    if (row.material == material) bySheet[row.sheet].push_back(&row);
  // Copies and stock sheets still free as rows are claimed, so no part gets more copies and no
  // stock more sheets than the job has.
  std::vector<int> copiesLeft;
  for (const PackItem& item : job.items) copiesLeft.push_back(item.quantity);
  std::vector<int> stockLeft;
  for (const StockSize& s : job.stocks) stockLeft.push_back(s.available);

  // Among parts of the row's cabinet and name with copies left, one whose copy id equals the row's
  // id wins; otherwise the first such part, so a renumbered part still keeps its place. Returns -1
  // when none is left.
  const auto findItem = [&](const PreviousPlacement& row) -> int {
    int fallback = -1;
    for (std::size_t i = 0; i < mj.itemPart.size(); ++i) {
      const SheetPart& part = parts[static_cast<std::size_t>(mj.itemPart[i])];
      if (copiesLeft[i] <= 0 || part.cabinet != row.cabinet || part.name != row.part) continue;
      for (int copy = 0; copy < part.quantity; ++copy)
        if (PartCopyId(part, copy) == row.id) return static_cast<int>(i);
      if (fallback < 0) fallback = static_cast<int>(i);
    }
    return fallback;
  };

  std::vector<SheetLayout> layouts;
  for (const auto& [number, rows] : bySheet) {
    SheetLayout sheet;
    std::vector<int> taken;
    for (const PreviousPlacement* row : rows) {
      const int item = findItem(*row);
      if (item < 0) continue;  // the part is gone
      const PackItem& now = job.items[static_cast<std::size_t>(item)];
      // A row laid across the grain is dropped when the part may no longer turn.
      if (row->turned && !now.mayTurn) continue;
      // w and h are the part's size now in the row's orientation; a turned row swaps length and
      // width, both now and as it was.
      const Coord w = row->turned ? now.width : now.length;
      const Coord h = row->turned ? now.length : now.width;
      const Coord wasW = row->turned ? row->width : row->length;
      const Coord wasH = row->turned ? row->length : row->width;
      // A part cut 30 by 20 before and 29 by 20 now keeps its corner at (x, y); one now 31 long is
      // left for the packer.
      if (w > wasW || h > wasH) continue;  // grown: the engine finds it a place
      sheet.placements.push_back(Placement{item, Rect{row->x, row->y, w, h}, row->turned});
      --copiesLeft[static_cast<std::size_t>(item)];
      taken.push_back(item);
    }
    if (sheet.placements.empty()) continue;
    // The sheet's stock: the size it was, else the smallest that holds the placements.
    int stock = -1;
    // A stored stock size (stockLength not 0) must match exactly; a row without one takes the
    // smallest stock by area that has sheets left and holds every kept placement within the trim.
    for (std::size_t s = 0; s < job.stocks.size(); ++s) {
      const StockSize& size = job.stocks[s];
      if (stockLeft[s] == 0 || !InsideStock(sheet.placements, size, job.trim)) continue;
      // The first row's stock size stands for the whole sheet.
      const bool same = size.length == rows.front()->stockLength && size.width == rows.front()->stockWidth;
      if (rows.front()->stockLength != 0 && !same) continue;
      if (stock < 0 || StockArea(size) < StockArea(job.stocks[static_cast<std::size_t>(stock)]))
        stock = static_cast<int>(s);
    }
    if (stock < 0) {  // no such stock any more: its copies are packed afresh
      // Its claimed copies are given back, so later sheets or the packer can take them.
      for (const int item : taken) ++copiesLeft[static_cast<std::size_t>(item)];
      continue;
    }
    // Placements only: the packer lays the sheet out again under today's saw and kerf, and
    // leaves out what no longer fits.
    sheet.stock = stock;
    // A negative count is not counted down, so such a stock never runs out here.
    if (stockLeft[static_cast<std::size_t>(stock)] > 0) --stockLeft[static_cast<std::size_t>(stock)];
    layouts.push_back(std::move(sheet));
  }
  return layouts;
}

// Percent of the stock's full area, trim included, that parts cover: 1600 of 4000 area units gives
// 40.
double PartShare(const SheetLayout& layout, const StockSize& stock) {
  return 100.0 * static_cast<double>(layout.partArea) / static_cast<double>(StockArea(stock));
}

// A bought sheet under kNearlyEmptyPercent: its parts go onto smaller stock sizes of the
// material when those cost less and hold them all.
void MoveNearlyEmptySheets(const MaterialJob& mj, PackResult& result, const PackOptions& base) {
  const PackJob& job = mj.job;
  // Offcut sheets are never moved, since they cost nothing; each bought sheet below the threshold
  // is tried on its own.
  for (std::size_t s = 0; s < result.sheets.size(); ++s) {
    // A copy, because result.sheets is changed below while this sheet is still read.
    const SheetLayout sheet = result.sheets[s];
    const std::size_t stock = static_cast<std::size_t>(sheet.stock);
    if (mj.stockSource[stock] < 0 || PartShare(sheet, job.stocks[stock]) >= kNearlyEmptyPercent) continue;
    std::vector<int> used(job.stocks.size(), 0);
    // Sheets of every size already in the result, so a smaller size is offered only with what is
    // left of its count.
    for (const SheetLayout& other : result.sheets) ++used[static_cast<std::size_t>(other.stock)];
    PackJob smaller = job;
    smaller.stocks.clear();
    smaller.items.clear();
    std::vector<int> stockOf, itemOf;
    for (std::size_t k = 0; k < job.stocks.size(); ++k) {
      StockSize size = job.stocks[k];
      // Only bought sizes strictly smaller in area than this sheet's; offcuts are left out of the
      // retry.
      if (mj.stockSource[k] < 0 || StockArea(size) >= StockArea(job.stocks[stock])) continue;
      if (size.available >= 0) size.available -= used[k];
      // A size already used up is skipped; a negative count is left as it is.
      if (size.available == 0) continue;
      stockOf.push_back(static_cast<int>(k));
      smaller.stocks.push_back(size);
    }
    if (smaller.stocks.empty()) continue;
    std::map<int, int> counts;
    // One item per part on the sheet, with as many copies as the sheet holds; itemOf maps the
    // retry's item positions back to the job's, and stockOf does the same for its stocks.
    for (const Placement& p : sheet.placements) ++counts[p.item];
    for (const auto& [item, count] : counts) {
      PackItem copy = job.items[static_cast<std::size_t>(item)];
      copy.quantity = count;
      itemOf.push_back(item);
      smaller.items.push_back(copy);
    }
    PackOptions options;
    // Effort is capped at 2000, with the same cancel flag as the main pass.
    options.effort = std::min(base.effort, 2000);
    options.cancel = base.cancel;
    const PackResult moved = Pack(smaller, options);
    // The move is all or nothing: if any copy is left over, the sheet stays as it is.
    if (!moved.unplaced.empty()) continue;
    Coord cost = 0;
    for (const SheetLayout& m : moved.sheets) cost += StockCost(smaller.stocks[static_cast<std::size_t>(m.stock)]);
    // Example: a bought sheet costing 6000 whose parts fit on two smaller sheets of 2500 each is
    // replaced, 5000 being less; at 3000 each it stays. Unpriced sizes compare by area.
    if (cost >= StockCost(job.stocks[stock])) continue;
    std::vector<SheetLayout> replacement = moved.sheets;
    for (SheetLayout& m : replacement) {
      m.stock = stockOf[static_cast<std::size_t>(m.stock)];
      for (Placement& p : m.placements) p.item = itemOf[static_cast<std::size_t>(p.item)];
    }
    // The replacement sheets take the old sheet's place, in the retry's order, remapped to the
    // job's stock and item indexes.
    result.sheets.erase(result.sheets.begin() + static_cast<std::ptrdiff_t>(s));
    result.sheets.insert(result.sheets.begin() + static_cast<std::ptrdiff_t>(s), replacement.begin(),
                         replacement.end());
    // Skips the inserted sheets, which are already on smaller stock; with one replacement s stays
    // put and the loop's ++s moves on.
    s += replacement.size() - 1;
  }
}

// Tries the item against every stock within the trim. If it fits some size in an allowed
// orientation, that size ran out. If it fits only turned, the grain is the cause. Otherwise it is
// too large for every size.
std::string UnplacedReason(const PackJob& job, const PackItem& item) {
  const auto fits = [&](const StockSize& s) {
    const Coord l = s.length - 2 * job.trim, w = s.width - 2 * job.trim;
    return (item.length <= l && item.width <= w) || (item.mayTurn && item.width <= l && item.length <= w);
  };
  if (std::any_of(job.stocks.begin(), job.stocks.end(), fits))
    return "no stock left (every size it fits is used up)";
  const bool turned = std::any_of(job.stocks.begin(), job.stocks.end(), [&](const StockSize& s) {
    return item.width <= s.length - 2 * job.trim && item.length <= s.width - 2 * job.trim;
  });
  return turned ? "fits the stock only turned across the grain" : "is larger than the stock";
}

// Packs one material: the parts onto the offcuts on hand first, the rest onto the stock to
// buy; each pass starts from the earlier plan's sheets of its stock.
PackResult PackMaterial(const MaterialJob& mj, const std::vector<SheetPart>& parts,
                        const std::string& material, const std::vector<PreviousPlacement>& previous,
                        const PackOptions& base, const std::function<PackOptions(int, int)>& phase) {
  const PackJob& job = mj.job;
  // With no items (none at all, or all unsized) the result is empty: no sheets and nothing
  // unplaced.
  if (job.items.empty()) return {};
  // Each pass gets its own start layouts, built from the earlier plan for that pass's items and
  // stocks; `start` outlives the Pack call that points at it.
  const auto pack = [&](const MaterialJob& pass, int from, int to) {
    PackOptions options = phase(from, to);
    const std::vector<SheetLayout> start = StartLayouts(pass, parts, material, previous);
    if (!start.empty()) options.start = &start;
    return Pack(pass.job, options);
  };
  // Without offcuts, a single pass takes the material's whole progress range.
  if (mj.offcuts.empty()) return pack(mj, 0, 1000);

  MaterialJob onHand = mj;
  // Bought sizes are set to 0 available rather than removed, so stock positions are the same in
  // both passes and the second pass's sheets need no stock remapping.
  for (std::size_t k = 0; k < job.stocks.size(); ++k)
    if (mj.stockSource[k] >= 0) onHand.job.stocks[k].available = 0;
  // The offcuts-only pass takes the first 300 of the material's 1000 progress steps.
  PackResult result = pack(onHand, 0, 300);
  // A cancellation seen after the first pass is kept even when the pass itself did not report it.
  if (base.cancel && base.cancel->load()) result.cancelled = true;

  // What is left goes onto the rest of the offcuts and the stock to buy.
  MaterialJob rest = mj;
  std::vector<int> placed(job.items.size(), 0);
  for (const SheetLayout& sheet : result.sheets) {
    StockSize& stock = rest.job.stocks[static_cast<std::size_t>(sheet.stock)];
    // Each sheet from the first pass takes one off its stock's count; a count of 0 or less is left
    // as it is.
    if (stock.available > 0) --stock.available;
    for (const Placement& p : sheet.placements) ++placed[static_cast<std::size_t>(p.item)];
  }
  rest.job.items.clear();
  rest.itemPart.clear();
  std::vector<int> itemOf;  // rest item -> job item
  for (std::size_t i = 0; i < job.items.size(); ++i) {
    // Only items with copies still to place go on: 4 copies with 3 placed leaves an item of 1.
    if (job.items[i].quantity - placed[i] <= 0) continue;
    PackItem item = job.items[i];
    item.quantity -= placed[i];
    itemOf.push_back(static_cast<int>(i));
    rest.job.items.push_back(item);
    // itemPart is rebuilt alongside, since StartLayouts and the packer see the rest job's own item
    // positions.
    rest.itemPart.push_back(mj.itemPart[i]);
  }
  // The first pass's unplaced copies are retried in the second pass, which alone decides what
  // stays unplaced.
  result.unplaced.clear();
  // Everything fit on the offcuts, so no second pass runs.
  if (rest.job.items.empty()) return result;
  PackResult second = pack(rest, 300, 1000);
  for (SheetLayout& sheet : second.sheets) {
    // Second-pass item positions map back to the full job's through itemOf; its sheets follow the
    // first pass's.
    for (Placement& p : sheet.placements) p.item = itemOf[static_cast<std::size_t>(p.item)];
    result.sheets.push_back(std::move(sheet));
  }
  for (Unplaced u : second.unplaced) {
    u.item = itemOf[static_cast<std::size_t>(u.item)];
    result.unplaced.push_back(u);
  }
  result.cancelled = result.cancelled || second.cancelled;
  result.iterations += second.iterations;
  return result;
}

}  // namespace

// Counts copies, not parts: a part with 3 copies unplaced adds 3, whether it lies under a material
// or among the parts with no material.
int SheetPlan::UnplacedCount() const {
  int count = 0;
  for (const MaterialPlan& m : materials) {
    for (const UnplacedPart& u : m.unplaced) count += u.count;
  }
  for (const UnplacedPart& u : withoutMaterial) count += u.count;
  return count;
}

// Counts sheets of stock to buy; sheets cut from offcuts on hand are left out.
int MaterialPlan::BoughtCount() const {
  return static_cast<int>(std::count_if(sheets.begin(), sheets.end(),
                                        [](const PlannedSheet& s) { return !s.FromOffcut(); }));
}

namespace {

// A material of the plan with the parts it is cut into, before it is packed.
struct MaterialGroup {
  MaterialPlan plan;
  std::vector<int> parts;  // indexes into the plan's parts
};

// Step 1: the parts by what they are made of. Sheet goods and boards go to their material (one
// made from the defaults where none serves); bought parts and banding are listed on the plan.
std::vector<MaterialGroup> GroupByMaterial(SheetPlan& plan, const MaterialSettings& settings) {
  std::vector<MaterialGroup> groups;
  std::map<std::string, std::size_t> bandingIndex;
  // Materials are matched by name and kind, so a sheet-goods material and a board material of the
  // same name form separate groups. The returned reference is used at once, before another group
  // can be added.
  const auto groupFor = [&](const Material& material) -> MaterialGroup& {
    for (MaterialGroup& g : groups) {
      if (g.plan.material.name == material.name && g.plan.material.kind == material.kind) return g;
    }
    MaterialGroup g;
    g.plan.material = material;
    groups.push_back(std::move(g));
    return groups.back();
  };

  // The banding line of tape `width` wide.
  const auto bandingFor = [&](Length64 width) -> BandingLine& {
    // MaterialFor is asked about a banding part of this width. Lines are kept by material name, so
    // tapes of different widths under one material share a line, and tape with no material goes to
    // "Edge banding".
    SheetPart tape;
    tape.kind = StockKind::Banding;
    tape.width = width;
    const Material* material = MaterialFor(settings, tape);
    const std::string name = material ? material->name : "Edge banding";
    auto [it, fresh] = bandingIndex.emplace(name, plan.banding.size());
    // A new line starts with zero lengths and no cost; PriceBanding fills in its allowance and
    // price.
    if (fresh) plan.banding.push_back(BandingLine{name, 0, 0, std::nullopt});
    return plan.banding[it->second];
  };

  for (std::size_t i = 0; i < plan.parts.size(); ++i) {
    const SheetPart& part = plan.parts[i];
    const int index = static_cast<int>(i);
    switch (part.kind) {
      // Parts made from other parts need no stock and are put on no list here.
      case StockKind::NotCut:
        break;
      case StockKind::Bought: {
        BoughtLine line{index, part.quantity, std::nullopt};
        // The line gets a cost only for a sized part with a known piece price; the line is listed
        // either way.
        if (part.sized) {
          if (const std::optional<Cents> piece = BoughtPieceCost(settings.boughtFronts, part.width, part.length))
            line.cost = *piece * part.quantity;
        }
        plan.bought.push_back(line);
        break;
      }
      case StockKind::Banding: {
        BandingLine& line = bandingFor(part.width);
        // An unsized banding row is listed but adds no length.
        if (part.sized) line.length += part.length * part.quantity;
        break;
      }
      case StockKind::SheetGoods:
      case StockKind::Board: {
        // Faced edges the cut list's facing row does not count (fronts and doors) add their own.
        if (part.banded != 0 && part.sized && !FacingRowCounts(part.ruleName))
          bandingFor(part.thickness.value_or(settings.frontsThickness)).length +=
              BandedLength(part.banded, part.width, part.length) * part.quantity;
        // A part with no material is listed with its full quantity and a reason naming the
        // thickness and the kind it needs.
        if (const Material* material = MaterialFor(settings, part))
          groupFor(*material).parts.push_back(index);
        else
          plan.withoutMaterial.push_back(
              UnplacedPart{index, part.quantity,
                           "no material is set for " +
                               FormatLength64(part.thickness.value_or(settings.frontsThickness)) +
                               (part.kind == StockKind::Board ? " boards" : " sheet goods")});
        break;
      }
    }
  }
  // Sheet goods before boards; otherwise in the order the materials are listed.
  std::stable_sort(groups.begin(), groups.end(), [](const MaterialGroup& a, const MaterialGroup& b) {
    return (a.plan.material.kind == StockKind::Board) < (b.plan.material.kind == StockKind::Board);
  });
  return groups;
}

// Step 2a: one material packed, its progress reported as steps [done * 1000, done * 1000 + 1000)
// of total * 1000.
PackResult PackGroup(const MaterialJob& mj, const std::vector<SheetPart>& parts, const std::string& material,
                     const PlanOptions& options, int done, int total, bool& cancelled) {
  // `cancelled` is shared by every material of the plan: once it is set, later materials are
  // packed with effort 0.
  if (options.cancel && options.cancel->load()) cancelled = true;
  PackOptions packOptions;
  packOptions.effort = cancelled ? 0 : options.effort;
  packOptions.cancel = options.cancel;
  // A pass of the material covers [from, to) of its 1000 progress steps.
  const auto phase = [&](int from, int to) {
    PackOptions pass = packOptions;
    if (options.progress) {
      // The packer's step of steps is scaled into [from, to) and offset by the materials already
      // done, capped at 999 so one material never reports its own end. Example: material 1 of 3,
      // pass 300 to 1000, step 50 of 100 gives 1000 + 300 + 350 = 1650 of 3000. The product is
      // taken in long long so it cannot overflow an int.
      pass.progress = [&options, done, total, from, to](int step, int steps) {
        const int within = steps > 0 ? static_cast<int>(static_cast<long long>(to - from) * step / steps) : 0;
        options.progress(done * 1000 + std::min(from + within, 999), total * 1000);
      };
    }
    return pass;
  };
  PackResult result = PackMaterial(mj, parts, material, options.previous, packOptions, phase);
  cancelled = cancelled || result.cancelled;
  // The move to smaller stock is skipped once the plan is cancelled.
  if (!cancelled) MoveNearlyEmptySheets(mj, result, packOptions);
  return result;
}

// Step 2b: one material's packed layouts, checked, become its sheets, yield, offcuts and cost.
void FillMaterialPlan(MaterialPlan& mp, const MaterialJob& mj, const PackResult& result,
                      const MaterialSettings& settings) {
  const Material& material = mp.material;
  const PackJob& job = mj.job;
  // Any broken rule stops the plan with PlanCheckError, which lists at most the first 5 faults.
  if (const std::vector<std::string> faults = CheckLayout(job, result); !faults.empty()) {
    std::string text = "the layout of " + material.name + " breaks a rule:";
    for (std::size_t k = 0; k < faults.size() && k < 5; ++k) text += "\n  " + faults[k];
    throw PlanCheckError(text);
  }
  for (const Unplaced& u : result.unplaced) {
    // Unplaced items are reported by part index, each with the reason UnplacedReason gives.
    mp.unplaced.push_back(UnplacedPart{mj.itemPart[static_cast<std::size_t>(u.item)], u.count,
                                       UnplacedReason(job, job.items[static_cast<std::size_t>(u.item)])});
  }
  Length64 partArea = 0, stockArea = 0;
  std::vector<std::tuple<Length64, std::size_t, Rect>> offcuts;
  // A cost only where the material has prices: what is cut from offcuts alone then costs 0.
  bool priced = !material.stocks.empty() &&
                std::all_of(material.stocks.begin(), material.stocks.end(),
                            [](const Stock& s) { return s.price.has_value(); });
  Cents cost = 0;
  for (std::size_t s = 0; s < result.sheets.size(); ++s) {
    const SheetLayout& layout = result.sheets[s];
    PlannedSheet sheet;
    const auto stockIndex = static_cast<std::size_t>(layout.stock);
    sheet.stock = job.stocks[stockIndex];
    const int source = mj.stockSource[stockIndex];
    if (source >= 0) {
      sheet.stockIndex = source;
      const std::optional<Cents>& price = material.stocks[static_cast<std::size_t>(source)].price;
      // A single bought sheet of an unpriced size leaves the material without a cost.
      priced = priced && price.has_value();
      cost += price.value_or(0);
    } else {
      // Each offcut sheet records its own copy of the piece with count 1, so an offcut with 2 on
      // hand, used twice, appears twice in offcutsUsed.
      Offcut piece = mj.offcuts[static_cast<std::size_t>(-1 - source)];
      piece.count = 1;
      sheet.offcut = static_cast<int>(mp.offcutsUsed.size());
      mp.offcutsUsed.push_back(piece);
    }
    sheet.layout = layout;
    // Saw steps are derived from the layout while it is still in job terms, before its items are
    // changed to part indexes below.
    sheet.steps = SawSteps(job, layout);
    for (Placement& placement : sheet.layout.placements) {
      placement.item = mj.itemPart[static_cast<std::size_t>(placement.item)];
      // The copy number is set later, by NumberCopiesInCuttingOrder.
      sheet.parts.push_back(PlacedPart{placement.item, 0, placement.rect, placement.turned});
    }
    sheet.yieldPercent = PartShare(layout, sheet.stock);
    // Only bought sheets are flagged as nearly empty, by their index in mp.sheets.
    if (!sheet.FromOffcut() && sheet.yieldPercent < kNearlyEmptyPercent)
      mp.nearlyEmpty.push_back(static_cast<int>(s));
    partArea += layout.partArea;
    stockArea += StockArea(sheet.stock);
    mp.cutCount += static_cast<int>(layout.cuts.size());
    mp.cutLength += layout.cutLength;
    for (const Rect& r : layout.offcuts) {
      // An offcut is usable when its short side is at least usableOffcutWidth and its long side at
      // least usableOffcutLength, whichever way it lies.
      if (std::min(r.w, r.h) >= settings.usableOffcutWidth &&
          std::max(r.w, r.h) >= settings.usableOffcutLength) {
        offcuts.emplace_back(-r.Area(), s, r);
      }
    }
    mp.sheets.push_back(std::move(sheet));
  }
  // Largest area first, since the key is the negative area; ties go by sheet, and the stable sort
  // keeps a sheet's own order among equal areas.
  std::stable_sort(offcuts.begin(), offcuts.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });
  for (const auto& [negativeArea, sheetIndex, rect] : offcuts) {
    mp.usableOffcuts.push_back(rect);
    // Sheet numbers start from 1.
    mp.usableOffcutSheets.push_back(static_cast<int>(sheetIndex) + 1);
  }
  // Overall yield across all sheets; it is 0 when there are none.
  mp.yieldPercent = stockArea == 0 ? 0 : 100.0 * static_cast<double>(partArea) / static_cast<double>(stockArea);
  if (priced) mp.cost = cost;
}

// Copies numbered in the order they are cut; those that cannot be cut come last.
void NumberCopiesInCuttingOrder(SheetPlan& plan) {
  // Each part's copies count from 0 in order of material, sheet and placement, so the ids follow
  // the cutting order; copies left unplaced get no number here.
  std::vector<int> nextCopy(plan.parts.size(), 0);
  for (MaterialPlan& m : plan.materials)
    for (PlannedSheet& sheet : m.sheets)
      for (PlacedPart& placed : sheet.parts) placed.copy = nextCopy[static_cast<std::size_t>(placed.part)]++;
}

// Step 3: the banding to buy, with its allowance, priced per foot.
void PriceBanding(SheetPlan& plan, const MaterialSettings& settings) {
  for (BandingLine& line : plan.banding) {
    const double withAllowance =
        static_cast<double>(line.length) * (1.0 + settings.bandingAllowancePercent / 100.0);
    // The epsilon stops a result that is whole in exact terms from rounding up through floating
    // error: 10000 with a 10 percent allowance gives 11000, not 11001.
    line.lengthWithAllowance = static_cast<Length64>(std::ceil(withAllowance - 1e-9));
    for (const Material& m : settings.materials) {
      if (m.kind == StockKind::Banding && m.name == line.material && m.price) {
        // Whole feet, rounded up, at 12 * kPerInch64 units per foot, so 2.1 feet is billed as 3.
        // Every matching material sets the cost, so the last match wins.
        const auto feet = static_cast<Cents>(
            std::ceil(static_cast<double>(line.lengthWithAllowance) / (12.0 * kPerInch64) - 1e-9));
        line.cost = feet * *m.price;
      }
    }
  }
}

// Step 4: the hardware priced, and the total of every priced line.
void AddTotals(SheetPlan& plan, const MaterialSettings& settings, const HardwareCounts& hardware) {
  // The total stays empty only when no line has a price; unpriced lines are simply left out of it.
  std::optional<Cents> cost;
  for (const MaterialPlan& m : plan.materials) {
    if (m.cost) cost = cost.value_or(0) + *m.cost;
  }
  for (const BandingLine& b : plan.banding) {
    if (b.cost) cost = cost.value_or(0) + *b.cost;
  }
  for (const BoughtLine& b : plan.bought) {
    if (b.cost) cost = cost.value_or(0) + *b.cost;
  }
  plan.hardware = PriceHardware(hardware, settings.hardwarePrices);
  if (const std::optional<Cents> hardwareCost = HardwareCost(plan.hardware))
    cost = cost.value_or(0) + *hardwareCost;
  plan.totalCost = cost;
}

// The plan around its materials' layouts: `layoutsOf` gives each material's packed (or stored)
// layouts, in the job's terms.
SheetPlan AssemblePlan(const std::vector<SheetPart>& parts, const MaterialSettings& settings,
                       const std::vector<Offcut>& offcuts, const HardwareCounts& hardware,
                       const std::function<PackResult(const MaterialJob&, const MaterialPlan&, int, int)>& layoutsOf,
                       const std::function<void(int, int)>& progress) {
  SheetPlan plan;
  // The plan keeps its own copy of the parts, and every part index in it refers to this copy.
  plan.parts = parts;
  plan.guidedSaw = settings.shop.guidedSaw;
  std::vector<MaterialGroup> groups = GroupByMaterial(plan, settings);
  const int total = static_cast<int>(groups.size());
  int done = 0;
  for (MaterialGroup& group : groups) {
    MaterialPlan& mp = group.plan;
    // Unsized parts go into mp.unplaced here, before the layouts are asked for.
    const MaterialJob mj = BuildJob(mp.material, settings, plan.parts, group.parts, offcuts, mp.unplaced);
    const PackResult result = layoutsOf(mj, mp, done, total);
    FillMaterialPlan(mp, mj, result, settings);
    ++done;
    if (progress) progress(done * 1000, total * 1000);
    // mp is moved out only after FillMaterialPlan has filled it.
    plan.materials.push_back(std::move(mp));
  }
  // With no material to pack, progress still reports once, as 0 of 0.
  if (progress && total == 0) progress(0, 0);
  // Numbering needs every material's sheets in place, and the totals need the banding priced
  // first.
  NumberCopiesInCuttingOrder(plan);
  PriceBanding(plan, settings);
  AddTotals(plan, settings, hardware);
  return plan;
}

}  // namespace

SheetPlan MakeSheetPlan(const std::vector<SheetPart>& parts, const MaterialSettings& settings,
                        const PlanOptions& options, const HardwareCounts& hardware) {
  // One flag for all materials, set through PackGroup and copied onto the plan.
  bool cancelled = false;
  SheetPlan plan = AssemblePlan(
      parts, settings, options.offcuts, hardware,
      [&](const MaterialJob& mj, const MaterialPlan& mp, int done, int total) {
        return PackGroup(mj, parts, mp.material.name, options, done, total, cancelled);
      },
      options.progress);
  plan.cancelled = cancelled;
  return plan;
}

SheetPlan PlanFromLayouts(const std::vector<SheetPart>& parts, const MaterialSettings& settings,
                          const std::vector<Offcut>& offcuts, const std::vector<StoredMaterial>& materials,
                          const HardwareCounts& hardware) {
  std::size_t next = 0;
  SheetPlan plan = AssemblePlan(
      parts, settings, offcuts, hardware,
      [&](const MaterialJob& mj, const MaterialPlan& mp, int, int) {
        // Stored materials must come in the same order as the groups, matched by name and kind,
        // one for each group.
        if (next >= materials.size() || materials[next].name != mp.material.name ||
            materials[next].kind != mp.material.kind)
          throw std::invalid_argument("the kept plan has no layouts of " + mp.material.name);
        const StoredMaterial& stored = materials[next++];
        std::map<int, int> itemOfPart;
        // Stored placements name parts by index; this map turns them into the job's item
        // positions.
        for (std::size_t i = 0; i < mj.itemPart.size(); ++i) itemOfPart[mj.itemPart[i]] = static_cast<int>(i);
        PackResult result;
        std::vector<int> placed(mj.job.items.size(), 0);
        // Stored stock sizes are optional, but when given there is one for each sheet.
        if (!stored.stocks.empty() && stored.stocks.size() != stored.sheets.size())
          throw std::invalid_argument("the sheets of " + mp.material.name + " have no stock sizes");
        for (std::size_t s = 0; s < stored.sheets.size(); ++s) {
          SheetLayout sheet = stored.sheets[s];
          const auto stock = static_cast<std::size_t>(sheet.stock);
          // A sheet's stock index must exist in the job and, where a size was stored, name a stock
          // of that same length and width. Offcuts on hand come first among the job's stocks, so a
          // different offcut list shifts these positions.
          if (sheet.stock < 0 || stock >= mj.job.stocks.size() ||
              (!stored.stocks.empty() && (stored.stocks[s].length != mj.job.stocks[stock].length ||
                                          stored.stocks[s].width != mj.job.stocks[stock].width)))
            throw std::invalid_argument("a sheet of " + mp.material.name + " names a stock size it does not have");
          for (Placement& p : sheet.placements) {
            const auto item = itemOfPart.find(p.item);
            if (item == itemOfPart.end())
              throw std::invalid_argument("a sheet of " + mp.material.name + " holds a part of another material");
            p.item = item->second;
            ++placed[static_cast<std::size_t>(p.item)];
          }
          result.sheets.push_back(std::move(sheet));
        }
        for (std::size_t i = 0; i < placed.size(); ++i) {
          const int left = mj.job.items[i].quantity - placed[i];
          if (left < 0) throw std::invalid_argument("a part of " + mp.material.name + " is placed too often");
          // Copies on no stored sheet are reported as unplaced; FillMaterialPlan then checks the
          // layouts just as it checks packed ones.
          if (left > 0) result.unplaced.push_back(Unplaced{static_cast<int>(i), left});
        }
        return result;
      },
      {});
  // Stored materials beyond those the parts now use are refused.
  if (next != materials.size()) throw std::invalid_argument("the kept plan has layouts of a material not used now");
  return plan;
}

// Writes one row per placed copy, with its sheet number from 1, copy id, part size, position, turn
// and stock size: the form StartLayouts reads back to seed the next pack.
std::vector<PreviousPlacement> PreviousFromPlan(const SheetPlan& plan) {
  std::vector<PreviousPlacement> rows;
  for (const MaterialPlan& m : plan.materials) {
    for (std::size_t s = 0; s < m.sheets.size(); ++s) {
      const PlannedSheet& sheet = m.sheets[s];
      for (const PlacedPart& placed : sheet.parts) {
        const SheetPart& part = plan.parts[static_cast<std::size_t>(placed.part)];
        rows.push_back({m.material.name, static_cast<int>(s) + 1, PartCopyId(part, placed.copy),
                        part.cabinet, part.name, part.width, part.length, placed.rect.x,
                        placed.rect.y, placed.turned, sheet.stock.length, sheet.stock.width});
      }
    }
  }
  return rows;
}

}  // namespace bw::sheets
