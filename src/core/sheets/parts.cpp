/*
 * Turns a project's cabinet cut lists into the sheet plan's part list. DerivePartList runs
 * CutProject and makes one SheetPart from each row with a quantity and a name in the carcass, face
 * frame and door grids. It strips the cabinet's copy count from the part name to find the part's
 * rule in kRules, which gives the default stock kind and whether the part may turn. A part is
 * marked sized only when its quantity, sides and thickness can be cut and the cut reports no fault
 * for its row. NumberPartCopies then numbers the cabinets and part copies that PartCopyId and
 * PartIds print.
 */
#include "sheets/parts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

#include "cabinet/cut_list.h"
#include "project/reports.h"

namespace bw::sheets {
namespace {

struct PartRule {
  std::string_view name;
  PartGrid grid;
  StockKind kind;
  bool mayTurn;
};

// The default rule of every part the cut lists make. Hidden parts may turn on the sheet;
// parts that show keep their grain along their length.
constexpr std::array kRules{
    PartRule{"C-Sides", PartGrid::Carcass, StockKind::SheetGoods, false},
    PartRule{"C-Top", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"C-Bottom", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"C-Back", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"C-ToeKick", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"C-Shelves", PartGrid::Carcass, StockKind::SheetGoods, false},
    PartRule{"C-FrontStretcher", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"C-TopFrame(L+R)", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"C-TopFrame(F+B)", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"C-Veneer Facing", PartGrid::Carcass, StockKind::Banding, false},
    PartRule{"C-Drawer Face", PartGrid::Carcass, StockKind::SheetGoods, false},
    PartRule{"C_Corner Brace", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"C-Fixed Shelf", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"C-Partition", PartGrid::Carcass, StockKind::SheetGoods, false},
    PartRule{"C-Upper Partition", PartGrid::Carcass, StockKind::SheetGoods, false},
    PartRule{"DR-Front", PartGrid::Carcass, StockKind::SheetGoods, false},
    PartRule{"DR-Box Sides", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"DR-Box Front/Back", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"DR-Box Bottom", PartGrid::Carcass, StockKind::SheetGoods, true},
    PartRule{"F-Left Stile", PartGrid::FaceFrame, StockKind::Board, false},
    PartRule{"F-Right Stile", PartGrid::FaceFrame, StockKind::Board, false},
    PartRule{"F-Top Rail", PartGrid::FaceFrame, StockKind::Board, false},
    PartRule{"F-Bot Rail", PartGrid::FaceFrame, StockKind::Board, false},
    PartRule{"F-Drawer Rail", PartGrid::FaceFrame, StockKind::Board, false},
    PartRule{"F-Mid Rail", PartGrid::FaceFrame, StockKind::Board, false},
    PartRule{"F-Centre Stile", PartGrid::FaceFrame, StockKind::Board, false},
    PartRule{"F-Upper Centre Stile", PartGrid::FaceFrame, StockKind::Board, false},
    PartRule{"D-Door Assy", PartGrid::Doors, StockKind::Bought, false},
    PartRule{"D-Left Stile", PartGrid::Doors, StockKind::Board, false},
    PartRule{"D-Right Stile", PartGrid::Doors, StockKind::Board, false},
    PartRule{"D-Top Rail", PartGrid::Doors, StockKind::Board, false},
    PartRule{"D-Bottom Rail", PartGrid::Doors, StockKind::Board, false},
    PartRule{"D-Panel", PartGrid::Doors, StockKind::SheetGoods, false},
    PartRule{"D-Upper Door Assy", PartGrid::Doors, StockKind::Bought, false},
    PartRule{"D-Upper L Stile", PartGrid::Doors, StockKind::Board, false},
    PartRule{"D-Upper R Stile", PartGrid::Doors, StockKind::Board, false},
    PartRule{"D-Upper Top Rail", PartGrid::Doors, StockKind::Board, false},
    PartRule{"D-Upper Bot Rail", PartGrid::Doors, StockKind::Board, false},
    PartRule{"D-Upper Panel", PartGrid::Doors, StockKind::SheetGoods, false},
};

// Linear search by exact name. It returns null for a name the table lacks; the pointer refers to
// the static table, so it stays valid.
const PartRule* FindRule(std::string_view ruleName) {
  for (const PartRule& r : kRules) {
    if (r.name == ruleName) return &r;
  }
  return nullptr;
}

// "C-Drawer Face (2)" -> "C-Drawer Face": the count is the cabinet's, not the part's name.
std::string RuleName(const std::string& name) {
  // Only a trailing " (" with at least one digit before the closing ")" is removed; the open + 3
  // test rejects "Face ()". "Face (2a)" stays whole because the first non-digit is not the last
  // character.
  if (name.size() > 3 && name.back() == ')') {
    const auto open = name.rfind(" (");
    if (open != std::string::npos &&
        name.find_first_not_of("0123456789", open + 2) == name.size() - 1 && open + 3 < name.size()) {
      return name.substr(0, open);
    }
  }
  return name;
}


// The shelves a side or partition carries, from its cabinet's shelf-pin zones.
std::optional<ShelfSupport> ShelvesCarried(const ShelfPinZones& zones, PartGrid grid, const SheetPart& part) {
  // Partitions also need the cabinet to have side spans. Sides take the cabinet's spans and shelf
  // depth and are handed. Partitions carry one span along their whole length at their own width,
  // on both faces. Any other part carries none.
  if (zones.sideSpans.empty() || grid != PartGrid::Carcass || !part.sized) return std::nullopt;
  ShelfSupport support;
  if (part.ruleName == "C-Sides") {
    support.spans = zones.sideSpans;
    support.shelfDepth = zones.sideShelfDepth;
    support.handed = true;
  } else if (part.ruleName == "C-Partition" || part.ruleName == "C-Upper Partition") {
    support.spans = {ShelfPinSpan{0, part.length}};
    support.shelfDepth = part.width;
    support.bothFaces = true;
  } else {
    return std::nullopt;
  }
  return support;
}

}  // namespace

// Door assemblies depend on buildDoors alone: NotCut when the doors are built, otherwise Bought.
// Other names go to the table, then to the fallback by grid.
StockKind DefaultStockKind(PartGrid grid, std::string_view ruleName, bool buildDoors) {
  if (ruleName == "D-Door Assy" || ruleName == "D-Upper Door Assy")
    return buildDoors ? StockKind::NotCut : StockKind::Bought;
  if (const PartRule* rule = FindRule(ruleName)) return rule->kind;
  // A part name the rules do not know: frames are solid wood, the rest is cut from sheets.
  return grid == PartGrid::FaceFrame ? StockKind::Board : StockKind::SheetGoods;
}

// A name the table lacks may not turn, so it keeps its grain along its length.
bool DefaultMayTurn(std::string_view ruleName) {
  const PartRule* rule = FindRule(ruleName);
  return rule != nullptr && rule->mayTurn;
}

// The id is set before the blank-name skip, but a skipped part is never pushed, so the ids stay 1,
// 2, 3... across all cabinets.
std::vector<SheetPart> DerivePartList(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                                      const ProjectExtras& extras) {
  std::vector<SheetPart> parts;
  for (const ProjectCabinetCut& entry : CutProject(cabinets, defaults, extras)) {
    const std::string cabinetName = TrimBlanksAndControls(entry.cabinet.CABINET);
    const CabinetExtras* own = extras.Find(entry.cabinet.CABINET);
    const bool frontsBought = own != nullptr && own->drawers && own->drawers->frontsBought;
    const auto addRows = [&](const CutRows& rows, PartGrid which, int gridNumber) {
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const CutRow& row = rows[r];
        if (!row.quantity) continue;
        SheetPart part;
        part.id = static_cast<int>(parts.size()) + 1;
        part.cabinetRecord = entry.record;
        part.cabinet = cabinetName;
        part.name = TrimBlanksAndControls(row.part);
        if (part.name.empty()) continue;  // rows without a part (spare grid rows)
        part.ruleName = RuleName(part.name);
        part.grid = which;
        // Counts from 1 and includes skipped rows, so it matches r + 1 and the row's place in its
        // grid.
        part.row = static_cast<int>(&row - rows.data()) + 1;
        // A quantity outside 1 to 999,999 becomes 0, which leaves the part unsized instead of
        // dropping it.
        part.quantity = *row.quantity > 0 && *row.quantity < 1'000'000
                            ? static_cast<int>(*row.quantity)
                            : 0;
        const bool widthKnown = row.width.IsLength();
        const bool lengthKnown = row.length.IsLength();
        // value() is read even when the size is not a length; the widthKnown and lengthKnown
        // checks in sized guard its use.
        part.width = row.width.value();
        part.length = row.length.value();
        // A thickness nobody can cut leaves the part without one (and unsized, below).
        if (row.thickness.IsLength() && row.thickness.value() > 0)
          part.thickness = row.thickness.value();
        // DOBUY of 1 is passed as buildDoors.
        part.kind = DefaultStockKind(which, part.ruleName, entry.cabinet.DOBUY == 1);
        // Fronts ordered with the doors are bought ready-made, not cut.
        if (frontsBought && part.ruleName == "DR-Front") part.kind = StockKind::Bought;
        // Must follow the kind overrides, because the last argument depends on whether the part is
        // still sheet goods, for example a front that has become Bought.
        part.banded = FacedEdges(part.ruleName, entry.cabinet.FACEFRAME == 0, defaults.FACING,
                                 part.kind == StockKind::SheetGoods);
        // A thickness marked not applicable still lets the part be cut; a thickness of zero or
        // less, or any other kind, does not.
        const bool thicknessCuts = row.thickness.kind() == CutSize::Kind::NotApplicable ||
                                   (row.thickness.IsLength() && row.thickness.value() > 0);
        if (const std::string* fault = FaultOf(entry.cut, gridNumber, static_cast<int>(r + 1)))
          part.fault = *fault;
        part.sized = part.quantity > 0 && widthKnown && lengthKnown && part.width > 0 &&
                     part.length > 0 && thicknessCuts && part.fault.empty();
        // Must come after sized, which ShelvesCarried reads.
        part.shelves = ShelvesCarried(entry.cut.shelfPins, which, part);
        parts.push_back(std::move(part));
      }
    };
    addRows(entry.cut.carcass, PartGrid::Carcass, CAR);
    addRows(entry.cut.faceFrame, PartGrid::FaceFrame, FFR);
    addRows(entry.cut.doors, PartGrid::Doors, DOR);
  }
  // Runs once over all cabinets, so cabinet numbers follow SelectorOrder rather than the order
  // CutProject gave.
  NumberPartCopies(parts, SelectorOrder(cabinets));
  return parts;
}

