/*
 * Turns a finished SheetPlan into every text it is shown or printed as: the shopping list, one
 * instruction per saw step, the whole SheetPlan.txt and the two CSV files. It also reads an
 * earlier SheetPlan.csv back as previous placements. The helpers turn indexes stored in the plan
 * (part, copy, placement, stock) into copy ids and sizes through plan.parts and the material's
 * stocks. Most of these lookups use at(), so a bad index throws std::out_of_range instead of
 * reading past a vector. A step's text is built from three pieces: StepPiece names the piece,
 * StepTool names the tool and its setting, and StepWords assembles the instruction. AlikeStepTexts
 * reuses StepWords with ids gathered across the sheets of a group, and SheetPlanText puts
 * ShoppingList and StepTexts together.
 */
#include "sheets/plan_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "sheets/sheet_groups.h"

namespace bw::sheets {
namespace {

// Ends every line of SheetPlanText and the header line of each CSV.
constexpr const char* kEol = "\r\n";
// A nearly empty sheet names at most this many part copies; with 9 parts on it, six are named and
// " and 3 more" follows.
constexpr std::size_t kPartsNamed = 6;

// Rounds to `decimals` places through printf formatting, so Fixed(12.0, 0) gives "12". The 64-byte
// buffer fits any yield or foot count written here.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

bool IsBoard(const Material& material) { return material.kind == StockKind::Board; }

// A count of 0 takes the plural, which gives "0 sheets".
std::string StockWord(const Material& material, int count) {
  if (IsBoard(material)) return count == 1 ? "board" : "boards";
  return count == 1 ? "sheet" : "sheets";
}

// The placement's part index must lie inside plan.parts, or at() throws.
std::string CopyId(const SheetPlan& plan, const PlacedPart& placed) {
  return PartCopyId(plan.parts.at(static_cast<std::size_t>(placed.part)), placed.copy);
}

std::string PieceSize(const StockSize& stock) { return SizeText(stock.width, stock.length); }

// "3 sheets of 48 x 96, 1 of 48 x 48": the bought sheets by size, in the material's order.
std::string BoughtText(const MaterialPlan& m) {
  // One count per stock size of the material, indexed as the sheets' stockIndex. Sheets cut from
  // offcuts are not bought, so they are not counted.
  std::vector<int> counts(m.material.stocks.size(), 0);
  for (const PlannedSheet& sheet : m.sheets)
    if (!sheet.FromOffcut()) ++counts.at(static_cast<std::size_t>(sheet.stockIndex));
  std::string text;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0) continue;
    const Stock& stock = m.material.stocks[i];
    // Only the first size carries the stock word; later sizes give just their count, as in "3
    // sheets of 48 x 96, 1 of 48 x 48". Sizes with a count of 0 are skipped, so the order is the
    // material's stock order.
    text += text.empty() ? std::to_string(counts[i]) + " " + StockWord(m.material, counts[i]) : ", " + std::to_string(counts[i]);
    text += " of " + SizeText(stock.width, stock.length);
  }
  // When nothing is bought, a material served wholly by offcuts reads "nothing to buy". Otherwise
  // it reads "0 sheets of" its first stock size, or only "0 sheets" when it has no stocks.
  if (!text.empty()) return text;
  if (!m.offcutsUsed.empty()) return "nothing to buy";
  const std::string none = "0 " + StockWord(m.material, 0);
  return m.material.stocks.empty() ? none
                                   : none + " of " + SizeText(m.material.stocks.front().width,
                                                              m.material.stocks.front().length);
}

}  // namespace

// Indexes are 0-based and shown from 1. A run needs more than two sheets whose span equals their
// count, so the list is taken as ascending without repeats: {2,3,4,5} gives "sheets 3 to 6", {2,3}
// gives "sheets 3 and 4", {0,3,5} gives "sheets 1, 4 and 6". An empty list gives just "sheets ".
std::string SheetNumbers(const MaterialPlan& material, const std::vector<int>& sheets) {
  const bool board = IsBoard(material.material);
  std::string text = board ? (sheets.size() == 1 ? "board " : "boards ") : (sheets.size() == 1 ? "sheet " : "sheets ");
  const bool run = sheets.size() > 2 && sheets.back() - sheets.front() + 1 == static_cast<int>(sheets.size());
  if (run) return text + std::to_string(sheets.front() + 1) + " to " + std::to_string(sheets.back() + 1);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (i > 0) text += i + 1 == sheets.size() ? " and " : ", ";
    text += std::to_string(sheets[i] + 1);
  }
  return text;
}

