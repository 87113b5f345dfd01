// Materials: what each part is cut from, the stock sizes with their prices, the saw, the grain
// rules. Kept in a JSON file beside the projects; a project's own file overrides the folder's
// section by section. The record files never hold any of it.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/hardware.h"
#include "cnc/cnc_settings.h"
#include "files/seen_file.h"
#include "files/settings_file.h"
#include "sheets/parts.h"
#include "sheets/shop.h"

namespace bw::sheets {

inline constexpr const char* kMaterialsFileName = "Materials.json";
// A project's own materials: PROJECT.materials.json in the data folder.
std::string ProjectMaterialsFileName(std::string_view project);

// Money in whole cents.
using Cents = std::int64_t;
inline constexpr Cents kMaxPrice = 100'000'000;  // 1,000,000.00: no sheet or foot costs more

// Lengths a material may hold: the limit of every measurement (below 9000 inches).
inline constexpr Length64 kMaxMaterialLength = 9000 * kPerInch64 - 1;
inline constexpr Length64 kMaxKerf = kPerInch64;  // a blade cuts at most 1 inch wide
inline constexpr int kMaxOnHand = 100'000;
// The largest materials file read: a file of hundreds of materials is a few hundred KB.
inline constexpr std::uintmax_t kMaxMaterialsFileBytes = kMaxSettingsFileBytes;

// One stock size of a material. Stored with the length as the longer side.
struct Stock {
  Length64 length = 0;  // along the grain
  Length64 width = 0;
  std::optional<Cents> price;  // per piece; none: not priced
  int onHand = -1;             // pieces to be had; -1: as many as needed
  bool operator==(const Stock&) const = default;
};

struct Material {
  std::string name;
  StockKind kind = StockKind::SheetGoods;  // SheetGoods, Board or Banding
  std::vector<Length64> thicknesses;       // the thicknesses it serves (SheetGoods, Board)
  std::vector<Stock> stocks;               // in 1/64 inch
  std::optional<Length64> kerf;            // the table saw's blade for it; none: the shop's
  Length64 trim = 0;
  bool grainMatters = true;  // false: every part may turn
  std::optional<Cents> price;  // edge banding: per foot (sheets and boards price each stock)
  bool operator==(const Material&) const = default;
};

// A part of one cabinet, by the cabinet's name and the part's name without a count.
struct PartKey {
  std::string cabinet;
  std::string part;
  auto operator<=>(const PartKey&) const = default;
  bool operator==(const PartKey&) const = default;
};

// Doors and drawer fronts bought ready-made: a price per square foot of their face and the
// least one piece costs; a piece costs the larger of the two. Unpriced when neither is set.
struct BoughtPrice {
  std::optional<Cents> perSquareFoot;
  std::optional<Cents> minimum;
  bool Priced() const { return perSquareFoot.has_value() || minimum.has_value(); }
  bool operator==(const BoughtPrice&) const = default;
};
// The price of one piece of width x length (1/64 inch), in whole cents rounded up; none unpriced.
std::optional<Cents> BoughtPieceCost(const BoughtPrice& price, Length64 width, Length64 length);

struct MaterialSettings {
  std::vector<Material> materials;
  Shop shop;  // the tools the sheets are cut with
  // Per part name (without a count, e.g. "C-Back"): may it turn on the sheet. Names missing
  // here follow DefaultMayTurn.
  std::map<std::string, bool> mayTurn;
  // Per part of one cabinet (a wall-cabinet bottom that shows): wins over mayTurn.
  std::map<PartKey, bool> partMayTurn;
  Length64 frontsThickness = 48;          // the drawer face and other cut parts shown as "N/A"
  double bandingAllowancePercent = 10;    // added to the banding length for waste
  Length64 usableOffcutWidth = 4 * 64;    // an offcut at least this wide and
  Length64 usableOffcutLength = 12 * 64;  // this long is worth keeping
  HardwarePrices hardwarePrices;  // per hinge, pair of slides, shelf pin and pull
  BoughtPrice boughtFronts;       // bought doors and drawer fronts
  cnc::CncSettings cnc;           // the files for a CNC router: DXF version, layers, shelf pins
  bool operator==(const MaterialSettings&) const = default;
};

// Plywood 3/4, 1/2 and 1/4 (96 x 48), hardwood boards 3/4 (96 x 5 1/2) and edge banding,
// without prices; a table saw ripping at most 24 with a 1/8 kerf, a crosscut sled and a
// circular saw.
MaterialSettings DefaultMaterialSettings();

// The material a part is cut from: the first material of the part's kind serving its
// thickness; nothing when none does (the plan then adds one from the defaults).
const Material* MaterialFor(const MaterialSettings& settings, const SheetPart& part);
bool MayTurn(const MaterialSettings& settings, const Material& material, const SheetPart& part);
// The kerf of the table saw's blade for a material (its own, else the shop's).
Length64 KerfOf(const MaterialSettings& settings, const Material& material);

// Money as the lists show it: "62.50".
std::string PriceText(Cents cents);
// A price as typed: "62.50", "62.5", "62", "$62.50", "$ 1,062.50". Nothing when the text is
// not dollars and whole cents, or is above kMaxPrice.
std::optional<Cents> ParsePrice(std::string_view typed);

std::string MaterialsToJson(const MaterialSettings& settings);
// Throws SettingsDamaged with a reason (and where in the file) when the text is damaged or
// breaks a limit. Unknown and repeated keys are not faults: each is added to `warnings`
// ("materials[0]: unknown key \"stok\" is ignored") and the rest is read.
MaterialSettings MaterialsFromJson(std::string_view text, SettingsWarnings* warnings = nullptr);

struct LoadedMaterials {
  MaterialSettings settings;
  std::vector<std::string> paths;     // the files read, the folder's first; empty: built-in
  std::string message;                // empty, or why a file was not used (path and reason)
  std::vector<std::string> warnings;  // unknown or repeated keys, each with the file's path
};

// The folder's file (else the built-in materials), with every section the project's own file
// sets taken from it. A file that cannot be read or is damaged is not used, and the message
// names the file and the reason.
LoadedMaterials LoadMaterials(const std::string& dataFolder, std::string_view project);
// One file alone over the built-in materials.
LoadedMaterials LoadMaterialsFile(const std::string& path);

// Writes the file atomically; throws FileError with the path and the system's reason.
void SaveMaterials(const std::string& path, const MaterialSettings& settings);
// What a materials file holds now, to save over it later only when nobody changed it since.
SeenFile LookAtMaterialsFile(const std::string& path);
// The same when the file still holds what `seen` says; FileChangedError (nothing written) when
// another program changed it since. Returns what the file now holds.
SeenFile SaveMaterials(const std::string& path, const MaterialSettings& settings, const SeenFile& seen);

// Sets one part's grain in a project's own file, leaving its other sections as they are (a
// file that does not exist yet gets only this section). nullopt removes the part's setting.
// Throws FileError when the file cannot be read or written, std::runtime_error when it is
// damaged (it is then left alone).
void SavePartGrain(const std::string& path, const PartKey& part, std::optional<bool> mayTurn);

}  // namespace bw::sheets
