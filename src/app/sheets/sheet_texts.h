// The words of the sheet plan as the window, the shop packet and the part exports show them:
// the shopping list, sheet captions, part labels, the saw instructions and the CSV formats.
// Standard C++ only, so the command and the tests use them without a display.
#pragma once

#include <string>
#include <vector>

#include "sheets/materials.h"
#include "sheets/plan.h"

namespace bw::sheets {

// A length as a tape reads it, without the leading blank of values below one inch: "23 1/4",
// "3/4", "96".
std::string Tape(Length64 length);
// "15 3/4 x 30" : width by length.
std::string SizeText(Length64 width, Length64 length);

// One sheet of the plan, numbered over the whole plan in the window's order.
struct SheetRef {
  int material = 0;  // index into SheetPlan::materials
  int sheet = 0;     // index into MaterialPlan::sheets
};
std::vector<SheetRef> AllSheets(const SheetPlan& plan);

// "Sheet 3 of 7 - 3/4 plywood" (boards: "Board 2 of 5 - 3/4 hardwood"); counted within the
// sheet's material.
std::string SheetCaption(const SheetPlan& plan, const SheetRef& ref);

// One line of the shopping list, and whether it is a warning (a part that cannot be cut).
struct ShoppingLine {
  std::string text;
  bool warning = false;
};
// Per material what to buy, the yield, the offcuts worth keeping and the cost; then the
// banding, the bought items (one line per name and size) and the total cost.
std::vector<ShoppingLine> ShoppingList(const SheetPlan& plan);
// The parts the plan cannot cut, one line each with the reason; empty when every part fits.
std::vector<std::string> UnplacedLines(const SheetPlan& plan);

// "Sink Base", "C-Side", "23 1/4 x 30 1/2": the three lines a part's rectangle is labelled
// with.
struct PartLabel {
  std::string cabinet;
  std::string part;
  std::string size;
};
PartLabel LabelOf(const SheetPlan& plan, const PlacedPart& placed);
// "Sink Base C-Side 23 1/4 x 30 1/2, turned": what pointing at a part tells.
std::string PartDescription(const SheetPlan& plan, const PlacedPart& placed);

// The numbered saw cuts of a sheet as a person makes them: "1. Rip at 23 1/4 along the
// length", "4. Crosscut at 30 1/2 across the strip". The distance is the one to set on the
// fence: from the piece's edge, or from the previous cut of the same piece.
std::vector<std::string> CutInstructions(const MaterialPlan& material, const PlannedSheet& sheet);

// The part list for other cut-list programs, one row per cut part (sheet goods and boards),
// lengths in decimal inches to six places (exact for 1/64), CR LF line ends.
enum class PartsCsvFormat {
  Plain,      // Cabinet, Part, Qty, Width, Length, Thickness, Material, Grain
  Optimizer,  // Length, Width, Qty, Label, Enabled, Material
  Modelling,  // Designation, Length, Width, Thickness, Quantity, Material
};
std::string PartsCsv(const SheetPlan& plan, const MaterialSettings& settings,
                     PartsCsvFormat format);
// 23 1/4 -> "23.250000".
std::string DecimalInches(Length64 length);

}  // namespace bw::sheets