namespace {

// Each named copy carries its part's size, width by length; copies past kPartsNamed are only
// counted.
std::string PartsNamed(const SheetPlan& plan, const PlannedSheet& sheet) {
  std::string text;
  for (std::size_t i = 0; i < sheet.parts.size() && i < kPartsNamed; ++i) {
    const SheetPart& part = plan.parts.at(static_cast<std::size_t>(sheet.parts[i].part));
    if (i > 0) text += ", ";
    text += CopyId(plan, sheet.parts[i]) + " (" + SizeText(part.width, part.length) + ")";
  }
  if (sheet.parts.size() > kPartsNamed) text += " and " + std::to_string(sheet.parts.size() - kPartsNamed) + " more";
  return text;
}

// "    cut alike: sheets 3 to 5 (x 3), sheets 7 and 9 (x 2)"; empty when no two sheets are.
std::string AlikeText(const SheetPlan& plan, const MaterialPlan& material) {
  std::string text;
  for (const std::vector<int>& group : AlikeSheetGroups(plan, material)) {
    if (group.size() < 2) continue;
    text += (text.empty() ? "    cut alike: " : ", ") + SheetNumbers(material, group) + " (x " +
            std::to_string(group.size()) + ")";
  }
  return text;
}

// step.placement indexes the sheet's placements. The return after the switch covers a value
// outside the enumerators.
std::string MakesCsv(const SheetPlan& plan, const PlannedSheet& sheet, const SawStep& step) {
  switch (step.makes) {
    case StepMakes::Part: return "part " + CopyId(plan, sheet.parts.at(static_cast<std::size_t>(step.placement)));
    case StepMakes::Strip: return "strip";
    case StepMakes::Waste: return "waste";
  }
  return "waste";
}

// An offcut left over and no rest at all both read "waste" in the CSV; only a rest that the next
// step cuts reads "rest".
std::string RestMakesCsv(const SheetPlan& plan, const PlannedSheet& sheet, const SawStep& step) {
  switch (step.restIs) {
    case StepRest::Part: return "part " + CopyId(plan, sheet.parts.at(static_cast<std::size_t>(step.restPlacement)));
    case StepRest::Strip: return "strip";
    case StepRest::Rest: return "rest";
    case StepRest::Offcut:
    case StepRest::Nothing: return "waste";
  }
  return "waste";
}

// A step without a tool leaves the Tool cell empty.
std::string ToolCsv(Tool tool) {
  switch (tool) {
    case Tool::Fence: return "fence";
    case Tool::Sled: return "sled";
    case Tool::Guide: return "guide";
    case Tool::None: return "";
  }
  return "";
}

// Width and Length must be positive, while X and Y may be 0 (allowZero). Every length is bounded
// by kMaxMaterialLength, and a failure names the line, the column and the text as read.
Length64 CsvLength(const std::string& text, const char* column, std::size_t lineNumber, bool allowZero) {
  const std::optional<Length64> length = ParseLength64(text);
  if (!length || *length < 0 || (*length == 0 && !allowZero) || *length > kMaxMaterialLength) {
    throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + column + " \"" + text +
                             "\" is not a length below 9000 inches in whole 1/64");
  }
  return *length;
}

}  // namespace

std::string SizeText(Length64 width, Length64 length) {
  return FormatLength64(width) + " x " + FormatLength64(length);
}

