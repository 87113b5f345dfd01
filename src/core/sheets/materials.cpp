#include "sheets/materials.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <system_error>

#include "files/bounded_read.h"
#include "files/file_error.h"
#include "files/paths.h"
#include "files/safe_write.h"

namespace bw::sheets {
namespace {

using nlohmann::json;

constexpr int kFormat = 1;
constexpr std::size_t kMaxMaterials = 500;
constexpr std::size_t kMaxStocks = 50;
constexpr std::size_t kMaxPartSettings = 20'000;
constexpr int kMaxNesting = 32;

Material SheetGoods(std::string name, Length64 thickness) {
  Material m;
  m.name = std::move(name);
  m.kind = StockKind::SheetGoods;
  m.thicknesses = {thickness};
  m.stocks = {Stock{96 * kPerInch64, 48 * kPerInch64, std::nullopt, -1}};
  return m;
}

std::string KindName(StockKind kind) {
  switch (kind) {
    case StockKind::Board: return "board";
    case StockKind::Banding: return "banding";
    default: return "sheet";
  }
}

[[noreturn]] void Damaged(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

std::string Where(const std::string& parent, const std::string& key) {
  return parent.empty() ? key : parent + "." + key;
}

std::string Indexed(const std::string& parent, std::size_t index) {
  return parent + "[" + std::to_string(index) + "]";
}

// The "hardware" object: a price per piece for each kind, or null for none.
constexpr std::array<std::pair<const char*, std::optional<std::int64_t> HardwarePrices::*>, 4>
    kHardwarePriceKeys{{{"hinge", &HardwarePrices::hinge},
                        {"drawer_slide_pair", &HardwarePrices::slidePair},
                        {"shelf_pin", &HardwarePrices::shelfPin},
                        {"pull", &HardwarePrices::pull}}};

json WriteHardwarePrices(const HardwarePrices& prices) {
  json value = json::object();
  for (const auto& [key, member] : kHardwarePriceKeys)
    value[key] = (prices.*member) ? json(static_cast<double>(*(prices.*member)) / 100) : json(nullptr);
  return value;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Watches a parse for keys an object repeats, with where they are, and for nesting deeper
// than any materials file needs.
class KeyWatcher : public nlohmann::json_sax<json> {
 public:
  std::vector<std::pair<std::string, std::string>> repeated;  // (where, key)
  bool tooDeep = false;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    lastKey_ = name;
    if (!stack_.empty() && !stack_.back().keys.insert(name).second) repeated.emplace_back(stack_.back().path, name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct Level {
    bool array = false;
    std::size_t index = 0;
    std::string path;
    std::set<std::string> keys;
  };
  bool Value() {
    if (!stack_.empty() && stack_.back().array) ++stack_.back().index;
    return true;
  }
  bool Open(bool array) {
    if (stack_.size() >= static_cast<std::size_t>(kMaxNesting)) {
      tooDeep = true;
      return false;
    }
    std::string path;
    if (!stack_.empty()) {
      Level& parent = stack_.back();
      path = parent.array ? Indexed(parent.path, parent.index++) : Where(parent.path, lastKey_);
    }
    stack_.push_back({array, 0, std::move(path), {}});
    return true;
  }
  bool Close() {
    if (!stack_.empty()) stack_.pop_back();
    return true;
  }

  std::vector<Level> stack_;
  std::string lastKey_;
};

// Reads one file: every value checked against its limits, unknown keys noted.
class Reader {
 public:
  explicit Reader(std::vector<std::string>* warnings) : warnings_(warnings) {}

  void Warn(const std::string& where, const std::string& what) {
    if (warnings_ != nullptr) warnings_->push_back(where.empty() ? what : where + ": " + what);
  }

  void CheckKeys(const json& object, const std::string& where,
                 std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items()) {
      if (std::find(known.begin(), known.end(), key) == known.end())
        Warn(where, "unknown key \"" + key + "\" is ignored");
    }
  }

  // A length in whole 1/64 inch below 9000 inches: tape text ("5 1/2") or a number of inches.
  static Length64 ReadLength(const json& value, const std::string& where, bool allowZero = false,
                             Length64 limit = kMaxMaterialLength) {
    std::optional<Length64> length;
    if (value.is_string()) {
      length = ParseLength64(value.get<std::string>());
    } else if (value.is_number_unsigned()) {
      const std::uint64_t inches = value.get<std::uint64_t>();
      length = inches < 9000 ? static_cast<Length64>(inches) * kPerInch64 : kMaxMaterialLength + 1;
    } else if (value.is_number_integer()) {
      const std::int64_t inches = value.get<std::int64_t>();
      length = inches > -9000 && inches < 9000 ? inches * kPerInch64 : -1;
    } else if (value.is_number()) {
      const double count = value.get<double>() * kPerInch64;
      // Only a number that is exactly a whole count of 1/64 is taken; nothing is rounded.
      if (std::isfinite(count) && std::fabs(count) < 1e9 && count == std::floor(count))
        length = static_cast<Length64>(count);
      else if (std::isfinite(count) && std::fabs(count) >= 1e9)
        length = kMaxMaterialLength + 1;
    }
    if (!length) Damaged(where, "not a length in whole 1/64 inch");
    if (*length < 0 || (*length == 0 && !allowZero)) Damaged(where, "must be more than 0");
    if (*length > limit) {
      Damaged(where, limit == kMaxKerf ? "must be at most 1 inch"
                                       : "must be below 9000 inches");
    }
    return *length;
  }

  HardwarePrices ReadHardwarePrices(const json& value) {
    if (!value.is_object()) Damaged("hardware", "not an object");
    CheckKeys(value, "hardware", {"hinge", "drawer_slide_pair", "shelf_pin", "pull"});
    HardwarePrices prices;
    for (const auto& [key, member] : kHardwarePriceKeys) {
      if (value.contains(key) && !value[key].is_null())
        prices.*member = ReadPrice(value[key], Where("hardware", key));
    }
    return prices;
  }

  static Cents ReadPrice(const json& value, const std::string& where) {
    if (!value.is_number()) Damaged(where, "must be a number of dollars and cents, e.g. 62.50");
    const double dollars = value.get<double>();
    const double cents = dollars * 100;
    if (!std::isfinite(cents) || cents < 0 || cents > static_cast<double>(kMaxPrice))
      Damaged(where, "must be from 0 to " + PriceText(kMaxPrice));
    const double whole = std::round(cents);
    if (std::fabs(cents - whole) > 1e-6) Damaged(where, "must be in whole cents, e.g. 62.50");
    return static_cast<Cents>(whole);
  }

  Stock ReadStock(const json& value, const std::string& where) {
    if (!value.is_object() || !value.contains("length") || !value.contains("width"))
      Damaged(where, "needs a length and a width");
    CheckKeys(value, where, {"length", "width", "price", "on_hand"});
    Stock stock;
    stock.length = ReadLength(value["length"], Where(where, "length"));
    stock.width = ReadLength(value["width"], Where(where, "width"));
    if (stock.width > stock.length) {
      Warn(where, FormatLength64(stock.length) + " x " + FormatLength64(stock.width) +
                      " is read as " + FormatLength64(stock.width) + " long and " +
                      FormatLength64(stock.length) + " wide (the length is the longer side)");
      std::swap(stock.length, stock.width);
    }
    if (value.contains("price") && !value["price"].is_null())
      stock.price = ReadPrice(value["price"], Where(where, "price"));
    if (value.contains("on_hand") && !value["on_hand"].is_null()) {
      const json& count = value["on_hand"];
      if (!count.is_number_integer() || count.get<std::int64_t>() < 0 ||
          count.get<std::int64_t>() > kMaxOnHand) {
        Damaged(Where(where, "on_hand"),
                "must be a whole number from 0 to " + std::to_string(kMaxOnHand));
      }
      stock.onHand = static_cast<int>(count.get<std::int64_t>());
    }
    return stock;
  }

  Material ReadMaterial(const json& value, const std::string& where) {
    if (!value.is_object()) Damaged(where, "not an object");
    CheckKeys(value, where,
              {"name", "kind", "thicknesses", "stock", "kerf", "trim", "grain", "price"});
    Material m;
    if (!value.contains("name") || !value["name"].is_string() ||
        value["name"].get<std::string>().empty()) {
      Damaged(Where(where, "name"), "missing or not a text");
    }
    m.name = value["name"].get<std::string>();
    const json kind = value.value("kind", json("sheet"));
    if (kind == "sheet") {
      m.kind = StockKind::SheetGoods;
    } else if (kind == "board") {
      m.kind = StockKind::Board;
    } else if (kind == "banding") {
      m.kind = StockKind::Banding;
    } else {
      Damaged(Where(where, "kind"), "must be sheet, board or banding, not " + kind.dump());
    }
    if (value.contains("thicknesses")) {
      const json& list = value["thicknesses"];
      if (!list.is_array()) Damaged(Where(where, "thicknesses"), "not a list");
      if (list.size() > kMaxStocks) Damaged(Where(where, "thicknesses"), "too many thicknesses");
      for (std::size_t i = 0; i < list.size(); ++i)
        m.thicknesses.push_back(ReadLength(list[i], Indexed(Where(where, "thicknesses"), i)));
    }
    if (value.contains("stock")) {
      const json& list = value["stock"];
      if (!list.is_array()) Damaged(Where(where, "stock"), "not a list");
      if (list.size() > kMaxStocks)
        Damaged(Where(where, "stock"), "more than " + std::to_string(kMaxStocks) + " sizes");
      for (std::size_t i = 0; i < list.size(); ++i)
        m.stocks.push_back(ReadStock(list[i], Indexed(Where(where, "stock"), i)));
    } else if (m.kind == StockKind::SheetGoods) {
      m.stocks = {Stock{96 * kPerInch64, 48 * kPerInch64, std::nullopt, -1}};
    } else if (m.kind == StockKind::Board) {
      m.stocks = {Stock{96 * kPerInch64, 5 * kPerInch64 + kPerInch64 / 2, std::nullopt, -1}};
    }
    if (m.kind != StockKind::Banding && m.stocks.empty()) Damaged(Where(where, "stock"), "needs a size");
    if (value.contains("kerf") && !value["kerf"].is_null())
      m.kerf = ReadLength(value["kerf"], Where(where, "kerf"), true, kMaxKerf);
    if (value.contains("trim")) m.trim = ReadLength(value["trim"], Where(where, "trim"), true);
    for (const Stock& s : m.stocks) {
      if (2 * m.trim >= s.length || 2 * m.trim >= s.width) Damaged(Where(where, "trim"), "leaves nothing of the stock");
    }
    if (value.contains("grain")) {
      if (!value["grain"].is_boolean()) Damaged(Where(where, "grain"), "must be true or false");
      m.grainMatters = value["grain"].get<bool>();
    }
    if (value.contains("price") && !value["price"].is_null()) {
      const Cents price = ReadPrice(value["price"], Where(where, "price"));
      if (m.kind == StockKind::Banding) {
        m.price = price;
      } else {
        // Files of one stock size priced the material; the price is each size's own now.
        for (Stock& s : m.stocks)
          if (!s.price) s.price = price;
      }
    }
    return m;
  }

  SawProfile ReadSaw(const json& value) {
    if (!value.is_object()) Damaged("saw", "not an object");
    CheckKeys(value, "saw", {"kind", "largest_rip", "kerf"});
    SawProfile saw;
    if (value.contains("kind")) {
      const json& kind = value["kind"];
      if (kind == "table saw") {
        saw.kind = SawKind::TableSaw;
      } else if (kind == "track saw") {
        saw.kind = SawKind::TrackSaw;
      } else if (kind == "panel saw") {
        saw.kind = SawKind::PanelSaw;
      } else {
        Damaged("saw.kind", "must be table saw, track saw or panel saw, not " + kind.dump());
      }
    }
    if (value.contains("largest_rip"))
      saw.largestRip = value["largest_rip"].is_null()
                           ? 0
                           : ReadLength(value["largest_rip"], "saw.largest_rip", true);
    if (value.contains("kerf")) saw.kerf = ReadLength(value["kerf"], "saw.kerf", true, kMaxKerf);
    return saw;
  }

  std::map<PartKey, bool> ReadPartGrain(const json& list) {
    if (!list.is_array()) Damaged("part_grain", "not a list");
    if (list.size() > kMaxPartSettings) Damaged("part_grain", "too many parts");
    std::map<PartKey, bool> parts;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = Indexed("part_grain", i);
      const json& item = list[i];
      if (!item.is_object() || !item.contains("cabinet") || !item["cabinet"].is_string() ||
          !item.contains("part") || !item["part"].is_string() || !item.contains("may_turn") ||
          !item["may_turn"].is_boolean()) {
        Damaged(where, "needs a cabinet, a part and may_turn (true or false)");
      }
      CheckKeys(item, where, {"cabinet", "part", "may_turn"});
      const PartKey key{item["cabinet"].get<std::string>(), item["part"].get<std::string>()};
      if (!parts.emplace(key, item["may_turn"].get<bool>()).second)
        Warn(where, "the part is set twice; the first setting is used");
    }
    return parts;
  }

  // The settings and the top-level keys the text sets.
  MaterialSettings Read(std::string_view text, std::set<std::string>* keys) {
    const json root = Parse(text);
    if (!root.is_object()) Damaged("the file", "is not a JSON object");
    CheckKeys(root, "",
              {"format", "fronts_thickness", "banding_allowance_percent", "usable_offcut",
               "materials", "saw", "may_turn", "part_grain", "hardware"});
    if (keys != nullptr)
      for (const auto& [key, value] : root.items()) keys->insert(key);
    MaterialSettings s = DefaultMaterialSettings();
    if (root.contains("format") &&
        (!root["format"].is_number_integer() || root["format"].get<std::int64_t>() > kFormat ||
         root["format"].get<std::int64_t>() < 1)) {
      Damaged("format", "is a newer format than this program reads");
    }
    if (root.contains("fronts_thickness"))
      s.frontsThickness = ReadLength(root["fronts_thickness"], "fronts_thickness");
    if (root.contains("banding_allowance_percent")) {
      const json& v = root["banding_allowance_percent"];
      if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1000)
        Damaged("banding_allowance_percent", "must be a number from 0 to 1000");
      s.bandingAllowancePercent = v.get<double>();
    }
    if (root.contains("usable_offcut")) {
      const json& v = root["usable_offcut"];
      if (!v.is_object()) Damaged("usable_offcut", "not an object");
      CheckKeys(v, "usable_offcut", {"width", "length"});
      if (v.contains("width")) s.usableOffcutWidth = ReadLength(v["width"], "usable_offcut.width");
      if (v.contains("length")) s.usableOffcutLength = ReadLength(v["length"], "usable_offcut.length");
    }
    if (root.contains("materials")) {
      const json& list = root["materials"];
      if (!list.is_array()) Damaged("materials", "not a list");
      if (list.size() > kMaxMaterials)
        Damaged("materials", "more than " + std::to_string(kMaxMaterials) + " materials");
      s.materials.clear();
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = Indexed("materials", i);
        Material m = ReadMaterial(list[i], where);
        for (std::size_t j = 0; j < s.materials.size(); ++j) {
          if (Lower(s.materials[j].name) == Lower(m.name)) {
            Damaged(Where(where, "name"), "\"" + m.name + "\" is also the name of " +
                                              Indexed("materials", j) +
                                              "; each material needs a name of its own");
          }
        }
        s.materials.push_back(std::move(m));
      }
    }
    if (root.contains("saw")) s.saw = ReadSaw(root["saw"]);
    if (root.contains("may_turn")) {
      const json& turns = root["may_turn"];
      if (!turns.is_object()) Damaged("may_turn", "not an object");
      if (turns.size() > kMaxPartSettings) Damaged("may_turn", "too many parts");
      for (const auto& [name, value] : turns.items()) {
        if (!value.is_boolean()) Damaged("may_turn." + name, "must be true or false");
        s.mayTurn[name] = value.get<bool>();
      }
    }
    if (root.contains("part_grain")) s.partMayTurn = ReadPartGrain(root["part_grain"]);
    if (root.contains("hardware")) s.hardwarePrices = ReadHardwarePrices(root["hardware"]);
    return s;
  }

