/*
 * Reads, merges and writes the JSON materials settings: materials with their stock sizes, the
 * shop's tools, CNC output, grain rules and prices. Reader checks every value against its limits
 * through a SettingsReader; a bad value is reported through Damaged and ends the read, and unknown
 * keys only add warnings. TryRead wraps one file and turns a failure into a line of
 * LoadedMaterials::message. LoadMaterials starts from DefaultMaterialSettings, replaces them with
 * the data folder's file, then overlays only the top-level sections a project file names.
 * MaterialsToJson writes the whole set back in the format Reader accepts.
 */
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
#include "files/settings_reader.h"

namespace bw::sheets {
namespace {

using nlohmann::json;

// The highest "format" ReadSettings accepts and the one MaterialsToJson writes; a format that is
// not an integer, is below 1 or is above this is refused.
constexpr int kFormat = 1;
// List limits, each checked before its list is walked, so an oversized list is refused before any
// entry is read.
constexpr std::size_t kMaxMaterials = 500;
constexpr std::size_t kMaxStocks = 50;
constexpr std::size_t kMaxPartSettings = 20'000;

// One default sheet material: a single 96 x 48 inch size with no price and onHand -1, which
// StockJson leaves out of the file. The thickness is in 64ths, so 48 is 3/4 inch.
Material SheetGoods(std::string name, Length64 thickness) {
  Material m;
  m.name = std::move(name);
  m.kind = StockKind::SheetGoods;
  m.thicknesses = {thickness};
  m.stocks = {Stock{96 * kPerInch64, 48 * kPerInch64, std::nullopt, -1}};
  return m;
}

// The names ReadMaterial accepts; every kind other than board and banding is written as "sheet".
std::string KindName(StockKind kind) {
  switch (kind) {
    case StockKind::Board: return "board";
    case StockKind::Banding: return "banding";
    default: return "sheet";
  }
}

// The "hardware" object: a price per piece for each kind, or null for none.
constexpr std::array<std::pair<const char*, std::optional<std::int64_t> HardwarePrices::*>, 4>
    kHardwarePriceKeys{{{"hinge", &HardwarePrices::hinge},
                        {"drawer_slide_pair", &HardwarePrices::slidePair},
                        {"shelf_pin", &HardwarePrices::shelfPin},
                        {"pull", &HardwarePrices::pull}}};

// An optional object mapping slide-length text to a price per pair.
constexpr const char* kSlidesByLengthKey = "drawer_slide_pair_by_length";
constexpr std::size_t kMaxSlideLengths = 50;

// Cents to dollars: 6250 is written as 62.5; no price is written as null, which the readers take
// as no price.
json PriceJson(const std::optional<Cents>& price) {
  return price ? json(static_cast<double>(*price) / 100) : json(nullptr);
}

json WriteHardwarePrices(const HardwarePrices& prices) {
  json value = json::object();
  // The pointer-to-member table lets writing and ReadHardwarePrices walk the same four keys.
  for (const auto& [key, member] : kHardwarePriceKeys) value[key] = PriceJson(prices.*member);
  if (!prices.slidePairByLength.empty()) {
    json byLength = json::object();
    // The key is the length as text, which ReadHardwarePrices parses back with ParseLength64.
    for (const auto& [length, price] : prices.slidePairByLength)
      byLength[FormatLength64(length)] = PriceJson(price);
    value[kSlidesByLengthKey] = byLength;
  }
  return value;
}

json WriteBoughtPrice(const BoughtPrice& price) {
  return {{"per_square_foot", PriceJson(price.perSquareFoot)}, {"minimum_per_piece", PriceJson(price.minimum)}};
}

// Each byte goes through unsigned char, as std::tolower needs; used to compare material names and
// DXF versions without regard to case.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Reads one file: every value checked against its limits, unknown keys noted.
class Reader {
 public:
  // warnings may be null, as SavePartGrain and MaterialsFromJson can pass.
  explicit Reader(SettingsWarnings* warnings) : reader_(warnings) {}

