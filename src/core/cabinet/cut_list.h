// A cabinet's cut list. It is computed as typed rows (cut_rows.h) from the cabinet record, the
// project defaults and the cabinet's extras; the three grids of cell texts (carcass, face frame,
// doors) are formatted from those rows. Cells follow the grid conventions: quantity in decimal
// digits or empty, dimensions as tape text, "N/A", or empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "cabinet/cut_rows.h"
#include "cabinet/hardware.h"
#include "project/records.h"

namespace bw {

// Grid numbers, as used for the row flags (doors before face frame).
inline constexpr std::int16_t CAR = 1;
inline constexpr std::int16_t DOR = 2;
inline constexpr std::int16_t FFR = 3;

// Rows of a cabinet without extras, header included. Extras add rows below these.
inline constexpr int kCarcassRows = 15;
inline constexpr int kFaceFrameRows = 5;
inline constexpr int kDoorRows = 7;
inline constexpr int kGridColumns = 5;

using GridRow = std::array<std::string, kGridColumns>;
using Grid = std::vector<GridRow>;  // row 0 is the header

struct CutList {
  Grid carcass;
  Grid faceFrame;
  Grid doors;
  std::string dims;  // the outside-dimensions text shown above the pages
};

// A part that cannot be made although its sizes can be cut (the drawer boxes of a stack
// higher than its opening): grid CAR, DOR or FFR and data row from 1, with the reason.
struct PartFault {
  int grid = CAR;
  int row = 0;
  std::string reason;
  bool operator==(const PartFault&) const = default;
};

// Three or more doors hang in openings side by side: from the left, each opening's width (in
// the face frame, or inside the box between its sides and partitions) and its doors, with a
// divider (a centre stile, or a partition) between each two.
struct DoorOpenings {
  std::vector<Length64> widths;
  std::vector<int> doors;  // 1 or 2 in each
  Length64 divider = 0;
  bool centreStiles = false;  // framed; otherwise partitions
  bool operator==(const DoorOpenings&) const = default;
};
// "Openings from the left: 20 3/8 (2 doors), 9 5/8 (1 door); a 2 centre stile between each
// two"; empty for none.
std::string OpeningsText(const DoorOpenings& openings);

// Where adjustable shelves rest on pins in the sides: spans along a side's length, measured
// from its floor end (the door opening's height: under drawers above the doors, and in a tall
// unit below and above the fixed shelf), and how deep the shelves reach from the side's front
// edge (to the back's face). Partitions carry shelves over their whole length. No spans: the
// cabinet has no adjustable shelves.
struct ShelfPinSpan {
  Length64 from = 0;
  Length64 to = 0;
  bool operator==(const ShelfPinSpan&) const = default;
};
struct ShelfPinZones {
  std::vector<ShelfPinSpan> sideSpans;
  Length64 sideShelfDepth = 0;
  bool operator==(const ShelfPinZones&) const = default;
};

// One cabinet's cut list as values.
struct CabinetCut {
  CutRows carcass;
  CutRows faceFrame;
  CutRows doors;
  std::string dims;
  HardwareCounts hardware;  // what to buy for this cabinet besides the wood
  std::vector<PartFault> faults;
  DoorOpenings openings;  // empty for up to two doors
  ShelfPinZones shelfPins;
};
// The rows of grid CAR, DOR or FFR.
const CutRows& RowsOfGrid(const CabinetCut& cut, int gridNumber);
// The fault of a row (grid number, data row from 1), or nullptr when it has none.
const std::string* FaultOf(const CabinetCut& cut, int gridNumber, int row);

// Empty grids with headers and part names only.
CutList BuildGrids();

// The door overlay and gap a shown cabinet takes from the project defaults when its own are 0.
void CompleteDoorDefaults(PRJ738& cabinet, const DEF738& defaults);

// The cut list of a cabinet whose door defaults are already completed. Without extras (or with
// an empty entry) the rows are those of the record alone.
CabinetCut ComputeCut(const PRJ738& cabinet, const DEF738& defaults,
                      const CabinetExtras* extras = nullptr);
// The heights of a cabinet's separate drawer fronts, top to bottom, as ComputeCut sizes them;
// empty without separate fronts.
std::vector<Length64> DrawerFrontHeights(const PRJ738& cabinet, const DEF738& defaults,
                                         const CabinetExtras* extras);
// The grids' cell texts.
CutList FormatCutList(const CabinetCut& cut);
// Both in one step.
CutList DoCutList(const PRJ738& cabinet, const DEF738& defaults,
                  const CabinetExtras* extras = nullptr);

// Settings of the extras that do not apply to the cabinet as it is, each in a sentence ("The
// tall-unit setting is not used: the cabinet is a wall unit.").
std::vector<std::string> UnusedExtras(const PRJ738& cabinet, const CabinetExtras& extras);

// Row flags of one grid: flags[r] for data row r = 1..16 (index 0 unused).
using RowFlags = std::array<bool, 17>;
// FLAGBITS[r] = 2^(r-1) as a signed 16-bit value (row 16 reads as -32768); index 0 unused.
std::int16_t FlagBit(int row);
std::int16_t FlagsToBits(const RowFlags& flags, int gridRowCount);
RowFlags BitsToFlags(std::int16_t bits, int gridRowCount);

}  // namespace bw
