/*
 * Turns a finished sheet plan into the plain strings that other views and exports print: tape
 * lengths, sheet captions, the shopping list, part labels, saw-cut instructions and three CSV part
 * lists. Each function only reads the plan and keeps no state, so calls may come in any order.
 * Parts are looked up by index into SheetPlan::parts with at(), so a bad index throws
 * std::out_of_range. Lengths stay in Length64 units until the last step, where Tape or
 * DecimalInches turns them into text.
 */
#include "sheet_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace bw::sheets {
namespace {

// Strips only blank characters, not tabs. An empty or all-blank string gives an empty string,
// because find_first_not_of then returns npos.
std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Rounds to `decimals` places by printf rules, so Fixed(12.34, 1) gives "12.3". With decimals 0
// the result is a whole number without a point.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// The singular is chosen only for exactly 1, so 0 reads "0 sheets".
std::string Plural(int count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

bool IsBoard(const Material& material) { return material.kind == StockKind::Board; }

// Quotes a field only when it holds a comma, a quote, CR or LF, and doubles each quote inside it.
// The text 6"x2 is written as "6""x2".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Joins the fields with commas and ends the row with CR LF. An empty field list still gives a bare
// line end.
std::string CsvRow(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    row += CsvField(fields[i]);
  }
  return row + "\r\n";
}

}  // namespace

std::string Tape(Length64 length) { return Trimmed(FormatLength64(length)); }

std::string SizeText(Length64 width, Length64 length) {
  return Tape(width) + " x " + Tape(length);
}

// Material-major order: every sheet of the first material, then every sheet of the next.
// SheetCaption and the packet's sheet pages take this index pair.
std::vector<SheetRef> AllSheets(const SheetPlan& plan) {
  std::vector<SheetRef> refs;
  for (std::size_t m = 0; m < plan.materials.size(); ++m)
    for (std::size_t s = 0; s < plan.materials[m].sheets.size(); ++s)
      refs.push_back({static_cast<int>(m), static_cast<int>(s)});
  return refs;
}

// Only the material index is checked, by at(). The sheet index is used just for its number, so "of
// N" counts the sheets of that one material.
std::string SheetCaption(const SheetPlan& plan, const SheetRef& ref) {
  const MaterialPlan& material = plan.materials.at(ref.material);
  const std::string word = IsBoard(material.material) ? "Board" : "Sheet";
  return word + " " + std::to_string(ref.sheet + 1) + " of " +
         std::to_string(material.sheets.size()) + " - " + material.material.name;
}