  // A length in whole 1/64 inch below 9000 inches: tape text ("5 1/2") or a number of inches.
  static Length64 ReadLength(const json& value, const SettingsPath& at, bool allowZero = false,
                             Length64 limit = kMaxMaterialLength) {
    // Whole inches are multiplied by 64ths per inch, and a value out of range is mapped to one the
    // checks below refuse, so the user gets a reason. Fractional inches are taken only when they
    // are an exact count of 64ths: 5.5 gives 352, while 5.51 gives 352.64 and is refused as not a
    // length.
    std::optional<Length64> length;
    if (value.is_string()) {
      length = ParseLength64(value.get<std::string>());
    } else if (value.is_number_unsigned()) {
      const std::uint64_t inches = value.get<std::uint64_t>();
      // 9000 or more inches becomes one over the largest length, so the limit check below refuses
      // it.
      length = inches < 9000 ? static_cast<Length64>(inches) * kPerInch64 : kMaxMaterialLength + 1;
    } else if (value.is_number_integer()) {
      const std::int64_t inches = value.get<std::int64_t>();
      // Integer inches outside ±9000 become -1, which the sign check refuses.
      length = inches > -9000 && inches < 9000 ? inches * kPerInch64 : -1;
    } else if (value.is_number()) {
      const double count = value.get<double>() * kPerInch64;
      // Only a number that is exactly a whole count of 1/64 is taken; nothing is rounded.
      if (std::isfinite(count) && std::fabs(count) < 1e9 && count == std::floor(count))
        length = static_cast<Length64>(count);
      else if (std::isfinite(count) && std::fabs(count) >= 1e9)
        length = kMaxMaterialLength + 1;
    }
    if (!length) Damaged(at, "not a length in whole 1/64 inch");
    // Zero passes only when allowZero is set, as it is for kerf, trim and several shop settings.
    if (*length < 0 || (*length == 0 && !allowZero)) Damaged(at, "must be more than 0");
    if (*length > limit) {
      Damaged(at, limit == kMaxKerf         ? "must be at most 1 inch"
                  : limit == kMostThickness ? "must be at most 2 inches"
                                            : "must be below 9000 inches");
    }
    return *length;
  }

  // Each price key is optional; absent or null leaves that kind without a price.
  HardwarePrices ReadHardwarePrices(const json& value, const SettingsPath& at) {
    reader_.Object(value, at);
    reader_.IgnoreUnknownKeys(value, at, {"hinge", "drawer_slide_pair", "shelf_pin", "pull", kSlidesByLengthKey});
    HardwarePrices prices;
    for (const auto& [key, member] : kHardwarePriceKeys) {
      if (value.contains(key) && !value[key].is_null())
        prices.*member = ReadPrice(value[key], at.Key(key));
    }
    if (value.contains(kSlidesByLengthKey) && !value[kSlidesByLengthKey].is_null()) {
      const SettingsPath where = at.Key(kSlidesByLengthKey);
      const json& byLength = value[kSlidesByLengthKey];
      if (!byLength.is_object()) Damaged(where, "not an object of slide lengths and prices");
      // The count is checked before any entry is read.
      if (byLength.size() > kMaxSlideLengths)
        Damaged(where, "more than " + std::to_string(kMaxSlideLengths) + " lengths");
      for (const auto& [lengthText, price] : byLength.items()) {
        // Each key must parse as a length above 0 and within the material limit; "22" is 22
        // inches.
        const std::optional<Length64> length = ParseLength64(lengthText);
        if (!length || *length <= 0 || *length > kMaxMaterialLength)
          Damaged(where.Name(lengthText), "is not a slide length in inches (e.g. \"22\")");
        // A null price leaves that length out of the map.
        if (!price.is_null()) prices.slidePairByLength[*length] = ReadPrice(price, where.Name(lengthText));
      }
    }
    return prices;
  }

  BoughtPrice ReadBoughtPrice(const json& value, const SettingsPath& at) {
    reader_.Object(value, at);
    reader_.IgnoreUnknownKeys(value, at, {"per_square_foot", "minimum_per_piece"});
    BoughtPrice price;
    if (value.contains("per_square_foot") && !value["per_square_foot"].is_null())
      price.perSquareFoot = ReadPrice(value["per_square_foot"], at.Key("per_square_foot"));
    if (value.contains("minimum_per_piece") && !value["minimum_per_piece"].is_null())
      price.minimum = ReadPrice(value["minimum_per_piece"], at.Key("minimum_per_piece"));
    return price;
  }

  // Dollars become exact cents: 62.5 gives 6250. Rounding absorbs binary error such as 0.29 * 100
  // = 28.999999999999996, which becomes 29, while 62.505 gives 6250.5 and is refused as not whole
  // cents.
  static Cents ReadPrice(const json& value, const SettingsPath& at) {
    if (!value.is_number()) Damaged(at, "must be a number of dollars and cents, e.g. 62.50");
    const double dollars = value.get<double>();
    const double cents = dollars * 100;
    if (!std::isfinite(cents) || cents < 0 || cents > static_cast<double>(kMaxPrice))
      Damaged(at, "must be from 0 to " + PriceText(kMaxPrice));
    const double whole = std::round(cents);
    if (std::fabs(cents - whole) > 1e-6) Damaged(at, "must be in whole cents, e.g. 62.50");
    return static_cast<Cents>(whole);
  }

