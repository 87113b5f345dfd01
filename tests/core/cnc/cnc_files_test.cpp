// The CNC files read back by an independent reader (ezdxf): on the 20-cabinet kitchen every
// file clean by its audit with its units, every part one closed polyline at its place with its
// id once, the shelf-pin holes of every side as worked by hand, mirrored left and right, none
// reaching an edge or through the stock; a part laid across the sheet with its holes turned
// with it; the index names every file and the part list every part; drawings of an earlier
// export do not outlive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cnc/cnc_export.h"
#include "dxf_reader.h"
#include "cnc/shelf_pins.h"
#include "kitchen_project.h"
#include "record_test_support.h"
#include "sheets/materials.h"
#include "sheets/parts.h"
#include "sheets/plan.h"

namespace bw::cnc {
namespace {

namespace fs = std::filesystem;
using dxftest::ReadDxfFolder;
using dxftest::ReadEntity;
using dxftest::ReadFile;
using bw::Length64;
using sheets::MaterialPlan;
using sheets::PlacedPart;
using sheets::PlannedSheet;
using sheets::SheetPart;
using sheets::SheetPlan;

constexpr double kPlace = 0.001;  // every place within 1/1000 inch

double In(Length64 length) { return static_cast<double>(length) / 64.0; }

struct Box {
  double left = 0, bottom = 0, right = 0, top = 0;
  // Whether a circle of `radius` at (x, y) lies inside with `margin` to spare.
  bool Holds(double x, double y, double radius = 0, double margin = 0) const {
    const double room = radius + margin - 1e-9;
    return x - room >= left && x + room <= right && y - room >= bottom && y + room <= top;
  }
};

Box BoxOf(const ReadEntity& poly) {
  Box box{1e18, 1e18, -1e18, -1e18};
  for (const dxftest::ReadPoint& p : poly.points) {
    box.left = std::min(box.left, p.x);
    box.bottom = std::min(box.bottom, p.y);
    box.right = std::max(box.right, p.x);
    box.top = std::max(box.top, p.y);
  }
  return box;
}

// Where the plan puts a part copy in its sheet's file: the plan's y runs down from the top edge.
Box ExpectedBox(const PlannedSheet& sheet, const PlacedPart& placed) {
  const sheets::Rect& r = placed.rect;
  return Box{In(r.x), In(sheet.stock.width - r.y - r.h), In(r.x + r.w), In(sheet.stock.width - r.y)};
}

bool Near(const Box& a, const Box& b) {
  return std::abs(a.left - b.left) <= kPlace && std::abs(a.bottom - b.bottom) <= kPlace &&
         std::abs(a.right - b.right) <= kPlace && std::abs(a.top - b.top) <= kPlace;
}

bool Drilling(const std::string& layer) { return layer.rfind("DRILL", 0) == 0; }

// The depth a drilling layer names: "..._Z0.375" (R2000) or "..._Z0_375" (R12).
double LayerDepth(std::string layer) {
  std::replace(layer.begin(), layer.end(), '_', '.');
  const std::size_t z = layer.rfind(".Z");
  return z == std::string::npos ? -1 : std::stod(layer.substr(z + 2));
}

std::string Within(const std::string& path) {
  const std::string root = std::string(kCncFolder) + "/";
  return path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
}

std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

// Hole centres, each to the nearest 1/1000.
std::set<std::pair<long, long>> Centres(const std::vector<const ReadEntity*>& circles) {
  std::set<std::pair<long, long>> centres;
  for (const ReadEntity* c : circles)
    centres.emplace(std::lround(c->points[0].x * 1000), std::lround(c->points[0].y * 1000));
  return centres;
}

std::vector<const ReadEntity*> CirclesIn(const ReadFile& file, const Box& box) {
  std::vector<const ReadEntity*> found;
  for (const ReadEntity* c : file.Of("CIRCLE"))
    if (box.Holds(c->points[0].x, c->points[0].y)) found.push_back(c);
  return found;
}

std::vector<std::string> CsvLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      field += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

// One export of a plan, written as the program writes it and read back.
struct WrittenExport {
  bw::testing::TempFolder folder;
  std::vector<CncFile> files;
  std::map<std::string, ReadFile> read;  // by path within CNC/
};

void WriteAndRead(WrittenExport& out, const SheetPlan& plan, const sheets::MaterialSettings& settings,
                  const CncExportOptions& options) {
  out.files = MakeCncFiles(plan, settings, options);
  EXPECT_TRUE(WriteCncExport(out.folder.Path().string(), out.files).empty());
  out.read = ReadDxfFolder(out.folder.Path() / kCncFolder);
}

// --- The kitchen ------------------------------------------------------------------------------

class KitchenCncFiles : public ::testing::Test {
 protected:
  struct Shared {
    SheetPlan plan;
    sheets::MaterialSettings settings = sheets::DefaultMaterialSettings();
    WrittenExport r2000;  // sheets and parts
    WrittenExport r12;    // sheets only
  };

