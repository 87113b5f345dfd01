/*
 * Finds the cut-list rows that ask for parts that cannot be cut, and turns them into messages for
 * each cabinet. FindImpossibleCells walks the three grids row by row. It records one cell for each
 * bad size, plus one cell on the width for a row that has a fault of its own. The cells stay
 * grouped by row, and CountImpossibleParts and FindProjectImpossibleParts rely on that to treat
 * each run of cells as one part. The project version cuts every cabinet as the reports do and
 * folds each part's cells into one text in parentheses.
 */
#include "cabinet/part_checks.h"

#include <array>
#include <cstddef>

#include "project/reports.h"

namespace bw {
namespace {

// Indexed by grid column. Columns 0 and 1 hold no size, and the checks only look up 2 to 4.
constexpr std::array<const char*, kGridColumns> kSizeNames{"", "", "width", "length", "thickness"};

const CutSize& SizeOf(const CutRow& row, int column) {
  // Any column other than 2 or 3 is read as the thickness.
  return column == 2 ? row.width : column == 3 ? row.length : row.thickness;
}

const CutRow& RowOf(const CabinetCut& cut, const ImpossibleCell& cell) {
  // Cells number rows from 1, while the grid's rows are indexed from 0.
  return RowsOfGrid(cut, cell.grid)[static_cast<std::size_t>(cell.row - 1)];
}

// Why `size` cannot be cut, or the empty text when it can.
std::string SizeProblem(const CutSize& size, const char* name) {
  const std::string text = TrimBlanksAndControls(size.Text());
  switch (size.kind()) {
    case CutSize::Kind::NotApplicable:
      return {};
    case CutSize::Kind::Blank:
      return std::string("there is no ") + name;
    case CutSize::Kind::Length:
      // For a measured length, zero is reported as missing, the same as a blank.
      if (size.value() < 0) return std::string("the ") + name + " is negative (" + text + ")";
      if (size.value() == 0) return std::string("there is no ") + name;
      return {};
    case CutSize::Kind::Unmeasurable:
      // An unmeasurable size is judged by its inch value; one that comes to 0 is reported as "is
      // 0", not as missing.
      if (size.ToInches() < 0) return std::string("the ") + name + " is negative (" + text + ")";
      if (size.ToInches() == 0) return std::string("the ") + name + " is 0";
      return {};
  }
  return {};
}

// Where the cells of a row begin: after those of the rows before it.
std::size_t FirstOfRow(const std::vector<ImpossibleCell>& cells, std::int16_t grid, std::size_t row) {
  // Called right after the row's size cells were pushed. Walking back over the trailing cells of
  // this grid and row finds where they start; when there are none, it returns the end.
  std::size_t first = cells.size();
  while (first > 0 && cells[first - 1].grid == grid && cells[first - 1].row == static_cast<int>(row)) --first;
  return first;
}

std::string ShortProblem(const CutRow& row, const ImpossibleCell& cell) {
  // A fault cell keeps its own reason. Size cells are reworded from the size's text instead: a
  // width of "-1 1/2" becomes "width -1 1/2", and a blank length becomes "length empty".
  if (cell.fault) return cell.reason;
  const std::string text = TrimBlanksAndControls(SizeOf(row, cell.column).Text());
  const char* size = kSizeNames[static_cast<std::size_t>(cell.column)];
  return std::string(size) + " " + (text.empty() ? std::string("empty") : text);
}

}  // namespace

std::vector<ImpossibleCell> FindImpossibleCells(const CabinetCut& cut) {
  std::vector<ImpossibleCell> cells;
  for (std::int16_t grid : {CAR, FFR, DOR}) {
    const CutRows& rows = RowsOfGrid(cut, grid);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // A row with no quantity is skipped even when its sizes are bad.
      if (!rows[r].quantity) continue;  // no quantity, no part
      bool widthFaulted = false;
      for (int column = 2; column < kGridColumns; ++column) {
        std::string reason = SizeProblem(SizeOf(rows[r], column),
                                         kSizeNames[static_cast<std::size_t>(column)]);
        if (reason.empty()) continue;
        // Records whether the width already has a size problem, since the row's fault is also
        // reported on the width.
        widthFaulted = widthFaulted || column == 2;
        cells.push_back({grid, static_cast<int>(r + 1), column, std::move(reason), false});
      }
      // A part whose sizes cut but which cannot be made: said once, on its width.
      const std::string* fault = FaultOf(cut, grid, static_cast<int>(r + 1));
      // When the width is already flagged, the fault is left out, so a row never has two cells on
      // one column. Otherwise the fault cell goes first among the row's cells, which keeps them in
      // column order.
      if (fault != nullptr && !widthFaulted)
        cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(FirstOfRow(cells, grid, r + 1)),
                     ImpossibleCell{grid, static_cast<int>(r + 1), 2, *fault, true});
    }
  }
  return cells;
}

int CountImpossibleParts(const std::vector<ImpossibleCell>& cells) {
  int parts = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // A new part starts wherever the grid or the row differs from the cell before it.
    if (i == 0 || cells[i].grid != cells[i - 1].grid || cells[i].row != cells[i - 1].row) ++parts;
  }
  return parts;
}

std::string ImpossiblePartsLine(int parts) {
  if (parts <= 0) return {};
  // Only exactly 1 takes the singular wording; negatives and 0 give an empty text.
  if (parts == 1) return "1 part of this cabinet has an impossible size";
  return std::to_string(parts) + " parts of this cabinet have impossible sizes";
}

std::vector<CabinetImpossibleParts> FindProjectImpossibleParts(const std::vector<PRJ738>& cabinets,
                                                               const DEF738& defaults,
                                                               const ProjectExtras& extras) {
  std::vector<CabinetImpossibleParts> found;
  // Each cabinet's cut comes from CutProject, and cabinets with no impossible cells are left out.
  for (const ProjectCabinetCut& entry : CutProject(cabinets, defaults, extras)) {
    const std::vector<ImpossibleCell> cells = FindImpossibleCells(entry.cut);
    if (cells.empty()) continue;
    CabinetImpossibleParts item{TrimBlanksAndControls(entry.cabinet.CABINET), {}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const CutRow& row = RowOf(entry.cut, cells[i]);
      const bool samePart =
          i > 0 && cells[i].grid == cells[i - 1].grid && cells[i].row == cells[i - 1].row;
      if (samePart) {
        // Inserts before the closing parenthesis, so "C-Shelves (length 0)" followed by a
        // thickness cell becomes "C-Shelves (length 0, thickness empty)".
        item.parts.back().insert(item.parts.back().size() - 1, ", " + ShortProblem(row, cells[i]));
      } else {
        item.parts.push_back(TrimBlanksAndControls(row.part) + " (" + ShortProblem(row, cells[i]) +
                             ")");
      }
    }
    found.push_back(std::move(item));
  }
  return found;
}

std::vector<std::string> DescribeImpossibleParts(const std::vector<CabinetImpossibleParts>& found) {
  std::vector<std::string> lines;
  for (const CabinetImpossibleParts& cabinet : found) {
    std::string line = cabinet.cabinet + ":";
    for (std::size_t i = 0; i < cabinet.parts.size(); ++i)
      line += (i == 0 ? " " : ", ") + cabinet.parts[i];
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace bw
