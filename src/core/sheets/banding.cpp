#include "sheets/banding.h"

#include <array>
#include <vector>

namespace bw::sheets {

BandedEdges FacedEdges(std::string_view ruleName, bool frameless, bool facing) {
  static constexpr std::array<std::string_view, 4> kFrontFaced{"C-Sides", "C-Top", "C-Bottom", "C-Shelves"};
  if (!frameless || !facing) return 0;
  for (const std::string_view name : kFrontFaced)
    if (name == ruleName) return kFrontEdge;
  return 0;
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
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace bw::sheets
