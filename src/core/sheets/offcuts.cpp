#include "sheets/offcuts.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "files/bounded_read.h"
#include "files/file_error.h"
#include "files/paths.h"
#include "files/safe_write.h"
#include "sheets/materials.h"

namespace bw::sheets {
namespace {

using nlohmann::json;

constexpr int kFormat = 1;
constexpr std::uintmax_t kMaxOffcutsFileBytes = 4u * 1024u * 1024u;

[[noreturn]] void Damaged(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

Length64 ReadSide(const json& item, const char* key, const std::string& where) {
  const std::string at = where + "." + key;
  if (!item.contains(key) || !item[key].is_string()) Damaged(at, "missing or not a length");
  const std::optional<Length64> length = ParseLength64(item[key].get<std::string>());
  if (!length) Damaged(at, "not a length in whole 1/64 inch");
  if (*length <= 0) Damaged(at, "must be more than 0");
  if (*length > kMaxMaterialLength) Damaged(at, "must be below 9000 inches");
  return *length;
}

std::string FilePath(const std::string& dataFolder) { return JoinPath(dataFolder, kOffcutsFileName); }

std::vector<Offcut> ReadFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(FsPath(path), ec) && !std::filesystem::is_symlink(FsPath(path), ec))
    return {};
  return OffcutsFromJson(ReadWholeFile(path, kMaxOffcutsFileBytes));
}

bool SamePiece(const Offcut& a, const Offcut& b) {
  return a.material == b.material && a.length == b.length && a.width == b.width;
}

}  // namespace

std::vector<Offcut> Normalised(const std::vector<Offcut>& offcuts) {
  std::vector<Offcut> result;
  for (Offcut piece : offcuts) {
    if (piece.width > piece.length) std::swap(piece.width, piece.length);
    if (piece.count <= 0) continue;
    const auto same = std::find_if(result.begin(), result.end(),
                                   [&](const Offcut& o) { return SamePiece(o, piece); });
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

std::vector<Offcut> OffcutsFromJson(std::string_view text) {
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("not valid JSON (") + e.what() + ")");
  }
  if (!root.is_object()) Damaged("the file", "is not a JSON object");
  if (root.contains("format") &&
      (!root["format"].is_number_integer() || root["format"].get<std::int64_t>() != kFormat))
    Damaged("format", "is a newer format than this program reads");
  if (!root.contains("offcuts")) return {};
  const json& list = root["offcuts"];
  if (!list.is_array()) Damaged("offcuts", "not a list");
  if (list.size() > kMaxOffcutSizes)
    Damaged("offcuts", "more than " + std::to_string(kMaxOffcutSizes) + " sizes");
  std::vector<Offcut> offcuts;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = "offcuts[" + std::to_string(i) + "]";
    const json& item = list[i];
    if (!item.is_object()) Damaged(where, "not an object");
    Offcut piece;
    if (!item.contains("material") || !item["material"].is_string() ||
        item["material"].get<std::string>().empty())
      Damaged(where + ".material", "missing or not a text");
    piece.material = item["material"].get<std::string>();
    piece.length = ReadSide(item, "length", where);
    piece.width = ReadSide(item, "width", where);
    if (item.contains("count")) {
      const json& count = item["count"];
      if (!count.is_number_integer() || count.get<std::int64_t>() < 1 ||
          count.get<std::int64_t>() > kMaxOffcutCount)
        Damaged(where + ".count", "must be a whole number from 1 to " + std::to_string(kMaxOffcutCount));
      piece.count = static_cast<int>(count.get<std::int64_t>());
    }
    offcuts.push_back(piece);
  }
  offcuts = Normalised(offcuts);
  for (const Offcut& piece : offcuts)
    if (piece.count > kMaxOffcutCount) Damaged("offcuts", "more than " + std::to_string(kMaxOffcutCount) + " of one size");
  return offcuts;
}

LoadedOffcuts LoadOffcuts(const std::string& dataFolder) {
  LoadedOffcuts loaded;
  loaded.path = FilePath(dataFolder);
  try {
    loaded.offcuts = ReadFile(loaded.path);
  } catch (const FileError& e) {
    loaded.message = "Cannot read the offcuts file " + loaded.path + ": " + e.reason() + ".";
  } catch (const std::exception& e) {
    loaded.message = "The offcuts file " + loaded.path + " is damaged: " + e.what() + ".";
  }
  return loaded;
}

std::vector<Offcut> ChangeOffcuts(const std::string& dataFolder, const std::vector<Offcut>& used,
                                  const std::vector<Offcut>& added) {
  const std::string path = FilePath(dataFolder);
  std::vector<Offcut> stock;
  try {
    stock = ReadFile(path);
  } catch (const FileError&) {
    throw;
  } catch (const std::exception& e) {
    throw std::runtime_error("The offcuts file " + path + " is damaged: " + e.what() + ".");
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
