// The plan's sheets as the shop works through them: sheets cut alike (printed once), the order
// the parts of a sheet come off the saw (the order of the labels), and where every part copy
// is cut.
#pragma once

#include <cstddef>
#include <vector>

#include "sheets/plan.h"

namespace bw::sheets {

// The sheets of one material grouped where they are cut alike: the same stock, the same cuts
// and, place for place, parts of the same name, size and banding (their cabinets and ids may
// differ). Every sheet is in one group; groups are in the order of their first sheet, and each
// lists its sheets (indexes into MaterialPlan::sheets) in order.
std::vector<std::vector<int>> AlikeSheetGroups(const SheetPlan& plan, const MaterialPlan& material);

// Sheets cut alike as the shop packet prints them: AlikeSheetGroups, a long run split into
// runs of at most kMostAlikePrinted sheets, so that each part's ids stay few enough for its
// row and its drawing; in the order of their first sheet.
constexpr std::size_t kMostAlikePrinted = 10;
std::vector<std::vector<int>> PrintedSheetGroups(const SheetPlan& plan, const MaterialPlan& material);

// The placement of `other` at the same place as placement `index` of `sheet` (sheets cut
// alike); -1 when there is none.
int SamePlacement(const PlannedSheet& sheet, int index, const PlannedSheet& other);

// The sheet's parts (indexes into PlannedSheet::parts) in the order they come off the saw: a
// part is free once the last cut along its edges is made; of two parts one cut frees, the
// part between fence and blade comes first.
std::vector<int> PartsOffTheSaw(const PlannedSheet& sheet);

// Where one part copy is cut: the material and the sheet (indexes), and its placement there.
struct CopyPlace {
  int material = -1;  // -1: not cut from a sheet or board (bought, assembled, banding, or it
                      // cannot be cut)
  int sheet = -1;
  int placement = -1;
};
// Every copy's place: [part][copy], for every part of the plan.
std::vector<std::vector<CopyPlace>> CopyPlaces(const SheetPlan& plan);

}  // namespace bw::sheets
