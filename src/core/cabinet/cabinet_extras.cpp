/*
 * Reads and writes the JSON file of cabinet settings kept beside a project: drawers, tall split,
 * openings, toe kick stock, hang height and flagged rows. ExtrasReader walks the text through
 * SettingsReader, turning each known key into a field and passing a bad value to Damaged; keys it
 * does not know are kept as JSON text and written back by PutOthers, so a read and write keeps
 * them. Loading turns a failure into a message, while UpdateExtrasFile refuses a damaged file,
 * applies one change, drops cabinets left empty and writes only when something changed.
 */
#include "cabinet/cabinet_extras.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "files/file_error.h"
#include "files/paths.h"
#include "files/safe_write.h"
#include "files/settings_reader.h"
#include "text/names_alike.h"
#include "units/tape.h"

namespace bw {
namespace {

using nlohmann::json;

// A file with a greater version is refused as newer; every file written carries this one.
constexpr int kVersion = 1;
// Bounds no real cabinet comes near; they keep a hostile file from costing time or memory.
constexpr std::size_t kMostFrontHeights = 100;
// Flagged rows must lie above kRecordFlagRows and at or below this.
constexpr int kMostFlaggedRow = 4096;

// The position of a grid here is its index in rowFlags, both when reading and when writing.
constexpr std::array<const char*, 3> kFlagGridKeys{"carcass", "doors", "faceFrame"};

// Compact text; bytes that are not valid UTF-8 are replaced instead of failing the dump.
std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A string is read as tape text; a number is taken as inches and must be an exact whole count of
// 64ths, so 1.5 gives 96 while 1.51 (96.64) is refused. Zero passes only when zeroAllowed.
Length64 ReadLength(const json& value, const SettingsPath& at, bool zeroAllowed) {
  std::optional<Length64> length;
  if (value.is_string()) {
    length = ReadExtrasLength(value.get<std::string>());
  } else if (value.is_number()) {
    const double count = value.get<double>() * kPerInch64;
    if (std::isfinite(count) && count == std::floor(count) && count >= 0 &&
        count < kTapeLimit * kPerInch64)
      length = static_cast<Length64>(count);
  }
  if (!length) Damaged(at, "not a length in whole 1/64 inch below 9000 inches");
  if (*length == 0 && !zeroAllowed) Damaged(at, "must be more than 0");
  return *length;
}

// A thickness is a nonzero length no greater than kMostThickness.
Length64 ReadThickness(const json& value, const SettingsPath& at) {
  const Length64 thickness = ReadLength(value, at, false);
  if (thickness > kMostThickness) Damaged(at, "must be more than 0 and at most 2 inches");
  return thickness;
}

bool ReadBool(const json& value, const SettingsPath& at) {
  if (!value.is_boolean()) Damaged(at, "must be true or false");
  return value.get<bool>();
}

constexpr std::array<std::pair<PanelStock, const char*>, 3> kPanelStockNames{
    {{PanelStock::Back, "back"}, {PanelStock::Sides, "sides"}, {PanelStock::Bottom, "bottom"}}};

PanelStock ReadPanelStock(const json& value, const SettingsPath& at) {
  for (const auto& [stock, name] : kPanelStockNames)
    if (value.is_string() && value.get<std::string>() == name) return stock;
  Damaged(at, "must be \"back\", \"sides\" or \"bottom\"");
}

// A value missing from the table falls back to the back's name.
const char* PanelStockName(PanelStock stock) {
  for (const auto& [each, name] : kPanelStockNames)
    if (each == stock) return name;
  return "back";
}

// Reads the file's objects; keys it does not know are kept (and warned), to be written back.
class ExtrasReader {
 public:
  explicit ExtrasReader(SettingsWarnings* warnings) : reader_(warnings) {}

  // The version is only checked, not stored, since ExtrasToJson always writes kVersion. Each
  // cabinet is read under its own path, so a message names where the bad value is.
  ProjectExtras Read(std::string_view text) {
    return reader_.Read(text, [&](const json& value) {
      const SettingsPath top;
      ProjectExtras extras;
      for (const auto& [key, item] : reader_.Object(value, top).items()) {
        if (key == "version") {
          if (!item.is_number_integer() || item.get<std::int64_t>() < 1)
            Damaged(top.Key(key), "must be a whole number");
          if (item.get<std::int64_t>() > kVersion)
            Damaged(top.Key(key), "is a newer format than this program reads");
        } else if (key == "cabinets") {
          const SettingsPath at = top.Key(key);
          for (const auto& [name, cabinet] : reader_.Object(item, at).items())
            extras.cabinets[name] = ReadCabinet(cabinet, at.Name(name));
        } else {
          Keep(extras.otherKeys, top, key, item);
        }
      }
      return extras;
    });
  }