 private:
  // Parses the text, noting each key an object repeats (the last value is the one kept).
  json Parse(std::string_view text) {
    // First a pass that only watches the keys and the depth (cheap on objects of any size),
    // then the parse that builds the values.
    KeyWatcher watcher;
    const bool whole = json::sax_parse(text.begin(), text.end(), &watcher);
    if (watcher.tooDeep) throw std::runtime_error("the file is nested too deeply");
    if (whole)
      for (const auto& [where, key] : watcher.repeated) Warn(where, "key \"" + key + "\" is repeated; the last one is used");
    try {
      return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
      throw std::runtime_error(std::string("not valid JSON (") + e.what() + ")");
    }
  }

  std::vector<std::string>* warnings_;
};

json StockJson(const Stock& s) {
  json item = {{"length", FormatLength64(s.length)}, {"width", FormatLength64(s.width)}};
  if (s.price) item["price"] = static_cast<double>(*s.price) / 100;
  if (s.onHand >= 0) item["on_hand"] = s.onHand;
  return item;
}

json SawJson(const SawProfile& saw) {
  return {{"kind", SawKindName(saw.kind)},
          {"largest_rip", saw.largestRip == 0 ? json(nullptr) : json(FormatLength64(saw.largestRip))},
          {"kerf", FormatLength64(saw.kerf)}};
}

std::string ReadMaterialsText(const std::string& path) {
  return ReadWholeFile(path, kMaxMaterialsFileBytes);
}

struct ReadFile {
  MaterialSettings settings;
  std::set<std::string> keys;
};

// One file: read and checked, or a message naming it and the reason.
std::optional<ReadFile> TryRead(const std::string& path, LoadedMaterials& loaded) {
  std::vector<std::string> warnings;
  try {
    ReadFile file;
    file.settings = Reader(&warnings).Read(ReadMaterialsText(path), &file.keys);
    for (const std::string& warning : warnings) loaded.warnings.push_back(path + ": " + warning);
    loaded.paths.push_back(path);
    return file;
  } catch (const FileError& e) {
    loaded.message += (loaded.message.empty() ? "" : "\n") +
                      ("Cannot read the materials file " + path + ": " + e.reason() + ".");
  } catch (const std::exception& e) {
    loaded.message += (loaded.message.empty() ? "" : "\n") +
                      ("The materials file " + path + " is damaged: " + e.what() + ".");
  }
  return std::nullopt;
}

// The sections `keys` names, taken from `over` into `base`.
void Overlay(MaterialSettings& base, const MaterialSettings& over, const std::set<std::string>& keys) {
  if (keys.count("materials")) base.materials = over.materials;
  if (keys.count("saw")) base.saw = over.saw;
  if (keys.count("may_turn")) base.mayTurn = over.mayTurn;
  if (keys.count("part_grain")) base.partMayTurn = over.partMayTurn;
  if (keys.count("fronts_thickness")) base.frontsThickness = over.frontsThickness;
  if (keys.count("banding_allowance_percent")) base.bandingAllowancePercent = over.bandingAllowancePercent;
  if (keys.count("usable_offcut")) {
    base.usableOffcutWidth = over.usableOffcutWidth;
    base.usableOffcutLength = over.usableOffcutLength;
  }
  if (keys.count("hardware")) base.hardwarePrices = over.hardwarePrices;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(FsPath(path), ec) || std::filesystem::is_symlink(FsPath(path), ec);
}

}  // namespace

