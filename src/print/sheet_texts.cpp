/*
 * Builds the plan's texts: the list of every sheet as material and sheet indexes, captions for one
 * sheet, for sheets cut alike and for boards drawn together, each part's label and description,
 * and the part-list CSV. Sheets are numbered from 1 within their own material. PartsCsv first
 * records which material the plan put each part in, and falls back to the settings only for parts
 * the plan never placed.
 */
#include "sheet_texts.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace bw::sheets {
namespace {

bool IsBoard(const Material& material) { return material.kind == StockKind::Board; }

}  // namespace

// Material by material, each material's sheets in order; an empty plan gives an empty list.
std::vector<SheetRef> AllSheets(const SheetPlan& plan) {
  std::vector<SheetRef> refs;
  for (std::size_t m = 0; m < plan.materials.size(); ++m)
    for (std::size_t s = 0; s < plan.materials[m].sheets.size(); ++s)
      refs.push_back({static_cast<int>(m), static_cast<int>(s)});
  return refs;
}

std::string SheetCaption(const SheetPlan& plan, const SheetRef& ref) {
  const MaterialPlan& material = plan.materials.at(ref.material);
  // Indexes are checked with at(), so a bad ref throws std::out_of_range rather than reading past
  // the end.
  const std::string word = IsBoard(material.material) ? "Board" : "Sheet";
  return word + " " + std::to_string(ref.sheet + 1) + " of " +
         std::to_string(material.sheets.size()) + " - " + material.material.name +
         (material.sheets.at(static_cast<std::size_t>(ref.sheet)).FromOffcut() ? " (offcut)" : "");
}

std::string AlikeCaption(const SheetPlan& plan, int material, const std::vector<int>& sheets) {
  if (sheets.size() == 1) return SheetCaption(plan, {material, sheets.front()});
  const MaterialPlan& m = plan.materials.at(static_cast<std::size_t>(material));
  std::string numbers = SheetNumbers(m, sheets);
  // Shifts the first letter from lower to upper case, so the caption can start a line.
  numbers.front() = static_cast<char>(numbers.front() - 'a' + 'A');
  return numbers + " of " + std::to_string(m.sheets.size()) + " (x " + std::to_string(sheets.size()) +
         ") - " + m.material.name;
}

std::string BoardsCaption(const SheetPlan& plan, int material, std::vector<int> boards) {
  const MaterialPlan& m = plan.materials.at(static_cast<std::size_t>(material));
  // Sorting and dropping duplicates makes consecutive boards adjacent for the run search, and a
  // list naming one board twice collapses to that board's single caption.
  std::sort(boards.begin(), boards.end());
  boards.erase(std::unique(boards.begin(), boards.end()), boards.end());
  if (boards.size() == 1) return SheetCaption(plan, {material, boards.front()});
  // Runs of three or more read "5 to 9"; the rest are listed.
  std::vector<std::string> runs;
  // Zero-based {2,4,5,6,7,8,11} gives the runs "3", "5 to 9" and "12"; a pair such as {4,5} is
  // listed as "5" and "6", not as a run.
  for (std::size_t i = 0; i < boards.size();) {
    std::size_t end = i + 1;
    while (end < boards.size() && boards[end] == boards[end - 1] + 1) ++end;
    if (end - i >= 3) {
      runs.push_back(std::to_string(boards[i] + 1) + " to " + std::to_string(boards[end - 1] + 1));
    } else {
      for (std::size_t k = i; k < end; ++k) runs.push_back(std::to_string(boards[k] + 1));
    }
    i = end;
  }
  std::string text = IsBoard(m.material) ? "Boards " : "Sheets ";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Commas between runs and " and " before the last, as in "Boards 3, 5 to 9 and 12".
    if (i > 0) text += i + 1 == runs.size() ? " and " : ", ";
    text += runs[i];
  }
  return text + " of " + std::to_string(m.sheets.size()) + " - " + m.material.name;
}