  static void SetUpTestSuite() {
    shared_ = new Shared;
    shared_->plan = sheets::MakeSheetPlan(sheets::DerivePartList(kitchen::Cabinets(), kitchen::Defaults()),
                                          shared_->settings);
    WriteAndRead(shared_->r2000, shared_->plan, shared_->settings, CncExportOptions{false, true, std::nullopt});
    WriteAndRead(shared_->r12, shared_->plan, shared_->settings, CncExportOptions{false, false, DxfVersion::R12});
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }

  static const SheetPlan& Plan() { return shared_->plan; }
  static const PlannedSheet& SheetOf(const CncFile& file) {
    return Plan().materials.at(static_cast<std::size_t>(file.material)).sheets.at(static_cast<std::size_t>(file.sheet));
  }

  static Shared* shared_;
};

KitchenCncFiles::Shared* KitchenCncFiles::shared_ = nullptr;

TEST_F(KitchenCncFiles, EveryFileReadsCleanWithItsVersionUnitsAndLayers) {
  struct Case {
    const WrittenExport* written;
    std::string version;
    std::string units;
  };
  for (const Case& c : {Case{&shared_->r2000, "AC1015", "1"}, Case{&shared_->r12, "AC1009", "-"}}) {
    SCOPED_TRACE(c.version);
    std::size_t drawings = 0;
    for (const CncFile& file : c.written->files) {
      if (file.kind != CncFile::Kind::SheetDxf && file.kind != CncFile::Kind::PartDxf) continue;
      ++drawings;
      SCOPED_TRACE(file.path);
      const auto found = c.written->read.find(Within(file.path));
      ASSERT_NE(found, c.written->read.end());
      const ReadFile& read = found->second;
      ASSERT_TRUE(read.readable) << read.problem;
      EXPECT_EQ(read.auditErrors, 0) << (read.errors.empty() ? "" : read.errors.front());
      EXPECT_EQ(read.version, c.version);
      EXPECT_EQ(read.units, c.units);
      for (const ReadEntity& e : read.entities) {
        EXPECT_NE(e.kind, "OTHER");
        EXPECT_NE(std::find(read.layers.begin(), read.layers.end(), e.layer), read.layers.end())
            << e.kind << " on a layer the file does not define: " << e.layer;
        EXPECT_TRUE(e.kind != "POLY" || e.closed) << "an open outline on " << e.layer;
      }
      std::set<std::string> layers(read.layers.begin(), read.layers.end());
      layers.erase("0");
      layers.erase("Defpoints");  // ezdxf's own, added as it reads a file
      const bool holes = !read.Of("CIRCLE").empty();
      std::set<std::string> expected{"PARTS", "PART_IDS"};
      if (file.kind == CncFile::Kind::SheetDxf) expected.insert({"SHEET", "SAW_CUTS"});
      if (holes) expected.insert(c.version == "AC1009" ? "DRILL_D0_25_Z0_375" : "DRILL_D0.25_Z0.375");
      if (file.kind == CncFile::Kind::SheetDxf && layers.count("OFFCUTS") != 0) expected.insert("OFFCUTS");
      EXPECT_EQ(layers, expected);
    }
    EXPECT_EQ(c.written->read.size(), drawings) << "a drawing on disk that the export did not make";
  }
}

TEST_F(KitchenCncFiles, EveryPartIsOneClosedPolylineAtItsPlaceWithItsIdOnce) {
  for (const WrittenExport* written : {&shared_->r2000, &shared_->r12}) {
    std::map<std::string, int> idsSeen;
    int placed = 0;
    for (const CncFile& file : written->files) {
      if (file.kind != CncFile::Kind::SheetDxf) continue;
      SCOPED_TRACE(file.path);
      const ReadFile& read = written->read.at(Within(file.path));
      const PlannedSheet& sheet = SheetOf(file);
      std::vector<Box> outlines, parts;
      for (const ReadEntity* poly : read.Of("POLY")) {
        if (poly->layer == "SHEET") outlines.push_back(BoxOf(*poly));
        if (poly->layer == "PARTS") parts.push_back(BoxOf(*poly));
      }
      ASSERT_EQ(outlines.size(), 1u);
      EXPECT_TRUE(Near(outlines[0], Box{0, 0, In(sheet.stock.length), In(sheet.stock.width)}))
          << "the sheet's lower-left corner is the origin";
      ASSERT_EQ(parts.size(), sheet.parts.size());
      for (const PlacedPart& copy : sheet.parts) {
        const SheetPart& part = Plan().parts[static_cast<std::size_t>(copy.part)];
        const std::string id = sheets::PartCopyId(part, copy.copy);
        const Box expected = ExpectedBox(sheet, copy);
        EXPECT_EQ(std::count_if(parts.begin(), parts.end(), [&](const Box& b) { return Near(b, expected); }), 1)
            << id << " is not one outline at its place";
        for (const ReadEntity* text : read.Of("TEXT")) {
          if (FirstWord(text->text) != id) continue;
          ++idsSeen[id];
          EXPECT_EQ(text->layer, "PART_IDS");
          EXPECT_TRUE(expected.Holds(text->points[0].x, text->points[0].y)) << id << "'s text is outside it";
        }
        ++placed;
      }
    }
    EXPECT_EQ(static_cast<int>(idsSeen.size()), placed);
    for (const auto& [id, count] : idsSeen) EXPECT_EQ(count, 1) << id;
  }
}

TEST_F(KitchenCncFiles, SideHolesAsWorkedByHandNoneReachingAnEdgeOrThroughTheStock) {
  // Rows 1 1/2 in from the front edge and from the back's face, every 1 1/4 from 6 above the
  // bottom of the door opening to 6 below its top:
  //   frameless base: opening 4 3/4 to 32 1/2 (toe kick 4, bottom 3/4, stretcher 2):
  //     10 3/4 .. 25 3/4, 13 a row; with a drawer (6 and its 1/8 gap) up to 26 3/8: 8 a row
  //   framed base: the frame's opening 6 to 33: 12 .. 27, 13 a row; with a drawer to 27: 8
  //   frameless wall: 3/4 to 29 1/4: 6 3/4 .. 23 1/4, 14 a row
  //   framed wall: 2 to 28 1/2: 8 .. 22 1/2, 12 a row
  const std::map<std::string, int> perSide{
      {"Base 1", 26},  {"Base 2", 16},  {"Base 3", 26},  {"Base 4", 26},  {"Base 5", 26},
      {"Base 6", 16},  {"Base 7", 26},  {"Base 8", 26},  {"Base 9", 26},  {"Base 10", 16},
      {"Base 11", 26}, {"Base 12", 26}, {"Wall 13", 28}, {"Wall 14", 24}, {"Wall 15", 24},
      {"Wall 16", 28}, {"Wall 17", 24}, {"Wall 18", 24}, {"Wall 19", 28}, {"Wall 20", 24}};
  std::map<std::string, int> sidesSeen;
  for (const CncFile& file : shared_->r2000.files) {
    if (file.kind != CncFile::Kind::SheetDxf) continue;
    SCOPED_TRACE(file.path);
    const ReadFile& read = shared_->r2000.read.at(Within(file.path));
    const PlannedSheet& sheet = SheetOf(file);
    std::size_t onParts = 0;
    for (const PlacedPart& copy : sheet.parts) {
      const SheetPart& part = Plan().parts[static_cast<std::size_t>(copy.part)];
      const Box box = ExpectedBox(sheet, copy);
      const std::vector<const ReadEntity*> holes = CirclesIn(read, box);
      onParts += holes.size();
      if (part.ruleName != "C-Sides") {
        EXPECT_TRUE(holes.empty()) << part.name << " of " << part.cabinet << " is drilled";
        continue;
      }
      ++sidesSeen[part.cabinet];
      EXPECT_EQ(static_cast<int>(holes.size()), perSide.at(part.cabinet)) << part.cabinet;
      const double thickness = In(*part.thickness);
      for (const ReadEntity* hole : holes) {
        EXPECT_DOUBLE_EQ(hole->radius, 0.125);
        EXPECT_TRUE(box.Holds(hole->points[0].x, hole->points[0].y, hole->radius, 1.0 / 16))
            << "a hole of " << part.cabinet << " reaches an edge";
        ASSERT_TRUE(Drilling(hole->layer)) << hole->layer;
        EXPECT_DOUBLE_EQ(LayerDepth(hole->layer), 0.375);
        EXPECT_LE(LayerDepth(hole->layer), thickness - 0.125) << "through the stock";
      }
    }
    EXPECT_EQ(onParts, read.Of("CIRCLE").size()) << "a hole outside every part";
  }
  for (const auto& [cabinet, count] : perSide) EXPECT_EQ(sidesSeen[cabinet], 2) << cabinet;
}

TEST_F(KitchenCncFiles, LeftAndRightSidesMirroredSoBothFaceInside) {
  // Base 1 by hand: sides 24 x 34 1/2; the left one's floor end on the left, the right one's on
  // the right; rows 2 from the back edge (back 1/4 recessed 1/4, then 1 1/2) and 22 1/2 (1 1/2
  // from the front edge).
  std::set<std::pair<long, long>> left, right;
  for (int k = 0; k < 13; ++k) {
    const long along = std::lround((10.75 + 1.25 * k) * 1000);
    for (const long across : {2000L, 22500L}) {
      left.emplace(along, across);
      right.emplace(34500 - along, across);
    }
  }
  const ReadFile& first = shared_->r2000.read.at("parts/B1-1 Base 1 C-Sides.dxf");
  const ReadFile& second = shared_->r2000.read.at("parts/B1-2 Base 1 C-Sides.dxf");
  EXPECT_EQ(Centres(first.Of("CIRCLE")), left);
  EXPECT_EQ(Centres(second.Of("CIRCLE")), right);
  ASSERT_EQ(first.Of("TEXT").size(), 1u);
  EXPECT_EQ(first.Of("TEXT")[0]->text, "B1-1 left");
  EXPECT_EQ(second.Of("TEXT")[0]->text, "B1-2 right");
  ASSERT_EQ(first.Of("POLY").size(), 1u);
  EXPECT_TRUE(Near(BoxOf(*first.Of("POLY")[0]), Box{0, 0, 34.5, 24})) << "a part's own file starts at the origin";
}

TEST_F(KitchenCncFiles, IndexNamesEveryFileAndThePartListEveryPart) {
  const fs::path cnc = shared_->r2000.folder.Path() / kCncFolder;
  std::set<std::string> onDisk;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(cnc))
    if (entry.is_regular_file()) onDisk.insert(fs::relative(entry.path(), cnc).generic_string());
  onDisk.erase(kCncIndexName);
  onDisk.erase(kPartListName);

