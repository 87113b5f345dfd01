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

const PartRule* FindRule(std::string_view ruleName) {
  for (const PartRule& r : kRules) {
    if (r.name == ruleName) return &r;
  }
  return nullptr;
}

// "C-Drawer Face (2)" -> "C-Drawer Face": the count is the cabinet's, not the part's name.
std::string RuleName(const std::string& name) {
  if (name.size() > 3 && name.back() == ')') {
    const auto open = name.rfind(" (");
    if (open != std::string::npos &&
        name.find_first_not_of("0123456789", open + 2) == name.size() - 1 && open + 3 < name.size()) {
      return name.substr(0, open);
    }
  }
  return name;
}

bool ParseWhole(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The shelves a side or partition carries, from its cabinet's shelf-pin zones.
std::optional<ShelfSupport> ShelvesCarried(const ShelfPinZones& zones, PartGrid grid, const SheetPart& part) {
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

std::optional<Length64> ParseLength64(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
    if (text.empty() || text.front() == ' ') return std::nullopt;
  }
  std::string_view wholePart = text;
  std::string_view fractionPart;
  if (const auto space = text.find(' '); space != std::string_view::npos) {
    wholePart = text.substr(0, space);
    fractionPart = text.substr(space + 1);
    while (!fractionPart.empty() && fractionPart.front() == ' ') fractionPart.remove_prefix(1);
    if (fractionPart.find('/') == std::string_view::npos) return std::nullopt;
  } else if (text.find('/') != std::string_view::npos) {
    wholePart = {};
    fractionPart = text;
  }

  std::int64_t total = 0;  // in 1/64
  if (!wholePart.empty()) {
    const auto dot = wholePart.find('.');
    std::int64_t whole = 0;
    if (!ParseWhole(wholePart.substr(0, dot), whole) && !(dot == 0 && wholePart.size() > 1)) {
      return std::nullopt;
    }
    if (whole > (std::int64_t{1} << 40)) return std::nullopt;
    total = whole * kPerInch;
    if (dot != std::string_view::npos) {
      if (!fractionPart.empty()) return std::nullopt;
      const std::string_view digits = wholePart.substr(dot + 1);
      if (digits.size() > 12) return std::nullopt;
      std::int64_t numerator = 0;
      if (!digits.empty() && !ParseWhole(digits, numerator)) return std::nullopt;
      std::int64_t denominator = 1;
      for (std::size_t i = 0; i < digits.size(); ++i) denominator *= 10;
      if ((numerator * kPerInch) % denominator != 0) return std::nullopt;
      total += numerator * kPerInch / denominator;
    }
  }
  if (!fractionPart.empty()) {
    const auto slash = fractionPart.find('/');
    std::int64_t numerator = 0, denominator = 0;
    if (!ParseWhole(fractionPart.substr(0, slash), numerator) ||
        !ParseWhole(fractionPart.substr(slash + 1), denominator) || denominator <= 0 ||
        numerator < 0 || numerator > (std::int64_t{1} << 40) ||
        (numerator * kPerInch) % denominator != 0) {
      return std::nullopt;
    }
    total += numerator * kPerInch / denominator;
  }
  return negative ? -total : total;
}

std::string FormatLength64(Length64 length) {
  if (length == 0) return "0";
  std::string sign = length < 0 ? "-" : "";
  const Length64 magnitude = length < 0 ? -length : length;
  const Length64 whole = magnitude / kPerInch;
  Length64 numerator = magnitude % kPerInch;
  Length64 denominator = kPerInch;
  while (numerator != 0 && numerator % 2 == 0) {
    numerator /= 2;
    denominator /= 2;
  }
  std::string text = sign;
  if (whole != 0) text += std::to_string(whole);
  if (numerator != 0) {
    if (whole != 0) text += ' ';
    text += std::to_string(numerator) + "/" + std::to_string(denominator);
  }
  return text;
}

StockKind DefaultStockKind(PartGrid grid, std::string_view ruleName, bool buildDoors) {
  if (ruleName == "D-Door Assy" || ruleName == "D-Upper Door Assy")
    return buildDoors ? StockKind::NotCut : StockKind::Bought;
  if (const PartRule* rule = FindRule(ruleName)) return rule->kind;
  // A part name the rules do not know: frames are solid wood, the rest is cut from sheets.
  return grid == PartGrid::FaceFrame ? StockKind::Board : StockKind::SheetGoods;
}

bool DefaultMayTurn(std::string_view ruleName) {
  const PartRule* rule = FindRule(ruleName);
  return rule != nullptr && rule->mayTurn;
}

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
        part.quantity = *row.quantity > 0 && *row.quantity < 1'000'000
                            ? static_cast<int>(*row.quantity)
                            : 0;
        const bool widthKnown = row.width.IsLength();
        const bool lengthKnown = row.length.IsLength();
        part.width = row.width.value();
        part.length = row.length.value();
        // A thickness nobody can cut leaves the part without one (and unsized, below).
        if (row.thickness.IsLength() && row.thickness.value() > 0)
          part.thickness = row.thickness.value();
        part.kind = DefaultStockKind(which, part.ruleName, entry.cabinet.DOBUY == 1);
        // Fronts ordered with the doors are bought ready-made, not cut.
        if (frontsBought && part.ruleName == "DR-Front") part.kind = StockKind::Bought;
        part.banded = FacedEdges(part.ruleName, entry.cabinet.FACEFRAME == 0, defaults.FACING,
                                 part.kind == StockKind::SheetGoods);
        const bool thicknessCuts = row.thickness.kind() == CutSize::Kind::NotApplicable ||
                                   (row.thickness.IsLength() && row.thickness.value() > 0);
        if (const std::string* fault = FaultOf(entry.cut, gridNumber, static_cast<int>(r + 1)))
          part.fault = *fault;
        part.sized = part.quantity > 0 && widthKnown && lengthKnown && part.width > 0 &&
                     part.length > 0 && thicknessCuts && part.fault.empty();
        part.shelves = ShelvesCarried(entry.cut.shelfPins, which, part);
        parts.push_back(std::move(part));
      }
    };
    addRows(entry.cut.carcass, PartGrid::Carcass, CAR);
    addRows(entry.cut.faceFrame, PartGrid::FaceFrame, FFR);
    addRows(entry.cut.doors, PartGrid::Doors, DOR);
  }
  NumberPartCopies(parts, SelectorOrder(cabinets));
  return parts;
}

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

std::string PartCopyId(const SheetPart& part, int copy) {
  std::string id = "B";  // appended piece by piece: GCC 12 misreads "B" + a temporary as an overlap
  id.append(std::to_string(part.cabinetNumber)).append("-").append(std::to_string(part.firstCopy + copy));
  return id;
}

std::string PartIds(const SheetPart& part) {
  const std::string first = PartCopyId(part, 0);
  return part.quantity > 1 ? first + " to " + PartCopyId(part, part.quantity - 1) : first;
}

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
