/*
 * Writes CSV cells and rows and reads CSV text back into records. CsvCell puts an apostrophe
 * before text that a spreadsheet would take for a formula, or that already begins with an
 * apostrophe, and then quotes the cell if needed. ReadCsv splits the text into records, and
 * Unmarked strips exactly one such apostrophe from each cell, so written cells read back
 * unchanged.
 */
#include "text/csv.h"

#include <stdexcept>

namespace bw {
namespace {

// What a spreadsheet takes for the start of a formula; and the apostrophe that marks text.
bool StartsFormula(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

bool Marked(std::string_view text) {
  return !text.empty() && (StartsFormula(text.front()) || text.front() == '\'');
}

std::string Unmarked(std::string cell) {
  // Only an apostrophe followed by a marked start is removed: "''x" reads "'x" and "'=1" reads
  // "=1", while "'x" stays as it is, since CsvCell never writes that form.
  if (cell.size() >= 2 && cell.front() == '\'' && Marked(std::string_view(cell).substr(1))) cell.erase(0, 1);
  return cell;
}

}  // namespace

std::string CsvCell(std::string_view text) {
  std::string cell = Marked(text) ? "'" : "";
  cell += text;
  // The apostrophe is added before the quoting check, so a marked cell that holds a comma, such as
  // =a,b, is quoted as a whole together with its apostrophe.
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvRow(const std::vector<std::string>& cells) {
  std::string row;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) row += ',';
    row += CsvCell(cells[i]);
  }
  // Every row ends with CR LF, the last row too.
  return row + "\r\n";
}

std::vector<CsvRecord> ReadCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  std::size_t line = 1;
  std::size_t quoteLine = 0;  // where the open quote began
  bool quoted = false;
  // A record starts with one empty cell and each comma adds the next, so "a," gives two cells: "a"
  // and an empty one.
  CsvRecord record{line, {std::string()}};
  const auto endRecord = [&] {
    for (std::string& cell : record.cells) cell = Unmarked(std::move(cell));
    records.push_back(std::move(record));
    record = CsvRecord{line, {std::string()}};
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // LF is counted inside quotes too, so each record's line is the line it starts on, even after
    // a quoted cell that spans several lines.
    if (c == '\n') ++line;
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        record.cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        record.cells.back() += c;
      }
    } else if (c == '"' && record.cells.back().empty()) {
      quoted = true;
      quoteLine = line;
    } else if (c == ',') {
      record.cells.emplace_back();
    } else if (c == '\n') {
      endRecord();
    } else if (c == '\r' && (i + 1 == text.size() || text[i + 1] == '\n')) {
      // The CR of a CR LF line end.
    } else {
      record.cells.back() += c;
    }
  }
  if (quoted) throw std::runtime_error("line " + std::to_string(quoteLine) + ": a quote is not closed");
  // A last line without an LF still makes a record, while text that ends in an LF adds no empty
  // record.
  if (record.cells.size() > 1 || !record.cells.front().empty()) endRecord();
  return records;
}

}  // namespace bw
