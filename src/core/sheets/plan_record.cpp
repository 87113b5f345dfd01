/*
 * Saves a sheet plan's layouts as a JSON record and reads them back, keyed by a fingerprint of the
 * parts, material settings and offcuts that produced them. RecordOf turns a SheetPlan into a
 * PlanRecord and PlanRecordToJson writes it. PlanRecordFromJson checks every value's type and
 * range before use, and PlanFromRecord rebuilds the plan through PlanFromLayouts. LoadPlanRecord
 * keeps the file's exact text so that SavePlanRecord can refuse to overwrite a file changed since
 * it was loaded, and can first move a damaged one aside. PreviousFromRecord turns the kept layouts
 * into placement rows for the next plan.
 */
#include "sheets/plan_record.h"

#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "files/bounded_read.h"
#include "files/file_error.h"
#include "files/paths.h"
#include "files/safe_write.h"
#include "files/staged_file.h"

namespace bw::sheets {
namespace {

using nlohmann::json;

// The reader accepts only this exact number; a record with any other format number is reported as
// damaged.
constexpr int kFormat = 2;  // 2: each cut with its tool, kerf and measured side
// Nesting of a sound record is 6 levels; far deeper is damage (and would exhaust the stack).
constexpr int kMaxDepth = 16;

// A 64-bit FNV-1a hash over a sequence of fields; each Add ends with a zero byte, so field
// boundaries count toward the value.
class Fingerprint {
 public:
  void Add(std::string_view bytes) {
    for (const char c : bytes) Byte(static_cast<unsigned char>(c));
    Byte(0);  // so that "ab","c" differs from "a","bc"
  }
  // Numbers are hashed as decimal text, so 42 feeds the bytes '4', '2' and then 0.
  void Add(std::int64_t number) { Add(std::to_string(number)); }
  // to_chars writes lowercase hex without leading zeros, so the text is left-padded to 16 digits;
  // a value of 0xabc gives "abc", end - text is 3, and 13 zeros are put in front.
  std::string Hex() const {
    char text[17];
    const auto end = std::to_chars(text, text + sizeof text, value_, 16).ptr;
    return std::string(16 - static_cast<std::size_t>(end - text), '0') + std::string(text, end);
  }

