/*
 * Turns a sheet plan into CNC drawings and writes them to a folder. MakeCncFiles draws one DXF for
 * each sheet or board, in a folder per material and thickness, with optional per-part DXFs and SVG
 * entries. It then adds an index CSV and a part-list CSV and checks the layer names used across
 * all of them. WriteCncExport reads the old index to find stale drawings, makes the missing
 * folders, writes everything at once and, only after that succeeds, removes the stale files. If
 * the write fails, it removes any folders it created that are still empty.
 */
#include "cnc/cnc_export.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

#include "cnc/shelf_pins.h"
#include "files/bounded_read.h"
#include "files/file_error.h"
#include "files/paths.h"
#include "sheets/plan_texts.h"
#include "text/csv.h"

namespace bw::cnc {
namespace {

using sheets::MaterialPlan;
using sheets::PlacedPart;
using sheets::PlannedSheet;
using sheets::SheetPart;
using sheets::SheetPlan;

// An index of a thousand sheets and their parts is well under 1 MB.
constexpr std::uintmax_t kMostIndexBytes = 16u * 1024u * 1024u;
// The byte limit SafeFileName cuts names to.
constexpr std::size_t kMostNameBytes = 150;

// Plan lengths are in 1/64 inch, so 96 becomes 1.5 in.
double Inches(double sixtyFourths) { return sixtyFourths / 64.0; }
std::string Decimal(Length64 length) { return DecimalInches(Inches(static_cast<double>(length))); }

DxfColour ColourOf(CncOperation operation) {
  switch (operation) {
    case CncOperation::Sheet: return DxfColour::Grey;
    case CncOperation::Part: return DxfColour::White;
    case CncOperation::Id: return DxfColour::Green;
    case CncOperation::Offcut: return DxfColour::Yellow;
    case CncOperation::SawCut: return DxfColour::Red;
    case CncOperation::Drill: return DxfColour::Magenta;
    case CncOperation::DrillFaceDown: return DxfColour::Blue;
  }
  return DxfColour::White;
}

// The layers of one file, added as they are first used; every use is noted for the check that
// no two operations share a layer.
class FileLayers {
 public:
  // Holds references, so the drawing, settings and shared use list must outlive the object. Each
  // file gets its own instance, so every file declares its own layers.
  FileLayers(DxfDrawing& drawing, const CncSettings& settings, Length64 thickness, std::vector<LayerUse>& uses)
      : drawing_(drawing), settings_(settings), thickness_(thickness), uses_(uses) {}

  // Diameter and depth are part of the key only for drilling. Each drill size and depth gets its
  // own layer, while every other operation shares one layer per file.
  const std::string& Of(CncOperation operation, Length64 diameter = 0, Length64 depth = 0) {
    const bool drilling = IsDrilling(operation);
    const auto key = std::make_tuple(operation, drilling ? diameter : 0, drilling ? depth : 0);
    const auto known = names_.find(key);
    if (known != names_.end()) return known->second;
    std::string name = LayerName(settings_, operation, thickness_, drilling ? std::optional(diameter) : std::nullopt,
                                 drilling ? std::optional(depth) : std::nullopt, drawing_.Version());
    drawing_.AddLayer(name, ColourOf(operation));
    // Every new layer of every file is noted in the shared list, which the final name check reads.
    uses_.push_back(LayerUse{operation, std::get<1>(key), std::get<2>(key), name});
    // Returns a reference into the map, which stays valid because map entries never move.
    return names_.emplace(key, std::move(name)).first->second;
  }