// The order is fixed: lines that cannot be cut and bought parts with no size come first as
// warnings, then each material, the banding, the merged bought orders, the hardware and the total
// cost.
std::vector<ShoppingLine> ShoppingList(const SheetPlan& plan) {
  std::vector<ShoppingLine> lines;
  for (const std::string& line : UnplacedLines(plan)) lines.push_back({line, true});
  // A bought part of no size anyone can order (a door squeezed out by its drawers) is never
  // an order line: it heads the list with the cut parts that cannot be made.
  for (const BoughtLine& bought : plan.bought) {
    const SheetPart& part = plan.parts.at(static_cast<std::size_t>(bought.part));
    if (!part.sized)
      lines.push_back({"Cannot buy " + std::to_string(bought.count) + " x " + part.cabinet + " " + part.name +
                           ": has no size that can be ordered",
                       true});
  }
  for (const MaterialPlan& material : plan.materials) {
    const bool board = IsBoard(material.material);
    std::string text = material.material.name + ": " + BoughtText(material) + ", yield " +
                       Fixed(material.yieldPercent, 1) + " %";
    if (material.cost) text += ", cost " + PriceText(*material.cost);
    lines.push_back({text, false});
    if (const std::string alike = AlikeText(plan, material); !alike.empty()) lines.push_back({alike, false});
    if (!material.offcutsUsed.empty()) {
      std::string used = "    from the offcuts on hand: ";
      bool first = true;
      // Offcut sheets are numbered by their place among all the material's sheets, the same number
      // the sheet has in the cut list.
      for (std::size_t s = 0; s < material.sheets.size(); ++s) {
        const PlannedSheet& sheet = material.sheets[s];
        if (!sheet.FromOffcut()) continue;
        used += (first ? "" : ", ") + std::string(board ? "board " : "sheet ") + std::to_string(s + 1) +
                " (" + PieceSize(sheet.stock) + ")";
        first = false;
      }
      lines.push_back({used, false});
    }
    // nearlyEmpty holds indexes into material.sheets; at() throws for one out of range.
    for (const int s : material.nearlyEmpty) {
      const PlannedSheet& sheet = material.sheets.at(static_cast<std::size_t>(s));
      lines.push_back({"    " + std::string(board ? "Board " : "Sheet ") + std::to_string(s + 1) + " (" +
                           PieceSize(sheet.stock) + ") holds only " + PartsNamed(plan, sheet) + ", " +
                           Fixed(sheet.yieldPercent, 1) + " % of it: cut that from an offcut or buy " +
                           (board ? "a shorter board." : "a smaller panel."),
                       false});
    }
    if (!material.usableOffcuts.empty()) {
      std::string keep = "    offcuts worth keeping: ";
      // At most three offcuts are listed.
      const std::size_t shown = std::min<std::size_t>(material.usableOffcuts.size(), 3);
      for (std::size_t i = 0; i < shown; ++i) {
        const Rect& offcut = material.usableOffcuts[i];
        if (i > 0) keep += ", ";
        // The shorter side is written first, so a 30 x 12 rectangle reads "12 x 30".
        keep += SizeText(std::min(offcut.w, offcut.h), std::max(offcut.w, offcut.h));
        // usableOffcutSheets may be shorter than usableOffcuts; an offcut without an entry is
        // listed without its sheet, and the sheet value is printed as stored.
        if (i < material.usableOffcutSheets.size())
          keep += " (" + std::string(board ? "board " : "sheet ") +
                  std::to_string(material.usableOffcutSheets[i]) + ")";
      }
      lines.push_back({keep, false});
    }
  }
  for (const BandingLine& banding : plan.banding) {
    // Lengths are in 1/64 inch, so a foot is 768. A lengthWithAllowance of 10000 is about 13.02
    // feet, rounded up to 14 ft.
    const double feet = std::ceil(static_cast<double>(banding.lengthWithAllowance) / (12.0 * 64));
    std::string text = banding.material + ": " + Fixed(feet, 0) + " ft (parts need " +
                       FormatLength64(banding.length) + " in)";
    if (banding.cost) text += ", cost " + PriceText(*banding.cost);
    lines.push_back({text, false});
  }
  // Bought items of one name and size are one order line, naming the cabinets they are for.
  struct Order {
    std::string name;
    Length64 width = 0;
    Length64 length = 0;
    int count = 0;
    std::vector<std::string> cabinets;
    std::optional<Cents> cost;
  };
  std::vector<Order> orders;
  for (const BoughtLine& bought : plan.bought) {
    const SheetPart& part = plan.parts.at(static_cast<std::size_t>(bought.part));
    if (!part.sized) continue;  // said at the head of the list
    auto order = std::find_if(orders.begin(), orders.end(), [&](const Order& o) {
      return o.name == part.ruleName && o.width == part.width && o.length == part.length;
    });
    // A new order is appended, so the orders keep the order in which their first bought line
    // appears.
    if (order == orders.end()) order = orders.insert(orders.end(), {part.ruleName, part.width, part.length, 0, {}, std::nullopt});
    order->count += bought.count;
    // Only lines that have a cost are added; costs 500 and 300 with one uncosted line in between
    // give 800. An order none of whose lines has a cost shows no cost.
    if (bought.cost) order->cost = order->cost.value_or(0) + *bought.cost;
    if (std::find(order->cabinets.begin(), order->cabinets.end(), part.cabinet) == order->cabinets.end())
      order->cabinets.push_back(part.cabinet);
  }
  // Eight cabinets on one order read as six names and " and 2 more".
  constexpr std::size_t kCabinetsNamed = 6;
  for (const Order& order : orders) {
    std::string text = "Buy " + std::to_string(order.count) + " x " + order.name + " " +
                       SizeText(order.width, order.length) + " (";
    for (std::size_t i = 0; i < order.cabinets.size() && i < kCabinetsNamed; ++i)
      text += (i > 0 ? ", " : "") + order.cabinets[i];
    if (order.cabinets.size() > kCabinetsNamed)
      text += " and " + std::to_string(order.cabinets.size() - kCabinetsNamed) + " more";
    text += ")";
    if (order.cost) text += ", cost " + PriceText(*order.cost);
    lines.push_back({text, false});
  }
  for (const std::string& text : HardwareLines(plan.hardware)) lines.push_back({text, false});
  if (plan.totalCost) lines.push_back({"Total cost: " + PriceText(*plan.totalCost), false});
  return lines;
}