std::string ProjectMaterialsFileName(std::string_view project) {
  return std::string(project) + ".materials.json";
}

std::string SawKindName(SawKind kind) {
  switch (kind) {
    case SawKind::TrackSaw: return "track saw";
    case SawKind::PanelSaw: return "panel saw";
    default: return "table saw";
  }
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
  boards.stocks = {Stock{96 * kPerInch64, 5 * kPerInch64 + kPerInch64 / 2, std::nullopt, -1}};
  s.materials.push_back(boards);
  Material banding;
  banding.name = "Edge banding";
  banding.kind = StockKind::Banding;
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
  if (const auto own = settings.partMayTurn.find(PartKey{part.cabinet, part.ruleName});
      own != settings.partMayTurn.end()) {
    return own->second;
  }
  if (const auto rule = settings.mayTurn.find(part.ruleName); rule != settings.mayTurn.end()) {
    return rule->second;
  }
  return DefaultMayTurn(part.ruleName);
}

Length64 KerfOf(const MaterialSettings& settings, const Material& material) {
  return material.kerf.value_or(settings.saw.kerf);
}

std::string PriceText(Cents cents) {
  const Cents dollars = cents / 100;
  const Cents rest = cents % 100;
  return std::to_string(dollars) + (rest < 10 ? ".0" : ".") + std::to_string(rest);
}

