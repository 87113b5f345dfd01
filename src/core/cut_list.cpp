#include "cut_list.h"

#include <cstddef>
#include <string>
#include <utility>

#include "tape.h"

namespace bw {

namespace {

constexpr const char* kNA = "N/A";

const GridRow kHeader{"Part", "#", "Width", "* Length", "Thick"};

const char* const kCarcassParts[kCarcassRows] = {
    "",
    "C-Sides",
    "C-Top",
    "C-Bottom",
    "C-Back",
    "C-ToeKick",
    "C-Shelves",
    "C-FrontStretcher",
    "C-TopFrame(L+R)",
    "C-TopFrame(F+B)",
    "C-Veneer Facing",
    "C-Drawer Face",
    "C_Corner Brace",
    "",
    "",
};
const char* const kFaceFrameParts[kFaceFrameRows] = {"", "F-Left Stile", "F-Right Stile",
                                                     "F-Top Rail", "F-Bot Rail"};
const char* const kDoorParts[kDoorRows] = {
    "", "D-Door Assy", "D-Left Stile", "D-Right Stile", "D-Top Rail", "D-Bottom Rail", "D-Panel"};

Grid MakeGrid(const char* const* parts, int rows) {
  Grid grid(static_cast<std::size_t>(rows));
  grid[0] = kHeader;
  for (int r = 1; r < rows; ++r) grid[static_cast<std::size_t>(r)][0] = parts[r];
  return grid;
}

// Lengths are worked out in double from the 32-bit fields and rounded back to a 32-bit float
// before formatting, so every cell reads exactly as the stored value would.
std::string Len(double inches) {
  return FloatToFraction(static_cast<float>(inches));
}

// The length a cell shows, as a later row reads it ("N/A" and empty read as 0).
double Val(const std::string& cell) {
  return FullFractionToFloat(cell);
}

// A part the cabinet does not need: no quantity, nothing to cut.
void NotNeeded(GridRow& row) {
  row[1].clear();
  row[2] = kNA;
  row[3] = kNA;
  row[4] = kNA;
}

void SetRow(GridRow& row, std::string qty, std::string width, std::string length,
            std::string thick) {
  row[1] = std::move(qty);
  row[2] = std::move(width);
  row[3] = std::move(length);
  row[4] = std::move(thick);
}

// A grid handed in with the wrong shape starts over from the empty grid, so every row the
// calculation addresses exists.
void EnsureShape(Grid& grid, const char* const* parts, int rows) {
  if (grid.size() != static_cast<std::size_t>(rows)) grid = MakeGrid(parts, rows);
}

}  // namespace

CutList BuildGrids() {
  CutList list;
  list.carcass = MakeGrid(kCarcassParts, kCarcassRows);
  list.faceFrame = MakeGrid(kFaceFrameParts, kFaceFrameRows);
  list.doors = MakeGrid(kDoorParts, kDoorRows);
  return list;
}

void CompleteDoorDefaults(PRJ738& cabinet, const DEF738& defaults) {
  if (cabinet.DOQTY > 0 && cabinet.DOOVL == 0) cabinet.DOOVL = defaults.OVERLAY;
  if (cabinet.DOQTY > 1 && cabinet.DOGAP == 0) cabinet.DOGAP = defaults.GAP;
}

void CutCarcass(CutList& list, const PRJ738& c, const DEF738& defaults) {
  EnsureShape(list.carcass, kCarcassParts, kCarcassRows);
  Grid& g = list.carcass;

  list.dims = FloatToFraction(c.OVWIDE) + " Wide   x   " + FloatToFraction(c.OVHIGH) +
              " High   x   " + FloatToFraction(c.OVDEEP) + " Deep";

  const double wide = c.OVWIDE, deep = c.OVDEEP, high = c.OVHIGH;
  const double side = c.PTSIDE, back = c.PTBACK;

  SetRow(g[1], "2", Len(deep - c.FFTHICK), Len(high), Len(side));

  if (c.CABTOPFRAME == 0) {
    SetRow(g[2], "1", Len(deep - c.FFTHICK - c.FSPACERT - back - c.RCBACK),
           Len(wide - c.RCLEFT - c.RCRIGHT - 2 * side), Len(c.PTTOP));
  } else {
    NotNeeded(g[2]);
  }

  SetRow(g[3], "1", Len(deep - c.FFTHICK - back - c.RCBACK),
         Len(wide - c.RCLEFT - c.RCRIGHT - 2 * side), Len(c.PTBOT));
  SetRow(g[4], "1", Len(wide - 2 * side - c.RCLEFT - c.RCRIGHT), Len(high), Len(back));

  if (c.UNITTYPE == 1) {
    SetRow(g[5], "1", Len(c.TOHIGH), Len(wide), g[4][4]);
  } else {
    NotNeeded(g[5]);
  }

  if (c.SHQTY != 0) {
    // Shelves sit on rests between the sides and must slide in and out easily.
    SetRow(g[6], std::to_string(c.SHQTY), Len(Val(g[3][2]) - 0.0625), Len(Val(g[3][3]) - 0.125),
           g[3][4]);
  } else {
    NotNeeded(g[6]);
  }

  for (int r = 7; r <= 12; ++r) NotNeeded(g[static_cast<std::size_t>(r)]);

  if (c.FACEFRAME == 0 && c.UNITTYPE == 1) {
    SetRow(g[7], std::to_string(c.DWQTY + 1), Len(c.FSPACERH), g[3][3], Len(c.FSPACERT));
  }

  if (c.CABTOPFRAME == 1) {
    // The side pieces stop short of a front stretcher by a fixed 3/4.
    std::string sideLength = g[7][3] == kNA ? g[3][2] : Len(Val(g[3][2]) - 0.75);
    SetRow(g[8], "2", Len(c.TFRAMEW), std::move(sideLength), Len(c.PTBOT));
    SetRow(g[9], "2", Len(c.TFRAMEW), Len(Val(g[3][3]) - 2 * double{c.TFRAMEW}), Len(c.PTBOT));
  }

  if (defaults.FACING) {
    double length = 2 * high + 2 * wide - 2 * side;
    if (c.SHQTY > 0) length = c.SHQTY * wide + length - 2 * side;
    length = (c.SHQTY + 4) * 0.5 + length;  // half an inch of allowance per edge
    float width = c.PTSIDE;
    if (width < c.PTBOT) width = c.PTBOT;
    if (width < c.PTTOP) width = c.PTTOP;
    SetRow(g[10], "1", Len(width), Len(length), kNA);
  }

  if (c.DWQTY > 0) {
    g[11][0] = "C-Drawer Face (" + std::to_string(c.DWQTY) + ")";
    SetRow(g[11], "1", Len(c.DWALLHIGH), Len(wide - 2 * side + 2 * double{c.DOOVL}), kNA);
  } else {
    g[11][0] = "C-Drawer Area";
  }

  if (c.CABTOPFRAME == 2) SetRow(g[12], "4", "2", "2", Len(c.PTTOP));
}

void CutFaceFrame(CutList& list, const PRJ738& c, const DEF738& /*defaults*/) {
  EnsureShape(list.faceFrame, kFaceFrameParts, kFaceFrameRows);
  Grid& g = list.faceFrame;
  for (int r = 1; r <= 4; ++r) NotNeeded(g[static_cast<std::size_t>(r)]);
  if (c.FACEFRAME == 0) return;

  // Stiles stand on the toe kick; rails fit between the stiles. The recesses narrow the box
  // behind the frame, not the frame itself.
  const double stileLength = double{c.OVHIGH} - c.TOHIGH;
  const double railLength = double{c.OVWIDE} - c.FFLSTILE - c.FFRSTILE;
  SetRow(g[1], "1", Len(c.FFLSTILE), Len(stileLength), Len(c.FFTHICK));
  SetRow(g[2], "1", Len(c.FFRSTILE), Len(stileLength), g[1][4]);
  SetRow(g[3], "1", Len(c.FFTRAIL), Len(railLength), g[1][4]);
  SetRow(g[4], "1", Len(c.FFBRAIL), Len(railLength), g[1][4]);
}

void CutDoors(CutList& list, const PRJ738& c, const DEF738& /*defaults*/) {
  EnsureShape(list.doors, kDoorParts, kDoorRows);
  Grid& g = list.doors;
  for (int r = 1; r <= 6; ++r) NotNeeded(g[static_cast<std::size_t>(r)]);

  const bool base = c.UNITTYPE == 1;
  const bool wall = c.UNITTYPE == 0;
  double openWidth = 0;
  double openHeight = 0;
  if (c.FACEFRAME == 1) {
    openWidth = double{c.OVWIDE} - c.FFLSTILE - c.FFRSTILE;
    openHeight = double{c.OVHIGH} - c.FFTRAIL - c.FFBRAIL;
    if (base) openHeight -= c.TOHIGH;
  } else {
    openWidth = double{c.OVWIDE} - 2 * double{c.PTSIDE};
    openHeight = double{c.OVHIGH} - c.PTBOT;
    if (base) openHeight = openHeight - c.TOHIGH - c.FSPACERH;
    if (wall) openHeight -= c.PTTOP;
    // A frameless front leaves one door gap above each drawer.
    if (base && c.DOQTY > 0 && c.DWQTY > 0) openHeight -= c.DWQTY * double{c.DOGAP};
  }

  if (c.DOQTY > 0) g[1][1] = std::to_string(c.DOQTY);
  double doorLength = double{c.DOOVL} * 2 + openHeight;
  if (c.DWQTY != 0) doorLength -= c.DWALLHIGH;  // the drawer area comes off once
  const bool sized = c.DOQTY == 1 || c.DOQTY == 2;
  if (c.DOQTY == 1) {
    g[1][2] = Len(double{c.DOOVL} * 2 + openWidth);
    g[1][3] = Len(doorLength);
  } else if (c.DOQTY == 2) {
    g[1][2] = Len((double{c.DOOVL} * 2 + openWidth - c.DOGAP) * 0.5);
    g[1][3] = Len(doorLength);
  }

  if (c.DOBUY != 1 || c.DOQTY <= 0) return;
  g[1][4] = Len(c.DIYTHICK);
  // Without a door size there is nothing to cut the pieces from; they stay "N/A" rather than
  // showing lengths worked out from a width of 0.
  if (!sized) return;

  const double groove2 = 2 * double{c.DIYGROOVE};
  SetRow(g[2], std::to_string(c.DOQTY), Len(c.DIYLEFT), g[1][3], g[1][4]);
  SetRow(g[3], g[2][1], Len(c.DIYRIGHT), g[1][3], g[1][4]);
  SetRow(g[4], g[2][1], Len(c.DIYTOP), Len(Val(g[1][2]) - c.DIYLEFT - c.DIYRIGHT + groove2),
         g[1][4]);
  SetRow(g[5], g[2][1], Len(c.DIYBOT), g[4][3], g[1][4]);
  SetRow(g[6], g[1][1], Len(Val(g[4][3]) - 0.125),
         Len(Val(g[1][3]) - Val(g[4][2]) - Val(g[5][2]) + groove2 - 0.125), Len(c.DIYPANEL));
}

CutList DoCutList(const PRJ738& cabinet, const DEF738& defaults) {
  CutList list = BuildGrids();
  CutCarcass(list, cabinet, defaults);
  CutFaceFrame(list, cabinet, defaults);
  CutDoors(list, cabinet, defaults);
  return list;
}

std::int16_t FlagBit(int row) {
  if (row < 1 || row > 16) return 0;
  // Row 16 is the sign bit of the stored 16-bit mask.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(1u << (row - 1)));
}

std::int16_t FlagsToBits(const RowFlags& flags, int gridRowCount) {
  std::uint16_t bits = 0;
  for (int r = 1; r < gridRowCount && r <= 16; ++r) {
    if (flags[static_cast<std::size_t>(r)]) bits |= static_cast<std::uint16_t>(FlagBit(r));
  }
  return static_cast<std::int16_t>(bits);
}

RowFlags BitsToFlags(std::int16_t bits, int gridRowCount) {
  RowFlags flags{};
  for (int r = 1; r < gridRowCount && r <= 16; ++r) {
    flags[static_cast<std::size_t>(r)] = (bits & FlagBit(r)) != 0;
  }
  return flags;
}

}  // namespace bw