  // Both length and width are required. A width longer than the length is swapped with a warning,
  // so 48 x 96 is kept as 96 long and 48 wide. on_hand must be an integer from 0 to kMaxOnHand;
  // null or absent leaves the Stock's own value.
  Stock ReadStock(const json& value, const SettingsPath& at) {
    if (!value.is_object() || !value.contains("length") || !value.contains("width"))
      Damaged(at, "needs a length and a width");
    reader_.Object(value, at);
    reader_.IgnoreUnknownKeys(value, at, {"length", "width", "price", "on_hand"});
    Stock stock;
    stock.length = ReadLength(value["length"], at.Key("length"));
    stock.width = ReadLength(value["width"], at.Key("width"));
    if (stock.width > stock.length) {
      reader_.Warn(at, "length",
                   FormatLength64(stock.length) + " x " + FormatLength64(stock.width) +
                       " is read as " + FormatLength64(stock.width) + " long and " +
                       FormatLength64(stock.length) + " wide (the length is the longer side)");
      std::swap(stock.length, stock.width);
    }
    if (value.contains("price") && !value["price"].is_null())
      stock.price = ReadPrice(value["price"], at.Key("price"));
    if (value.contains("on_hand") && !value["on_hand"].is_null()) {
      const json& count = value["on_hand"];
      if (!count.is_number_integer() || count.get<std::int64_t>() < 0 ||
          count.get<std::int64_t>() > kMaxOnHand) {
        Damaged(at.Key("on_hand"), "must be a whole number from 0 to " + std::to_string(kMaxOnHand));
      }
      stock.onHand = static_cast<int>(count.get<std::int64_t>());
    }
    return stock;
  }