 private:
  // Unsigned arithmetic, so the multiply wraps modulo 2^64 instead of overflowing.
  void Byte(unsigned char c) {
    value_ ^= c;
    value_ *= 1099511628211ull;  // FNV-1a, 64 bits
  }
  std::uint64_t value_ = 14695981039346656037ull;
};

// Every read failure becomes a runtime_error that starts with a path such as
// "materials[0].sheets[2].cuts[5]"; LoadPlanRecord turns it into the record's problem text.
[[noreturn]] void Damaged(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// Any kind other than Board is written as "sheet"; PlanRecordFromJson maps only these two words
// back.
std::string KindName(StockKind kind) { return kind == StockKind::Board ? "board" : "sheet"; }

// Written as [x, y, w, h], the same order ReadRect reads.
json RectJson(const Rect& r) { return json::array({r.x, r.y, r.w, r.h}); }

// --- Reading, every value checked before it is used --------------------------------------------

const json& Member(const json& object, const char* key, const std::string& where) {
  // The object check comes first so that find is never called on a list or a scalar; a missing key
  // is reported as where.key.
  if (!object.is_object()) Damaged(where, "not an object");
  const auto found = object.find(key);
  if (found == object.end()) Damaged(where + "." + key, "missing");
  return *found;
}

const json& Array(const json& value, const std::string& where) {
  if (!value.is_array()) Damaged(where, "not a list");
  return value;
}

// Only integer JSON numbers pass, so 3.0 is rejected even though it is whole; both bounds are
// inclusive.
std::int64_t Number(const json& value, const std::string& where, std::int64_t low, std::int64_t high) {
  if (!value.is_number_integer()) Damaged(where, "not a whole number");
  const std::int64_t number = value.get<std::int64_t>();
  if (number < low || number > high) Damaged(where, "out of range");
  return number;
}

// Accepts 0 through kMaxLength inclusive.
Coord Length(const json& value, const std::string& where) { return Number(value, where, 0, kMaxLength); }

// Accepts 0 through count - 1; when count is 0 the upper bound is -1, so every value fails.
int Index(const json& value, const std::string& where, std::size_t count) {
  return static_cast<int>(Number(value, where, 0, static_cast<std::int64_t>(count) - 1));
}

std::string Text(const json& value, const std::string& where) {
  if (!value.is_string()) Damaged(where, "not a text");
  return value.get<std::string>();
}

// The list must have exactly `size` entries; indexing r[0] to r[size-1] afterwards is then in
// range.
const json& Tuple(const json& value, const std::string& where, std::size_t size) {
  if (!value.is_array() || value.size() != size)
    Damaged(where, "not a list of " + std::to_string(size) + " values");
  return value;
}

Rect ReadRect(const json& value, const std::string& where) {
  const json& r = Tuple(value, where, 4);
  return Rect{Length(r[0], where), Length(r[1], where), Length(r[2], where), Length(r[3], where)};
}

// 0 is a rip and 1 a crosscut, matching the writer; any other value fails the range check.
CutDirection Direction(const json& value, const std::string& where) {
  return Number(value, where, 0, 1) == 0 ? CutDirection::Rip : CutDirection::Crosscut;
}

// Placements and cuts are read before the tree because tree nodes are checked against how many of
// each were read. Placement items are checked against partCount.
SheetLayout ReadSheet(const json& item, const std::string& where, std::size_t partCount) {
  SheetLayout sheet;
  // The stock index is only bounded by kMaxItems here; nothing in this function checks it against
  // a material's stocks.
  sheet.stock = static_cast<int>(Number(Member(item, "stock", where), where + ".stock", 0, kMaxItems));
  sheet.trim = Length(Member(item, "trim", where), where + ".trim");
  // Cut length and part area are sums and areas, so they are bounded by kMaxLength squared instead
  // of kMaxLength.
  sheet.cutLength = Number(Member(item, "cutLength", where), where + ".cutLength", 0, kMaxLength * kMaxLength);
  sheet.partArea = Number(Member(item, "partArea", where), where + ".partArea", 0, kMaxLength * kMaxLength);
  const json& placements = Array(Member(item, "placements", where), where + ".placements");
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const std::string at = where + ".placements[" + std::to_string(i) + "]";
    const json& p = Tuple(placements[i], at, 3);
    // Each placement is [part index, rect, turned], and turned must be 0 or 1.
    sheet.placements.push_back(
        Placement{Index(p[0], at, partCount), ReadRect(p[1], at), Number(p[2], at, 0, 1) == 1});
  }
  const json& cuts = Array(Member(item, "cuts", where), where + ".cuts");
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const std::string at = where + ".cuts[" + std::to_string(i) + "]";
    const json& c = Tuple(cuts[i], at, 9);
    Cut cut;
    // Cut numbers run from 1 to the sheet's number of cuts.
    cut.number = static_cast<int>(Number(c[0], at, 1, static_cast<std::int64_t>(cuts.size())));
    cut.stage = static_cast<int>(Number(c[1], at, 0, kMaxItems));
    cut.direction = Direction(c[2], at);
    cut.position = Length(c[3], at);
    cut.from = Length(c[4], at);
    cut.to = Length(c[5], at);
    // The tool code is bounded by the last enumerator, Tool::Guide, before the cast, so no value
    // outside the enum is produced.
    cut.tool = static_cast<Tool>(Number(c[6], at, 0, static_cast<std::int64_t>(Tool::Guide)));
    cut.kerf = Length(c[7], at);
    cut.far = Number(c[8], at, 0, 1) == 1;
    sheet.cuts.push_back(cut);
  }
  const json& tree = Array(Member(item, "tree", where), where + ".tree");
  // A sound tree has a node per part and offcut and one per split of them: a few per part.
  if (tree.size() > 8 * (sheet.placements.size() + 8)) Damaged(where + ".tree", "too many nodes");
  for (std::size_t n = 0; n < tree.size(); ++n) {
    const std::string at = where + ".tree[" + std::to_string(n) + "]";
    const json& t = Tuple(tree[n], at, 6);
    CutNode node;
    // 0 is a split, 1 a part and 2 an offcut, as PlanRecordToJson writes them.
    const std::int64_t kind = Number(t[0], at, 0, 2);
    node.kind = kind == 0 ? CutNode::Kind::Split : kind == 1 ? CutNode::Kind::Part : CutNode::Kind::Offcut;
    node.region = ReadRect(t[1], at);
    // Only part nodes carry a placement index, checked against this sheet's placements; every
    // other node must hold exactly -1.
    node.placement = node.kind == CutNode::Kind::Part ? Index(t[2], at, sheet.placements.size())
                                                      : static_cast<int>(Number(t[2], at, -1, -1));
    node.direction = Direction(t[3], at);
    for (const json& child : Array(t[4], at)) {
      // Children come after their parent, so the tree has no loop.
      const int c = Index(child, at, tree.size());
      // Node 2 may name children 3 and up; naming 2 or 1 fails, which also rules out a node being
      // its own child.
      if (c <= static_cast<int>(n)) Damaged(at, "a child comes before its parent");
      node.children.push_back(c);
    }
    // These are 0-based indexes into sheet.cuts, unlike cut.number, which starts at 1.
    for (const json& cut : Array(t[5], at)) node.cuts.push_back(Index(cut, at, sheet.cuts.size()));
    sheet.tree.push_back(std::move(node));
  }
  for (const json& offcut : Array(Member(item, "offcuts", where), where + ".offcuts"))
    sheet.offcuts.push_back(ReadRect(offcut, where + ".offcuts"));
  return sheet;
}

// Keeps nlohmann's parser from recursing without end on a deeply nested file.
bool DepthWithin(std::string_view text) {
  // Counts bracket depth outside strings only; a backslash skips the next character, so an escaped
  // quote does not end the string. {"a":[[1]]} reaches depth 3.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

// The record sits beside the project's other data as <project>.sheetplan.json.
std::string PlanRecordFileName(std::string_view project) { return std::string(project) + ".sheetplan.json"; }

std::string PlanRecordPath(const std::string& dataFolder, std::string_view project) {
  return JoinPath(dataFolder, PlanRecordFileName(project));
}

// The print depends on the order of the parts as well as their values, so the same parts in
// another order give a different fingerprint. A part without a thickness is hashed as -1.
std::string PlanFingerprint(const std::vector<SheetPart>& parts, const MaterialSettings& settings,
                            const std::vector<Offcut>& offcuts) {
  Fingerprint print;
  print.Add("parts");
  for (const SheetPart& part : parts) {
    for (const std::int64_t number :
         {std::int64_t{part.id}, std::int64_t{part.cabinetNumber}, std::int64_t{part.firstCopy},
          std::int64_t{part.cabinetRecord}, static_cast<std::int64_t>(part.grid), std::int64_t{part.quantity},
          part.width, part.length, part.thickness.value_or(-1), static_cast<std::int64_t>(part.kind),
          std::int64_t{part.sized}, static_cast<std::int64_t>(part.banded)})
      print.Add(number);
    print.Add(part.cabinet);
    print.Add(part.name);
    print.Add(part.ruleName);
  }
  print.Add("materials");
  // Materials and offcuts are hashed through their JSON text; the offcuts are passed through
  // Normalised before being converted.
  print.Add(MaterialsToJson(settings));
  print.Add("offcuts");
  print.Add(OffcutsToJson(Normalised(offcuts)));
  return print.Hex();
}

// Keeps only what rebuilding needs: each sheet's layout together with its stock size in a parallel
// list, and whether planning was stopped.
PlanRecord RecordOf(const SheetPlan& plan, std::string madeFrom) {
  PlanRecord record;
  record.madeFrom = std::move(madeFrom);
  record.stopped = plan.cancelled;
  for (const SheetPart& part : plan.parts)
    record.parts.push_back({part.cabinet, part.name, part.width, part.length, part.cabinetNumber, part.firstCopy});
  for (const MaterialPlan& material : plan.materials) {
    StoredMaterial stored{material.material.name, material.material.kind, {}, {}};
    for (const PlannedSheet& sheet : material.sheets) {
      stored.sheets.push_back(sheet.layout);
      stored.stocks.push_back(sheet.stock);
    }
    record.materials.push_back(std::move(stored));
  }
  return record;
}

// Parts, placements, cuts and tree nodes are positional lists; only sheets, materials and the root
// use keys. The dump is a single line ending in a newline.
std::string PlanRecordToJson(const PlanRecord& record) {
  json parts = json::array();
  for (const RecordPart& part : record.parts)
    parts.push_back(json::array({part.cabinet, part.name, part.width, part.length, part.cabinetNumber, part.firstCopy}));
  json materials = json::array();
  for (const StoredMaterial& material : record.materials) {
    json sheets = json::array();
    for (std::size_t s = 0; s < material.sheets.size(); ++s) {
      const SheetLayout& sheet = material.sheets[s];
      // When stocks is shorter than sheets, the size is written from a default StockSize.
      const StockSize size = s < material.stocks.size() ? material.stocks[s] : StockSize{};
      json placements = json::array();
      for (const Placement& p : sheet.placements)
        placements.push_back(json::array({p.item, RectJson(p.rect), p.turned ? 1 : 0}));
      json cuts = json::array();
      for (const Cut& c : sheet.cuts)
        cuts.push_back(json::array({c.number, c.stage, c.direction == CutDirection::Rip ? 0 : 1, c.position, c.from, c.to,
                                   static_cast<int>(c.tool), c.kerf, c.far ? 1 : 0}));
      json tree = json::array();
      for (const CutNode& node : sheet.tree) {
        const int kind = node.kind == CutNode::Kind::Split ? 0 : node.kind == CutNode::Kind::Part ? 1 : 2;
        // Non-part nodes write -1 as their placement, which is the only value ReadSheet accepts
        // for them.
        tree.push_back(json::array({kind, RectJson(node.region), node.kind == CutNode::Kind::Part ? node.placement : -1,
                                    node.direction == CutDirection::Rip ? 0 : 1, node.children, node.cuts}));
      }
      json offcuts = json::array();
      for (const Rect& r : sheet.offcuts) offcuts.push_back(RectJson(r));
      sheets.push_back(json{{"stock", sheet.stock},         {"size", json::array({size.length, size.width})},
                            {"trim", sheet.trim},
                            {"cutLength", sheet.cutLength}, {"partArea", sheet.partArea},
                            {"placements", std::move(placements)}, {"cuts", std::move(cuts)},
                            {"tree", std::move(tree)},      {"offcuts", std::move(offcuts)}});
    }
    materials.push_back(json{{"name", material.name}, {"kind", KindName(material.kind)}, {"sheets", std::move(sheets)}});
  }
  const json root{{"format", kFormat},
                  {"madeFrom", record.madeFrom},
                  {"stopped", record.stopped},
                  {"parts", std::move(parts)},
                  {"materials", std::move(materials)}};
  return root.dump() + "\n";
}

PlanRecord PlanRecordFromJson(std::string_view text) {
  // The depth check runs on the raw text before parsing, so a deeply nested file never reaches the
  // recursive parser.
  if (!DepthWithin(text)) Damaged("the plan", "nested too deeply");
  json root;
  try {
    // Parse errors are rethrown through Damaged, so every failure of this function is a
    // runtime_error.
    root = json::parse(text);
  } catch (const json::exception& e) {  // a syntax error, or a number past any range
    Damaged("the plan", std::string("not readable: ") + e.what());
  }
  const std::string top = "the plan";
  // The format is checked first so that the remaining fields are read only under the layout of
  // format kFormat.
  if (Number(Member(root, "format", top), "format", 0, kMaxItems) != kFormat) Damaged("format", "not one this program reads");
  PlanRecord record;
  record.madeFrom = Text(Member(root, "madeFrom", top), "madeFrom");
  const json& stopped = Member(root, "stopped", top);
  if (!stopped.is_boolean()) Damaged("stopped", "not true or false");
  record.stopped = stopped.get<bool>();
  const json& parts = Array(Member(root, "parts", top), "parts");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string at = "parts[" + std::to_string(i) + "]";
    const json& p = Tuple(parts[i], at, 6);
    // Parts are read before materials because ReadSheet bounds every placement's item by
    // record.parts.size().
    record.parts.push_back({Text(p[0], at), Text(p[1], at), Length(p[2], at), Length(p[3], at),
                            static_cast<int>(Number(p[4], at, 0, kMaxCopies)),
                            static_cast<int>(Number(p[5], at, 0, kMaxCopies))});
  }
  const json& materials = Array(Member(root, "materials", top), "materials");
  for (std::size_t m = 0; m < materials.size(); ++m) {
    const std::string at = "materials[" + std::to_string(m) + "]";
    StoredMaterial material;
    material.name = Text(Member(materials[m], "name", at), at + ".name");
    const std::string kind = Text(Member(materials[m], "kind", at), at + ".kind");
    if (kind != "sheet" && kind != "board") Damaged(at + ".kind", "neither sheet nor board");
    material.kind = kind == "board" ? StockKind::Board : StockKind::SheetGoods;
    const json& sheets = Array(Member(materials[m], "sheets", at), at + ".sheets");
    for (std::size_t s = 0; s < sheets.size(); ++s) {
      const std::string sheetAt = at + ".sheets[" + std::to_string(s) + "]";
      material.sheets.push_back(ReadSheet(sheets[s], sheetAt, record.parts.size()));
      // The size is read from the same sheet object after ReadSheet has checked that it is an
      // object.
      const json& size = Tuple(Member(sheets[s], "size", sheetAt), sheetAt + ".size", 2);
      StockSize stock;
      stock.length = Length(size[0], sheetAt + ".size");
      stock.width = Length(size[1], sheetAt + ".size");
      material.stocks.push_back(stock);
    }
    record.materials.push_back(std::move(material));
  }
  return record;
}

SheetPlan PlanFromRecord(const PlanRecord& record, const std::vector<SheetPart>& parts,
                         const MaterialSettings& settings, const std::vector<Offcut>& offcuts,
                         const HardwareCounts& hardware) {
  // Only the number of parts is compared here; PlanFromLayouts checks the layouts against these
  // parts and settings.
  if (record.parts.size() != parts.size()) throw std::invalid_argument("the kept plan is of other parts");
  SheetPlan plan = PlanFromLayouts(parts, settings, offcuts, record.materials, hardware);
  // A plan that was stopped is still marked cancelled when it is rebuilt.
  plan.cancelled = record.stopped;
  return plan;
}

std::vector<PreviousPlacement> PreviousFromRecord(const PlanRecord& record) {
  std::vector<PreviousPlacement> rows;
  // Copies are numbered per part across all materials and sheets, in the order they are met: the
  // first placement of part 4 gets copy 0, the next gets copy 1.
  std::vector<int> nextCopy(record.parts.size(), 0);
  for (const StoredMaterial& material : record.materials) {
    for (std::size_t s = 0; s < material.sheets.size(); ++s) {
      const StockSize size = s < material.stocks.size() ? material.stocks[s] : StockSize{};
      for (const Placement& placed : material.sheets[s].placements) {
        const auto index = static_cast<std::size_t>(placed.item);
        // at() throws if an item is beyond the parts; items read by PlanRecordFromJson are already
        // within range.
        const RecordPart& part = record.parts.at(index);
        // Only the two fields given to PartCopyId here are filled in.
        SheetPart named;
        named.cabinetNumber = part.cabinetNumber;
        named.firstCopy = part.firstCopy;
        // The sheet number is 1-based within its material, as PreviousPlacement expects.
        rows.push_back({material.name, static_cast<int>(s) + 1, PartCopyId(named, nextCopy[index]++), part.cabinet,
                        part.name, part.width, part.length, placed.rect.x, placed.rect.y, placed.turned, size.length, size.width});
      }
    }
  }
  return rows;
}

LoadedPlanRecord LoadPlanRecord(const std::string& dataFolder, std::string_view project) {
  LoadedPlanRecord loaded;
  loaded.path = PlanRecordPath(dataFolder, project);
  std::error_code ec;
  // symlink_status does not follow a link. A missing file returns a result with no content, no
  // record and no problem.
  const auto status = std::filesystem::symlink_status(FsPath(loaded.path), ec);
  if (status.type() == std::filesystem::file_type::not_found) return loaded;
  try {
    // The text is kept before parsing, so a damaged file's content can still be compared and moved
    // aside later.
    loaded.content = ReadWholeFile(loaded.path, kMaxPlanRecordBytes);
    loaded.record = PlanRecordFromJson(*loaded.content);
  } catch (const FileError& e) {
    loaded.problem = e.path() + ": " + e.reason();
  } catch (const std::exception& e) {
    // On a parse failure the content stays but the record is cleared, so a damaged file never
    // yields a record.
    loaded.record.reset();
    loaded.problem = loaded.path + ": " + e.what();
  }
  return loaded;
}

bool RecordMatches(const LoadedPlanRecord& loaded, const std::string& fingerprint) {
  // Needs a record whose fingerprint equals the given one exactly as a string; with no record the
  // answer is false.
  return loaded.record && loaded.record->madeFrom == fingerprint;
}

void CheckRecordUnchanged(const LoadedPlanRecord& loaded) {
  std::error_code ec;
  const bool exists =
      std::filesystem::symlink_status(FsPath(loaded.path), ec).type() != std::filesystem::file_type::not_found;
  // A file that is missing now is a change only if one was read at load; if it was absent both
  // times, it may be written.
  if (!exists) {
    if (loaded.content) throw FileChangedError(loaded.path);
    return;
  }
  // Not a file it could read (a folder, a pipe, too large): not one to replace either.
  if (!loaded.content) {
    // An unreadable file at load, such as a folder or an oversized file, is refused outright. A
    // file that was absent at load but exists now counts as changed.
    if (loaded.Damaged()) throw FileError(loaded.path, "cannot be replaced: " + loaded.problem);
    throw FileChangedError(loaded.path);
  }
  // Rereads the whole file and compares it byte for byte with the text read at load.
  if (!loaded.content || ReadWholeFile(loaded.path, kMaxPlanRecordBytes) != *loaded.content)
    throw FileChangedError(loaded.path);
}

std::string SetAsideDamagedRecord(const LoadedPlanRecord& loaded) {
  // Tries path.damaged, then path.damaged2, path.damaged3 and so on, and takes the first name that
  // does not exist yet.
  for (int n = 1;; ++n) {
    const std::string aside = loaded.path + ".damaged" + (n == 1 ? std::string() : std::to_string(n));
    std::error_code ec;
    if (std::filesystem::symlink_status(FsPath(aside), ec).type() != std::filesystem::file_type::not_found) continue;
    ReplaceFileAtomically(loaded.path, aside);
    return aside;
  }
}

std::string SavePlanRecord(const LoadedPlanRecord& loaded, const std::string& json) {
  // The change check comes first so that nothing is moved or written over a file edited since
  // load. A damaged file is set aside only when its text was read, and the returned name is empty
  // when nothing was set aside.
  CheckRecordUnchanged(loaded);
  const std::string aside = loaded.Damaged() && loaded.content ? SetAsideDamagedRecord(loaded) : std::string();
  WriteFileAtomically(loaded.path, json);
  return aside;
}

}  // namespace bw::sheets