// A material's unplaced parts come first, in material order, then the parts that have no material
// at all.
std::vector<std::string> UnplacedLines(const SheetPlan& plan) {
  std::vector<std::string> lines;
  for (const MaterialPlan& material : plan.materials) {
    for (const UnplacedPart& unplaced : material.unplaced) {
      const SheetPart& part = plan.parts.at(static_cast<std::size_t>(unplaced.part));
      std::string text = "Cannot cut " + std::to_string(unplaced.count) + " x " + part.cabinet +
                         " " + part.name;
      // Appended piece by piece: GCC 12 misreads " " + a temporary string as an overlap.
      if (part.sized || (!part.fault.empty() && part.width > 0 && part.length > 0))
        text.append(" ").append(SizeText(part.width, part.length));
      text += " from " + material.material.name;
      if (!unplaced.reason.empty()) text += ": " + unplaced.reason;
      lines.push_back(text);
    }
  }
  for (const UnplacedPart& unplaced : plan.withoutMaterial) {
    const SheetPart& part = plan.parts.at(static_cast<std::size_t>(unplaced.part));
    std::string text = "Cannot cut " + std::to_string(unplaced.count) + " x " + part.cabinet + " " + part.name;
    // A part with no material always gets ": " and its reason, even when the reason is empty.
    if (part.sized) text.append(" ").append(SizeText(part.width, part.length));
    lines.push_back(text.append(": ").append(unplaced.reason));
  }
  return lines;
}

// `sheet` is already counted from 1. A strip takes precedence; otherwise "the rest of" is used
// only when a cut other than a trim came earlier and this step is not a trim itself.
std::string StepPiece(int sheet, const SawStep& step, bool sheetCutBefore, bool board) {
  const std::string sheetName = (board ? "board " : "sheet ") + std::to_string(sheet);
  if (step.pieceStrip != 0) return "strip " + std::to_string(step.pieceStrip) + " of " + sheetName;
  return sheetCutBefore && !step.trim ? "the rest of " + sheetName : sheetName;
}

