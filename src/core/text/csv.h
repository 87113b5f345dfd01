// The one writer and reader of CSV cells: every CSV file the program writes goes through
// CsvRow, so each cell is written the same way, and every one it reads goes through ReadCsv.
//
// A cell is quoted where it holds a comma, a quote or a line end (a quote doubled). A cell that
// begins with "=", "+", "-", "@", a tab or a carriage return would be taken for a formula by a
// spreadsheet, and run when the file is opened: it is written with a leading apostrophe, the
// usual mark of a text cell. Sizes and counts never begin so (none is negative), so only names
// and other texts are marked: a cabinet named "-2 Drawers" reads "'-2 Drawers" in the file. A
// cell that begins with an apostrophe gets one more, so every cell reads back as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// One cell as the file holds it.
std::string CsvCell(std::string_view text);
// The cells as one row, with CR LF.
std::string CsvRow(const std::vector<std::string>& cells);

struct CsvRecord {
  std::size_t line = 0;  // the line it starts on, from 1
  std::vector<std::string> cells;  // as they were before CsvCell
};
// Every row of the text: a quoted cell may hold commas, doubled quotes and line ends; rows end
// with LF or CR LF. Throws std::runtime_error "line N: a quote is not closed".
std::vector<CsvRecord> ReadCsv(std::string_view text);

}  // namespace bw