 private:
  DxfDrawing& drawing_;
  const CncSettings& settings_;
  Length64 thickness_;
  std::vector<LayerUse>& uses_;
  std::map<std::tuple<CncOperation, Length64, Length64>, std::string> names_;
};

// Where a part's own drawing (1/64 inch, length along X, front edge on top) lies in a file:
// moved to its place, and turned a quarter anticlockwise when it lies across the sheet.
struct PartFrame {
  // Turned or not, the frame's position and extent are those of the placed rectangle on the sheet.
  double left = 0;    // the placed part's lower-left corner in the file, 1/64 inch
  double bottom = 0;
  double across = 0;  // its extent along X in the file
  bool turned = false;
  DxfPoint Map(double x, double y) const {
    // When turned, part x runs up the file and part y runs leftward from the rectangle's right
    // edge. For a turned part 640 long and 256 wide (across = 256), point (640, 0) maps to (left +
    // 256, bottom + 640) before the conversion to inches.
    return turned ? DxfPoint{Inches(left + across - y), Inches(bottom + x)} : DxfPoint{Inches(left + x), Inches(bottom + y)};
  }
};

// A placed part in its sheet's file: the plan's y runs down from the sheet's top edge.
PartFrame SheetFrame(const PlannedSheet& sheet, const PlacedPart& placed) {
  const sheets::Rect& r = placed.rect;
  // The plan measures y down from the sheet's top edge. On a 48 in sheet (3072), a rectangle at y
  // 0 that is 768 high gets bottom 2304, so it still sits at the top of the file.
  return PartFrame{static_cast<double>(r.x), static_cast<double>(sheet.stock.width - r.y - r.h),
                   static_cast<double>(r.w), placed.turned};
}

DxfPoint Corner(Length64 x, Length64 y) { return {Inches(static_cast<double>(x)), Inches(static_cast<double>(y))}; }

std::vector<DxfPoint> Rectangle(DxfPoint low, DxfPoint high) {
  // The four corners anticlockwise from the lower left.
  return {low, {high.x, low.y}, high, {low.x, high.y}};
}

struct Drawn {
  // Counts for one file, copied into its index row.
  int parts = 0;
  int holes = 0;
};

// One part copy: its outline, its id (and which side it is) and its holes.
void DrawPart(DxfDrawing& drawing, FileLayers& layers, const SheetPart& part, int copy, const PartFrame& frame,
              const ShelfPinSettings& pins, Length64 thickness, Drawn& drawn) {
  const double length = static_cast<double>(part.length), width = static_cast<double>(part.width);
  // The outline is drawn in part coordinates, so the frame alone decides its place and turn.
  drawing.ClosedPolyline(layers.Of(CncOperation::Part),
                         {frame.Map(0, 0), frame.Map(length, 0), frame.Map(length, width), frame.Map(0, width)});
  std::string id = sheets::PartCopyId(part, copy);
  // The hand text is added only when HandOf gives one.
  if (const std::string_view hand = HandOf(part, copy); !hand.empty()) id.append(" ").append(hand);
  // The id along the longer side, as large as fits, at most 2 inches.
  const DxfPoint a = frame.Map(0, 0), b = frame.Map(length, width);
  const double wide = std::abs(b.x - a.x), high = std::abs(b.y - a.y);
  const double along = std::max(wide, high), across = std::min(wide, high);
  // The smallest of 30% of the short side, a size that fits the text along the long side, and 2
  // in, but never under 0.05. For a 30 x 12 in part with a 6-character id: min(3.6, 6.25, 2.0)
  // gives 2.0.
  const double height = std::max(0.05, std::min({across * 0.3, along / (static_cast<double>(id.size()) * 0.8), 2.0}));
  // The text runs horizontally when the part is at least as wide as it is high, and otherwise is
  // turned 90 degrees.
  drawing.Text(layers.Of(CncOperation::Id), frame.Map(length / 2, width / 2), height, wide >= high ? 0 : 90, id);
  for (const Hole& hole : ShelfPinHoles(part, copy, pins, thickness)) {
    // Face-down holes go on their own operation, and so on their own layers.
    const CncOperation operation = hole.faceDown ? CncOperation::DrillFaceDown : CncOperation::Drill;
    drawing.Circle(layers.Of(operation, hole.diameter, hole.depth),
                   frame.Map(static_cast<double>(hole.x), static_cast<double>(hole.y)),
                   Inches(static_cast<double>(hole.diameter)) / 2);
    ++drawn.holes;
  }
  ++drawn.parts;
}

Length64 SheetThickness(const SheetPlan& plan, const PlannedSheet& sheet, const sheets::MaterialSettings& settings) {
  // Uses the first placed part's thickness, or the fronts thickness when that part has none. An
  // empty sheet also gets the fronts thickness.
  for (const PlacedPart& placed : sheet.parts) {
    const SheetPart& part = plan.parts[static_cast<std::size_t>(placed.part)];
    return part.thickness.value_or(settings.frontsThickness);
  }
  return settings.frontsThickness;
}

std::string Numbered(const char* word, int number, std::size_t count) {
  std::string digits = std::to_string(number);
  // Pads to at least two digits, or to the digit count of the total: sheet 3 of 9 is "sheet-03"
  // and sheet 3 of 120 is "sheet-003".
  const std::size_t width = std::max<std::size_t>(2, std::to_string(count).size());
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return std::string(word) + "-" + digits;
}

struct IndexRow {
  // The index names files relative to the CNC folder, while CncFile paths include that folder.
  std::string file;  // within CNC/
  std::string material;
  Length64 thickness = 0;
  int sheet = 0;
  Length64 length = 0;
  Length64 width = 0;
  Drawn drawn;
};

std::string IndexCsv(const std::vector<IndexRow>& rows) {
  // The header line ends in CRLF.
  std::string csv = std::string(kCncIndexHeader) + "\r\n";
  for (const IndexRow& row : rows) {
    csv += CsvRow({row.file, row.material, Decimal(row.thickness), std::to_string(row.sheet),
                           Decimal(row.length), Decimal(row.width), "in", std::to_string(row.drawn.parts),
                           std::to_string(row.drawn.holes)});
  }
  return csv;
}

// One row per part of the plan with copies on its sheets, in the order of the part list.
std::string PartListCsv(const SheetPlan& plan, const sheets::MaterialSettings& settings) {
  struct Placed {
    const MaterialPlan* material = nullptr;
    std::vector<int> copies;
  };
  // Keyed by part index, so the rows come out in part-list order. Copies are gathered from every
  // sheet of every material.
  std::map<int, Placed> byPart;
  for (const MaterialPlan& m : plan.materials)
    for (const PlannedSheet& sheet : m.sheets)
      for (const PlacedPart& placed : sheet.parts) {
        Placed& entry = byPart[placed.part];
        entry.material = &m;
        entry.copies.push_back(placed.copy);
      }
  const auto yes = [](bool value) { return std::string(value ? "yes" : "no"); };
  std::string csv = std::string(kPartListHeader) + "\r\n";
  for (auto& [index, entry] : byPart) {
    const SheetPart& part = plan.parts[static_cast<std::size_t>(index)];
    // Copies are sorted so the ids in a row are listed in order whatever sheets they landed on.
    std::sort(entry.copies.begin(), entry.copies.end());
    std::string ids;
    for (const int copy : entry.copies) {
      if (!ids.empty()) ids += ' ';
      ids += sheets::PartCopyId(part, copy);
    }
    const sheets::Material& material = entry.material->material;
    // The "no turning" column is yes when MayTurn refuses, and each edge column comes from its bit
    // in `banded`.
    csv += CsvRow({ids, part.cabinet, part.name, material.name,
                           Decimal(part.thickness.value_or(settings.frontsThickness)), Decimal(part.length),
                           Decimal(part.width), std::to_string(entry.copies.size()),
                           yes(!sheets::MayTurn(settings, material, part)), yes(part.banded & sheets::kFrontEdge),
                           yes(part.banded & sheets::kBackEdge), yes(part.banded & sheets::kLeftEnd),
                           yes(part.banded & sheets::kRightEnd)});
  }
  return csv;
}

// A drawing an index may name: a relative path inside CNC/ that leads nowhere else.
bool OwnDrawing(const std::string& file) {
  // Refuses absolute paths, backslashes and any colon, so an index entry cannot point at another
  // drive or folder.
  if (file.empty() || file.front() == '/' || file.find('\\') != std::string::npos ||
      file.find(':') != std::string::npos)
    return false;
  std::size_t start = 0;
  // Splits on '/', and every segment must be non-empty and not "." or "..". So "a//b.dxf",
  // "../x.dxf" and a trailing slash are all refused. The loop ends when start steps past the end.
  while (start <= file.size()) {
    const std::size_t end = std::min(file.find('/', start), file.size());
    const std::string_view name = std::string_view(file).substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    start = end + 1;
  }
  const auto endsWith = [&file](std::string_view tail) {
    // Requires more than the extension itself, so a bare ".dxf" is refused.
    return file.size() > tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0;
  };
  return endsWith(".dxf") || endsWith(".svg");
}

}  // namespace

std::string SafeFileName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes, DEL and the characters that Windows forbids in file names become '-'; bytes
    // of 0x80 and up pass through.
    const bool refused = byte < 0x20 || byte == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    name += refused ? '-' : c;
  }
  if (name.size() > kMostNameBytes) {
    name.resize(kMostNameBytes);
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0u) == 0x80u) name.pop_back();
    if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0u) name.pop_back();
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  // Trailing spaces and dots and leading spaces are stripped, and a name left empty becomes "-".
  return name.empty() ? "-" : name;
}