  // An absent kind means "sheet". Without a "stock" key, sheet goods get 96 x 48 and boards 96 x 5
  // 1/2, while banding gets no size. A stock list that is present but empty is refused for every
  // kind but banding. Trim is checked against every size after the sizes are read.
  Material ReadMaterial(const json& value, const SettingsPath& at) {
    reader_.Object(value, at);
    reader_.IgnoreUnknownKeys(value, at,
                              {"name", "kind", "thicknesses", "stock", "kerf", "trim", "grain", "price"});
    Material m;
    if (!value.contains("name") || !value["name"].is_string() ||
        value["name"].get<std::string>().empty()) {
      Damaged(at.Key("name"), "missing or not a text");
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
      Damaged(at.Key("kind"), "must be sheet, board or banding, not " + kind.dump());
    }
    if (value.contains("thicknesses")) {
      const SettingsPath where = at.Key("thicknesses");
      const json& list = SettingsReader::List(value["thicknesses"], where);
      if (list.size() > kMaxStocks) Damaged(where, "too many thicknesses");
      for (std::size_t i = 0; i < list.size(); ++i)
        m.thicknesses.push_back(ReadLength(list[i], where.Index(i), false, kMostThickness));
    }
    if (value.contains("stock")) {
      const SettingsPath where = at.Key("stock");
      const json& list = SettingsReader::List(value["stock"], where);
      if (list.size() > kMaxStocks)
        Damaged(where, "more than " + std::to_string(kMaxStocks) + " sizes");
      for (std::size_t i = 0; i < list.size(); ++i) m.stocks.push_back(ReadStock(list[i], where.Index(i)));
    } else if (m.kind == StockKind::SheetGoods) {
      m.stocks = {Stock{96 * kPerInch64, 48 * kPerInch64, std::nullopt, -1}};
    } else if (m.kind == StockKind::Board) {
      m.stocks = {Stock{96 * kPerInch64, 5 * kPerInch64 + kPerInch64 / 2, std::nullopt, -1}};
    }
    if (m.kind != StockKind::Banding && m.stocks.empty()) Damaged(at.Key("stock"), "needs a size");
    // Kerf may be 0 and at most 1 inch; a null kerf leaves the material to KerfOf's shop fallback.
    if (value.contains("kerf") && !value["kerf"].is_null())
      m.kerf = ReadLength(value["kerf"], at.Key("kerf"), true, kMaxKerf);
    if (value.contains("trim")) m.trim = ReadLength(value["trim"], at.Key("trim"), true);
    for (const Stock& s : m.stocks) {
      // Trim comes off both sides: on a 96 x 48 sheet a trim of 24 inches gives 48 >= 48 and is
      // refused.
      if (2 * m.trim >= s.length || 2 * m.trim >= s.width) Damaged(at.Key("trim"), "leaves nothing of the stock");
    }
    if (value.contains("grain")) {
      if (!value["grain"].is_boolean()) Damaged(at.Key("grain"), "must be true or false");
      m.grainMatters = value["grain"].get<bool>();
    }
    if (value.contains("price") && !value["price"].is_null()) {
      const Cents price = ReadPrice(value["price"], at.Key("price"));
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

  // The shop: its table saw and sled (each on hand or not, null: not), its guided saw and the
  // smallest piece held by hand; what a section leaves out is the default.
  Shop ReadShop(const json& value, const SettingsPath& at) {
    reader_.Object(value, at);
    reader_.IgnoreUnknownKeys(value, at, {"table_saw", "sled", "guided_saw", "smallest_hand_held", "cnc"});
    Shop shop;
    // A tool's object, or nothing when it is null; `onHand` from its "on_hand".
    const auto tool = [&](const char* key, bool& onHand, std::initializer_list<std::string_view> keys) -> const json* {
      if (!value.contains(key)) return nullptr;
      const SettingsPath where = at.Key(key);
      if (value[key].is_null()) {
        onHand = false;
        return nullptr;
      }
      const json& object = reader_.Object(value[key], where);
      reader_.IgnoreUnknownKeys(object, where, keys);
      if (object.contains("on_hand")) {
        if (!object["on_hand"].is_boolean()) Damaged(where.Key("on_hand"), "must be true or false");
        onHand = object["on_hand"].get<bool>();
      }
      return &object;
    };
    if (const json* saw = tool("table_saw", shop.tableSaw, {"on_hand", "largest_rip", "shortest_fence_edge", "kerf"})) {
      const SettingsPath where = at.Key("table_saw");
      if (saw->contains("largest_rip")) {
        const json& rip = (*saw)["largest_rip"];
        // Null is kept as 0, and ShopJson writes 0 back as null.
        shop.largestRip = rip.is_null() ? 0 : ReadLength(rip, where.Key("largest_rip"), true);
      }
      if (saw->contains("shortest_fence_edge"))
        shop.shortestFenceEdge = ReadLength((*saw)["shortest_fence_edge"], where.Key("shortest_fence_edge"), true);
      if (saw->contains("kerf")) shop.kerf = ReadLength((*saw)["kerf"], where.Key("kerf"), true, kMaxKerf);
    }
    if (const json* sled = tool("sled", shop.sled, {"on_hand", "longest_cut"})) {
      if (sled->contains("longest_cut"))
        shop.sledLongestCut = ReadLength((*sled)["longest_cut"], at.Key("sled").Key("longest_cut"));
    }
    // The guided saw has no on_hand; only its kind and kerf are read.
    if (value.contains("guided_saw")) {
      const SettingsPath where = at.Key("guided_saw");
      const json& guided = reader_.Object(value["guided_saw"], where);
      reader_.IgnoreUnknownKeys(guided, where, {"kind", "kerf"});
      if (guided.contains("kind")) {
        const json& kind = guided["kind"];
        if (kind == "circular saw") {
          shop.guidedSaw = GuidedSaw::CircularSaw;
        } else if (kind == "track saw") {
          shop.guidedSaw = GuidedSaw::TrackSaw;
        } else if (kind == "panel saw") {
          shop.guidedSaw = GuidedSaw::PanelSaw;
        } else {
          Damaged(where.Key("kind"), "must be circular saw, track saw or panel saw, not " + kind.dump());
        }
      }
      if (guided.contains("kerf") && !guided["kerf"].is_null())
        shop.guidedKerf = ReadLength(guided["kerf"], where.Key("kerf"), true, kMaxKerf);
    }
    if (value.contains("smallest_hand_held"))
      shop.smallestHandHeld = ReadLength(value["smallest_hand_held"], at.Key("smallest_hand_held"), true);
    return shop;
  }

  // The "saw" of files written before the shop: a table saw (with the default sled and circular
  // saw), or a track or panel saw alone.
  Shop ReadSaw(const json& value, const SettingsPath& at) {
    reader_.Object(value, at);
    reader_.IgnoreUnknownKeys(value, at, {"kind", "largest_rip", "kerf"});
    Shop shop;
    if (value.contains("kind")) {
      const json& kind = value["kind"];
      if (kind == "track saw" || kind == "panel saw") {
        shop.tableSaw = false;
        shop.guidedSaw = kind == "track saw" ? GuidedSaw::TrackSaw : GuidedSaw::PanelSaw;
      } else if (kind != "table saw") {
        Damaged(at.Key("kind"), "must be table saw, track saw or panel saw, not " + kind.dump());
      }
    }
    if (value.contains("largest_rip"))
      shop.largestRip = value["largest_rip"].is_null()
                            ? 0
                            : ReadLength(value["largest_rip"], at.Key("largest_rip"), true);
    if (value.contains("kerf")) shop.kerf = ReadLength(value["kerf"], at.Key("kerf"), true, kMaxKerf);
    return shop;
  }

  // The shop's "cnc" object: the DXF version, a layer-name template per operation, the shelf pins.
  cnc::CncSettings ReadCnc(const json& value, const SettingsPath& at) {
    reader_.Object(value, at);
    reader_.IgnoreUnknownKeys(value, at, {"dxf_version", "layers", "shelf_pins"});
    cnc::CncSettings cnc;
    if (value.contains("dxf_version")) {
      const json& version = value["dxf_version"];
      const std::string text = version.is_string() ? Lower(version.get<std::string>()) : "";
      if (text == "r2000") {
        cnc.version = cnc::DxfVersion::R2000;
      } else if (text == "r12") {
        cnc.version = cnc::DxfVersion::R12;
      } else {
        Damaged(at.Key("dxf_version"), "must be \"R2000\" or \"R12\", not " + version.dump());
      }
    }
    if (value.contains("layers")) {
      const SettingsPath where = at.Key("layers");
      const json& layers = reader_.Object(value["layers"], where);
      std::vector<std::string_view> known;
      // Layer keys come from kCncOperations rather than a fixed list, so the known keys are
      // gathered here for the unknown-key warnings below.
      for (const cnc::CncOperation op : cnc::kCncOperations) known.push_back(cnc::OperationKey(op));
      for (const cnc::CncOperation op : cnc::kCncOperations) {
        const std::string key(cnc::OperationKey(op));
        if (!layers.contains(key)) continue;
        if (!layers[key].is_string()) Damaged(where.Key(key), "must be a layer name or template, e.g. \"DRILL_D{diameter}_Z{depth}\"");
        const std::string text = layers[key].get<std::string>();
        if (const auto problem = cnc::LayerTemplateProblem(text)) Damaged(where.Key(key), *problem);
        cnc.layers[op] = text;
      }
      for (const auto& [key, item] : layers.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end())
          reader_.Warn(where, key, "unknown key \"" + key + "\" is ignored");
      }
    }
    if (value.contains("shelf_pins")) {
      const SettingsPath where = at.Key("shelf_pins");
      const json& pins = reader_.Object(value["shelf_pins"], where);
      reader_.IgnoreUnknownKeys(pins, where, {"setback", "pitch", "from_bottom", "from_top", "diameter", "depth"});
      cnc::ShelfPinSettings& p = cnc.shelfPins;
      if (pins.contains("setback")) p.setback = ReadLength(pins["setback"], where.Key("setback"));
      if (pins.contains("from_bottom")) p.fromBottom = ReadLength(pins["from_bottom"], where.Key("from_bottom"), true);
      if (pins.contains("from_top")) p.fromTop = ReadLength(pins["from_top"], where.Key("from_top"), true);
      if (pins.contains("diameter")) p.diameter = ReadLength(pins["diameter"], where.Key("diameter"), false, kPerInch64);
      if (pins.contains("depth")) p.depth = ReadLength(pins["depth"], where.Key("depth"), false, 2 * kPerInch64);
      if (pins.contains("pitch")) p.pitch = ReadLength(pins["pitch"], where.Key("pitch"));
      // Holes closer than this would run into each other (and make a run of thousands).
      const Length64 leastPitch = std::max<Length64>(kPerInch64 / 4, p.diameter + kPerInch64 / 16);
      if (p.pitch < leastPitch)
        Damaged(where.Key("pitch"), "must be at least " + FormatLength64(leastPitch) + " (1/16 more than the diameter, and at least 1/4)");
    }
    return cnc;
  }

  // A list of cabinet, part and may_turn entries; when one part appears twice, the first setting
  // is kept and a warning is added.
  std::map<PartKey, bool> ReadPartGrain(const json& value, const SettingsPath& at) {
    const json& list = SettingsReader::List(value, at);
    if (list.size() > kMaxPartSettings) Damaged(at, "too many parts");
    std::map<PartKey, bool> parts;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const SettingsPath where = at.Index(i);
      const json& item = list[i];
      if (!item.is_object() || !item.contains("cabinet") || !item["cabinet"].is_string() ||
          !item.contains("part") || !item["part"].is_string() || !item.contains("may_turn") ||
          !item["may_turn"].is_boolean()) {
        Damaged(where, "needs a cabinet, a part and may_turn (true or false)");
      }
      reader_.Object(item, where);
      reader_.IgnoreUnknownKeys(item, where, {"cabinet", "part", "may_turn"});
      const PartKey key{item["cabinet"].get<std::string>(), item["part"].get<std::string>()};
      if (!parts.emplace(key, item["may_turn"].get<bool>()).second)
        reader_.Warn(where, "part", "the part is set twice; the first setting is used");
    }
    return parts;
  }