PartLabel LabelOf(const SheetPlan& plan, const PlacedPart& placed) {
  const SheetPart& part = plan.parts.at(placed.part);
  // The copy index picks this copy's own id among the part's quantity.
  return {PartCopyId(part, placed.copy), part.cabinet, part.name, SizeText(part.width, part.length)};
}

std::string PartDescription(const SheetPlan& plan, const PlacedPart& placed) {
  const PartLabel label = LabelOf(plan, placed);
  const BandedEdges banded = plan.parts.at(static_cast<std::size_t>(placed.part)).banded;
  // A banded value of 0 means no banded edges, so the banded clause is left out.
  return label.id + " " + label.cabinet + " " + label.part + " " + label.size +
         (placed.turned ? ", turned across the grain" : ", along the grain") +
         (banded != 0 ? ", banded: " + BandedText(banded) : "");
}


std::string PartsCsv(const SheetPlan& plan, const MaterialSettings& settings,
                     PartsCsvFormat format) {
  // Each part's material, as the plan used it (a material the plan added is not in settings).
  std::map<int, const Material*> materialOf;
  // Keyed by index into plan.parts; unplaced parts are included so a part that fit on no sheet
  // still reports the material it was planned in.
  for (const MaterialPlan& material : plan.materials) {
    for (const PlannedSheet& sheet : material.sheets)
      for (const PlacedPart& placed : sheet.parts) materialOf[placed.part] = &material.material;
    for (const UnplacedPart& unplaced : material.unplaced)
      materialOf[unplaced.part] = &material.material;
  }
  std::string csv;
  switch (format) {
    case PartsCsvFormat::Plain:
      csv = CsvRow({"Cabinet", "Part", "Ids", "Qty", "Width", "Length", "Thickness", "Material", "Grain", "Banded"});
      break;
    case PartsCsvFormat::Optimizer:
      csv = CsvRow({"Length", "Width", "Qty", "Label", "Enabled", "Material", "Grain", "Id", "Banded"});
      break;
    case PartsCsvFormat::Modelling:
      csv = CsvRow({"Designation", "Length", "Width", "Thickness", "Quantity", "Material"});
      break;
  }
  // Rows follow plan.parts order, not the order parts were placed on sheets.
  for (std::size_t i = 0; i < plan.parts.size(); ++i) {
    const SheetPart& part = plan.parts[i];
    if (part.kind != StockKind::SheetGoods && part.kind != StockKind::Board) continue;
    // Parts with no size or a quantity of zero or less would make empty rows, so they are skipped.
    if (!part.sized || part.quantity <= 0) continue;
    const auto found = materialOf.find(static_cast<int>(i));
    const Material* material = found != materialOf.end() ? found->second : MaterialFor(settings, part);
    const std::string materialName = material ? material->name : "";
    // The part's own thickness comes first, then the material's first listed thickness, else the
    // cell stays empty.
    const std::string thickness =
        part.thickness ? DecimalInches(*part.thickness)
                       : (material && !material->thicknesses.empty()
                              ? DecimalInches(material->thicknesses.front())
                              : "");
    const std::string width = DecimalInches(part.width);
    const std::string length = DecimalInches(part.length);
    const std::string quantity = std::to_string(part.quantity);
    const std::string label = part.cabinet + " - " + part.name;
    // "Yes": the grain runs along the length and the part must not turn; "No": it may turn.
    const std::string grain = material == nullptr || !MayTurn(settings, *material, part) ? "Yes" : "No";
    const std::string banded = BandedText(part.banded);
    switch (format) {
      case PartsCsvFormat::Plain:
        csv += CsvRow({part.cabinet, part.name, PartIds(part), quantity, width, length, thickness, materialName,
                       grain, banded});
        break;
      case PartsCsvFormat::Optimizer:
        // One row per copy, so each carries its own id onto the optimizer's labels.
        for (int copy = 0; copy < part.quantity; ++copy)
          csv += CsvRow({length, width, "1", label, "true", materialName, grain, PartCopyId(part, copy), banded});
        break;
      case PartsCsvFormat::Modelling:
        csv += CsvRow({label, length, width, thickness, quantity, materialName});
        break;
    }
  }
  return csv;
}

}  // namespace bw::sheets
