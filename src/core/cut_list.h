// A cabinet's cut list: three tables of cell texts (carcass, face frame, doors) computed from
// the cabinet record and the project defaults. Cells follow the grid conventions: quantity in
// decimal digits or empty, dimensions as tape text, "N/A", or a fixed text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records.h"

namespace bw {

// Grid numbers, as used for the row flags (doors before face frame).
inline constexpr std::int16_t CAR = 1;
inline constexpr std::int16_t DOR = 2;
inline constexpr std::int16_t FFR = 3;

inline constexpr int kCarcassRows = 15;  // header included
inline constexpr int kFaceFrameRows = 5;
inline constexpr int kDoorRows = 7;
inline constexpr int kGridColumns = 5;

using GridRow = std::array<std::string, kGridColumns>;
using Grid = std::vector<GridRow>;  // row 0 is the header

struct CutList {
  Grid carcass;      // kCarcassRows rows
  Grid faceFrame;    // kFaceFrameRows rows
  Grid doors;        // kDoorRows rows
  std::string dims;  // the outside-dimensions text shown above the pages
};

// Empty grids with headers and part names only.
CutList BuildGrids();

// The door overlay and gap a shown cabinet takes from the project defaults when its own are 0.
void CompleteDoorDefaults(PRJ738& cabinet, const DEF738& defaults);

void CutCarcass(CutList& list, const PRJ738& cabinet, const DEF738& defaults);
void CutFaceFrame(CutList& list, const PRJ738& cabinet, const DEF738& defaults);
void CutDoors(CutList& list, const PRJ738& cabinet, const DEF738& defaults);
// All three in order, on a cabinet whose door defaults are already completed.
CutList DoCutList(const PRJ738& cabinet, const DEF738& defaults);

// Row flags of one grid: flags[r] for data row r = 1..16 (index 0 unused).
using RowFlags = std::array<bool, 17>;
// FLAGBITS[r] = 2^(r-1) as a signed 16-bit value (row 16 reads as -32768); index 0 unused.
std::int16_t FlagBit(int row);
std::int16_t FlagsToBits(const RowFlags& flags, int gridRowCount);
RowFlags BitsToFlags(std::int16_t bits, int gridRowCount);

}  // namespace bw
