// Materials: what each part is cut from, the stock sizes, the saw kerf, the grain rules and
// prices. Kept in a JSON file beside the projects (a project's own file overrides the
// folder's); the record files never hold any of it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hardware.h"
#include "sheets/optimizer.h"
#include "sheets/parts.h"

namespace bw::sheets {

inline constexpr const char* kMaterialsFileName = "Materials.json";
// A project's own materials: PROJECT.materials.json in the data folder.
std::string ProjectMaterialsFileName(std::string_view project);

struct Material {
  std::string name;
  StockKind kind = StockKind::SheetGoods;  // SheetGoods, Board or Banding
  std::vector<Length64> thicknesses;       // the thicknesses it serves (SheetGoods, Board)
  std::vector<StockSize> stocks;           // in 1/64 inch; length along the grain
  Length64 kerf = 8;                       // 1/8
  Length64 trim = 0;
  bool grainMatters = true;        // false: every part may turn
  std::optional<double> price;     // per sheet, per board, or per foot of banding
  bool operator==(const Material&) const = default;
};

struct MaterialSettings {
  std::vector<Material> materials;
  // Per part name (without a count, e.g. "C-Back"): may it turn on the sheet. Names missing
  // here follow DefaultMayTurn.
  std::map<std::string, bool> mayTurn;
  Length64 frontsThickness = 48;          // the drawer face and other cut parts shown as "N/A"
  double bandingAllowancePercent = 10;    // added to the banding length for waste
  Length64 usableOffcutWidth = 4 * 64;    // an offcut at least this wide and
  Length64 usableOffcutLength = 12 * 64;  // this long is worth keeping
  HardwarePrices hardwarePrices;          // per hinge, pair of slides, shelf pin and pull
  bool operator==(const MaterialSettings&) const = default;
};

// Plywood 3/4, 1/2 and 1/4 (96 x 48, kerf 1/8), hardwood boards 3/4 (96 x 5 1/2) and edge
// banding, without prices.
MaterialSettings DefaultMaterialSettings();

// The material a part is cut from: the first material of the part's kind serving its
// thickness; nothing when none does (the plan then adds one from the defaults).
const Material* MaterialFor(const MaterialSettings& settings, const SheetPart& part);
bool MayTurn(const MaterialSettings& settings, const Material& material, const SheetPart& part);

std::string MaterialsToJson(const MaterialSettings& settings);
// Throws std::runtime_error with a reason (and where in the text) when the text is damaged.
MaterialSettings MaterialsFromJson(std::string_view text);

struct LoadedMaterials {
  MaterialSettings settings;
  std::string path;     // the file read; empty for the built-in defaults
  std::string message;  // empty, or why the file was not used (path and reason)
};

// The project's file, else the folder's, else the built-in defaults. A file that cannot be
// read or is damaged gives the defaults and a message naming the file and the reason.
LoadedMaterials LoadMaterials(const std::string& dataFolder, std::string_view project);
LoadedMaterials LoadMaterialsFile(const std::string& path);

// Writes the file atomically; throws FileError with the path and the system's reason.
void SaveMaterials(const std::string& path, const MaterialSettings& settings);

}  // namespace bw::sheets