 private:
  void Keep(OtherKeys& others, const SettingsPath& at, const std::string& key, const json& item) {
    reader_.KeepUnknown(at, key);
    others[key] = Dump(item);
  }

  // Starts from the defaults of DrawerExtras; a key absent from the file keeps its default.
  // "fronts" is either "equal" or a list of at most kMostFrontHeights nonzero heights; a null rail
  // width leaves it unset.
  DrawerExtras ReadDrawers(const json& value, const SettingsPath& where) {
    DrawerExtras d;
    for (const auto& [key, item] : reader_.Object(value, where).items()) {
      const SettingsPath at = where.Key(key);
      if (key == "boxes") {
        d.boxes = ReadBool(item, at);
      } else if (key == "fronts") {
        if (item.is_string() && item.get<std::string>() == "equal") {
          d.equalFronts = true;
        } else if (item.is_array()) {
          if (item.size() > kMostFrontHeights)
            Damaged(at, "more than " + std::to_string(kMostFrontHeights) + " heights");
          d.equalFronts = false;
          for (std::size_t i = 0; i < item.size(); ++i)
            d.frontHeights.push_back(ReadLength(item[i], at.Index(i), false));
        } else {
          Damaged(at, "must be \"equal\" or a list of heights");
        }
      } else if (key == "frontThickness") {
        d.frontThickness = ReadThickness(item, at);
      } else if (key == "railWidth") {
        if (!item.is_null()) d.railWidth = ReadLength(item, at, false);
      } else if (key == "slideClearance") {
        d.slideClearance = ReadLength(item, at, true);
      } else if (key == "boxHeightLess") {
        d.boxHeightLess = ReadLength(item, at, true);
      } else if (key == "boxSideThickness") {
        d.boxSideThickness = ReadThickness(item, at);
      } else if (key == "bottomThickness") {
        d.bottomThickness = ReadThickness(item, at);
      } else if (key == "bottomGroove") {
        d.bottomGroove = ReadLength(item, at, true);
      } else if (key == "stackClearance") {
        d.stackClearance = ReadLength(item, at, true);
      } else if (key == "frontsBought") {
        d.frontsBought = ReadBool(item, at);
      } else {
        Keep(d.otherKeys, where, key, item);
      }
    }
    return d;
  }

  // The split must be more than 0.
  TallExtras ReadTall(const json& value, const SettingsPath& where) {
    TallExtras t;
    for (const auto& [key, item] : reader_.Object(value, where).items()) {
      if (key == "split")
        t.split = ReadLength(item, where.Key(key), false);
      else
        Keep(t.otherKeys, where, key, item);
    }
    return t;
  }

  // "single" must be "left" or "right"; when absent the default of singleOnLeft stands. A null
  // divider width leaves it unset.
  OpeningExtras ReadOpenings(const json& value, const SettingsPath& where) {
    OpeningExtras o;
    for (const auto& [key, item] : reader_.Object(value, where).items()) {
      const SettingsPath at = where.Key(key);
      if (key == "single") {
        if (!item.is_string() || (item.get<std::string>() != "left" && item.get<std::string>() != "right"))
          Damaged(at, "must be \"left\" or \"right\"");
        o.singleOnLeft = item.get<std::string>() == "left";
      } else if (key == "dividerWidth") {
        if (!item.is_null()) o.dividerWidth = ReadLength(item, at, false);
      } else {
        Keep(o.otherKeys, where, key, item);
      }
    }
    return o;
  }