// The setting is the step's fence value in any case; only the words around it change with the
// tool.
std::string StepTool(const SheetPlan& plan, const SawStep& step) {
  const std::string setting = FormatLength64(step.fence);
  switch (step.tool) {
    case Tool::Fence:
      return "Table saw, fence " + setting;
    case Tool::Sled:
      return "Sled, stop at " + setting + (step.clamp ? ", clamp" : "");
    case Tool::Guide:
    case Tool::None: {
      std::string saw = step.tool == Tool::Guide ? GuidedSawName(plan.guidedSaw) : std::string("saw");
      // The first letter is raised by shifting it from lowercase to uppercase, so "saw" becomes
      // "Saw".
      saw[0] = static_cast<char>(saw[0] - 'a' + 'A');
      // Measured along the piece's longer side: from its end; else from its edge.
      const Coord across = step.direction == CutDirection::Rip ? step.pieceWidth : step.pieceLength;
      return saw + ", " + setting + (across > step.cutLength ? " from the end" : " from the edge");
    }
  }
  // Reached only for a tool value outside the enumerators: the bare setting.
  return setting;
}

namespace {

// Whether a cut other than an edge trim came before this step on its sheet.
bool SheetCutBefore(const PlannedSheet& planned, const SawStep& step) {
  // Looks at every step of the sheet, not only the ones before it in the vector, and orders them
  // by step number.
  return std::any_of(planned.steps.begin(), planned.steps.end(),
                     [&](const SawStep& s) { return !s.trim && s.number < step.number; });
}

// "3. TOOL: rip MADE off PIECE", the part made named by `partIds`; when the rest is a part too,
// "; the rest is " and `restIds`, so every part has the step that frees it.
std::string StepWords(const SheetPlan& plan, const SawStep& step, const std::string& piece,
                      const std::string& partIds, const std::string& restIds) {
  std::string text = std::to_string(step.number) + ". " + StepTool(plan, step) + ": ";
  // A trim names only its piece and never a part or the rest.
  if (step.trim) {
    return text + (step.direction == CutDirection::Rip ? "trim the edge of " : "trim the end of ") + piece;
  }
  // A rip made on the sled still reads "cut".
  const bool rips = step.direction == CutDirection::Rip && step.tool != Tool::Sled;
  text += rips ? "rip " : "cut ";
  switch (step.makes) {
    case StepMakes::Part: text += partIds; break;
    case StepMakes::Strip: text += "strip " + std::to_string(step.strip); break;
    case StepMakes::Waste: text += "the waste"; break;
  }
  text += " off " + piece;
  if (step.restIs == StepRest::Part) text += "; the rest is " + restIds;
  return text;
}

}  // namespace

// `sheet` indexes material.sheets and is shown as sheet + 1. The ids of the part made and of a
// part left as the rest come from that sheet's own placements.
std::string StepText(const SheetPlan& plan, const MaterialPlan& material, int sheet,
                     const SawStep& step) {
  const PlannedSheet& planned = material.sheets.at(static_cast<std::size_t>(sheet));
  const std::string id = step.makes == StepMakes::Part
                             ? CopyId(plan, planned.parts.at(static_cast<std::size_t>(step.placement)))
                             : std::string();
  const std::string rest = step.restIs == StepRest::Part
                               ? CopyId(plan, planned.parts.at(static_cast<std::size_t>(step.restPlacement)))
                               : std::string();
  return StepWords(plan, step,
                   StepPiece(sheet + 1, step, SheetCutBefore(planned, step), IsBoard(material.material)), id, rest);
}

std::vector<std::string> StepTexts(const SheetPlan& plan, const MaterialPlan& material, int sheet) {
  std::vector<std::string> lines;
  for (const SawStep& step : material.sheets.at(static_cast<std::size_t>(sheet)).steps)
    lines.push_back(StepText(plan, material, sheet, step));
  return lines;
}

