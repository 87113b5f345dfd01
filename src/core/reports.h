// The two project reports: the cut list sorted by cabinet and the one sorted by part width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records.h"

namespace bw {

inline constexpr const char* kReportByCabinetName = "CutListByCabinet.txt";
inline constexpr const char* kReportByPartName = "CutListByPart.txt";

std::string DoFill(std::string_view yourText, std::string_view fillChar, int finalLength);
std::string CentreString(std::string_view yourString, int finalWidth);

// Record numbers of the cabinets in the selector's order: names without regard to letter
// case, ties by the text of the record number.
std::vector<std::int32_t> SelectorOrder(const std::vector<PRJ738>& cabinets);

struct ProjectReports {
  std::string byCabinet;  // whole file content, CR LF line ends
  std::string byPart;
};

// Both reports for a project whose records (in file order) are `cabinets`.
ProjectReports MakeProjectReports(const std::string& projectName,
                                  const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                                  bool includeNotes);

// Writes both files into folder, each through a temporary file and a rename; returns the two
// full paths (by cabinet, by part). Throws FileError naming the file and the reason.
std::pair<std::string, std::string> WriteProjectReports(const std::string& folder,
                                                         const ProjectReports& reports);

}  // namespace bw