std::vector<CncFile> MakeCncFiles(const SheetPlan& plan, const sheets::MaterialSettings& settings,
                                  const CncExportOptions& options) {
  // An export option overrides the DXF version kept in the settings.
  const DxfVersion version = options.version.value_or(settings.cnc.version);
  const ShelfPinSettings& pins = settings.cnc.shelfPins;
  std::vector<CncFile> files;
  std::vector<CncFile> partFiles;
  std::vector<IndexRow> index;
  std::vector<IndexRow> partRows;
  std::vector<LayerUse> uses;
  const std::string root = std::string(kCncFolder) + "/";

  for (std::size_t m = 0; m < plan.materials.size(); ++m) {
    const MaterialPlan& material = plan.materials[m];
    // Board stock is numbered "board-NN" and sheet stock "sheet-NN".
    const bool boards = material.material.kind == sheets::StockKind::Board;
    for (std::size_t s = 0; s < material.sheets.size(); ++s) {
      const PlannedSheet& sheet = material.sheets[s];
      const Length64 thickness = SheetThickness(plan, sheet, settings);
      // The folder is named from the material and its thickness, so stock of the same material in
      // two thicknesses goes into separate folders.
      const std::string folder = SafeFileName(material.material.name + " (" + Decimal(thickness) + " in)") + "/";
      const std::string name = Numbered(boards ? "board" : "sheet", static_cast<int>(s) + 1, material.sheets.size());

      DxfDrawing drawing(version);
      FileLayers layers(drawing, settings.cnc, thickness, uses);
      drawing.ClosedPolyline(layers.Of(CncOperation::Sheet),
                             Rectangle(Corner(0, 0), Corner(sheet.stock.length, sheet.stock.width)));
      Drawn drawn;
      for (const PlacedPart& placed : sheet.parts) {
        const SheetPart& part = plan.parts[static_cast<std::size_t>(placed.part)];
        DrawPart(drawing, layers, part, placed.copy, SheetFrame(sheet, placed), pins, thickness, drawn);
        // Each placed copy is also drawn alone, unturned at the origin, and these files are kept
        // apart so they follow the sheet files in the output.
        if (!options.partFiles) continue;
        DxfDrawing own(version);
        FileLayers ownLayers(own, settings.cnc, thickness, uses);
        Drawn ownDrawn;
        DrawPart(own, ownLayers, part, placed.copy, PartFrame{0, 0, static_cast<double>(part.length), false}, pins,
                 thickness, ownDrawn);
        const std::string file = std::string(kCncPartsFolder) + "/" +
                                 SafeFileName(sheets::PartCopyId(part, placed.copy) + " " + part.cabinet + " " + part.name) +
                                 ".dxf";
        // Part files refer to the sheet they came from by material and sheet index.
        partFiles.push_back(CncFile{CncFile::Kind::PartDxf, root + file, static_cast<int>(m), static_cast<int>(s), own.Bytes()});
        partRows.push_back(IndexRow{file, material.material.name, thickness, static_cast<int>(s) + 1, part.length,
                                    part.width, ownDrawn});
      }
      const int sheetNumber = static_cast<int>(s) + 1;
      // Offcuts belong to the whole material and are matched to this sheet by its 1-based number.
      for (std::size_t k = 0; k < material.usableOffcuts.size(); ++k) {
        if (material.usableOffcutSheets[k] != sheetNumber) continue;
        const sheets::Rect& r = material.usableOffcuts[k];
        const Length64 bottom = sheet.stock.width - r.y - r.h;
        drawing.ClosedPolyline(layers.Of(CncOperation::Offcut),
                               Rectangle(Corner(r.x, bottom), Corner(r.x + r.w, bottom + r.h)));
      }
      // Each saw cut along the middle of its kerf.
      for (const sheets::Cut& cut : sheet.layout.cuts) {
        // Each cut is drawn along the middle of its kerf, with position + kerf / 2 measured from
        // the top edge as the plan's y is.
        const double middle = static_cast<double>(cut.position) + static_cast<double>(cut.kerf) / 2;
        const double from = static_cast<double>(cut.from), to = static_cast<double>(cut.to);
        const double top = static_cast<double>(sheet.stock.width);
        // A rip is drawn as a horizontal line from `from` to `to`; any other cut is drawn as a
        // vertical line.
        if (cut.direction == sheets::CutDirection::Rip)
          drawing.Line(layers.Of(CncOperation::SawCut), {Inches(from), Inches(top - middle)}, {Inches(to), Inches(top - middle)});
        else
          drawing.Line(layers.Of(CncOperation::SawCut), {Inches(middle), Inches(top - from)}, {Inches(middle), Inches(top - to)});
      }
      files.push_back(CncFile{CncFile::Kind::SheetDxf, root + folder + name + ".dxf", static_cast<int>(m),
                              static_cast<int>(s), drawing.Bytes()});
      index.push_back(IndexRow{folder + name + ".dxf", material.material.name, thickness, sheetNumber,
                               sheet.stock.length, sheet.stock.width, drawn});
      // The SVG entry has no content here; CncFilesToWrite fills it from the rendered SVGs in the
      // order the entries appear.
      if (options.sheetSvgs) {
        files.push_back(CncFile{CncFile::Kind::SheetSvg, root + folder + name + ".svg", static_cast<int>(m),
                                static_cast<int>(s), {}});
        index.push_back(IndexRow{folder + name + ".svg", material.material.name, thickness, sheetNumber,
                                 sheet.stock.length, sheet.stock.width, drawn});
      }
    }
  }
  // Runs once after every file is drawn, so it also sees the layers of the part files.
  CheckLayerNames(uses, version);
  // The final order is: sheet files (each DXF followed by its SVG), then part files, then the
  // index and the part list. The index rows follow the same order.
  files.insert(files.end(), std::make_move_iterator(partFiles.begin()), std::make_move_iterator(partFiles.end()));
  index.insert(index.end(), partRows.begin(), partRows.end());
  files.push_back(CncFile{CncFile::Kind::Index, root + kCncIndexName, -1, -1, IndexCsv(index)});
  files.push_back(CncFile{CncFile::Kind::PartList, root + kPartListName, -1, -1, PartListCsv(plan, settings)});
  return files;
}

