/*
 * Decides which edges of a cut part are banded, how long the banding is and how to name the edges.
 * FacedEdges picks the edges from the part's rule name and the job's options. BandedLength turns
 * those edge bits into a total length, and BandedText turns them into words. FacingRowCounts tells
 * whether a rule name belongs to the box-edge or shelf groups.
 */
#include "sheets/banding.h"

#include <algorithm>
#include <array>
#include <vector>

namespace bw::sheets {
namespace {

// The box's edges that show only without a face frame in front of them.
constexpr std::array<std::string_view, 5> kBoxFronts{"C-Sides", "C-Top", "C-Bottom", "C-Partition",
                                                     "C-Upper Partition"};
constexpr std::array<std::string_view, 2> kShelves{"C-Shelves", "C-Fixed Shelf"};
// Faced on all four edges: drawer fronts always, doors when they are cut from sheets.
constexpr std::array<std::string_view, 2> kFronts{"C-Drawer Face", "DR-Front"};
constexpr std::array<std::string_view, 2> kDoors{"D-Door Assy", "D-Upper Door Assy"};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

BandedEdges FacedEdges(std::string_view ruleName, bool frameless, bool facing, bool sheetStock) {
  // Without facing or sheet stock nothing is banded, whatever the rule name.
  if (!facing || !sheetStock) return 0;
  if (Among(kFronts, ruleName) || Among(kDoors, ruleName)) return kAllEdges;
  if (Among(kShelves, ruleName)) return kFrontEdge;
  // Box edges get a front edge only on frameless boxes, while shelves get one either way.
  if (frameless && Among(kBoxFronts, ruleName)) return kFrontEdge;
  return 0;
}

bool FacingRowCounts(std::string_view ruleName) {
  return Among(kBoxFronts, ruleName) || Among(kShelves, ruleName);
}

std::int64_t BandedLength(BandedEdges edges, std::int64_t width, std::int64_t length) {
  constexpr std::int64_t kAllowance = 32;  // 1/2 inch
  std::int64_t total = 0;
  // Front and back edges run along the length and ends along the width, each plus 32 units, half
  // an inch: a front edge alone on a 1000 by 2000 part gives 2032.
  if (edges & kFrontEdge) total += length + kAllowance;
  if (edges & kBackEdge) total += length + kAllowance;
  if (edges & kLeftEnd) total += width + kAllowance;
  if (edges & kRightEnd) total += width + kAllowance;
  return total;
}

std::string BandedText(BandedEdges edges) {
  constexpr BandedEdges kAll = kFrontEdge | kBackEdge | kLeftEnd | kRightEnd;
  if ((edges & kAll) == kAll) return "all four";
  std::vector<std::string> names;
  if (edges & kFrontEdge) names.emplace_back("front");
  if (edges & kBackEdge) names.emplace_back("back");
  if ((edges & kLeftEnd) && (edges & kRightEnd)) {
    names.emplace_back("both ends");
  } else if (edges & (kLeftEnd | kRightEnd)) {
    names.emplace_back((edges & kLeftEnd) ? "left end" : "right end");
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Commas go between names and "and" before the last, as in "front, back and right end"; no
    // edges give an empty text.
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace bw::sheets
