/*
 * Builds the text of each part label and places labels on a chosen label sheet. PartLabels walks
 * the plan's materials, each material's sheets in order, and each sheet's parts in the order
 * PartsOffTheSaw gives, so labels come out sheet by sheet in saw order. The label sheets are a
 * fixed table in millimetres, and SlotOf turns a running label number into a page, column and row
 * on one of them.
 */
#include "sheets/labels.h"

#include "sheets/plan_texts.h"
#include "sheets/sheet_groups.h"

namespace bw::sheets {
namespace {

// Millimetres per inch, so the Letter rows given in inches share the millimetre units of the A4
// rows.
constexpr double kInch = 25.4;

}  // namespace

const std::vector<LabelSheet>& LabelSheets() {
  // A function-local static is built once on first use, so the pointers FindLabelSheet returns
  // stay valid for the rest of the program.
  static const std::vector<LabelSheet> sheets{
      {"letter-30", "Letter, 30 labels of 1 x 2 5/8 in", 8.5 * kInch, 11 * kInch, 3, 10,
       2.625 * kInch, 1 * kInch, 0.1875 * kInch, 0.5 * kInch, 2.75 * kInch, 1 * kInch, true},
      {"letter-10", "Letter, 10 labels of 2 x 4 in", 8.5 * kInch, 11 * kInch, 2, 5, 4 * kInch,
       2 * kInch, 0.15625 * kInch, 0.5 * kInch, 4.1875 * kInch, 2 * kInch, true},
      {"a4-21", "A4, 21 labels of 63.5 x 38.1 mm", 210, 297, 3, 7, 63.5, 38.1, 7.25, 15.15, 66.0, 38.1,
       false},
      {"a4-24", "A4, 24 labels of 63.5 x 33.9 mm", 210, 297, 3, 8, 63.5, 33.9, 7.25, 12.9, 66.0, 33.9,
       false},
      {"a4-10", "A4, 10 labels of 99.1 x 57 mm", 210, 297, 2, 5, 99.1, 57, 4.65, 6, 101.6, 57, false},
  };
  return sheets;
}

const LabelSheet* FindLabelSheet(std::string_view id) {
  for (const LabelSheet& sheet : LabelSheets())
    if (sheet.id == id) return &sheet;
  return nullptr;
}

const LabelSheet& DefaultLabelSheet(bool letter) {
  // Dereferenced without a check: both ids must stay in the LabelSheets table.
  return *FindLabelSheet(letter ? "letter-30" : "a4-21");
}

std::vector<PartLabelText> PartLabels(const SheetPlan& plan, const std::string& project) {
  std::vector<PartLabelText> labels;
  for (const MaterialPlan& material : plan.materials) {
    const bool board = material.material.kind == StockKind::Board;
    for (std::size_t s = 0; s < material.sheets.size(); ++s) {
      const PlannedSheet& sheet = material.sheets[s];
      // Sheet numbers start again from 1 for each material, and boards are named as boards.
      std::string sheetText = (board ? "Board " : "Sheet ") + std::to_string(s + 1);
      if (sheet.FromOffcut()) sheetText += " (offcut)";
      for (const int index : PartsOffTheSaw(sheet)) {
        const PlacedPart& placed = sheet.parts[static_cast<std::size_t>(index)];
        const SheetPart& part = plan.parts.at(static_cast<std::size_t>(placed.part));
        // The part's own thickness, else the material's first listed thickness, else 0; a
        // thickness of 0 leaves the " x thickness" off the size text.
        const Length64 thickness =
            part.thickness ? *part.thickness
                           : (material.material.thicknesses.empty() ? 0 : material.material.thicknesses.front());
        PartLabelText label;
        label.project = project;
        label.cabinet = part.cabinet;
        label.part = part.name;
        label.id = PartCopyId(part, placed.copy);
        label.size = SizeText(part.width, part.length) + (thickness > 0 ? " x " + FormatLength64(thickness) : "");
        label.material = material.material.name;
        label.sheet = sheetText;
        label.width = part.width;
        label.length = part.length;
        label.grainShown = material.material.grainMatters;
        label.grainAcross = placed.turned;
        label.banded = part.banded;
        labels.push_back(std::move(label));
      }
    }
  }
  return labels;
}

// Counts the label's place from the page start. Example with 30 to a page in 3 columns: start 28,
// index 5 gives at = 33, page 1, position 3, column 0, row 1.
LabelSlot SlotOf(const LabelSheet& sheet, int start, int index) {
  const int perPage = sheet.PerPage();
  const int at = start + index;
  const int position = at % perPage;
  return {at / perPage, position % sheet.columns, position / sheet.columns};
}

}  // namespace bw::sheets