std::vector<std::string> StaleCncFiles(const std::string& folder, const std::vector<CncFile>& files) {
  const std::string cnc = JoinPath(folder, kCncFolder);
  std::string text;
  try {
    // A missing, oversized or unreadable old index means nothing is treated as stale.
    text = ReadWholeFile(JoinPath(cnc, kCncIndexName), kMostIndexBytes);
  } catch (const std::exception&) {
    return {};
  }
  std::set<std::string> written;
  const std::string root = std::string(kCncFolder) + "/";
  for (const CncFile& file : files)
    if (file.path.compare(0, root.size(), root) == 0) written.insert(file.path.substr(root.size()));
  std::vector<CsvRecord> rows;
  try {
    rows = ReadCsv(text);
  } catch (const std::exception&) {
    return {};
  }
  std::vector<std::string> stale;
  // Only the first cell of each row is read. A drawing is stale when it passes OwnDrawing and is
  // not being written again.
  for (std::size_t i = 1; i < rows.size(); ++i) {  // past the header
    if (rows[i].cells.empty()) continue;
    const std::string& file = rows[i].cells.front();
    if (OwnDrawing(file) && written.count(file) == 0) stale.push_back(JoinPath(cnc, file));
  }
  return stale;
}

std::vector<FileToWrite> CncFilesToWrite(const std::string& folder, const std::vector<CncFile>& files,
                                         const std::vector<std::string>& svgs) {
  std::vector<FileToWrite> out;
  std::size_t svg = 0;
  for (const CncFile& file : files) {
    std::string content = file.content;
    // SVG contents are taken from `svgs` in order; when there are too few, the extra SVG files are
    // written empty.
    if (file.kind == CncFile::Kind::SheetSvg) content = svg < svgs.size() ? svgs[svg++] : std::string();
    out.push_back(FileToWrite{JoinPath(folder, file.path), std::move(content)});
  }
  return out;
}