std::optional<Cents> ParsePrice(std::string_view typed) {
  const auto trim = [](std::string_view& t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  };
  trim(typed);
  if (!typed.empty() && typed.front() == '$') {
    typed.remove_prefix(1);
    trim(typed);
  }
  const auto dot = typed.find('.');
  const std::string_view whole = typed.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : typed.substr(dot + 1);
  const auto digits = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(whole) || !digits(fraction) || whole.size() > 9) return std::nullopt;
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 2)) return std::nullopt;
  Cents cents = 0;
  for (const char c : whole) cents = cents * 10 + (c - '0');
  cents *= 100;
  if (!fraction.empty()) cents += (fraction[0] - '0') * 10 + (fraction.size() > 1 ? fraction[1] - '0' : 0);
  if (cents > kMaxPrice) return std::nullopt;
  return cents;
}

std::string MaterialsToJson(const MaterialSettings& settings) {
  json root;
  root["format"] = kFormat;
  root["fronts_thickness"] = FormatLength64(settings.frontsThickness);
  root["banding_allowance_percent"] = settings.bandingAllowancePercent;
  root["usable_offcut"] = {{"width", FormatLength64(settings.usableOffcutWidth)},
                           {"length", FormatLength64(settings.usableOffcutLength)}};
  root["saw"] = SawJson(settings.saw);
  json materials = json::array();
  for (const Material& m : settings.materials) {
    json item;
    item["name"] = m.name;
    item["kind"] = KindName(m.kind);
    json thicknesses = json::array();
    for (const Length64 t : m.thicknesses) thicknesses.push_back(FormatLength64(t));
    item["thicknesses"] = thicknesses;
    json stocks = json::array();
    for (const Stock& s : m.stocks) stocks.push_back(StockJson(s));
    item["stock"] = stocks;
    if (m.kerf) item["kerf"] = FormatLength64(*m.kerf);
    item["trim"] = FormatLength64(m.trim);
    item["grain"] = m.grainMatters;
    if (m.kind == StockKind::Banding) item["price"] = m.price ? json(static_cast<double>(*m.price) / 100) : json(nullptr);
    materials.push_back(item);
  }
  root["materials"] = materials;
  json turns = json::object();
  for (const auto& [name, mayTurn] : settings.mayTurn) turns[name] = mayTurn;
  root["may_turn"] = turns;
  json parts = json::array();
  for (const auto& [key, mayTurn] : settings.partMayTurn)
    parts.push_back({{"cabinet", key.cabinet}, {"part", key.part}, {"may_turn", mayTurn}});
  root["part_grain"] = parts;
  if (settings.hardwarePrices != HardwarePrices{}) root["hardware"] = WriteHardwarePrices(settings.hardwarePrices);
  return root.dump(2) + "\n";
}