  // The settings and the top-level keys the text sets.
  MaterialSettings Read(std::string_view text, std::set<std::string>* keys) {
    return reader_.Read(text, [&](const json& value) {
      const SettingsPath top;
      const json& root = reader_.Object(value, top);
      reader_.IgnoreUnknownKeys(root, top,
                                {"format", "fronts_thickness", "banding_allowance_percent",
                                 "usable_offcut", "materials", "shop", "saw", "may_turn",
                                 "part_grain", "hardware", "bought_fronts"});
      if (keys != nullptr)
        for (const auto& [key, item] : root.items()) keys->insert(key);
      return ReadSettings(root, top);
    });
  }

 private:
  // Starts from the defaults, so a section the file leaves out keeps its default. A "materials"
  // list replaces the default materials wholesale, and an empty list leaves none.
  MaterialSettings ReadSettings(const json& root, const SettingsPath& top) {
    MaterialSettings s = DefaultMaterialSettings();
    if (root.contains("format") &&
        (!root["format"].is_number_integer() || root["format"].get<std::int64_t>() > kFormat ||
         root["format"].get<std::int64_t>() < 1)) {
      Damaged(top.Key("format"), "is a newer format than this program reads");
    }
    if (root.contains("fronts_thickness"))
      s.frontsThickness = ReadLength(root["fronts_thickness"], top.Key("fronts_thickness"), false, kMostThickness);
    if (root.contains("banding_allowance_percent")) {
      const json& v = root["banding_allowance_percent"];
      if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1000)
        Damaged(top.Key("banding_allowance_percent"), "must be a number from 0 to 1000");
      s.bandingAllowancePercent = v.get<double>();
    }
    if (root.contains("usable_offcut")) {
      const SettingsPath at = top.Key("usable_offcut");
      const json& v = reader_.Object(root["usable_offcut"], at);
      reader_.IgnoreUnknownKeys(v, at, {"width", "length"});
      if (v.contains("width")) s.usableOffcutWidth = ReadLength(v["width"], at.Key("width"));
      if (v.contains("length")) s.usableOffcutLength = ReadLength(v["length"], at.Key("length"));
    }
    if (root.contains("materials")) {
      const SettingsPath at = top.Key("materials");
      const json& list = SettingsReader::List(root["materials"], at);
      if (list.size() > kMaxMaterials)
        Damaged(at, "more than " + std::to_string(kMaxMaterials) + " materials");
      s.materials.clear();
      for (std::size_t i = 0; i < list.size(); ++i) {
        Material m = ReadMaterial(list[i], at.Index(i));
        for (std::size_t j = 0; j < s.materials.size(); ++j) {
          // Names must differ regardless of case: "plywood 3/4" after "Plywood 3/4" is refused,
          // and the message names the earlier entry.
          if (Lower(s.materials[j].name) == Lower(m.name)) {
            Damaged(at.Index(i).Key("name"), "\"" + m.name + "\" is also the name of " +
                                                 at.Index(j).Text() +
                                                 "; each material needs a name of its own");
          }
        }
        s.materials.push_back(std::move(m));
      }
    }
    if (root.contains("shop")) {
      s.shop = ReadShop(root["shop"], top.Key("shop"));
      // CNC settings are read only from inside "shop", so a file with only "saw" keeps the default
      // CNC settings.
      if (root["shop"].contains("cnc")) s.cnc = ReadCnc(root["shop"]["cnc"], top.Key("shop").Key("cnc"));
      // When both keys are present, "shop" is used and "saw" only gets a warning.
      if (root.contains("saw")) reader_.Warn(top, "saw", "key \"saw\" is ignored: the file has a \"shop\"");
    } else if (root.contains("saw")) {
      s.shop = ReadSaw(root["saw"], top.Key("saw"));
    }
    if (root.contains("may_turn")) {
      const SettingsPath at = top.Key("may_turn");
      const json& turns = reader_.Object(root["may_turn"], at);
      if (turns.size() > kMaxPartSettings) Damaged(at, "too many parts");
      for (const auto& [name, value] : turns.items()) {
        if (!value.is_boolean()) Damaged(at.Key(name), "must be true or false");
        // These turn rules are keyed by part rule name; part_grain below is keyed by cabinet and
        // part and takes precedence in MayTurn.
        s.mayTurn[name] = value.get<bool>();
      }
    }
    if (root.contains("part_grain")) s.partMayTurn = ReadPartGrain(root["part_grain"], top.Key("part_grain"));
    if (root.contains("hardware")) s.hardwarePrices = ReadHardwarePrices(root["hardware"], top.Key("hardware"));
    if (root.contains("bought_fronts"))
      s.boughtFronts = ReadBoughtPrice(root["bought_fronts"], top.Key("bought_fronts"));
    return s;
  }

