// The words of the sheet plan, one writer for every place they appear: the shopping list, the
// saw steps with their fence settings, SheetPlan.txt and the two CSV files. The window, the
// shop packet and the command all show these texts, so they agree word for word. Sizes read
// width x length everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheets/plan.h"
#include "text/csv.h"

namespace bw::sheets {

// Every CSV row is written by CsvRow (text/csv.h): one cell writer for every CSV file.

// "15 3/4 x 30": width by length.
std::string SizeText(Length64 width, Length64 length);

// "sheet 3", "sheets 3 and 5", "sheets 3 to 6", "boards 1, 4 and 6": sheets of a material
// (indexes into its sheets, in order).
std::string SheetNumbers(const MaterialPlan& material, const std::vector<int>& sheets);

// One line of the shopping list, and whether it is a warning (a part that cannot be cut).
struct ShoppingLine {
  std::string text;
  bool warning = false;
};
// The parts that cannot be cut (warnings, first), then per material what to buy, the offcuts
// on hand it uses, the sheets cut alike (x N), a nearly empty sheet said plainly, the offcuts worth keeping and the cost;
// then the banding, the bought items (one line per name and size) and the total cost.
std::vector<ShoppingLine> ShoppingList(const SheetPlan& plan);
// The parts the plan cannot cut, one line each with the reason; empty when every part fits.
std::vector<std::string> UnplacedLines(const SheetPlan& plan);

// "sheet 3", "the rest of sheet 3" once the sheet has been cut, "strip 2 of sheet 3" (boards:
// "board 3"): the piece a step cuts (sheet from 1 within its material).
std::string StepPiece(int sheet, const SawStep& step, bool sheetCutBefore, bool board = false);
// "Table saw, fence 23 1/4", "Sled, stop at 2, clamp", "Circular saw, 34 1/2 from the end":
// the tool of a step and its setting, the size of the piece between the fence (or the stop, or
// the edge measured from) and the blade.
std::string StepTool(const SheetPlan& plan, const SawStep& step);
// The step as an instruction, starting with its tool: "3. Table saw, fence 23 1/4: rip strip 1
// off sheet 3"; "4. Sled, stop at 16 1/2: cut B3-2 off strip 1 of sheet 3; the rest is B3-3";
// "5. Circular saw, 34 1/2 from the end: cut B3-1 off strip 2 of sheet 3"; "1. Circular saw,
// 1/4 from the edge: trim the edge of sheet 3". A part left as the rest is named after "; the
// rest is", so every part has the step that frees it.
std::string StepText(const SheetPlan& plan, const MaterialPlan& material, int sheet,
                     const SawStep& step);
// Every step of one sheet (index into material.sheets), in order.
std::vector<std::string> StepTexts(const SheetPlan& plan, const MaterialPlan& material, int sheet);

// The steps of sheets cut alike (indexes into material.sheets, in order), once for all of them:
// "3. Table saw, fence 23 1/4: rip B3-7, B4-7, B5-7 off each sheet", the ids in the order of
// the sheets. For one sheet, its StepTexts.
std::vector<std::string> AlikeStepTexts(const SheetPlan& plan, const MaterialPlan& material,
                                        const std::vector<int>& sheets);

inline constexpr const char* kSheetPlanTextName = "SheetPlan.txt";
inline constexpr const char* kSheetPlanCsvName = "SheetPlan.csv";
inline constexpr const char* kSheetCutsCsvName = "SheetCuts.csv";
// The printed plan: the shop packet and the part labels.
inline constexpr const char* kShopPacketName = "ShopPacket.pdf";
inline constexpr const char* kLabelsName = "Labels.pdf";
inline constexpr std::string_view kSheetPlanCsvHeader =
    "Material,Sheet,Id,Cabinet,Part,Width,Length,Thickness,X,Y,Turned,Banded";
inline constexpr std::string_view kSheetCutsCsvHeader =
    "Material,Sheet,Step,Direction,PieceLength,PieceWidth,Fence,FenceSixtyFourths,"
    "RestSixtyFourths,Makes,Tool,CutLength,RestMakes";

// The shopping list, then per sheet its parts and saw steps; CR LF line ends like the reports.
std::string SheetPlanText(const std::string& projectName, const SheetPlan& plan);
// One row per placed part copy, under kSheetPlanCsvHeader.
std::string SheetPlanCsv(const SheetPlan& plan);
// One row per saw step, under kSheetCutsCsvHeader: what the step makes between the fence (or
// the stop, or the edge measured from) and the blade, `part ID`, `strip` or `waste`; its Tool,
// `fence`, `sled` or `guide`; the length of its cut line; and what the other side becomes,
// `part ID`, `strip` (cut again later), `rest` (cut again by the next step) or `waste`. Every
// part copy is made by one row, as Makes or as RestMakes.
std::string SheetCutsCsv(const SheetPlan& plan);
// Reads an earlier SheetPlan.csv; throws std::runtime_error naming the line and the fault.
std::vector<PreviousPlacement> ReadSheetPlanCsv(std::string_view text);

}  // namespace bw::sheets
