// The words of the sheet plan as the window, the shop packet and the part exports show them:
// sheet captions, part labels and the part-list CSV formats (the shopping list and the saw
// steps come from sheets/plan_texts.h). Standard C++ only, so the command and the tests use
// them without a display.
#pragma once

#include <string>
#include <vector>

#include "sheets/materials.h"
#include "sheets/plan.h"
#include "sheets/plan_texts.h"

namespace bw::sheets {

// One sheet of the plan, numbered over the whole plan in the window's order.
struct SheetRef {
  int material = 0;  // index into SheetPlan::materials
  int sheet = 0;     // index into MaterialPlan::sheets
};
std::vector<SheetRef> AllSheets(const SheetPlan& plan);

// "Sheet 3 of 7 - Plywood 3/4" (boards: "Board 2 of 5 - Hardwood 3/4"; a piece on hand:
// "Sheet 1 of 7 - Plywood 3/4 (offcut)"); counted within the sheet's material.
std::string SheetCaption(const SheetPlan& plan, const SheetRef& ref);

// Sheets cut alike (indexes into the material's sheets, in order), printed once: "Sheets 3 to 5
// of 9 (x 3) - Plywood 3/4"; for one sheet its SheetCaption.
std::string AlikeCaption(const SheetPlan& plan, int material, const std::vector<int>& sheets);
// The boards drawn together on one page (indexes into the material's sheets): "Boards 1 to 8 of
// 12 - Hardwood 3/4", or where boards cut alike with others come from elsewhere in the list,
// "Boards 3, 5 to 9 and 12 of 14 - Hardwood 3/4"; for one board its SheetCaption.
std::string BoardsCaption(const SheetPlan& plan, int material, std::vector<int> boards);

// "Sink Base", "C-Side", "23 1/4 x 30 1/2": the three lines a part's rectangle is labelled
// with, and its id ("B1-2").
struct PartLabel {
  std::string id;
  std::string cabinet;
  std::string part;
  std::string size;
};
PartLabel LabelOf(const SheetPlan& plan, const PlacedPart& placed);
// "B1-2 Sink Base C-Side 23 1/4 x 30 1/2, along the grain, banded: front": what pointing at a
// part tells.
std::string PartDescription(const SheetPlan& plan, const PlacedPart& placed);

// The part list for other cut-list programs, one row per cut part (sheet goods and boards),
// lengths in decimal inches to six places (exact for 1/64), CR LF line ends.
enum class PartsCsvFormat {
  Plain,      // Cabinet, Part, Ids, Qty, Width, Length, Thickness, Material, Grain, Banded
  Optimizer,  // Length, Width, Qty, Label, Enabled, Material, Grain, Id, Banded: a row per copy
  Modelling,  // Designation, Length, Width, Thickness, Quantity, Material
};
std::string PartsCsv(const SheetPlan& plan, const MaterialSettings& settings,
                     PartsCsvFormat format);

}  // namespace bw::sheets