// The first sheet's steps stand for the whole group. Each part id list collects the matching
// placement from every sheet, in the order of `sheets`.
std::vector<std::string> AlikeStepTexts(const SheetPlan& plan, const MaterialPlan& material,
                                        const std::vector<int>& sheets) {
  if (sheets.size() == 1) return StepTexts(plan, material, sheets.front());
  const PlannedSheet& first = material.sheets.at(static_cast<std::size_t>(sheets.front()));
  const std::string each = IsBoard(material.material) ? "each board" : "each sheet";
  // The ids of one placement of the first sheet on every sheet of the group, in their order.
  const auto idsOf = [&](int placement) {
    std::string ids;
    for (const int s : sheets) {
      const PlannedSheet& other = material.sheets.at(static_cast<std::size_t>(s));
      const int at = SamePlacement(first, placement, other);
      // A sheet with no placement matching the first sheet's (negative index) adds no id.
      if (at < 0) continue;
      if (!ids.empty()) ids += ", ";
      ids += CopyId(plan, other.parts[static_cast<std::size_t>(at)]);
    }
    return ids;
  };
  std::vector<std::string> lines;
  for (const SawStep& step : first.steps) {
    const std::string ids = step.makes == StepMakes::Part ? idsOf(step.placement) : std::string();
    const std::string rest = step.restIs == StepRest::Part ? idsOf(step.restPlacement) : std::string();
    std::string piece;
    if (step.pieceStrip != 0) piece = "strip " + std::to_string(step.pieceStrip) + " of " + each;
    else piece = (SheetCutBefore(first, step) && !step.trim ? "the rest of " : "") + each;
    lines.push_back(StepWords(plan, step, piece, ids, rest));
  }
  return lines;
}

// Everything is built from ShoppingList and StepTexts, so this file reads word for word like the
// window and the packet.
std::string SheetPlanText(const std::string& projectName, const SheetPlan& plan) {
  std::string out;
  const auto line = [&out](const std::string& text) { out += text + kEol; };
  line("Sheet Plan");
  line("");
  line("Project: " + projectName);
  if (plan.cancelled) line("(planning was stopped early; the layouts are whole but may use more stock)");
  line("");
  line("Shopping list");
  for (const ShoppingLine& shopping : ShoppingList(plan))
    line((shopping.warning ? "!! " : "  ") + shopping.text);

  for (const MaterialPlan& m : plan.materials) {
    for (std::size_t s = 0; s < m.sheets.size(); ++s) {
      const PlannedSheet& sheet = m.sheets[s];
      line("");
      line(m.material.name + ", " + StockWord(m.material, 1) + " " + std::to_string(s + 1) + " of " +
           std::to_string(m.sheets.size()) + ": " + PieceSize(sheet.stock) +
           (sheet.FromOffcut() ? " (offcut on hand)" : "") + ", yield " + Fixed(sheet.yieldPercent, 1) + " %");
      line("  Parts (id, cabinet / part, width x length at x, y):");
      for (const PlacedPart& p : sheet.parts) {
        const SheetPart& part = plan.parts.at(static_cast<std::size_t>(p.part));
        line("    " + CopyId(plan, p) + "  " + part.cabinet + " / " + part.name + "  " +
             SizeText(part.width, part.length) + " at " + FormatLength64(p.rect.x) + ", " +
             FormatLength64(p.rect.y) + (p.turned ? "  turned" : ""));
      }
      // Gives the number of steps and the sheet's total cut length in inches.
      line("  Cuts (" + std::to_string(sheet.steps.size()) + ", " + FormatLength64(sheet.layout.cutLength) +
           " in all):");
      for (const std::string& step : StepTexts(plan, m, static_cast<int>(s))) line("    " + step);
    }
  }
  return out;
}

// Twelve cells per row, in the order of kSheetPlanCsvHeader; a part with no thickness writes
// "N/A". The sheet number counts from 1 within its material.
std::string SheetPlanCsv(const SheetPlan& plan) {
  std::string out = std::string(kSheetPlanCsvHeader) + kEol;
  for (const MaterialPlan& m : plan.materials) {
    for (std::size_t s = 0; s < m.sheets.size(); ++s) {
      for (const PlacedPart& p : m.sheets[s].parts) {
        const SheetPart& part = plan.parts.at(static_cast<std::size_t>(p.part));
        out += CsvRow({m.material.name, std::to_string(s + 1), CopyId(plan, p), part.cabinet, part.name,
                       FormatLength64(part.width), FormatLength64(part.length),
                       part.thickness ? FormatLength64(*part.thickness) : std::string("N/A"),
                       FormatLength64(p.rect.x), FormatLength64(p.rect.y), p.turned ? "yes" : "no",
                       BandedText(part.banded)});
      }
    }
  }
  return out;
}