  SettingsReader reader_;
};

// The price is written in dollars; a negative onHand is left out, so it reads back as the Stock
// default.
json StockJson(const Stock& s) {
  json item = {{"length", FormatLength64(s.length)}, {"width", FormatLength64(s.width)}};
  if (s.price) item["price"] = static_cast<double>(*s.price) / 100;
  if (s.onHand >= 0) item["on_hand"] = s.onHand;
  return item;
}

// Every tool with its settings, those not on hand too, so that ticking one again finds them.
json ShopJson(const Shop& shop) {
  const json tableSaw = {
      {"on_hand", shop.tableSaw},
      {"largest_rip", shop.largestRip == 0 ? json(nullptr) : json(FormatLength64(shop.largestRip))},
      {"shortest_fence_edge", FormatLength64(shop.shortestFenceEdge)},
      {"kerf", FormatLength64(shop.kerf)}};
  const json sled = {{"on_hand", shop.sled}, {"longest_cut", FormatLength64(shop.sledLongestCut)}};
  const json guidedKerf = shop.guidedKerf ? json(FormatLength64(*shop.guidedKerf)) : json(nullptr);
  return {{"table_saw", tableSaw},
          {"sled", sled},
          {"guided_saw", {{"kind", GuidedSawName(shop.guidedSaw)}, {"kerf", guidedKerf}}},
          {"smallest_hand_held", FormatLength64(shop.smallestHandHeld)}};
}

// Layers are written only when some are set; the shelf-pin values are always written.
json CncJson(const cnc::CncSettings& settings) {
  json value = json::object();
  value["dxf_version"] = cnc::DxfVersionName(settings.version);
  if (!settings.layers.empty()) {
    json layers = json::object();
    for (const auto& [op, text] : settings.layers) layers[std::string(cnc::OperationKey(op))] = text;
    value["layers"] = layers;
  }
  const cnc::ShelfPinSettings& p = settings.shelfPins;
  value["shelf_pins"] = {{"setback", FormatLength64(p.setback)},       {"pitch", FormatLength64(p.pitch)},
                         {"from_bottom", FormatLength64(p.fromBottom)}, {"from_top", FormatLength64(p.fromTop)},
                         {"diameter", FormatLength64(p.diameter)},      {"depth", FormatLength64(p.depth)}};
  return value;
}

// ReadWholeFile is given kMaxMaterialsFileBytes as its size limit.
std::string ReadMaterialsText(const std::string& path) {
  return ReadWholeFile(path, kMaxMaterialsFileBytes);
}

constexpr const char* kFileNoun = "materials file";

struct ReadFile {
  MaterialSettings settings;
  std::set<std::string> keys;
};

// One file: read and checked, or a message naming it and the reason.
std::optional<ReadFile> TryRead(const std::string& path, LoadedMaterials& loaded) {
  SettingsWarnings warnings;
  try {
    ReadFile file;
    file.settings = Reader(&warnings).Read(ReadMaterialsText(path), &file.keys);
    for (std::string& warning : warnings.Texts(path)) loaded.warnings.push_back(std::move(warning));
    loaded.paths.push_back(path);
    return file;
  } catch (const FileError& e) {
    loaded.message += (loaded.message.empty() ? "" : "\n") + UnreadableSettingsMessage(kFileNoun, path, e.reason());
  } catch (const SettingsDamaged& e) {
    loaded.message += (loaded.message.empty() ? "" : "\n") + DamagedSettingsMessage(kFileNoun, path, e.what());
  }
  return std::nullopt;
}

// The sections `keys` names, taken from `over` into `base`.
void Overlay(MaterialSettings& base, const MaterialSettings& over, const std::set<std::string>& keys) {
  if (keys.count("materials")) base.materials = over.materials;
  if (keys.count("shop") || keys.count("saw")) base.shop = over.shop;
  if (keys.count("shop")) base.cnc = over.cnc;
  if (keys.count("may_turn")) base.mayTurn = over.mayTurn;
  if (keys.count("part_grain")) base.partMayTurn = over.partMayTurn;
  if (keys.count("fronts_thickness")) base.frontsThickness = over.frontsThickness;
  if (keys.count("banding_allowance_percent")) base.bandingAllowancePercent = over.bandingAllowancePercent;
  if (keys.count("usable_offcut")) {
    base.usableOffcutWidth = over.usableOffcutWidth;
    base.usableOffcutLength = over.usableOffcutLength;
  }
  if (keys.count("hardware")) base.hardwarePrices = over.hardwarePrices;
  if (keys.count("bought_fronts")) base.boughtFronts = over.boughtFronts;
}

// A symlink whose target is missing still counts, so it goes on to TryRead and is not silently
// skipped.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(FsPath(path), ec) || std::filesystem::is_symlink(FsPath(path), ec);
}

}  // namespace