std::vector<std::string> MakeCncFolders(const std::vector<FileToWrite>& files) {
  std::set<std::string> folders;
  for (const FileToWrite& file : files) folders.insert(FolderOf(file.path));
  std::vector<std::string> made;
  // Deepest first: a folder goes before the one holding it.
  const auto deepestFirst = [&made] {
    // A folder's path is longer than that of any folder holding it, so sorting by length, longest
    // first, puts children before their parents.
    std::stable_sort(made.begin(), made.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  };
  for (const std::string& folder : folders) {
    std::error_code ec;
    // This folder and those holding it that are still missing.
    for (std::filesystem::path p = FsPath(folder); !p.empty() && !std::filesystem::exists(p, ec) && !ec;
         p = p.parent_path()) {
      made.push_back(Utf8(p));
      // Stops at a root, whose parent is itself.
      if (p == p.parent_path()) break;
    }
    std::filesystem::create_directories(FsPath(folder), ec);
    if (ec) {
      deepestFirst();
      // On failure, the folders noted so far are removed where empty before the error is thrown.
      RemoveEmptyFolders(made);
      throw FileError(folder, ec.message());
    }
  }
  deepestFirst();
  return made;
}

void RemoveEmptyFolders(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    std::error_code ec;
    // Only empty directories are removed, and any error leaves the folder in place without being
    // reported.
    if (std::filesystem::is_directory(FsPath(folder), ec) && std::filesystem::is_empty(FsPath(folder), ec) && !ec)
      std::filesystem::remove(FsPath(folder), ec);
  }
}

std::vector<std::string> RemoveStaleFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> left;
  for (const std::string& path : paths) {
    std::error_code ec;
    std::filesystem::remove(FsPath(path), ec);
    // Failures are returned as "path: message" instead of being thrown.
    if (ec) left.push_back(path + ": " + ec.message());
  }
  return left;
}

std::vector<std::string> WriteCncExport(const std::string& folder, const std::vector<CncFile>& files,
                                        const std::vector<std::string>& svgs) {
  // Stale files are found before writing, because the new index replaces the old one that names
  // them.
  const std::vector<std::string> stale = StaleCncFiles(folder, files);
  const std::vector<FileToWrite> writes = CncFilesToWrite(folder, files, svgs);
  const std::vector<std::string> made = MakeCncFolders(writes);
  try {
    WriteTogether(writes);
  } catch (...) {
    // Any write failure removes the folders made for this export where they are empty, then
    // rethrows; stale files are removed only after every write succeeds.
    RemoveEmptyFolders(made);
    throw;
  }
  return RemoveStaleFiles(stale);
}

}  // namespace bw::cnc