std::string SheetCutsCsv(const SheetPlan& plan) {
  std::string out = std::string(kSheetCutsCsvHeader) + kEol;
  for (const MaterialPlan& m : plan.materials) {
    for (std::size_t s = 0; s < m.sheets.size(); ++s) {
      const PlannedSheet& sheet = m.sheets[s];
      for (const SawStep& step : sheet.steps) {
        // The fence and the rest are written both formatted and as raw 1/64 counts
        // (FenceSixtyFourths, RestSixtyFourths), so a program can read them without parsing
        // fractions. Each row has thirteen cells, matching kSheetCutsCsvHeader.
        out += CsvRow({m.material.name, std::to_string(s + 1), std::to_string(step.number),
                       step.direction == CutDirection::Rip ? "rip" : "crosscut",
                       FormatLength64(step.pieceLength), FormatLength64(step.pieceWidth),
                       FormatLength64(step.fence), std::to_string(step.fence), std::to_string(step.rest),
                       MakesCsv(plan, sheet, step), ToolCsv(step.tool), FormatLength64(step.cutLength),
                       RestMakesCsv(plan, sheet, step)});
      }
    }
  }
  return out;
}

std::vector<PreviousPlacement> ReadSheetPlanCsv(std::string_view text) {
  // Empty input is refused before any parsing.
  if (text.empty()) throw std::runtime_error("the file is empty");
  // This three-byte prefix, when present, is dropped before parsing so that the first header cell
  // still compares equal.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::vector<CsvRecord> records = ReadCsv(text);
  const std::vector<CsvRecord> header = ReadCsv(kSheetPlanCsvHeader);
  // The first record must match the parsed header cell for cell; a file with its columns in
  // another order is refused.
  if (records.empty() || records.front().cells != header.front().cells)
    throw std::runtime_error("line 1: not the header of a sheet plan (" + std::string(kSheetPlanCsvHeader) + ")");
  std::vector<PreviousPlacement> rows;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const std::vector<std::string>& f = records[r].cells;
    const std::size_t lineNumber = records[r].line;
    // A blank line parses as one empty cell and is skipped rather than refused.
    if (f.size() == 1 && f.front().empty()) continue;  // an empty line
    if (f.size() != 12)
      throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + std::to_string(f.size()) +
                               " fields where a row has 12");
    PreviousPlacement row;
    row.material = f[0];
    int sheet = 0;
    // The sheet number must be the whole cell in decimal and at least 1, so "3x", " 3" and "0" are
    // all refused.
    const auto [at, ec] = std::from_chars(f[1].data(), f[1].data() + f[1].size(), sheet);
    if (ec != std::errc() || at != f[1].data() + f[1].size() || sheet < 1)
      throw std::runtime_error("line " + std::to_string(lineNumber) + ": Sheet \"" + f[1] + "\" is not a sheet number");
    row.sheet = sheet;
    row.id = f[2];
    row.cabinet = f[3];
    row.part = f[4];
    // The Thickness and Banded cells are checked only by the field count and are never read; a
    // placement is given by its copy id, size, position and turn.
    row.width = CsvLength(f[5], "Width", lineNumber, false);
    row.length = CsvLength(f[6], "Length", lineNumber, false);
    row.x = CsvLength(f[8], "X", lineNumber, true);
    row.y = CsvLength(f[9], "Y", lineNumber, true);
    // Turned must be exactly "yes" or "no", as SheetPlanCsv writes it.
    if (f[10] != "yes" && f[10] != "no")
      throw std::runtime_error("line " + std::to_string(lineNumber) + ": Turned \"" + f[10] + "\" is not yes or no");
    row.turned = f[10] == "yes";
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace bw::sheets