// The order of the list is fixed. Cut warnings come first, then per material its count, stock,
// yield, cost and offcuts. Banding, bought orders, hardware and the total follow.
std::vector<ShoppingLine> ShoppingList(const SheetPlan& plan) {
  std::vector<ShoppingLine> lines;
  for (const std::string& line : UnplacedLines(plan)) lines.push_back({line, true});
  for (const MaterialPlan& material : plan.materials) {
    const bool board = IsBoard(material.material);
    const int count = static_cast<int>(material.sheets.size());
    std::string text = material.material.name + ": " +
                       Plural(count, board ? "board" : "sheet", board ? "boards" : "sheets");
    // Only the first stock size is named, written length by width, even when the material lists
    // several.
    if (!material.material.stocks.empty()) {
      const StockSize& stock = material.material.stocks.front();
      text += " of " + Tape(stock.length) + " x " + Tape(stock.width);
    }
    text += ", yield " + Fixed(material.yieldPercent, 1) + " %";
    if (material.cost) text += ", cost " + Fixed(*material.cost, 2);
    if (material.addedByPlan) text += " (no material was set for this thickness)";
    lines.push_back({text, false});
    // At most three offcuts are listed, each with its narrower side first. A sheet number is added
    // only while usableOffcutSheets has an entry at the same index, so a shorter list is
    // tolerated.
    if (!material.usableOffcuts.empty()) {
      std::string keep = "    offcuts worth keeping: ";
      const std::size_t shown = std::min<std::size_t>(material.usableOffcuts.size(), 3);
      for (std::size_t i = 0; i < shown; ++i) {
        const Rect& offcut = material.usableOffcuts[i];
        if (i > 0) keep += ", ";
        keep += Tape(std::min(offcut.w, offcut.h)) + " x " + Tape(std::max(offcut.w, offcut.h));
        if (i < material.usableOffcutSheets.size())
          keep += " (" + std::string(board ? "board " : "sheet ") +
                  std::to_string(material.usableOffcutSheets[i]) + ")";
      }
      lines.push_back({keep, false});
    }
  }
  for (const BandingLine& banding : plan.banding) {
    // Banding is bought by the whole foot, and 12 * 64 units make a foot. For example, 1000 units
    // with allowance is about 1.30 ft and rounds up to 2 ft.
    const double feet = std::ceil(static_cast<double>(banding.lengthWithAllowance) / (12.0 * 64));
    std::string text = banding.material + ": " + Fixed(feet, 0) + " ft (parts need " +
                       Tape(banding.length) + " in)";
    if (banding.cost) text += ", cost " + Fixed(*banding.cost, 2);
    lines.push_back({text, false});
  }
  // Bought items of one name and size are one order line, naming the cabinets they are for.
  struct Order {
    std::string name;
    Length64 width = 0;
    Length64 length = 0;
    int count = 0;
    std::vector<std::string> cabinets;
  };
  // A linear search keeps orders in the order their first bought item appears. Counts add up, and
  // each cabinet is named once per order.
  std::vector<Order> orders;
  for (const BoughtLine& bought : plan.bought) {
    const SheetPart& part = plan.parts.at(bought.part);
    auto order = std::find_if(orders.begin(), orders.end(), [&](const Order& o) {
      return o.name == part.ruleName && o.width == part.width && o.length == part.length;
    });
    if (order == orders.end()) order = orders.insert(orders.end(), {part.ruleName, part.width, part.length, 0, {}});
    order->count += bought.count;
    if (std::find(order->cabinets.begin(), order->cabinets.end(), part.cabinet) == order->cabinets.end())
      order->cabinets.push_back(part.cabinet);
  }
  // With 8 cabinets the line names the first 6 and ends "and 2 more".
  constexpr std::size_t kCabinetsNamed = 6;
  for (const Order& order : orders) {
    std::string text = "Buy " + std::to_string(order.count) + " x " + order.name + " " +
                       SizeText(order.width, order.length) + " (";
    for (std::size_t i = 0; i < order.cabinets.size() && i < kCabinetsNamed; ++i)
      text += (i > 0 ? ", " : "") + order.cabinets[i];
    if (order.cabinets.size() > kCabinetsNamed)
      text += " and " + std::to_string(order.cabinets.size() - kCabinetsNamed) + " more";
    lines.push_back({text + ")", false});
  }
  for (const std::string& text : HardwareLines(plan.hardware)) lines.push_back({text, false});
  if (plan.totalCost) lines.push_back({"Total cost: " + Fixed(*plan.totalCost, 2), false});
  return lines;
}

// Walks each material's unplaced parts in stored order. The size is added only for sized parts,
// and the reason only when it is not empty.
std::vector<std::string> UnplacedLines(const SheetPlan& plan) {
  std::vector<std::string> lines;
  for (const MaterialPlan& material : plan.materials) {
    for (const UnplacedPart& unplaced : material.unplaced) {
      const SheetPart& part = plan.parts.at(unplaced.part);
      std::string text = "Cannot cut " + std::to_string(unplaced.count) + " x " + part.cabinet +
                         " " + part.name;
      // Appended piece by piece: GCC 12 misreads " " + a temporary string as an overlap.
      if (part.sized) text.append(" ").append(SizeText(part.width, part.length));
      text += " from " + material.material.name;
      if (!unplaced.reason.empty()) text += ": " + unplaced.reason;
      lines.push_back(text);
    }
  }
  return lines;
}

// Throws std::out_of_range when placed.part is not a valid index into plan.parts.
PartLabel LabelOf(const SheetPlan& plan, const PlacedPart& placed) {
  const SheetPart& part = plan.parts.at(placed.part);
  return {part.cabinet, part.name, SizeText(part.width, part.length)};
}

std::string PartDescription(const SheetPlan& plan, const PlacedPart& placed) {
  const PartLabel label = LabelOf(plan, placed);
  return label.cabinet + " " + label.part + " " + label.size +
         (placed.turned ? ", turned across the grain" : ", along the grain");
}