  const std::vector<std::string> index = CsvLines((cnc / kCncIndexName).string());
  ASSERT_FALSE(index.empty());
  EXPECT_EQ(index[0], kCncIndexHeader);
  std::set<std::string> listed;
  for (std::size_t i = 1; i < index.size(); ++i) {
    const std::vector<std::string> row = Fields(index[i]);
    ASSERT_EQ(row.size(), 9u) << index[i];
    listed.insert(row[0]);
    const ReadFile& read = shared_->r2000.read.at(row[0]);
    std::size_t parts = 0;
    for (const ReadEntity* poly : read.Of("POLY")) parts += poly->layer == "PARTS" ? 1 : 0;
    EXPECT_EQ(row[5 + 1], "in") << index[i];
    EXPECT_EQ(row[7], std::to_string(parts)) << index[i];
    EXPECT_EQ(row[8], std::to_string(read.Of("CIRCLE").size())) << index[i];
    if (row[0].find("/sheet-") != std::string::npos && row[1] == "Plywood 3/4") {
      EXPECT_EQ(row[2], "0.75");
      EXPECT_EQ(row[4], "96");
      EXPECT_EQ(row[5], "48");
    }
  }
  EXPECT_EQ(listed, onDisk);

  const std::vector<std::string> partList = CsvLines((cnc / kPartListName).string());
  ASSERT_FALSE(partList.empty());
  EXPECT_EQ(partList[0], kPartListHeader);
  EXPECT_NE(std::find(partList.begin(), partList.end(),
                      "B1-1 B1-2,Base 1,C-Sides,Plywood 3/4,0.75,34.5,24,2,yes,yes,no,no,no"),
            partList.end())
      << "Base 1's sides: frameless, so their front edge is faced";
  int copies = 0, placed = 0;
  for (std::size_t i = 1; i < partList.size(); ++i) copies += std::stoi(Fields(partList[i]).at(7));
  for (const MaterialPlan& m : Plan().materials)
    for (const PlannedSheet& sheet : m.sheets) placed += static_cast<int>(sheet.parts.size());
  EXPECT_EQ(copies, placed);
}

// --- Small plans made by hand -----------------------------------------------------------------

// The sides of a frameless base 34 1/2 high and 24 deep, as the cut list gives them.
SheetPart BaseSides() {
  SheetPart side;
  side.id = 1;
  side.cabinetNumber = 1;
  side.firstCopy = 1;
  side.cabinet = "Sink Base";
  side.name = side.ruleName = "C-Sides";
  side.quantity = 2;
  side.width = 24 * 64;
  side.length = 34 * 64 + 32;
  side.thickness = 48;
  side.shelves = sheets::ShelfSupport{{ShelfPinSpan{4 * 64 + 48, 32 * 64 + 32}}, 23 * 64 + 32, false, true};
  return side;
}

// One sheet of 3/4 plywood holding the pair: the left side as it lies, the right side turned.
SheetPlan PairOnOneSheet() {
  SheetPlan plan;
  plan.parts = {BaseSides()};
  MaterialPlan material;
  material.material = sheets::DefaultMaterialSettings().materials.front();
  PlannedSheet sheet;
  sheet.stock = sheets::StockSize{96 * 64, 48 * 64};
  sheet.stockIndex = 0;
  const SheetPart& side = plan.parts[0];
  sheet.parts.push_back(PlacedPart{0, 0, sheets::Rect{0, 0, side.length, side.width}, false});
  sheet.parts.push_back(PlacedPart{0, 1, sheets::Rect{40 * 64, 0, side.width, side.length}, true});
  material.sheets.push_back(sheet);
  plan.materials.push_back(material);
  return plan;
}

TEST(CncTurnedPart, HolesTurnWithThePartAndMoveWithIt) {
  const SheetPlan plan = PairOnOneSheet();
  WrittenExport written;
  WriteAndRead(written, plan, sheets::DefaultMaterialSettings(), CncExportOptions{false, true, std::nullopt});
  const ReadFile& sheetFile = written.read.at("Plywood 3-4 (0.75 in)/sheet-01.dxf");
  const PlannedSheet& sheet = plan.materials[0].sheets[0];
  for (const PlacedPart& copy : sheet.parts) {
    const std::string id = sheets::PartCopyId(plan.parts[0], copy.copy);
    SCOPED_TRACE(id);
    const ReadFile& own = written.read.at("parts/" + id + " Sink Base C-Sides.dxf");
    // The part's own drawing moved to its place, and turned a quarter anticlockwise when it
    // lies across: its front edge (the top) comes to the left, its left end to the bottom.
    const Box at = ExpectedBox(sheet, copy);
    std::vector<ReadEntity> placedHoles;
    for (const ReadEntity* hole : own.Of("CIRCLE")) {
      ReadEntity moved = *hole;
      const double x = hole->points[0].x, y = hole->points[0].y;
      moved.points[0] = copy.turned ? dxftest::ReadPoint{at.left + 24 - y, at.bottom + x}
                                    : dxftest::ReadPoint{at.left + x, at.bottom + y};
      placedHoles.push_back(moved);
    }
    std::vector<const ReadEntity*> expected;
    for (const ReadEntity& e : placedHoles) expected.push_back(&e);
    EXPECT_EQ(own.Of("CIRCLE").size(), 26u);
    EXPECT_EQ(Centres(CirclesIn(sheetFile, at)), Centres(expected));
  }
  // By hand: the right side laid across at 40 along, its floor end at the sheet's top edge: the
  // first holes 10 3/4 below it, in rows 40 + 1 1/2 (front) and 40 + 22 (back).
  const std::set<std::pair<long, long>> across = Centres(CirclesIn(sheetFile, ExpectedBox(sheet, sheet.parts[1])));
  EXPECT_EQ(across.count({41500, 48000 - 10750}), 1u);
  EXPECT_EQ(across.count({62000, 48000 - 10750}), 1u);
}

TEST(CncExport, DrawingsOfAnEarlierExportAreRemovedAndNothingElse) {
  const SheetPlan plan = PairOnOneSheet();
  const sheets::MaterialSettings settings = sheets::DefaultMaterialSettings();
  bw::testing::TempFolder folder;
  const fs::path cnc = folder.Path() / kCncFolder;
  ASSERT_TRUE(WriteCncExport(folder.Path().string(), MakeCncFiles(plan, settings, {false, true, std::nullopt})).empty());
  ASSERT_TRUE(fs::exists(cnc / "parts" / "B1-2 Sink Base C-Sides.dxf"));
  // The user's own files, and a line no export writes that names a file outside the folder.
  std::ofstream(cnc / "parts" / "mine.dxf") << "kept";
  std::ofstream(folder.Path() / "outside.dxf") << "kept";
  std::ofstream(cnc / kCncIndexName, std::ios::app) << "../outside.dxf,x,0.75,1,1,1,in,0,0\r\n";
  ASSERT_TRUE(WriteCncExport(folder.Path().string(), MakeCncFiles(plan, settings, {false, false, std::nullopt})).empty());
  EXPECT_FALSE(fs::exists(cnc / "parts" / "B1-1 Sink Base C-Sides.dxf"));
  EXPECT_FALSE(fs::exists(cnc / "parts" / "B1-2 Sink Base C-Sides.dxf"));
  EXPECT_TRUE(fs::exists(cnc / "parts" / "mine.dxf"));
  EXPECT_TRUE(fs::exists(folder.Path() / "outside.dxf"));
  EXPECT_TRUE(fs::exists(cnc / "Plywood 3-4 (0.75 in)" / "sheet-01.dxf"));
}

// Cabinet and material names become file names: nothing a file system refuses, no way out of
// the folder, never empty, and long names cut without splitting a character.
TEST(CncExport, NamesBecomeFileNamesEveryFileSystemTakes) {
  const struct {
    std::string text;
    std::string name;
  } cases[] = {
      {"B3-7 Sink Base C-Sides", "B3-7 Sink Base C-Sides"},
      {"Plywood 3/4 (0.75 in)", "Plywood 3-4 (0.75 in)"},
      {"a\\b:c*d?e\"f<g>h|i\tj", "a-b-c-d-e-f-g-h-i-j"},
      {"..", "-"},
      {"../../etc", "..-..-etc"},
      {" Base. . ", "Base"},
      {"", "-"},
      {std::string(149, 'x') + "\xC3\xA9", std::string(149, 'x')},  // an accented letter across the limit
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.text), c.name) << c.text;
}

