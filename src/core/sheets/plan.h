// The sheet plan of a project: per material the sheets or boards to buy with their layouts and
// numbered cuts, the yield, the usable offcuts, the banding, the bought items and the cost.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hardware.h"
#include "sheets/materials.h"
#include "sheets/optimizer.h"
#include "sheets/parts.h"

namespace bw::sheets {

// One copy of a part on a sheet, in 1/64 inch.
struct PlacedPart {
  int part = 0;  // index into SheetPlan::parts
  Rect rect;     // placed extent; x along the sheet's length
  bool turned = false;
};

struct PlannedSheet {
  StockSize stock;                 // the full sheet, 1/64 inch
  std::vector<PlacedPart> parts;   // in the layout's order
  SheetLayout layout;              // tree, numbered cuts and offcuts (placements index parts)
  double yieldPercent = 0;         // part area / sheet area
};

// Copies of a part that cannot be cut: no size, or larger than every stock size.
struct UnplacedPart {
  int part = 0;
  int count = 0;
  std::string reason;
};

struct MaterialPlan {
  Material material;
  bool addedByPlan = false;  // no material served this thickness; made from the defaults
  std::vector<PlannedSheet> sheets;
  std::vector<Rect> usableOffcuts;  // the largest ones, largest first, with sheet sizes
  std::vector<int> usableOffcutSheets;  // 1-based sheet number of each usable offcut
  double yieldPercent = 0;          // all part area / all stock area
  int cutCount = 0;
  Length64 cutLength = 0;
  std::optional<double> cost;       // sheets x price, when priced
  std::vector<UnplacedPart> unplaced;
};

struct BandingLine {
  std::string material;
  Length64 length = 0;               // summed running length of the parts
  Length64 lengthWithAllowance = 0;  // what to buy
  std::optional<double> cost;        // per foot, when priced
};

struct BoughtLine {
  int part = 0;  // index into SheetPlan::parts
  int count = 0;
};

struct SheetPlan {
  std::vector<SheetPart> parts;
  std::vector<HardwareLine> hardware;   // hinges, slides, shelf pins and pulls to buy
  std::vector<MaterialPlan> materials;  // sheet goods first, then boards, in material order
  std::vector<BandingLine> banding;
  std::vector<BoughtLine> bought;
  std::optional<double> totalCost;      // sum of every priced line
  bool cancelled = false;
  // Every part copy that cannot be cut, over all materials (also listed per material).
  int UnplacedCount() const;
};

struct PlanOptions {
  int effort = kDefaultEffort;  // improvement iterations per material
  // (steps done, steps in all), 1000 steps per material; called from the planning thread,
  // done == total at the end.
  std::function<void(int done, int total)> progress;
  const std::atomic<bool>* cancel = nullptr;
};

// `hardware`: the project's hinges, slides, shelf pins and pulls, priced from the settings.
SheetPlan MakeSheetPlan(const std::vector<SheetPart>& parts, const MaterialSettings& settings,
                        const PlanOptions& options = {}, const HardwareCounts& hardware = {});

inline constexpr const char* kSheetPlanTextName = "SheetPlan.txt";
inline constexpr const char* kSheetPlanCsvName = "SheetPlan.csv";

// The shopping list, then per sheet its parts and numbered cuts; CR LF line ends like the
// reports.
std::string SheetPlanText(const std::string& projectName, const SheetPlan& plan);
// One row per placed part copy: material, sheet, cabinet, part, sizes, position, turned.
std::string SheetPlanCsv(const SheetPlan& plan);

}  // namespace bw::sheets