  // Keys that are not grid names go into `unknown`, kept apart from the cabinet's other keys so
  // they are written back inside "flags". Rows are sorted and repeats dropped, so [20, 18, 20]
  // becomes [18, 20].
  ExtraRowFlags ReadFlags(const json& value, const SettingsPath& where, OtherKeys& unknown) {
    ExtraRowFlags flags;
    for (const auto& [key, item] : reader_.Object(value, where).items()) {
      const auto grid = std::find(kFlagGridKeys.begin(), kFlagGridKeys.end(), key);
      if (grid == kFlagGridKeys.end()) {
        Keep(unknown, where, key, item);
        continue;
      }
      const SettingsPath at = where.Key(key);
      if (!item.is_array()) Damaged(at, "not a list of row numbers");
      std::vector<int>& rows = flags[static_cast<std::size_t>(grid - kFlagGridKeys.begin())];
      for (const json& row : item) {
        if (!row.is_number_integer() || row.get<std::int64_t>() <= kRecordFlagRows ||
            row.get<std::int64_t>() > kMostFlaggedRow)
          Damaged(at, "row numbers from 17 to " + std::to_string(kMostFlaggedRow) + " only");
        rows.push_back(static_cast<int>(row.get<std::int64_t>()));
      }
      std::sort(rows.begin(), rows.end());
      rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    return flags;
  }

  // A null for drawers, tall, openings, toe kick stock or hang height means the setting is absent,
  // as if the key were missing.
  CabinetExtras ReadCabinet(const json& value, const SettingsPath& where) {
    CabinetExtras c;
    for (const auto& [key, item] : reader_.Object(value, where).items()) {
      const SettingsPath at = where.Key(key);
      if (key == "drawers") {
        if (!item.is_null()) c.drawers = ReadDrawers(item, at);
      } else if (key == "tall") {
        if (!item.is_null()) c.tall = ReadTall(item, at);
      } else if (key == "openings") {
        if (!item.is_null()) c.openings = ReadOpenings(item, at);
      } else if (key == "toeKickStock") {
        // The back's stock is what no setting gives: nothing to keep.
        if (!item.is_null()) c.toeKickStock = ReadPanelStock(item, at);
        // Back is stored as nothing, and WriteCabinet leaves it out likewise, so a cabinet holding
        // only "back" is Empty.
        if (c.toeKickStock == PanelStock::Back) c.toeKickStock.reset();
      } else if (key == "hangHeight") {
        if (!item.is_null()) c.hangHeight = ReadLength(item, at, true);
      } else if (key == "flags") {
        c.rowFlags = ReadFlags(item, at, c.otherFlagKeys);
      } else {
        Keep(c.otherKeys, where, key, item);
      }
    }
    return c;
  }

  SettingsReader reader_;
};

// A key the writer has already set wins over a kept key of the same name; the kept text is what
// Dump made, so it parses back.
void PutOthers(json& object, const OtherKeys& others) {
  for (const auto& [key, text] : others) {
    if (!object.contains(key)) object[key] = json::parse(text);
  }
}

// Lengths are written as LengthText. Optional values that are unset are left out, frontsBought
// only when true, and "flags" only when it holds rows or kept keys.
json WriteCabinet(const CabinetExtras& c) {
  json out = json::object();
  if (c.drawers) {
    const DrawerExtras& d = *c.drawers;
    json drawers = json::object();
    drawers["boxes"] = d.boxes;
    if (d.equalFronts) {
      drawers["fronts"] = "equal";
    } else {
      json heights = json::array();
      for (const Length64 h : d.frontHeights) heights.push_back(LengthText(h));
      drawers["fronts"] = heights;
    }
    drawers["frontThickness"] = LengthText(d.frontThickness);
    if (d.railWidth) drawers["railWidth"] = LengthText(*d.railWidth);
    drawers["slideClearance"] = LengthText(d.slideClearance);
    drawers["boxHeightLess"] = LengthText(d.boxHeightLess);
    drawers["boxSideThickness"] = LengthText(d.boxSideThickness);
    drawers["bottomThickness"] = LengthText(d.bottomThickness);
    drawers["bottomGroove"] = LengthText(d.bottomGroove);
    drawers["stackClearance"] = LengthText(d.stackClearance);
    if (d.frontsBought) drawers["frontsBought"] = true;
    PutOthers(drawers, d.otherKeys);
    out["drawers"] = drawers;
  }
  if (c.tall) {
    json tall = json::object();
    tall["split"] = LengthText(c.tall->split);
    PutOthers(tall, c.tall->otherKeys);
    out["tall"] = tall;
  }
  if (c.openings) {
    json openings = json::object();
    openings["single"] = c.openings->singleOnLeft ? "left" : "right";
    if (c.openings->dividerWidth) openings["dividerWidth"] = LengthText(*c.openings->dividerWidth);
    PutOthers(openings, c.openings->otherKeys);
    out["openings"] = openings;
  }
  if (c.toeKickStock && *c.toeKickStock != PanelStock::Back) out["toeKickStock"] = PanelStockName(*c.toeKickStock);
  if (c.hangHeight) out["hangHeight"] = LengthText(*c.hangHeight);
  json flags = json::object();
  for (std::size_t g = 0; g < kFlagGridKeys.size(); ++g) {
    if (!c.rowFlags[g].empty()) flags[kFlagGridKeys[g]] = c.rowFlags[g];
  }
  PutOthers(flags, c.otherFlagKeys);
  if (!flags.empty()) out["flags"] = flags;
  PutOthers(out, c.otherKeys);
  return out;
}

// The file's text; nothing when there is no file.
FileContent ReadText(const std::string& path) { return ReadSettingsFile(path, kMaxExtrasFileBytes); }

// No file reads as settings with no cabinets.
ProjectExtras Parse(const FileContent& text, SettingsWarnings* warnings = nullptr) {
  return text ? ExtrasFromJson(*text, warnings) : ProjectExtras{};
}

}  // namespace

std::string ExtrasFileName(std::string_view project) {
  return std::string(project) + ".cabinets.json";
}

// A cabinet holding only unknown keys is not empty, so it is kept in the file.
bool CabinetExtras::Empty() const {
  return !drawers && !tall && !openings && !toeKickStock && !hangHeight && otherKeys.empty() &&
         otherFlagKeys.empty() &&
         std::all_of(rowFlags.begin(), rowFlags.end(),
                     [](const std::vector<int>& rows) { return rows.empty(); });
}

const CabinetExtras* ProjectExtras::Find(const std::string& cabinetName) const {
  const auto found = cabinets.find(cabinetName);
  return found == cabinets.end() ? nullptr : &found->second;
}

// Tape text read as inches and turned into 64ths: 1.5 inches gives 96, while 0.01 inches (0.64) is
// refused. The tolerance only absorbs floating error in an exact count.
std::optional<Length64> ReadExtrasLength(std::string_view text) {
  const std::optional<double> inches = ReadTapeText(text);
  if (!inches || !std::isfinite(*inches) || *inches < 0 || *inches >= kTapeLimit)
    return std::nullopt;
  const double count = *inches * kPerInch64;
  // Only a whole number of 64ths is a length; nothing typed is rounded.
  if (std::fabs(count - std::round(count)) > 1e-9) return std::nullopt;
  return static_cast<Length64>(std::llround(count));
}

// Pieces are split on commas or semicolons and trimmed of spaces. One trailing separator, or empty
// text, ends the list with no refusal; an empty piece before that, as in ",5", or a zero or
// unreadable height stops the list and records that piece as refused.
HeightList ReadHeightList(std::string_view text) {
  HeightList list;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(",;", start), text.size());
    std::string_view piece = text.substr(start, end - start);
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    if (piece.empty() && end == text.size()) break;  // nothing after the last comma
    const std::optional<Length64> height = ReadExtrasLength(piece);
    if (!height || *height == 0) {
      list.refused = piece.empty() ? std::string("(nothing between two commas)") : std::string(piece);
      return list;
    }
    list.heights.push_back(*height);
    start = end + 1;
  }
  return list;
}

