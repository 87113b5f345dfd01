// The parts the plan of record's fuzz target plans for, and its seeds were made for.
#pragma once

#include <string>
#include <vector>

#include "sheets/parts.h"

namespace bw::fuzzing {

inline std::vector<sheets::SheetPart> PlanRecordParts() {
  std::vector<sheets::SheetPart> parts;
  const int sizes[][3] = {{1488, 2208, 2}, {752, 1920, 3}, {96, 1920, 4}, {128, 128, 2}};
  for (int i = 0; i < 4; ++i) {
    sheets::SheetPart p;
    p.id = i + 1;
    p.cabinetRecord = i;
    p.cabinet = "Base " + std::to_string(i);
    p.name = p.ruleName = i == 2 ? "F-Stile" : "C-Side";
    p.kind = i == 2 ? sheets::StockKind::Board : sheets::StockKind::SheetGoods;
    p.width = sizes[i][0];
    p.length = sizes[i][1];
    p.quantity = sizes[i][2];
    p.thickness = 48;
    parts.push_back(p);
  }
  sheets::NumberPartCopies(parts, {});
  return parts;
}

}  // namespace bw::fuzzing
