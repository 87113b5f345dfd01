#include "sheets/materials.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <filesystem>

#include "record_file.h"
#include "safe_write.h"

namespace bw::sheets {
namespace {

using nlohmann::json;

constexpr int kFormat = 1;

Material SheetGoods(std::string name, Length64 thickness) {
  Material m;
  m.name = std::move(name);
  m.kind = StockKind::SheetGoods;
  m.thicknesses = {thickness};
  m.stocks = {StockSize{96 * kPerInch, 48 * kPerInch}};
  return m;
}

std::string KindName(StockKind kind) {
  switch (kind) {
    case StockKind::SheetGoods: return "sheet";
    case StockKind::Board: return "board";
    case StockKind::Banding: return "banding";
    case StockKind::Bought: return "bought";
    case StockKind::NotCut: return "not cut";
  }
  return "sheet";
}

[[noreturn]] void Damaged(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

Length64 ReadLength(const json& value, const std::string& where, bool allowZero = false) {
  std::optional<Length64> length;
  if (value.is_string()) {
    length = ParseLength64(value.get<std::string>());
  } else if (value.is_number_integer()) {
    length = value.get<std::int64_t>() * kPerInch;
  } else if (value.is_number()) {
    const double inches = value.get<double>();
    const double count = inches * kPerInch;
    // Only a number that is exactly a whole count of 1/64 is taken; nothing is rounded.
    if (std::isfinite(count) && count == std::floor(count) && std::fabs(count) < 1e15) {
      length = static_cast<Length64>(count);
    }
  }
  if (!length) Damaged(where, "not a length in whole 1/64 inch");
  if (*length < 0 || (*length == 0 && !allowZero)) Damaged(where, "must be more than 0");
  return *length;
}

std::string Where(const std::string& parent, const std::string& key) {
  return parent.empty() ? key : parent + "." + key;
}

Material ReadMaterial(const json& value, const std::string& where) {
  if (!value.is_object()) Damaged(where, "not an object");
  Material m;
  if (!value.contains("name") || !value["name"].is_string() || value["name"].get<std::string>().empty()) {
    Damaged(Where(where, "name"), "missing or not a text");
  }
  m.name = value["name"].get<std::string>();
  const std::string kind = value.value("kind", std::string("sheet"));
  if (kind == "sheet") {
    m.kind = StockKind::SheetGoods;
  } else if (kind == "board") {
    m.kind = StockKind::Board;
  } else if (kind == "banding") {
    m.kind = StockKind::Banding;
  } else {
    Damaged(Where(where, "kind"), "must be sheet, board or banding, not \"" + kind + "\"");
  }
  if (value.contains("thicknesses")) {
    const json& list = value["thicknesses"];
    if (!list.is_array()) Damaged(Where(where, "thicknesses"), "not a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
      m.thicknesses.push_back(ReadLength(list[i], Where(where, "thicknesses[" + std::to_string(i) + "]")));
    }
  }
  if (value.contains("stock")) {
    const json& list = value["stock"];
    if (!list.is_array()) Damaged(Where(where, "stock"), "not a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string at = Where(where, "stock[" + std::to_string(i) + "]");
      if (!list[i].is_object() || !list[i].contains("length") || !list[i].contains("width")) {
        Damaged(at, "needs a length and a width");
      }
      m.stocks.push_back(StockSize{ReadLength(list[i]["length"], at + ".length"),
                                   ReadLength(list[i]["width"], at + ".width")});
    }
  } else if (m.kind == StockKind::SheetGoods) {
    m.stocks = {StockSize{96 * kPerInch, 48 * kPerInch}};
  } else if (m.kind == StockKind::Board) {
    m.stocks = {StockSize{96 * kPerInch, 5 * kPerInch + kPerInch / 2}};
  }
  if (m.kind != StockKind::Banding && m.stocks.empty()) Damaged(Where(where, "stock"), "needs a size");
  if (value.contains("kerf")) m.kerf = ReadLength(value["kerf"], Where(where, "kerf"), true);
  if (value.contains("trim")) m.trim = ReadLength(value["trim"], Where(where, "trim"), true);
  for (const StockSize& s : m.stocks) {
    if (2 * m.trim >= s.length || 2 * m.trim >= s.width) Damaged(Where(where, "trim"), "leaves nothing of the stock");
  }
  if (value.contains("grain")) {
    if (!value["grain"].is_boolean()) Damaged(Where(where, "grain"), "must be true or false");
    m.grainMatters = value["grain"].get<bool>();
  }
  if (value.contains("price") && !value["price"].is_null()) {
    if (!value["price"].is_number() || value["price"].get<double>() < 0) {
      Damaged(Where(where, "price"), "must be a number of 0 or more");
    }
    m.price = value["price"].get<double>();
  }
  return m;
}

// The "hardware" object: a price per piece for each kind, or null for none.
constexpr std::array<std::pair<const char*, std::optional<double> HardwarePrices::*>, 4>
    kHardwarePriceKeys{{{"hinge", &HardwarePrices::hinge},
                        {"drawer_slide_pair", &HardwarePrices::slidePair},
                        {"shelf_pin", &HardwarePrices::shelfPin},
                        {"pull", &HardwarePrices::pull}}};

HardwarePrices ReadHardwarePrices(const json& value) {
  if (!value.is_object()) Damaged("hardware", "not an object");
  HardwarePrices prices;
  for (const auto& [key, member] : kHardwarePriceKeys) {
    if (!value.contains(key) || value[key].is_null()) continue;
    const json& price = value[key];
    if (!price.is_number() || !std::isfinite(price.get<double>()) || price.get<double>() < 0)
      Damaged(std::string("hardware.") + key, "must be a number of 0 or more");
    prices.*member = price.get<double>();
  }
  return prices;
}

json WriteHardwarePrices(const HardwarePrices& prices) {
  json value = json::object();
  for (const auto& [key, member] : kHardwarePriceKeys)
    value[key] = (prices.*member) ? json(*(prices.*member)) : json(nullptr);
  return value;
}

std::string ReadFileText(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw FileError(path, std::strerror(errno));
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) throw FileError(path, std::strerror(error));
  return text;
}

}  // namespace

std::string ProjectMaterialsFileName(std::string_view project) {
  return std::string(project) + ".materials.json";
}

MaterialSettings DefaultMaterialSettings() {
  MaterialSettings s;
  s.materials.push_back(SheetGoods("Plywood 3/4", 48));
  s.materials.push_back(SheetGoods("Plywood 1/2", 32));
  s.materials.push_back(SheetGoods("Plywood 1/4", 16));
  Material boards;
  boards.name = "Hardwood 3/4";
  boards.kind = StockKind::Board;
  boards.thicknesses = {48};
  boards.stocks = {StockSize{96 * kPerInch, 5 * kPerInch + kPerInch / 2}};
  s.materials.push_back(boards);
  Material banding;
  banding.name = "Edge banding";
  banding.kind = StockKind::Banding;
  banding.kerf = 0;
  s.materials.push_back(banding);
  return s;
}

const Material* MaterialFor(const MaterialSettings& settings, const SheetPart& part) {
  if (part.kind == StockKind::Bought || part.kind == StockKind::NotCut) return nullptr;
  const Length64 thickness =
      part.kind == StockKind::Banding ? part.width : part.thickness.value_or(settings.frontsThickness);
  for (const Material& m : settings.materials) {
    if (m.kind != part.kind) continue;
    if (m.kind == StockKind::Banding && m.thicknesses.empty()) return &m;
    if (std::find(m.thicknesses.begin(), m.thicknesses.end(), thickness) != m.thicknesses.end()) {
      return &m;
    }
  }
  return nullptr;
}

bool MayTurn(const MaterialSettings& settings, const Material& material, const SheetPart& part) {
  if (!material.grainMatters) return true;
  if (const auto rule = settings.mayTurn.find(part.ruleName); rule != settings.mayTurn.end()) {
    return rule->second;
  }
  return DefaultMayTurn(part.ruleName);
}

std::string MaterialsToJson(const MaterialSettings& settings) {
  json root;
  root["format"] = kFormat;
  root["fronts_thickness"] = FormatLength64(settings.frontsThickness);
  root["banding_allowance_percent"] = settings.bandingAllowancePercent;
  root["usable_offcut"] = {{"width", FormatLength64(settings.usableOffcutWidth)},
                           {"length", FormatLength64(settings.usableOffcutLength)}};
  json materials = json::array();
  for (const Material& m : settings.materials) {
    json item;
    item["name"] = m.name;
    item["kind"] = KindName(m.kind);
    json thicknesses = json::array();
    for (const Length64 t : m.thicknesses) thicknesses.push_back(FormatLength64(t));
    item["thicknesses"] = thicknesses;
    json stocks = json::array();
    for (const StockSize& s : m.stocks) {
      stocks.push_back({{"length", FormatLength64(s.length)}, {"width", FormatLength64(s.width)}});
    }
    item["stock"] = stocks;
    item["kerf"] = FormatLength64(m.kerf);
    item["trim"] = FormatLength64(m.trim);
    item["grain"] = m.grainMatters;
    item["price"] = m.price ? json(*m.price) : json(nullptr);
    materials.push_back(item);
  }
  root["materials"] = materials;
  json turns = json::object();
  for (const auto& [name, mayTurn] : settings.mayTurn) turns[name] = mayTurn;
  root["may_turn"] = turns;
  root["hardware"] = WriteHardwarePrices(settings.hardwarePrices);
  return root.dump(2) + "\n";
}

MaterialSettings MaterialsFromJson(std::string_view text) {
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    throw std::runtime_error(std::string("not valid JSON (") + e.what() + ")");
  }
  if (!root.is_object()) Damaged("the file", "is not a JSON object");
  MaterialSettings s = DefaultMaterialSettings();
  if (root.contains("format") && (!root["format"].is_number_integer() || root["format"].get<int>() > kFormat)) {
    Damaged("format", "is a newer format than this program reads");
  }
  if (root.contains("fronts_thickness")) {
    s.frontsThickness = ReadLength(root["fronts_thickness"], "fronts_thickness");
  }
  if (root.contains("banding_allowance_percent")) {
    const json& v = root["banding_allowance_percent"];
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1000) {
      Damaged("banding_allowance_percent", "must be a number from 0 to 1000");
    }
    s.bandingAllowancePercent = v.get<double>();
  }
  if (root.contains("usable_offcut")) {
    const json& v = root["usable_offcut"];
    if (!v.is_object()) Damaged("usable_offcut", "not an object");
    if (v.contains("width")) s.usableOffcutWidth = ReadLength(v["width"], "usable_offcut.width");
    if (v.contains("length")) s.usableOffcutLength = ReadLength(v["length"], "usable_offcut.length");
  }
  if (root.contains("materials")) {
    const json& list = root["materials"];
    if (!list.is_array()) Damaged("materials", "not a list");
    s.materials.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
      s.materials.push_back(ReadMaterial(list[i], "materials[" + std::to_string(i) + "]"));
    }
  }
  if (root.contains("hardware")) s.hardwarePrices = ReadHardwarePrices(root["hardware"]);
  if (root.contains("may_turn")) {
    const json& turns = root["may_turn"];
    if (!turns.is_object()) Damaged("may_turn", "not an object");
    for (const auto& [name, value] : turns.items()) {
      if (!value.is_boolean()) Damaged("may_turn." + name, "must be true or false");
      s.mayTurn[name] = value.get<bool>();
    }
  }
  return s;
}