// Cuts one cabinet alone, with its extras keyed by its CABINET. The cabinet number
// NumberPartCopies gave is then replaced by the caller's, while firstCopy still counts within this
// cabinet only.
std::vector<SheetPart> CabinetParts(const PRJ738& cabinet, const DEF738& defaults,
                                    const CabinetExtras* extras, int cabinetNumber) {
  ProjectExtras own;
  if (extras != nullptr) own.cabinets[cabinet.CABINET] = *extras;
  std::vector<SheetPart> parts = DerivePartList({cabinet}, defaults, own);
  for (SheetPart& part : parts) part.cabinetNumber = cabinetNumber;
  return parts;
}

// Cabinets are numbered from 1 by their place in cabinetOrder; a record missing from it is
// appended in first-met order. Each part reserves max(quantity, 1) copy numbers in its cabinet.
// For example, parts with quantities 2, 0 and 3 get firstCopy 1, 3 and 4.
void NumberPartCopies(std::vector<SheetPart>& parts, const std::vector<std::int32_t>& cabinetOrder) {
  std::vector<std::int32_t> order = cabinetOrder;
  std::vector<int> copies(order.size(), 0);
  for (SheetPart& part : parts) {
    auto at = std::find(order.begin(), order.end(), part.cabinetRecord);
    if (at == order.end()) {
      order.push_back(part.cabinetRecord);
      copies.push_back(0);
      at = order.end() - 1;
    }
    const auto index = static_cast<std::size_t>(at - order.begin());
    part.cabinetNumber = static_cast<int>(index) + 1;
    part.firstCopy = copies[index] + 1;
    copies[index] += std::max(part.quantity, 1);
  }
}

