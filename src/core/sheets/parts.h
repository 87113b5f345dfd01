// The typed part list of a project: every cut-list row with a quantity, with its sizes as exact
// counts of 1/64 inch and the kind of stock it is cut from. It comes from the same cut-list
// computation as the grids and the reports; report text is never read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "cabinet/cut_list.h"
#include "project/records.h"
#include "sheets/banding.h"
#include "units/length.h"

namespace bw::sheets {

enum class StockKind {
  SheetGoods,  // plywood and other panels, by thickness
  Board,       // solid wood for frame stiles and rails
  Banding,     // edge banding, a running length
  Bought,      // ordered ready-made (bought doors)
  NotCut,      // made from other parts (the assembly of a built door)
};

// The grid a row comes from.
enum class PartGrid { Carcass, FaceFrame, Doors };

// Adjustable shelves rest on pins in this part: a side or a partition of a cabinet with shelves.
struct ShelfSupport {
  // Along the part's length, from the end that stands on the floor or the bottom.
  std::vector<ShelfPinSpan> spans;
  Length64 shelfDepth = 0;  // how far the shelves reach back from the part's front edge
  bool bothFaces = false;   // a partition: shelves on either side of it
  bool handed = false;      // the pair of sides: the first copy is the left one, then the right
  bool operator==(const ShelfSupport&) const = default;
};

struct SheetPart {
  int id = 0;                  // position in the list, from 1; breaks every tie
  // Each copy's short id is "B<cabinetNumber>-<firstCopy + copy>" (see PartCopyId).
  int cabinetNumber = 0;       // the cabinet's number in the project list, from 1
  int firstCopy = 0;           // the number of the part's first copy within its cabinet
  std::int32_t cabinetRecord = 0;  // record number in the project file
  std::string cabinet;         // cabinet name, trimmed
  std::string name;            // part name as the grid shows it, trimmed ("C-Drawer Face (2)")
  std::string ruleName;        // the name rules use: without a trailing count ("C-Drawer Face")
  PartGrid grid = PartGrid::Carcass;
  int row = 0;                 // its data row in that grid, from 1
  int quantity = 0;
  Length64 width = 0;
  Length64 length = 0;             // along the grain
  std::optional<Length64> thickness;  // none where the grid shows "N/A"
  StockKind kind = StockKind::SheetGoods;
  // The size cells could not be read as lengths of 1/64 inch ("N/A", or a size of 0 or less
  // where one is needed); such a part can be listed but not cut.
  bool sized = true;
  // Why the part cannot be made although its sizes cut (a drawer stack higher than its
  // opening); such a part is not sized either. Empty when it can.
  std::string fault;
  BandedEdges banded = 0;  // the edges that take veneer facing tape
  std::optional<ShelfSupport> shelves;  // shelf pins are drilled in it
};

// The part list of one project, cabinets in the selector's order (as in the reports), rows in
// grid order. `cabinets` are the project's records in file order; `extras` their drawer and
// tall-unit settings.
std::vector<SheetPart> DerivePartList(const std::vector<PRJ738>& cabinets,
                                      const DEF738& defaults, const ProjectExtras& extras = {});

// The parts of one cabinet (door defaults completed, `extras` its settings or nullptr), as
// DerivePartList lists them, with the copies numbered as those of cabinet `cabinetNumber` (its
// place in the project list, from 1).
std::vector<SheetPart> CabinetParts(const PRJ738& cabinet, const DEF738& defaults,
                                    const CabinetExtras* extras, int cabinetNumber);

// The names the materials rules can name: the rule names of the parts cut from sheet goods or
// boards, each once, in the order first met.
std::vector<std::string> MaterialRuleNames(const std::vector<SheetPart>& parts);

// Numbers the copies of every part: cabinets by their place in `cabinetOrder` (record numbers
// in the project list's order), copies within a cabinet in list order from 1. Parts of a
// record not in cabinetOrder are numbered after it, in the order they are met.
void NumberPartCopies(std::vector<SheetPart>& parts, const std::vector<std::int32_t>& cabinetOrder);
// "B3-7": copy `copy` (from 0) of the part.
std::string PartCopyId(const SheetPart& part, int copy);
// Every copy's id: "B3-7", or "B3-7 to B3-9".
std::string PartIds(const SheetPart& part);

// The stock kind a part takes by default, from its grid, its name (without a count) and the
// cabinet's door source (DOBUY: 1 build).
StockKind DefaultStockKind(PartGrid grid, std::string_view ruleName, bool buildDoors);

// Whether a part may turn on the sheet by default: hidden parts may, parts that show may not.
bool DefaultMayTurn(std::string_view ruleName);

}  // namespace bw::sheets
