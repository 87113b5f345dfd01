// The sheet plan of a project: per material the sheets or boards to buy (and the offcuts on
// hand to use) with their layouts and saw steps, the yield, the usable offcuts, the banding,
// the bought items and the cost. Every layout passes the layout checker before a plan is
// returned.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/hardware.h"
#include "sheets/materials.h"
#include "sheets/offcuts.h"
#include "sheets/engine/cut_order.h"
#include "sheets/engine/optimizer.h"
#include "sheets/parts.h"

namespace bw::sheets {

// One copy of a part on a sheet, in 1/64 inch.
struct PlacedPart {
  int part = 0;  // index into SheetPlan::parts
  int copy = 0;  // which copy of the part, from 0 (its id is PartCopyId(part, copy))
  Rect rect;     // placed extent; x along the sheet's length
  bool turned = false;
};

struct PlannedSheet {
  StockSize stock;        // the piece, 1/64 inch
  int stockIndex = -1;    // index into the material's stocks; -1: an offcut on hand
  int offcut = -1;        // an offcut on hand: index into MaterialPlan::offcutsUsed
  std::vector<PlacedPart> parts;  // in the layout's order
  SheetLayout layout;     // tree, cuts and offcuts (placements index SheetPlan::parts)
  std::vector<SawStep> steps;  // the saw steps in order, each with its fence setting
  double yieldPercent = 0;  // part area / sheet area
  bool FromOffcut() const { return offcut >= 0; }
};

// Copies of a part that cannot be cut: no size, larger than every stock size, or no stock left.
struct UnplacedPart {
  int part = 0;
  int count = 0;
  std::string reason;
};

// Under this share of its area in parts, a bought sheet is never bought without a word.
inline constexpr double kNearlyEmptyPercent = 25;

struct MaterialPlan {
  Material material;
  std::vector<PlannedSheet> sheets;  // bought sheets and offcuts used, in cutting order
  std::vector<Offcut> offcutsUsed;   // one per sheet cut from an offcut on hand
  std::vector<Rect> usableOffcuts;      // the largest ones, largest first, with sheet sizes
  std::vector<int> usableOffcutSheets;  // 1-based sheet number of each usable offcut
  double yieldPercent = 0;  // all part area / all stock area
  int cutCount = 0;
  Length64 cutLength = 0;
  std::optional<Cents> cost;  // the bought sheets, when every one is priced
  std::vector<int> nearlyEmpty;  // bought sheets (indexes) under kNearlyEmptyPercent no smaller stock takes
  std::vector<UnplacedPart> unplaced;
  int BoughtCount() const;
};

struct BandingLine {
  std::string material;
  // The facing rows' running length and the faced edges of fronts and doors cut from sheets.
  Length64 length = 0;
  Length64 lengthWithAllowance = 0;  // what to buy
  std::optional<Cents> cost;         // per foot, when priced
};

struct BoughtLine {
  int part = 0;  // index into SheetPlan::parts
  int count = 0;
  std::optional<Cents> cost;  // count x the price of a piece, when bought fronts are priced
};

struct SheetPlan {
  std::vector<SheetPart> parts;
  GuidedSaw guidedSaw = GuidedSaw::CircularSaw;  // the shop's, named in its steps
  std::vector<HardwareLine> hardware;   // hinges, slides, shelf pins and pulls to buy
  std::vector<MaterialPlan> materials;  // sheet goods first, then boards, in material order
  std::vector<BandingLine> banding;
  std::vector<BoughtLine> bought;
  // Sheet goods and boards of a thickness no material serves: never cut from a material the
  // plan makes up, but listed with the parts that cannot be cut.
  std::vector<UnplacedPart> withoutMaterial;
  std::optional<Cents> totalCost;       // sum of every priced line
  bool cancelled = false;
  // Every part copy that cannot be cut: over all materials (also listed per material) and
  // without one.
  int UnplacedCount() const;
};

// One part copy of an earlier plan, as SheetPlan.csv lists it.
struct PreviousPlacement {
  std::string material;
  int sheet = 0;  // from 1, within the material
  std::string id;
  std::string cabinet;
  std::string part;
  Length64 width = 0;
  Length64 length = 0;
  Length64 x = 0;
  Length64 y = 0;
  bool turned = false;
  Length64 stockLength = 0;  // the sheet's size when known (0: found from the layout)
  Length64 stockWidth = 0;
};

struct PlanOptions {
  int effort = kDefaultEffort;  // improvement iterations per material
  // (steps done, steps in all), 1000 steps per material; called from the planning thread,
  // done == total at the end.
  std::function<void(int done, int total)> progress;
  const std::atomic<bool>* cancel = nullptr;
  // Pieces on hand, used first at no cost.
  std::vector<Offcut> offcuts;
  // An earlier plan of the project: its sheets are kept where they still hold.
  std::vector<PreviousPlacement> previous;
};

// A layout that breaks a rule of the saw or the sheet: a fault of the program, never shown.
class PlanCheckError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// `hardware`: the project's hinges, slides, shelf pins and pulls, priced from the settings.
// Throws PlanCheckError when a layout fails the checker; std::invalid_argument when the
// engine refuses a job.
SheetPlan MakeSheetPlan(const std::vector<SheetPart>& parts, const MaterialSettings& settings,
                        const PlanOptions& options = {}, const HardwareCounts& hardware = {});

// One material's layouts as a plan kept them: the sheets in cutting order, each as
// PlannedSheet::layout holds it (stock: index into the material's job, offcuts on hand first;
// placements: indexes into SheetPlan::parts).
struct StoredMaterial {
  std::string name;
  StockKind kind = StockKind::SheetGoods;
  std::vector<SheetLayout> sheets;
  std::vector<StockSize> stocks;  // each sheet's stock size, length and width (empty: not known)
};

// The plan again from layouts kept earlier, for the same parts, settings and offcuts: nothing
// is packed, and every layout passes the checker as a new one does. Throws PlanCheckError when
// a layout breaks a rule, std::invalid_argument when the layouts do not belong to these parts
// and materials.
SheetPlan PlanFromLayouts(const std::vector<SheetPart>& parts, const MaterialSettings& settings,
                          const std::vector<Offcut>& offcuts, const std::vector<StoredMaterial>& materials,
                          const HardwareCounts& hardware = {});

// The plan's part copies as an earlier plan for the next one.
std::vector<PreviousPlacement> PreviousFromPlan(const SheetPlan& plan);

}  // namespace bw::sheets