// For example "kitchen" gives "kitchen.materials.json".
std::string ProjectMaterialsFileName(std::string_view project) {
  return std::string(project) + ".materials.json";
}

// Thicknesses are in 64ths: 48, 32 and 16 are 3/4, 1/2 and 1/4 inch. The banding material has no
// thicknesses, so MaterialFor matches it for a banding part of any width.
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

// The first material in list order with the part's kind and thickness wins. A banding part is
// matched by its width; any other part by its own thickness, or the fronts thickness when it has
// none. Bought and not-cut parts get no material.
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

// Order of precedence: a material without grain always allows turning, then the part's own
// cabinet-and-part setting, then the rule-name setting, then DefaultMayTurn.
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

// The material's own kerf, else the table saw's kerf from the shop settings.
Length64 KerfOf(const MaterialSettings& settings, const Material& material) {
  return material.kerf.value_or(settings.shop.kerf);
}

// Per-square-foot cost is rounded up to whole cents, then raised to the minimum. At 500 cents a
// square foot, a 12 x 13 inch piece is 768 x 832 = 638976 square 64ths: 1 whole foot plus a
// remainder of 49152, which costs 500 + ceil(41.67) = 542 cents. A priced minimum alone sets the
// cost.
std::optional<Cents> BoughtPieceCost(const BoughtPrice& price, Length64 width, Length64 length) {
  if (!price.Priced()) return std::nullopt;
  Cents cost = 0;
  if (price.perSquareFoot && width > 0 && length > 0) {
    // A square foot is 144 x 64 x 64 square 64ths; split so no product overflows.
    constexpr std::int64_t kSquareFoot = 144 * kPerInch64 * kPerInch64;
    const std::int64_t area = width * length;
    const std::int64_t whole = area / kSquareFoot, part = area % kSquareFoot;
    // Multiplying the remainder, not the whole area, by the price keeps the product small.
    cost = whole * *price.perSquareFoot + (part * *price.perSquareFoot + kSquareFoot - 1) / kSquareFoot;
  }
  return std::max(cost, price.minimum.value_or(0));
}