// Copies count from 0. For cabinetNumber 2, firstCopy 4 and copy 1, the id is "B2-5".
std::string PartCopyId(const SheetPart& part, int copy) {
  std::string id = "B";  // appended piece by piece: GCC 12 misreads "B" + a temporary as an overlap
  id.append(std::to_string(part.cabinetNumber)).append("-").append(std::to_string(part.firstCopy + copy));
  return id;
}

std::string PartIds(const SheetPart& part) {
  const std::string first = PartCopyId(part, 0);
  // For quantity 3 from firstCopy 4 in cabinet 2, this gives "B2-4 to B2-6"; a quantity of 0 or 1
  // gives the single id.
  return part.quantity > 1 ? first + " to " + PartCopyId(part, part.quantity - 1) : first;
}

// Only sheet goods and boards need a material. Each rule name is listed once, in first-met order.
std::vector<std::string> MaterialRuleNames(const std::vector<SheetPart>& parts) {
  std::vector<std::string> names;
  for (const SheetPart& part : parts) {
    if (part.kind != StockKind::SheetGoods && part.kind != StockKind::Board) continue;
    if (std::find(names.begin(), names.end(), part.ruleName) == names.end())
      names.push_back(part.ruleName);
  }
  return names;
}

}  // namespace bw::sheets
