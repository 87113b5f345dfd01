// The settings of the files for a CNC router: the DXF version, the layer names (a template per
// operation, so each CAM program's own naming can be matched) and the shelf-pin drilling. They
// live in the "cnc" object of the materials file's "shop" section, read with its other sections.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cnc/dxf_writer.h"

namespace bw::cnc {

using Length64 = std::int64_t;  // a length in 1/64 inch

// What a layer holds, one operation of the CAM program each.
enum class CncOperation { Sheet, Part, Id, Offcut, SawCut, Drill, DrillFaceDown };
inline constexpr std::array kCncOperations{CncOperation::Sheet,  CncOperation::Part,   CncOperation::Id,
                                           CncOperation::Offcut, CncOperation::SawCut, CncOperation::Drill,
                                           CncOperation::DrillFaceDown};
// "sheet", "part", "id", "offcut", "saw_cut", "drill", "drill_face_down": the keys of the
// materials file; the {operation} token gives them in capitals.
std::string_view OperationKey(CncOperation operation);
bool IsDrilling(CncOperation operation);

// The shelf-pin holes: two rows set back from the front edge and from where the shelves end at
// the back, at a pitch, from a height above the bottom of each shelf span to a height below its
// top; never deeper than the stock less kLeastUnderHole.
struct ShelfPinSettings {
  Length64 setback = 96;      // 1 1/2
  Length64 pitch = 80;        // 1 1/4
  Length64 fromBottom = 384;  // 6
  Length64 fromTop = 384;     // 6
  Length64 diameter = 16;     // 1/4
  Length64 depth = 24;        // 3/8
  bool operator==(const ShelfPinSettings&) const = default;
};
inline constexpr Length64 kLeastUnderHole = 8;  // 1/8 of stock left under every hole

struct CncSettings {
  DxfVersion version = DxfVersion::R2000;
  std::map<CncOperation, std::string> layers;  // a template per operation; missing: the default
  ShelfPinSettings shelfPins;
  bool operator==(const CncSettings&) const = default;
};

// SHEET, PARTS, PART_IDS, OFFCUTS, SAW_CUTS, DRILL_D{diameter}_Z{depth} and
// DRILL_FACE_DOWN_D{diameter}_Z{depth}.
std::string DefaultLayerTemplate(CncOperation operation);
const std::string& LayerTemplate(const CncSettings& settings, CncOperation operation);

// What is wrong with a template as typed: an unknown token, a brace without its pair, a
// character a layer name cannot hold, nothing at all; none when it is usable. Names may hold
// letters, digits, '_', '-', '$' and '.'.
std::optional<std::string> LayerTemplateProblem(std::string_view text);

// The layer of one operation in a file: the template with {operation} (OperationKey in
// capitals), {diameter} (a hole's, empty for other operations) and {depth} (a hole's; for the
// other operations the stock's thickness, which they cut through), sizes in decimal inches. For
// R12 the name is in capitals with '.' as '_', the characters that version allows.
std::string LayerName(const CncSettings& settings, CncOperation operation, Length64 thickness,
                      std::optional<Length64> diameter = std::nullopt, std::optional<Length64> depth = std::nullopt,
                      std::optional<DxfVersion> version = std::nullopt);

// Layer names that cannot be written: two operations (or holes of two sizes or depths) that
// would share one layer, or a name R12 cannot hold.
class LayerNamesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One use of a layer in the files: the operation and, for drilling, the hole's size and depth.
struct LayerUse {
  CncOperation operation = CncOperation::Part;
  Length64 diameter = 0;  // drilling only
  Length64 depth = 0;     // drilling only
  std::string name;       // the layer name it gets
};
// Throws LayerNamesError naming the two uses and the layer when two different uses get one name
// (layer names compare without case, as CAD programs compare them), or when a name is longer
// than the version allows.
void CheckLayerNames(const std::vector<LayerUse>& uses, DxfVersion version);

}  // namespace bw::cnc
