// Part labels: one for every part copy cut from a sheet or board, in the order the parts come
// off the saw (sheet by sheet, cut by cut), and the standard label sheets they print on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheets/banding.h"
#include "sheets/plan.h"

namespace bw::sheets {

// A sheet of self-adhesive labels: its paper and the grid of labels on it, in millimetres
// from the page's top left corner.
struct LabelSheet {
  std::string id;    // for the command line: "letter-30"
  std::string name;  // as offered: "Letter, 30 labels of 1 x 2 5/8 in"
  double pageWidth = 0;
  double pageHeight = 0;
  int columns = 0;
  int rows = 0;
  double labelWidth = 0;
  double labelHeight = 0;
  double left = 0;    // the first label's left edge
  double top = 0;     // the first label's top edge
  double pitchX = 0;  // from one label's left edge to the next one's
  double pitchY = 0;
  bool letter = false;  // Letter paper; else A4
  int PerPage() const { return columns * rows; }
};

// Letter: 30 (1 x 2 5/8 in) and 10 (2 x 4 in) to a page; A4: 21 (63.5 x 38.1 mm), 24 (63.5 x
// 33.9 mm) and 10 (99.1 x 57 mm) to a page.
const std::vector<LabelSheet>& LabelSheets();
// The sheet with this id; nullptr when there is none.
const LabelSheet* FindLabelSheet(std::string_view id);
// The usual sheet on Letter or A4 paper: 30 or 21 to a page.
const LabelSheet& DefaultLabelSheet(bool letter);

// What one label says.
struct PartLabelText {
  std::string project;
  std::string cabinet;
  std::string part;
  std::string id;        // "B3-7"
  std::string size;      // width x length x thickness: "23 1/4 x 34 1/2 x 3/4"
  std::string material;  // "Plywood 3/4"
  std::string sheet;     // "Sheet 3", "Board 2", "Sheet 1 (offcut)"
  Length64 width = 0;
  Length64 length = 0;
  bool grainShown = true;     // the material's grain matters
  bool grainAcross = false;   // the part was turned: its grain runs across its length
  BandedEdges banded = 0;
};

// One label per part copy on a sheet or board, in the order they come off the saw.
std::vector<PartLabelText> PartLabels(const SheetPlan& plan, const std::string& project);

// The label's place on its page for label `index` (from 0) when the first page starts at
// position `start` (from 0, counted across then down): its page (from 0) and position.
struct LabelSlot {
  int page = 0;
  int column = 0;
  int row = 0;
};
LabelSlot SlotOf(const LabelSheet& sheet, int start, int index);

}  // namespace bw::sheets
