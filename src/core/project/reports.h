// The two project reports: the cut list sorted by cabinet and the one sorted by part width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cabinet/cut_list.h"
#include "files/staged_file.h"
#include "project/records.h"

namespace bw {

inline constexpr const char* kReportByCabinetName = "CutListByCabinet.txt";
inline constexpr const char* kReportByPartName = "CutListByPart.txt";

std::string DoFill(std::string_view yourText, std::string_view fillChar, int finalLength);
std::string CentreString(std::string_view yourString, int finalWidth);

// Record numbers of the cabinets in the selector's order: names without regard to letter
// case, ties by the text of the record number.
std::vector<std::int32_t> SelectorOrder(const std::vector<PRJ738>& cabinets);

// The sort key of one part line. Ordered by width, length, thickness, cabinet record number,
// quantity, then part name compared right-justified (the shorter name first) without regard
// to letter case. Dimensions are held as the cell's value, so every length, however large,
// small or negative, keeps its exact 1/64 and its place in the order.
struct PartKey {
  double width = 0;
  double length = 0;
  double thickness = 0;
  std::int32_t cabinet = 0;  // record number in the project file
  std::string quantity;      // trimmed cell text
  std::string part;          // trimmed part name
};

// The value a dimension cell stands for: its tape text read back, 0 for "N/A" or empty.
double DimensionValue(std::string_view cellText);
PartKey MakePartKey(const CutRow& row, std::int32_t cabinetRecord);
bool operator<(const PartKey& a, const PartKey& b);
// Whether two keys fall in the same group of the report by part width (equal width and length).
bool SameGroup(const PartKey& a, const PartKey& b);

// One cabinet of a project with its cut list: the record (door defaults completed), its number
// in the project file and the rows computed with its extras.
struct ProjectCabinetCut {
  std::int32_t record = 0;
  PRJ738 cabinet;
  CabinetCut cut;
};
// Every cabinet's cut list, in the selector's order. The reports, the checks, the sheet plan
// and the hardware list all start here.
std::vector<ProjectCabinetCut> CutProject(const std::vector<PRJ738>& cabinets,
                                          const DEF738& defaults, const ProjectExtras& extras);
// The project's hardware: every cabinet's added up.
HardwareCounts ProjectHardware(const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                               const ProjectExtras& extras);

struct ProjectReports {
  std::string byCabinet;  // whole file content, CR LF line ends
  std::string byPart;
};

// Both reports for a project whose records (in file order) are `cabinets`.
ProjectReports MakeProjectReports(const std::string& projectName,
                                  const std::vector<PRJ738>& cabinets, const DEF738& defaults,
                                  bool includeNotes, const ProjectExtras& extras = {});

// The two report files of folder (by cabinet, by part) with their content, as one set.
std::vector<FileToWrite> ReportFiles(const std::string& folder, const ProjectReports& reports);

// Writes both files into folder: both synced temporaries first, then both renamed in place,
// so a failure leaves both old reports (or both new ones). Returns the two full paths (by
// cabinet, by part). Throws FileError naming the file and the reason.
std::pair<std::string, std::string> WriteProjectReports(const std::string& folder,
                                                        const ProjectReports& reports);

}  // namespace bw