// Works in two passes. First each split node's cuts are sorted by position and given a starting
// edge. Then every cut in layout.cuts is written in stored order, with its distance from that
// edge.
std::vector<std::string> CutInstructions(const MaterialPlan& material, const PlannedSheet& sheet) {
  const SheetLayout& layout = sheet.layout;
  const Coord kerf = material.material.kerf;
  // Where the fence is measured from for each cut: the piece's edge for its first cut, the far
  // side of the piece's previous cut for the others.
  std::map<int, Coord> startOf;
  for (const CutNode& node : layout.tree) {
    if (node.kind != CutNode::Kind::Split) continue;
    std::vector<int> cuts = node.cuts;
    std::sort(cuts.begin(), cuts.end(), [&](int a, int b) {
      return layout.cuts.at(a).position < layout.cuts.at(b).position;
    });
    // A rip is measured from the region's y edge, a crosscut from its x edge. For example, region
    // y 0, kerf 8 and rips at 1488 and 3000 give distances 1488 and 3000 - 1496 = 1504.
    Coord start = node.direction == CutDirection::Rip ? node.region.y : node.region.x;
    for (int index : cuts) {
      startOf[index] = start;
      start = layout.cuts.at(index).position + kerf;
    }
  }
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < layout.cuts.size(); ++i) {
    const Cut& cut = layout.cuts[i];
    const bool rip = cut.direction == CutDirection::Rip;
    const auto found = startOf.find(static_cast<int>(i));
    // A cut that no split node lists is measured from 0, the sheet's own edge.
    const Coord distance = cut.position - (found != startOf.end() ? found->second : 0);
    std::string text = std::to_string(cut.number) + ". ";
    // Stage 0 marks the trim cuts, which get this prefix.
    if (cut.stage == 0) text += "Trim: ";
    text += std::string(rip ? "Rip" : "Crosscut") + " at " + Tape(distance) +
            (rip ? " along the length" : " across the width");
    lines.push_back(text);
  }
  return lines;
}

// Example at 64 units per inch: 23 1/4 is 1488 units, which is whole 23 with remainder 16. Then 16
// * 15625 = 250000 gives "23.250000".
std::string DecimalInches(Length64 length) {
  const Length64 whole = length / kPerInch;
  const Length64 millionths = (length % kPerInch) * 15625;  // 1/64 = 0.015625
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%lld.%06lld", static_cast<long long>(whole),
                static_cast<long long>(millionths));
  return buffer;
}

// Writes the format's header row, then one row per cut part in plan order. Parts of other kinds,
// unsized parts and parts with quantity 0 or less get no row.
std::string PartsCsv(const SheetPlan& plan, const MaterialSettings& settings,
                     PartsCsvFormat format) {
  // Each part's material, as the plan used it (a material the plan added is not in settings).
  std::map<int, const Material*> materialOf;
  // Placed parts are entered before unplaced ones for each material. A later material overwrites
  // an earlier entry for the same part index.
  for (const MaterialPlan& material : plan.materials) {
    for (const PlannedSheet& sheet : material.sheets)
      for (const PlacedPart& placed : sheet.parts) materialOf[placed.part] = &material.material;
    for (const UnplacedPart& unplaced : material.unplaced)
      materialOf[unplaced.part] = &material.material;
  }
  std::string csv;
  switch (format) {
    case PartsCsvFormat::Plain:
      csv = CsvRow({"Cabinet", "Part", "Qty", "Width", "Length", "Thickness", "Material", "Grain"});
      break;
    case PartsCsvFormat::Optimizer:
      csv = CsvRow({"Length", "Width", "Qty", "Label", "Enabled", "Material"});
      break;
    case PartsCsvFormat::Modelling:
      csv = CsvRow({"Designation", "Length", "Width", "Thickness", "Quantity", "Material"});
      break;
  }
  for (std::size_t i = 0; i < plan.parts.size(); ++i) {
    const SheetPart& part = plan.parts[i];
    if (part.kind != StockKind::SheetGoods && part.kind != StockKind::Board) continue;
    if (!part.sized || part.quantity <= 0) continue;
    const auto found = materialOf.find(static_cast<int>(i));
    // A part the plan neither placed nor listed falls back to MaterialFor on the settings. That
    // may give null, and then the material name is empty.
    const Material* material = found != materialOf.end() ? found->second : MaterialFor(settings, part);
    const std::string materialName = material ? material->name : "";
    // The part's own thickness wins, then the material's first thickness; otherwise the cell is
    // empty.
    const std::string thickness =
        part.thickness ? DecimalInches(*part.thickness)
                       : (material && !material->thicknesses.empty()
                              ? DecimalInches(material->thicknesses.front())
                              : "");
    const std::string width = DecimalInches(part.width);
    const std::string length = DecimalInches(part.length);
    const std::string quantity = std::to_string(part.quantity);
    const std::string label = part.cabinet + " - " + part.name;
    switch (format) {
      case PartsCsvFormat::Plain: {
        // The Grain column says Yes when the part must keep its grain: either no material is known
        // or MayTurn refuses it.
        const bool fixed = material == nullptr || !MayTurn(settings, *material, part);
        csv += CsvRow({part.cabinet, part.name, quantity, width, length, thickness, materialName,
                       fixed ? "Yes" : "No"});
        break;
      }
      case PartsCsvFormat::Optimizer:
        // Optimizer rows put length before width and always mark the part enabled.
        csv += CsvRow({length, width, quantity, label, "true", materialName});
        break;
      case PartsCsvFormat::Modelling:
        csv += CsvRow({label, length, width, thickness, quantity, materialName});
        break;
    }
  }
  return csv;
}

}  // namespace bw::sheets
