/*
 * Builds the two plain-text cut-list reports of a project and writes them as one pair of files.
 * CutProject orders the cabinets by name and computes each one's cut. MakeProjectReports walks
 * that list once, writing the by-cabinet report and collecting a PartKey for each row that has a
 * quantity. It then sorts the keys and writes the by-part report, grouped by width and length with
 * a piece total per group. Every line ends in CR LF, and AddField, DoFill and CentreString pad the
 * columns with blanks.
 */
#include "project/reports.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <tuple>

#include "files/paths.h"
#include "files/safe_write.h"
#include "units/tape.h"
#include "text/visible_text.h"

namespace bw {

namespace {

constexpr std::string_view kEol = "\r\n";

constexpr std::string_view kCabinetTitle = "Cut Lists - Sorted by Cabinet";
constexpr std::string_view kCabinetHeader =
    "    Part               Qty  Width       Length      Thick";
constexpr std::string_view kPartTitle = "Cut Lists - Sorted by Part Width";
constexpr std::string_view kPartHeader =
    "       Width   Length(Grain)   Thick    Qty  Part               Cabinet";

unsigned char FoldCase(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Three-way comparison of two texts without regard to (ASCII) letter case.
int CompareNoCase(std::string_view a, std::string_view b) {
  // Compares folded unsigned byte values up to the shorter length; when one text is a prefix of
  // the other, the shorter sorts first, so "Base" comes before "base 2".
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = FoldCase(static_cast<unsigned char>(a[i]));
    const unsigned char cb = FoldCase(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Two texts compared as if both were right-justified in one wide field of blanks: the shorter
// text first (its leading blank sorts before any character of a trimmed text), then text order.
int CompareRightJustified(std::string_view a, std::string_view b) {
  // Example: quantity "9" sorts before "12" because it is shorter, while "10" and "12" have equal
  // length and fall to text order.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return CompareNoCase(a, b);
}

// Appends lead + text, filled up with blanks to width (never cut).
void AddField(std::string& out, std::string_view lead, std::string_view text, std::size_t width) {
  // width counts the lead too: AddField(out, "  ", "3", 5) gives "  3" plus two blanks. Longer
  // text is written whole and pushes the later columns right.
  out.append(lead);
  out.append(text);
  const std::size_t written = lead.size() + text.size();
  if (written < width) out.append(width - written, ' ');
}

void AddLine(std::string& out, std::string_view text) {
  out.append(text);
  out.append(kEol);
}

// Notes keep their own line breaks; whatever form they were stored in, each becomes CR LF so
// the file has one kind of line end.
void AddNotesLines(std::string& out, std::string_view notes) {
  std::size_t start = 0;
  // A break is \r, \n or \r\n, and each ends one line: "a\r\nb\rc" gives lines a, b and c, while
  // "\n\r" counts as two breaks with an empty line between them.
  while (start <= notes.size()) {
    const std::size_t brk = notes.find_first_of("\r\n", start);
    if (brk == std::string_view::npos) {
      AddLine(out, notes.substr(start));
      return;
    }
    AddLine(out, notes.substr(start, brk - start));
    start = brk + 1;
    if (notes[brk] == '\r' && start < notes.size() && notes[start] == '\n') ++start;
  }
}

long long QuantityValue(std::string_view quantity) {
  long long value = 0;
  const auto result = std::from_chars(quantity.data(), quantity.data() + quantity.size(), value);
  // Text that does not start with a number, such as an empty quantity, adds nothing to a total.
  return result.ec == std::errc() ? value : 0;
}

std::string TotalLine(long long pieces) {
  char count[24];
  // Pads the count to at least 4 columns, so 7 becomes "   7". With 26 blanks and "Total Pcs:"
  // right-justified in 12 before it, the line is 42 characters for counts below 10000.
  std::snprintf(count, sizeof count, "%4lld", pieces);
  return std::string(14 + 12, ' ') + DoFill("Total Pcs:", " ", 12) + count;
}

std::string DimensionText(double value) {
  // The value is narrowed to float before it is turned to text, which is then centred in 10
  // columns; a longer text is kept whole.
  return CentreString(FloatToFraction(static_cast<float>(value)), 10);
}

}  // namespace

std::string DoFill(std::string_view yourText, std::string_view fillChar, int finalLength) {
  const long long missing =
      static_cast<long long>(finalLength) - static_cast<long long>(yourText.size());
  // The text comes back as is when it already reaches finalLength, when finalLength is negative,
  // or when the fill is empty and so could never grow the result.
  if (missing <= 0 || fillChar.empty()) return std::string(yourText);
  std::string result;
  result.reserve(static_cast<std::size_t>(finalLength));
  while (result.size() < static_cast<std::size_t>(missing)) result.append(fillChar);
  result.resize(static_cast<std::size_t>(missing));
  result.append(yourText);
  return result;
}

std::string CentreString(std::string_view yourString, int finalWidth) {
  const long long d =
      static_cast<long long>(finalWidth) - static_cast<long long>(yourString.size());
  if (d <= 0) return std::string(yourString);
  // The odd blank goes on the left: "3/4" in 10 columns has 7 to spare, 3 on the right and 4 on
  // the left.
  const auto right = static_cast<std::size_t>(d / 2);
  const auto left = static_cast<std::size_t>(d) - right;
  std::string result(left, ' ');
  result.append(yourString);
  result.append(right, ' ');
  return result;
}

std::vector<std::int32_t> SelectorOrder(const std::vector<PRJ738>& cabinets) {
  std::vector<std::int32_t> order(cabinets.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  std::sort(order.begin(), order.end(), [&cabinets](std::int32_t a, std::int32_t b) {
    const int byName = CompareNoCase(cabinets[static_cast<std::size_t>(a)].CABINET,
                                     cabinets[static_cast<std::size_t>(b)].CABINET);
    if (byName != 0) return byName < 0;
    // Equal names go by record number compared as decimal text, so record 10 comes before record
    // 2.
    return std::to_string(a) < std::to_string(b);
  });
  return order;
}

double DimensionValue(std::string_view cellText) {
  const std::string text = TrimBlanksAndControls(cellText);
  try {
    // Read the sign apart, so "-34 1/2" is minus (34 1/2), not -34 plus 1/2.
    if (!text.empty() && text.front() == '-') {
      return -static_cast<double>(FullFractionToFloat(std::string_view(text).substr(1)));
    }
    return static_cast<double>(FullFractionToFloat(text));
  } catch (const std::invalid_argument&) {
    // A cell that holds no length (as from a damaged record) counts as none, like "N/A";
    // one odd cell must not cost the user the whole report.
    return 0;
  }
}

PartKey MakePartKey(const CutRow& row, std::int32_t cabinetRecord) {
  PartKey key;
  key.width = row.width.ToInches();
  key.length = row.length.ToInches();
  key.thickness = row.thickness.ToInches();
  key.cabinet = cabinetRecord;
  // A row without a quantity gets an empty text.
  key.quantity = row.quantity ? std::to_string(*row.quantity) : std::string();
  key.part = TrimBlanksAndControls(row.part);
  return key;
}

std::vector<ProjectCabinetCut> CutProject(const std::vector<PRJ738>& cabinets,
                                          const DEF738& defaults, const ProjectExtras& extras) {
  std::vector<ProjectCabinetCut> cuts;
  cuts.reserve(cabinets.size());
  // Cabinets are cut in name order; entry.record keeps each one's index in the input so that
  // reports can reach the stored cabinet again.
  for (const std::int32_t record : SelectorOrder(cabinets)) {
    ProjectCabinetCut entry;
    entry.record = record;
    entry.cabinet = cabinets[static_cast<std::size_t>(record)];
    // CompleteDoorDefaults is given this copy, not the caller's cabinet, and runs before
    // ComputeCut sees it.
    CompleteDoorDefaults(entry.cabinet, defaults);
    entry.cut = ComputeCut(entry.cabinet, defaults, extras.Find(entry.cabinet.CABINET));
    cuts.push_back(std::move(entry));
  }
  return cuts;
}

HardwareCounts ProjectHardware(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                               const ProjectExtras& extras) {
  HardwareCounts total;
  for (const ProjectCabinetCut& entry : CutProject(cabinets, defaults, extras))
    AddHardware(total, entry.cut.hardware);
  return total;
}

bool operator<(const PartKey& a, const PartKey& b) {
  // Numbers decide first: width, length, thickness, then cabinet record. Only when all four match
  // do quantity and part decide, each compared as right-justified text.
  if (std::tie(a.width, a.length, a.thickness, a.cabinet) !=
      std::tie(b.width, b.length, b.thickness, b.cabinet)) {
    return std::tie(a.width, a.length, a.thickness, a.cabinet) <
           std::tie(b.width, b.length, b.thickness, b.cabinet);
  }
  if (const int c = CompareRightJustified(a.quantity, b.quantity); c != 0) return c < 0;
  return CompareRightJustified(a.part, b.part) < 0;
}

bool SameGroup(const PartKey& a, const PartKey& b) {
  // Thickness and cabinet are left out, so one group can mix both. Sorting by width and then
  // length first keeps each group's keys next to each other. The doubles must match exactly.
  return a.width == b.width && a.length == b.length;
}

ProjectReports MakeProjectReports(const std::string& projectName,
                                  const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                                  bool includeNotes, const ProjectExtras& extras) {
  ProjectReports reports;
  std::string& byCabinet = reports.byCabinet;
  byCabinet.reserve(cabinets.size() * 1200);
  AddLine(byCabinet, kCabinetTitle);
  AddLine(byCabinet, "");
  AddLine(byCabinet, "Project: " + VisibleText(projectName));

  std::vector<PartKey> keys;
  for (const ProjectCabinetCut& entry : CutProject(cabinets, defaults, extras)) {
    const PRJ738& cabinet = entry.cabinet;
    AddLine(byCabinet, "");
    AddLine(byCabinet, "  Cabinet: " + VisibleText(TrimBlanksAndControls(cabinet.CABINET)));
    AddLine(byCabinet, kCabinetHeader);
    // Every row with a quantity is a part, in grid order; rows without one are not needed.
    const auto addRows = [&](const CutRows& rows) {
      for (const CutRow& row : rows) {
        if (!row.quantity) continue;
        // Keys are collected in this pass in cabinet order, and within a cabinet in carcass, face
        // frame, door order; the stable sort below keeps that order among equal keys.
        keys.push_back(MakePartKey(row, entry.record));
        // The part column is padded to 21 including its 4-blank lead; quantity is padded to 5 and
        // each size to 12, each after a 2-blank lead.
        AddField(byCabinet, "    ", TrimBlanksAndControls(row.part), 21);
        AddField(byCabinet, "  ", std::to_string(*row.quantity), 5);
        AddField(byCabinet, "  ", TrimBlanksAndControls(row.width.Text()), 12);
        AddField(byCabinet, "  ", TrimBlanksAndControls(row.length.Text()), 12);
        AddField(byCabinet, "  ", TrimBlanksAndControls(row.thickness.Text()), 12);
        byCabinet.append(kEol);
      }
    };
    addRows(entry.cut.carcass);
    addRows(entry.cut.faceFrame);
    addRows(entry.cut.doors);

    const std::string notes = TrimBlanksAndControls(cabinet.NOTES);
    // Notes are printed only when asked for and only when something is left after trimming.
    if (includeNotes && !notes.empty()) {
      AddLine(byCabinet, "***** Notes *****");
      AddNotesLines(byCabinet, notes);
      AddLine(byCabinet, "***** End Notes *****");
    }
  }

  // Sorting positions instead of the keys themselves saves moving their texts around.
  std::vector<std::uint32_t> sorted(keys.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });

  std::string& byPart = reports.byPart;
  AddLine(byPart, kPartTitle);
  AddLine(byPart, "");
  AddLine(byPart, "Project: " + VisibleText(projectName));
  AddLine(byPart, "");
  AddLine(byPart, kPartHeader);
  // The header is written even when the project has no parts. Returning here skips the total line,
  // and it also keeps sorted.front() below from being read on an empty list.
  if (keys.empty()) return reports;

  byPart.reserve(byPart.size() + keys.size() * 96);
  // group points into keys, which is not changed after this, so the pointer stays valid through
  // the whole loop.
  const PartKey* group = &keys[sorted.front()];
  long long pieces = 0;
  for (const std::uint32_t index : sorted) {
    const PartKey& key = keys[index];
    // A new width and length closes the previous group with its total and a blank line.
    if (!SameGroup(key, *group)) {
      AddLine(byPart, TotalLine(pieces));
      AddLine(byPart, "");
      pieces = 0;
      group = &key;
    }
    pieces += QuantityValue(key.quantity);
    AddField(byPart, "    ", DimensionText(key.width), 14);
    AddField(byPart, "  ", DimensionText(key.length), 12);
    AddField(byPart, "  ", DimensionText(key.thickness), 12);
    // Width 0 adds no padding: the quantity is only centred in 2 columns, so a three-digit count
    // widens the line.
    AddField(byPart, "  ", CentreString(key.quantity, 2), 0);
    AddField(byPart, "   ", key.part, 20);
    byPart.append("  ");
    // The name comes from the caller's record through key.cabinet and is not trimmed, unlike the
    // heading in the by-cabinet report.
    AddLine(byPart, VisibleText(cabinets[static_cast<std::size_t>(key.cabinet)].CABINET));
  }
  // Closes the last group, for which the loop sees no change of width and length.
  AddLine(byPart, TotalLine(pieces));
  return reports;
}

std::vector<FileToWrite> ReportFiles(const std::string& folder, const ProjectReports& reports) {
  // The cabinet report comes first, so WriteProjectReports returns its path first.
  return {{JoinPath(folder, kReportByCabinetName), reports.byCabinet},
          {JoinPath(folder, kReportByPartName), reports.byPart}};
}

std::pair<std::string, std::string> WriteProjectReports(const std::string& folder,
                                                        const ProjectReports& reports) {
  std::vector<FileToWrite> files = ReportFiles(folder, reports);
  // Both are written before either is put in place: the two always belong to one print.
  WriteTogether(files);
  return {files[0].path, files[1].path};
}

}  // namespace bw