MaterialSettings MaterialsFromJson(std::string_view text, std::vector<std::string>* warnings) {
  return Reader(warnings).Read(text, nullptr);
}

LoadedMaterials LoadMaterialsFile(const std::string& path) {
  LoadedMaterials loaded;
  loaded.settings = DefaultMaterialSettings();
  if (const auto file = TryRead(path, loaded)) loaded.settings = file->settings;
  return loaded;
}

LoadedMaterials LoadMaterials(const std::string& dataFolder, std::string_view project) {
  LoadedMaterials loaded;
  loaded.settings = DefaultMaterialSettings();
  const std::string folderPath = JoinPath(dataFolder, kMaterialsFileName);
  const std::string projectPath = JoinPath(dataFolder, ProjectMaterialsFileName(project));
  if (Exists(folderPath)) {
    if (const auto file = TryRead(folderPath, loaded)) loaded.settings = file->settings;
  }
  if (Exists(projectPath)) {
    if (const auto file = TryRead(projectPath, loaded)) Overlay(loaded.settings, file->settings, file->keys);
  }
  return loaded;
}

void SaveMaterials(const std::string& path, const MaterialSettings& settings) {
  WriteFileAtomically(path, MaterialsToJson(settings), Durability::Synced);
}

void SavePartGrain(const std::string& path, const PartKey& part, std::optional<bool> mayTurn) {
  json root = json::object();
  if (Exists(path)) {
    const std::string text = ReadMaterialsText(path);
    try {
      Reader(nullptr).Read(text, nullptr);  // a damaged file is left for the user to mend
    } catch (const std::exception& e) {
      throw std::runtime_error("The materials file " + path + " is damaged: " + e.what() + ".");
    }
    root = json::parse(text);
  } else {
    root["format"] = kFormat;
  }
  json parts = json::array();
  if (root.contains("part_grain")) {
    for (const json& item : root["part_grain"]) {
      if (item["cabinet"] != part.cabinet || item["part"] != part.part) parts.push_back(item);
    }
  }
  if (mayTurn) parts.push_back({{"cabinet", part.cabinet}, {"part", part.part}, {"may_turn", *mayTurn}});
  root["part_grain"] = parts;
  WriteFileAtomically(path, root.dump(2) + "\n", Durability::Synced);
}

}  // namespace bw::sheets
