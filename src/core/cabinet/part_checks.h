// Parts a cut list asks for that nobody can cut: a row with a quantity whose width, length or
// thickness is empty, zero or negative, or that has a fault of its own (drawer boxes higher in
// all than their opening: marked on the width, their height). "N/A" stands for no such size
// and is never impossible.
// Such parts come from sizes that do not fit together (an empty width, a height smaller than
// the toe kick); they are flagged wherever a cut list is shown or printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "cabinet/cut_list.h"
#include "project/records.h"

namespace bw {

struct ImpossibleCell {
  std::int16_t grid = CAR;  // CAR, DOR or FFR
  int row = 0;              // data row, 1 and up
  int column = 0;           // 2 width, 3 length, 4 thickness
  std::string reason;       // "the width is negative (-1 1/2)"
  bool fault = false;       // the row's own fault (CutRow::fault), not its size
};

// Every impossible size of the three grids' rows, carcass first, row by row.
std::vector<ImpossibleCell> FindImpossibleCells(const CabinetCut& cut);
// The number of parts (rows) among the cells.
int CountImpossibleParts(const std::vector<ImpossibleCell>& cells);
// "2 parts of this cabinet have impossible sizes", "1 part of this cabinet has ..."; empty for 0.
std::string ImpossiblePartsLine(int parts);

// One cabinet of a project with impossible parts, each part as "D-Door Assy (width -1 1/2)".
struct CabinetImpossibleParts {
  std::string cabinet;
  std::vector<std::string> parts;
};

// The cabinets with impossible parts, in the order the report by cabinet lists them, computed
// exactly as the reports compute their cut lists.
std::vector<CabinetImpossibleParts> FindProjectImpossibleParts(const std::vector<PRJ738>& cabinets,
                                                               const DEF738& defaults,
                                                               const ProjectExtras& extras = {});
// One line per cabinet: "Base 30: D-Door Assy (width -1 1/2), C-Shelves (length 0)".
std::vector<std::string> DescribeImpossibleParts(const std::vector<CabinetImpossibleParts>& found);

}  // namespace bw
