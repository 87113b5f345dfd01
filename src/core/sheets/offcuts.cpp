/*
 * Reads, checks, merges and rewrites the offcuts kept as JSON in the data folder. OffcutsFromJson
 * parses the text through SettingsReader and checks each piece's material, sides and count. It
 * then merges the pieces with Normalised, so the count limits apply to the merged totals.
 * OffcutsToJson writes the same shape back. LoadOffcuts turns a read or parse failure into a
 * message instead of throwing, while ChangeOffcuts rereads the file, takes used pieces out, puts
 * added ones in, merges again and rewrites the whole list atomically.
 */
#include "sheets/offcuts.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "files/file_error.h"
#include "files/paths.h"
#include "files/safe_write.h"
#include "files/settings_reader.h"
#include "sheets/materials.h"
#include "text/names_alike.h"

namespace bw::sheets {
namespace {

using nlohmann::json;

// Written into every file and the only format accepted on reading; a file with no format key is
// read as this one.
constexpr int kFormat = 1;

// A side is stored as a length string, not a number. It is returned only when it parses as whole
// 1/64 inch, is above zero and is within kMaxMaterialLength; each failure goes to Damaged with the
// key's path, so the message names the exact entry.
Length64 ReadSide(const json& item, const char* key, const SettingsPath& where) {
  const SettingsPath at = where.Key(key);
  if (!item.contains(key) || !item[key].is_string()) Damaged(at, "missing or not a length");
  const std::optional<Length64> length = ParseLength64(item[key].get<std::string>());
  if (!length) Damaged(at, "not a length in whole 1/64 inch");
  if (*length <= 0) Damaged(at, "must be more than 0");
  if (*length > kMaxMaterialLength) Damaged(at, "must be below 9000 inches");
  return *length;
}

std::string FilePath(const std::string& dataFolder) { return JoinPath(dataFolder, kOffcutsFileName); }

// When ReadSettingsFile yields no text, the result is an empty list, not an error. Warnings
// default to null so that ChangeOffcuts can read without collecting them.
std::vector<Offcut> ReadFile(const std::string& path, SettingsWarnings* warnings = nullptr) {
  const std::optional<std::string> text = ReadSettingsFile(path);
  return text ? OffcutsFromJson(*text, warnings) : std::vector<Offcut>{};
}

// Count is left out, so entries that differ only in count match and are summed. Sides are compared
// as stored, so orientation must already be settled.
bool SamePiece(const Offcut& a, const Offcut& b) {
  return a.material == b.material && a.length == b.length && a.width == b.width;
}

}  // namespace

// Drops entries with a count of zero or less and keeps the rest in first-met order. For example,
// {A, 48x24, 2}, {A, 24x48, 3} and {A, 10x10, 0} give {A, 48x24, 5}.
std::vector<Offcut> Normalised(const std::vector<Offcut>& offcuts) {
  std::vector<Offcut> result;
  for (Offcut piece : offcuts) {
    // The swap must come before the search, or 24x48 and 48x24 of one material would not match in
    // SamePiece.
    if (piece.width > piece.length) std::swap(piece.width, piece.length);
    if (piece.count <= 0) continue;
    const auto same = std::find_if(result.begin(), result.end(),
                                   [&](const Offcut& o) { return SamePiece(o, piece); });
    // A summed count can pass kMaxOffcutCount, so callers check it after merging.
    if (same != result.end())
      same->count += piece.count;
    else
      result.push_back(piece);
  }
  return result;
}

std::string OffcutsToJson(const std::vector<Offcut>& offcuts) {
  json list = json::array();
  for (const Offcut& o : offcuts) {
    list.push_back({{"material", o.material},
                    {"length", FormatLength64(o.length)},
                    {"width", FormatLength64(o.width)},
                    {"count", o.count}});
  }
  return json{{"format", kFormat}, {"offcuts", list}}.dump(2) + "\n";
}

std::vector<Offcut> OffcutsFromJson(std::string_view text, SettingsWarnings* warnings) {
  SettingsReader reader(warnings);
  return reader.Read(text, [&](const json& value) {
    const SettingsPath top;
    const json& root = reader.Object(value, top);
    reader.IgnoreUnknownKeys(root, top, {"format", "offcuts"});
    // Any present format other than the integer kFormat is refused, including a value that is not
    // an integer.
    if (root.contains("format") &&
        (!root["format"].is_number_integer() || root["format"].get<std::int64_t>() != kFormat))
      Damaged(top.Key("format"), "is a newer format than this program reads");
    // A missing offcuts list is read as no offcuts, not as damage.
    if (!root.contains("offcuts")) return std::vector<Offcut>{};
    const json& list = SettingsReader::List(root["offcuts"], top.Key("offcuts"));
    // Checked on the raw entries, before merging, so too many entries are refused even if they
    // would merge into fewer sizes.
    if (list.size() > kMaxOffcutSizes)
      Damaged(top.Key("offcuts"), "more than " + std::to_string(kMaxOffcutSizes) + " sizes");
    std::vector<Offcut> offcuts;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const SettingsPath where = top.Key("offcuts").Index(i);
      const json& item = reader.Object(list[i], where);
      reader.IgnoreUnknownKeys(item, where, {"material", "length", "width", "count"});
      Offcut piece;
      // An empty name counts as missing.
      if (!item.contains("material") || !item["material"].is_string() ||
          item["material"].get<std::string>().empty())
        Damaged(where.Key("material"), "missing or not a text");
      piece.material = item["material"].get<std::string>();
      piece.length = ReadSide(item, "length", where);
      piece.width = ReadSide(item, "width", where);
      // An absent count keeps Offcut's default of 1.
      if (item.contains("count")) {
        const json& count = item["count"];
        if (!count.is_number_integer() || count.get<std::int64_t>() < 1 ||
            count.get<std::int64_t>() > kMaxOffcutCount)
          Damaged(where.Key("count"),
                  "must be a whole number from 1 to " + std::to_string(kMaxOffcutCount));
        piece.count = static_cast<int>(count.get<std::int64_t>());
      }
      offcuts.push_back(piece);
    }
    // Merging can push one size past the limit even when every entry is in range: two entries of
    // 6000 of the same size give 12000. Hence the second check.
    offcuts = Normalised(offcuts);
    for (const Offcut& piece : offcuts) {
      if (piece.count > kMaxOffcutCount)
        Damaged(top.Key("offcuts"), "more than " + std::to_string(kMaxOffcutCount) + " of one size");
    }
    return offcuts;
  });
}