// --- Shelf pins -------------------------------------------------------------------------------

TEST(CncShelfPins, PartitionsDrilledOnBothFacesSoTheHolesNeverMeet) {
  // The guide's four-door frameless base, 48 wide: one partition 23 by 27 3/4, standing on the
  // bottom. Face up every 1 1/4 from 6 to 21 3/4 (13 a row); face down half a pitch higher,
  // 6 5/8 to 21 3/4 (13 a row). Both 3/8 deep in 3/4 stock: together as deep as the stock, so
  // they must not share a place.
  PRJ738 cabinet = kitchen::Cabinet(0);
  cabinet.OVWIDE = 48;
  cabinet.DOQTY = 4;
  cabinet.DOOVL = 0.6875f;
  const std::vector<SheetPart> parts = sheets::DerivePartList({cabinet}, kitchen::Defaults());
  const auto partition = std::find_if(parts.begin(), parts.end(), [](const SheetPart& p) { return p.ruleName == "C-Partition"; });
  ASSERT_NE(partition, parts.end());
  ASSERT_EQ(partition->length, 27 * 64 + 48);
  const std::vector<Hole> holes = ShelfPinHoles(*partition, 0, ShelfPinSettings{}, 48);
  std::vector<Hole> up, down;
  for (const Hole& h : holes) (h.faceDown ? down : up).push_back(h);
  ASSERT_EQ(up.size(), 26u);
  ASSERT_EQ(down.size(), 26u);
  EXPECT_EQ(up.front().x, 6 * 64);
  EXPECT_EQ(down.front().x, 6 * 64 + 40);
  for (const Hole& a : up) {
    EXPECT_EQ(a.depth, 24);
    for (const Hole& b : down)
      EXPECT_FALSE(a.y == b.y && std::abs(a.x - b.x) < a.diameter) << "holes from both faces meet at " << a.x;
  }
  // Its sides still face inside, one each way.
  const auto sides = std::find_if(parts.begin(), parts.end(), [](const SheetPart& p) { return p.ruleName == "C-Sides"; });
  ASSERT_NE(sides, parts.end());
  EXPECT_EQ(HandOf(*sides, 0), "left");
  EXPECT_EQ(HandOf(*sides, 1), "right");
  EXPECT_FALSE(ShelfPinHoles(*sides, 0, ShelfPinSettings{}, 48).front().faceDown);
}

TEST(CncShelfPins, DepthLeavesAnEighthUnderEveryHoleAndShallowPartsGetNone) {
  struct Case {
    Length64 thickness;
    Length64 width;
    std::size_t holes;
    Length64 depth;
  };
  for (const Case& c : {Case{48, 24 * 64, 26, 24},   // 3/4: the full 3/8
                        Case{32, 24 * 64, 26, 24},   // 1/2: 3/8 leaves 1/8
                        Case{24, 24 * 64, 26, 16},   // 3/8: 1/4
                        Case{8, 24 * 64, 0, 0},      // 1/8: nothing left to drill
                        Case{48, 3 * 64, 0, 0}}) {   // 3 deep: the two rows would cross
    SCOPED_TRACE(c.thickness);
    SheetPart side = BaseSides();
    side.width = c.width;
    side.shelves->shelfDepth = c.width - 32;
    const std::vector<Hole> holes = ShelfPinHoles(side, 0, ShelfPinSettings{}, c.thickness);
    EXPECT_EQ(holes.size(), c.holes);
    for (const Hole& h : holes) EXPECT_EQ(h.depth, c.depth);
  }
}

}  // namespace
}  // namespace bw::cnc