// Cents are shown with two decimals: 6205 gives "62.05" and 6250 gives "62.50".
std::string PriceText(Cents cents) {
  const Cents dollars = cents / 100;
  const Cents rest = cents % 100;
  return std::to_string(dollars) + (rest < 10 ? ".0" : ".") + std::to_string(rest);
}

// Spaces and one leading "$" are allowed. At most 9 whole digits and 0 to 2 decimals are taken:
// "62" gives 6200, ".5" gives 50, "$ 62.50" gives 6250, while "62.", "62.505", "-5" and "1,000"
// are refused.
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
  // The first decimal counts tens of cents, so ".5" is 50 cents, not 5.
  if (!fraction.empty()) cents += (fraction[0] - '0') * 10 + (fraction.size() > 1 ? fraction[1] - '0' : 0);
  if (cents > kMaxPrice) return std::nullopt;
  return cents;
}

// Every section is written, defaults included, so that reading the text back gives the same
// settings. Hardware, bought fronts and CNC settings are written only when they differ from their
// empty or default values. The result is indented 2 spaces and ends with a newline.
std::string MaterialsToJson(const MaterialSettings& settings) {
  json root;
  root["format"] = kFormat;
  root["fronts_thickness"] = FormatLength64(settings.frontsThickness);
  root["banding_allowance_percent"] = settings.bandingAllowancePercent;
  root["usable_offcut"] = {{"width", FormatLength64(settings.usableOffcutWidth)},
                           {"length", FormatLength64(settings.usableOffcutLength)}};
  root["shop"] = ShopJson(settings.shop);
  if (settings.cnc != cnc::CncSettings{}) root["shop"]["cnc"] = CncJson(settings.cnc);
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
    // Only banding keeps a material-level price; other materials write their prices on each stock
    // size.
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
  if (settings.boughtFronts.Priced()) root["bought_fronts"] = WriteBoughtPrice(settings.boughtFronts);
  return root.dump(2) + "\n";
}

// Reads from text without recording the top-level keys.
MaterialSettings MaterialsFromJson(std::string_view text, SettingsWarnings* warnings) {
  return Reader(warnings).Read(text, nullptr);
}

// When the file cannot be read, the defaults stay in place and loaded.message says why.
LoadedMaterials LoadMaterialsFile(const std::string& path) {
  LoadedMaterials loaded;
  loaded.settings = DefaultMaterialSettings();
  if (const auto file = TryRead(path, loaded)) loaded.settings = file->settings;
  return loaded;
}

// The folder file replaces the defaults (sections it leaves out keep the defaults through
// ReadSettings), and the project file then overlays only the sections it names. When the folder
// file fails, the project file is overlaid on the defaults and both outcomes are reported.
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

// The whole settings are written through WriteFileAtomically with synced durability.
void SaveMaterials(const std::string& path, const MaterialSettings& settings) {
  WriteFileAtomically(path, MaterialsToJson(settings), Durability::Synced);
}

// The file's state as it stands now, for the SeenFile overload of SaveMaterials below.
SeenFile LookAtMaterialsFile(const std::string& path) { return SeenFile::Look(path, kMaxMaterialsFileBytes); }

// Writes through ReplaceFileIfUnchanged against the state seen earlier, and returns the SeenFile
// it gives back.
SeenFile SaveMaterials(const std::string& path, const MaterialSettings& settings, const SeenFile& seen) {
  return ReplaceFileIfUnchanged(path, seen, MaterialsToJson(settings), kMaxMaterialsFileBytes);
}

// Changes only "part_grain" in the file's JSON and leaves its other keys as they are. The file is
// checked first, so a damaged file raises std::runtime_error and is not overwritten. The part's
// existing entries are dropped, and a new one is added unless mayTurn is empty, which clears the
// part's setting. A missing file is started with just the format.
void SavePartGrain(const std::string& path, const PartKey& part, std::optional<bool> mayTurn) {
  json root = json::object();
  if (Exists(path)) {
    const std::string text = ReadMaterialsText(path);
    try {
      Reader(nullptr).Read(text, nullptr);  // a damaged file is left for the user to mend
    } catch (const SettingsDamaged& e) {
      throw std::runtime_error(DamagedSettingsMessage(kFileNoun, path, e.what()));
    }
    root = json::parse(text);
  } else {
    root["format"] = kFormat;
  }
  json parts = json::array();
  if (root.contains("part_grain")) {
    // The check above makes every entry an object with text cabinet and part, so these lookups
    // compare like with like.
    for (const json& item : root["part_grain"]) {
      if (item["cabinet"] != part.cabinet || item["part"] != part.part) parts.push_back(item);
    }
  }
  if (mayTurn) parts.push_back({{"cabinet", part.cabinet}, {"part", part.part}, {"may_turn", *mayTurn}});
  root["part_grain"] = parts;
  WriteFileAtomically(path, root.dump(2) + "\n", Durability::Synced);
}

}  // namespace bw::sheets