// The path is set before reading so a failure message can name it. A FileError or SettingsDamaged
// leaves offcuts empty and fills message, and warnings are kept only when the read succeeds.
LoadedOffcuts LoadOffcuts(const std::string& dataFolder) {
  LoadedOffcuts loaded;
  loaded.path = FilePath(dataFolder);
  SettingsWarnings warnings;
  try {
    loaded.offcuts = ReadFile(loaded.path, &warnings);
    loaded.warnings = warnings.Texts(loaded.path);
  } catch (const FileError& e) {
    loaded.message = UnreadableSettingsMessage("offcuts file", loaded.path, e.reason());
  } catch (const SettingsDamaged& e) {
    loaded.message = DamagedSettingsMessage("offcuts file", loaded.path, e.what());
  }
  return loaded;
}

// Banding materials are left out of the names, so an offcut that names one is reported too. Each
// unknown name is warned about once, tracked by said, in first-met order.
std::vector<std::string> OffcutsOfNoMaterial(const LoadedOffcuts& loaded, const MaterialSettings& settings) {
  std::vector<std::string> names;
  for (const Material& material : settings.materials)
    if (material.kind != StockKind::Banding) names.push_back(material.name);
  std::vector<std::string> warnings;
  std::vector<std::string> said;
  for (const Offcut& piece : loaded.offcuts) {
    if (std::find(names.begin(), names.end(), piece.material) != names.end() ||
        std::find(said.begin(), said.end(), piece.material) != said.end())
      continue;
    said.push_back(piece.material);
    const std::string* meant = NameAlike(piece.material, names);
    warnings.push_back(loaded.path + ": offcuts: the material \"" + piece.material +
                       "\" is none of the materials" +
                       (meant != nullptr ? " (is \"" + *meant + "\" meant?)" : std::string()) +
                       "; these offcuts are not used");
  }
  return warnings;
}

// A FileError from ReadFile passes to the caller unchanged; damage becomes a runtime_error. Used
// is merged first, so two entries for one piece are checked against their sum. Every check comes
// before the write, so a throw leaves the file as it was.
std::vector<Offcut> ChangeOffcuts(const std::string& dataFolder, const std::vector<Offcut>& used,
                                  const std::vector<Offcut>& added) {
  const std::string path = FilePath(dataFolder);
  std::vector<Offcut> stock;
  try {
    stock = ReadFile(path);
  } catch (const SettingsDamaged& e) {
    throw std::runtime_error(DamagedSettingsMessage("offcuts file", path, e.what()));
  }
  for (const Offcut& piece : Normalised(used)) {
    const auto held = std::find_if(stock.begin(), stock.end(),
                                   [&](const Offcut& o) { return SamePiece(o, piece); });
    if (held == stock.end() || held->count < piece.count) {
      throw std::runtime_error("The offcuts file " + path + " no longer holds " +
                               std::to_string(piece.count) + " x " + piece.material + " " +
                               FormatLength64(piece.width) + " x " + FormatLength64(piece.length) +
                               " (changed by another program?).");
    }
    held->count -= piece.count;
  }
  // Added pieces are merged with the stock, and a size used up to zero is dropped. For example, 3
  // of A 48x24 on hand, 3 used and 1 of A 24x48 added gives {A, 48x24, 1}.
  stock.insert(stock.end(), added.begin(), added.end());
  stock = Normalised(stock);
  for (const Offcut& piece : stock) {
    if (piece.count > kMaxOffcutCount)
      throw std::runtime_error("More than " + std::to_string(kMaxOffcutCount) + " offcuts of one size.");
  }
  if (stock.size() > kMaxOffcutSizes)
    throw std::runtime_error("More than " + std::to_string(kMaxOffcutSizes) + " sizes of offcuts.");
  WriteFileAtomically(path, OffcutsToJson(stock), Durability::Synced);
  return stock;
}

}  // namespace bw::sheets