// Joined with ", ", a form ReadHeightList reads back.
std::string HeightListText(const std::vector<Length64>& heights) {
  std::string text;
  for (const Length64 h : heights) {
    if (!text.empty()) text += ", ";
    text += LengthText(h);
  }
  return text;
}

// Cabinets with nothing in them are left out. The text is indented by 2 and ends with a line end.
std::string ExtrasToJson(const ProjectExtras& extras) {
  json root = json::object();
  root["version"] = kVersion;
  json cabinets = json::object();
  for (const auto& [name, cabinet] : extras.cabinets) {
    if (!cabinet.Empty()) cabinets[name] = WriteCabinet(cabinet);
  }
  root["cabinets"] = cabinets;
  PutOthers(root, extras.otherKeys);
  return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

ProjectExtras ExtrasFromJson(std::string_view text, SettingsWarnings* warnings) {
  return ExtrasReader(warnings).Read(text);
}

// A file that cannot be read or is damaged becomes a problem text rather than an exception;
// warnings are set only when the read succeeded.
LoadedExtras LoadExtrasFile(const std::string& path) {
  LoadedExtras loaded;
  loaded.path = path;
  SettingsWarnings warnings;
  try {
    loaded.extras = Parse(ReadText(path), &warnings);
    loaded.warnings = warnings.Texts(path);
  } catch (const FileError& e) {
    loaded.problem = UnreadableSettingsMessage("", path, e.reason());
  } catch (const SettingsDamaged& e) {
    loaded.problem = DamagedSettingsMessage("", path, e.what());
  }
  return loaded;
}

// A warning for each cabinet named in the file that the project does not have, with a near name
// suggested when NameAlike finds one; nothing when the file was not usable.
std::vector<std::string> ExtrasForNoCabinet(const LoadedExtras& loaded,
                                            const std::vector<std::string>& cabinetNames) {
  std::vector<std::string> warnings;
  if (!loaded.Usable()) return warnings;
  const std::set<std::string> names(cabinetNames.begin(), cabinetNames.end());
  for (const auto& [name, cabinet] : loaded.extras.cabinets) {
    if (names.count(name) != 0) continue;
    const std::string* meant = NameAlike(name, cabinetNames);
    warnings.push_back(loaded.path + ": " + SettingsPath().Key("cabinets").Name(name).Text() +
                       ": no cabinet of the project has this name" +
                       (meant != nullptr ? " (is \"" + *meant + "\" meant?)" : std::string()) +
                       "; these settings are not used");
  }
  return warnings;
}

LoadedExtras LoadProjectExtras(const std::string& dataFolder, std::string_view project) {
  return LoadExtrasFile(JoinPath(dataFolder, ExtrasFileName(project)));
}

// A damaged file throws ExtrasRefused and is left as it is; errors reading it pass on. Cabinets
// the change left empty are dropped before comparing, so nothing is written when nothing changed,
// and no file is created when there was none and nothing is to go in it. The write is atomic and
// synced, and the log gets the text before and after.
ProjectExtras UpdateExtrasFile(const std::string& path,
                               const std::function<void(ProjectExtras&)>& change,
                               FileChangeLog* log) {
  const FileContent text = ReadText(path);
  ProjectExtras extras;
  try {
    extras = Parse(text);
  } catch (const std::exception& e) {
    throw ExtrasRefused("The file " + path + " is damaged (" + e.what() +
                        "); it is left as it is.");
  }
  const ProjectExtras before = extras;
  change(extras);
  for (auto it = extras.cabinets.begin(); it != extras.cabinets.end();) {
    it = it->second.Empty() ? extras.cabinets.erase(it) : std::next(it);
  }
  if (extras == before) return extras;
  if (!text && extras.cabinets.empty() && extras.otherKeys.empty()) return extras;
  const std::string written = ExtrasToJson(extras);
  WriteFileAtomically(path, written, Durability::Synced);
  if (log != nullptr) log->Note(path, text, written);
  return extras;
}

// The cabinet's settings in the file must still equal `before`, the ones shown, with missing and
// empty counted as the same; otherwise ExtrasRefused is thrown and nothing is written. Empty
// `after` removes the cabinet.
ProjectExtras SetCabinetExtras(const std::string& path, const std::string& name,
                               const CabinetExtras* before, const CabinetExtras& after,
                               FileChangeLog* log) {
  return UpdateExtrasFile(path, [&](ProjectExtras& extras) {
    const CabinetExtras* now = extras.Find(name);
    const bool same = (now == nullptr || now->Empty())
                          ? (before == nullptr || before->Empty())
                          : (before != nullptr && *now == *before);
    if (!same) {
      throw ExtrasRefused("The drawer and tall-unit settings of cabinet \"" + name + "\" in " +
                          path + " were changed by another program since they were shown.");
    }
    if (after.Empty())
      extras.cabinets.erase(name);
    else
      extras.cabinets[name] = after;
  }, log);
}

// When `from` has no settings, `to` loses its own, so both end alike. The copy of the source is
// made before the assignment, so copying a cabinet onto itself leaves it unchanged.
ProjectExtras CopyCabinetExtras(const std::string& path, const std::string& from,
                                const std::string& to, FileChangeLog* log) {
  return UpdateExtrasFile(path, [&](ProjectExtras& extras) {
    const CabinetExtras* source = extras.Find(from);
    if (source == nullptr)
      extras.cabinets.erase(to);
    else
      extras.cabinets[to] = CabinetExtras(*source);
  }, log);
}

// A name with no settings leaves the file unchanged and unwritten.
ProjectExtras RemoveCabinetExtras(const std::string& path, const std::string& name,
                                  FileChangeLog* log) {
  return UpdateExtrasFile(
      path, [&](ProjectExtras& extras) { extras.cabinets.erase(name); }, log);
}

// Tries "<path>.damaged", then "<path>.damaged2", and on, taking the first name with nothing
// there; symlink_status counts a dangling link as taken. The file is moved there and that name
// returned.
std::string SetAsideDamagedExtras(const std::string& path) {
  for (int n = 1;; ++n) {
    const std::string aside = path + ".damaged" + (n == 1 ? std::string() : std::to_string(n));
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(FsPath(aside), ec))) continue;
    ReplaceFileAtomically(path, aside);
    return aside;
  }
}

}  // namespace bw
