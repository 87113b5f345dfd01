/*
 * Checks each cabinet's cut list for sizes that cannot be cut and words them for the user.
 * FindImpossibleCells gives one cell per bad size, grouped by grid and then by row.
 * CountImpossibleParts and FindProjectImpossibleParts both depend on that grouping: they treat
 * each run of cells with the same grid and row as one part.
 */
#include "part_checks.h"

#include <array>
#include <cstddef>

#include "reports.h"

namespace bw {
namespace {

// Indexed by grid column: columns 0 and 1 are not sizes, so they have no name.
constexpr std::array<const char*, kGridColumns> kSizeNames{"", "", "width", "length", "thickness"};

const Grid& GridOf(const CutList& list, std::int16_t grid) {
  // CAR picks the carcass grid and DOR the doors; any other value gives the face frame.
  return grid == CAR ? list.carcass : grid == DOR ? list.doors : list.faceFrame;
}

// Why the size in `cell` cannot be cut, or the empty text when it can.
std::string SizeProblem(const std::string& cell, const char* size) {
  const std::string text = TrimBlanksAndControls(cell);
  // "N/A" marks a size the part does not need, so it is never a problem.
  if (text == "N/A") return {};
  if (text.empty()) return std::string("there is no ") + size;
  const double value = DimensionValue(text);
  if (value < 0) return std::string("the ") + size + " is negative (" + text + ")";
  if (value == 0) return std::string("the ") + size + " is 0";
  return {};
}

// The short form used in the project list, built from the cell's own text rather than the reason,
// e.g. "length 0" or "width empty".
std::string ShortProblem(const Grid& grid, const ImpossibleCell& cell) {
  const std::string text = TrimBlanksAndControls(
      grid[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)]);
  const char* size = kSizeNames[static_cast<std::size_t>(cell.column)];
  return std::string(size) + " " + (text.empty() ? std::string("empty") : text);
}

}  // namespace

std::vector<ImpossibleCell> FindImpossibleCells(const CutList& list) {
  std::vector<ImpossibleCell> cells;
  for (std::int16_t grid : {CAR, FFR, DOR}) {
    const Grid& rows = GridOf(list, grid);
    // Row 0 is skipped, so the check starts at row 1.
    for (std::size_t r = 1; r < rows.size(); ++r) {
      if (TrimBlanksAndControls(rows[r][1]).empty()) continue;  // no quantity, no part
      // Only columns 2 to kGridColumns - 1 hold sizes.
      for (int column = 2; column < kGridColumns; ++column) {
        std::string reason = SizeProblem(rows[r][static_cast<std::size_t>(column)],
                                         kSizeNames[static_cast<std::size_t>(column)]);
        if (!reason.empty())
          cells.push_back({grid, static_cast<int>(r), column, std::move(reason)});
      }
    }
  }
  return cells;
}

int CountImpossibleParts(const std::vector<ImpossibleCell>& cells) {
  int parts = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // A new part starts whenever grid or row changes, e.g. cells (CAR,3,width), (CAR,3,length),
    // (DOR,3,width) count 2.
    if (i == 0 || cells[i].grid != cells[i - 1].grid || cells[i].row != cells[i - 1].row) ++parts;
  }
  return parts;
}

std::string ImpossiblePartsLine(int parts) {
  // Zero or fewer parts give the empty text.
  if (parts <= 0) return {};
  if (parts == 1) return "1 part of this cabinet has an impossible size";
  return std::to_string(parts) + " parts of this cabinet have impossible sizes";
}

std::vector<CabinetImpossibleParts> FindProjectImpossibleParts(const std::vector<PRJ738>& cabinets,
                                                               const DEF738& defaults) {
  std::vector<CabinetImpossibleParts> found;
  for (const std::int32_t record : SelectorOrder(cabinets)) {
    // A copy, so CompleteDoorDefaults never changes the caller's cabinets.
    PRJ738 cabinet = cabinets[static_cast<std::size_t>(record)];
    CompleteDoorDefaults(cabinet, defaults);
    const CutList list = DoCutList(cabinet, defaults);
    const std::vector<ImpossibleCell> cells = FindImpossibleCells(list);
    if (cells.empty()) continue;
    CabinetImpossibleParts entry{TrimBlanksAndControls(cabinet.CABINET), {}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Grid& grid = GridOf(list, cells[i].grid);
      const bool samePart =
          i > 0 && cells[i].grid == cells[i - 1].grid && cells[i].row == cells[i - 1].row;
      if (samePart) {
        // Goes in before the closing ")", e.g. "Side (width empty" + ", length 0" + ")".
        entry.parts.back().insert(entry.parts.back().size() - 1,
                                  ", " + ShortProblem(grid, cells[i]));
      } else {
        // A part is named by column 0 of its row.
        entry.parts.push_back(
            TrimBlanksAndControls(grid[static_cast<std::size_t>(cells[i].row)][0]) + " (" +
            ShortProblem(grid, cells[i]) + ")");
      }
    }
    found.push_back(std::move(entry));
  }
  return found;
}

std::vector<std::string> DescribeImpossibleParts(const std::vector<CabinetImpossibleParts>& found) {
  std::vector<std::string> lines;
  for (const CabinetImpossibleParts& cabinet : found) {
    // E.g. "Base 18: Side (width empty), Top (length 0)".
    std::string line = cabinet.cabinet + ":";
    for (std::size_t i = 0; i < cabinet.parts.size(); ++i)
      line += (i == 0 ? " " : ", ") + cabinet.parts[i];
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace bw