LoadedMaterials LoadMaterialsFile(const std::string& path) {
  LoadedMaterials loaded;
  loaded.path = path;
  try {
    loaded.settings = MaterialsFromJson(ReadFileText(path));
  } catch (const FileError& e) {
    loaded.settings = DefaultMaterialSettings();
    loaded.message = "Cannot read the materials file " + path + ": " + e.reason() +
                     ". The built-in materials are used.";
  } catch (const std::exception& e) {
    loaded.settings = DefaultMaterialSettings();
    loaded.message = "The materials file " + path + " is damaged: " + e.what() +
                     ". The built-in materials are used.";
  }
  return loaded;
}

LoadedMaterials LoadMaterials(const std::string& dataFolder, std::string_view project) {
  namespace fs = std::filesystem;
  for (const fs::path& candidate : {fs::path(dataFolder) / ProjectMaterialsFileName(project),
                                   fs::path(dataFolder) / kMaterialsFileName}) {
    std::error_code ec;
    if (fs::exists(candidate, ec)) return LoadMaterialsFile(candidate.string());
  }
  LoadedMaterials defaults;
  defaults.settings = DefaultMaterialSettings();
  return defaults;
}

void SaveMaterials(const std::string& path, const MaterialSettings& settings) {
  WriteFileAtomically(path, MaterialsToJson(settings), Durability::Synced);
}

}  // namespace bw::sheets
