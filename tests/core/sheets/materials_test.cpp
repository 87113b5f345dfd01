// The materials file: written and read back whole, every value within its limits, a project's
// sections over the folder's, warnings for keys nobody reads, and a damaged file that never
// stops the plan.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reports_test_support.h"
#include "sheets/materials.h"

namespace bw::sheets {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own under the temp directory, named after the test, so no test
// reads files another one wrote; SetUp empties it first and TearDown deletes it.
class MaterialsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("bw_materials_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears whatever an interrupted earlier run left behind, so leftover files never feed into
    // this test's loads.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Writes the bytes exactly as given, with no line-ending translation; the temporary stream is
  // closed and flushed at the end of the statement, before the next load reads the file.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  fs::path folder_;
};

// The defaults with values changed in the materials, shop, grain rules, fronts, hardware and CNC
// sections, so a round trip that drops or mangles any of them fails the equality check.
MaterialSettings Customised() {
  MaterialSettings s = DefaultMaterialSettings();
  // Lengths are in 1/64 inch (96 * 64 is 96 inches) and prices in cents (6250 is $62.50); the last
  // field is the count on hand, written as "on_hand": 2, and -1 is what a stock without on_hand
  // reads as.
  s.materials[0].stocks = {{96 * 64, 48 * 64, 6250, -1}, {48 * 64, 48 * 64, 3800, 2}, {48 * 64, 24 * 64, 2200, 0}};
  s.materials[0].trim = 8;
  // 6/64 inch is the "3/32" the saved text must show.
  s.materials[0].kerf = 6;
  s.materials[1].grainMatters = false;
  s.materials[1].thicknesses = {32, 36};
  s.materials[4].price = 35;
  s.shop.tableSaw = false;
  s.shop.guidedSaw = GuidedSaw::TrackSaw;
  s.shop.kerf = 5;
  s.shop.smallestHandHeld = 10 * 64;
  s.mayTurn["C-Sides"] = true;
  s.mayTurn["C-Back"] = false;
  // Keyed by cabinet and part rule name; it overrides the per-rule mayTurn for that one cabinet
  // only.
  s.partMayTurn[{"Upper Left", "C-Bottom"}] = false;
  s.frontsThickness = 56;
  s.bandingAllowancePercent = 12.5;
  s.hardwarePrices.hinge = 250;
  s.hardwarePrices.slidePair = 1875;
  // Keyed by slide length: 22 * 64 at 2150 cents saves as "22": 21.5.
  s.hardwarePrices.slidePairByLength = {{22 * 64, 2150}, {14 * 64, 1200}};
  // Saved as per_square_foot 9.5 and minimum_per_piece 20.0, so the first is cents per square foot
  // and the second the least charged per piece.
  s.boughtFronts = {950, 2000};
  s.cnc.version = cnc::DxfVersion::R12;
  s.cnc.layers[cnc::CncOperation::Drill] = "PIN_{diameter}_{depth}";
  s.cnc.shelfPins.pitch = 2 * 64;
  // 20/64 inch saves as "5/16".
  s.cnc.shelfPins.depth = 20;
  return s;
}

// Saves the folder file, then loads folder plus project "Kitchen"; with no project file, only the
// folder's path is listed and nothing is warned.
TEST_F(MaterialsFileTest, SaveAndLoadRoundTrip) {
  const MaterialSettings settings = Customised();
  const std::string path = Path(kMaterialsFileName);
  SaveMaterials(path, settings);
  const LoadedMaterials loaded = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_EQ(loaded.message, "");
  EXPECT_EQ(loaded.warnings, std::vector<std::string>{});
  EXPECT_EQ(loaded.paths, std::vector<std::string>{path});
  EXPECT_EQ(loaded.settings, settings);
  // Serializing the loaded settings again must reproduce the file byte for byte, so the writer's
  // output is fixed by the settings alone.
  const std::string text = reports_testing::ReadBytes(path);
  EXPECT_EQ(MaterialsToJson(loaded.settings), text);
  // Human-readable: lengths as a tape shows them, prices in dollars.
  for (const char* words : {"\"kerf\": \"3/32\"", "\"price\": 62.5", "\"on_hand\": 2",
                            "\"kind\": \"track saw\"", "\"on_hand\": false", "\"drawer_slide_pair\": 18.75", "\"pull\": null",
                            "\"22\": 21.5", "\"per_square_foot\": 9.5", "\"minimum_per_piece\": 20.0",
                            "\"dxf_version\": \"R12\"", "\"drill\": \"PIN_{diameter}_{depth}\"", "\"depth\": \"5/16\""})
    EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
  // A material without a kerf of its own cuts with the shop's.
  EXPECT_EQ(KerfOf(settings, settings.materials[0]), 6);
  EXPECT_EQ(KerfOf(settings, settings.materials[1]), 5);
}

// A project file section replaces the folder's whole section rather than merging field by field.
TEST_F(MaterialsFileTest, ProjectSectionsOverrideTheFolders) {
  MaterialSettings folderSettings = Customised();
  SaveMaterials(Path(kMaterialsFileName), folderSettings);
  // The project sets only its saw (as files before the shop did) and one part's grain; the rest
  // is the folder's.
  Write(ProjectMaterialsFileName("Kitchen"),
        R"({"saw": {"kind": "panel saw", "largest_rip": "30"},
            "part_grain": [{"cabinet": "Sink", "part": "C-Back", "may_turn": false}]})");
  const LoadedMaterials loaded = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_EQ(loaded.message, "");
  EXPECT_EQ(loaded.paths.size(), 2u);
  MaterialSettings expected = folderSettings;
  // The project's older "saw" section becomes a fresh Shop: the folder's kerf of 5, track saw and
  // smallest hand-held piece are dropped, not kept.
  expected.shop = Shop{};
  expected.shop.tableSaw = false;
  expected.shop.guidedSaw = GuidedSaw::PanelSaw;
  // "30" is read in inches: 30 * 64 = 1920.
  expected.shop.largestRip = 30 * 64;
  // The folder's "Upper Left" grain entry is gone: part_grain is replaced as a whole too.
  expected.partMayTurn = {{{"Sink", "C-Back"}, false}};
  EXPECT_EQ(loaded.settings, expected);
  // A project without a file of its own gets the folder's settings unchanged.
  EXPECT_EQ(LoadMaterials(folder_.string(), "Bath").settings, folderSettings);

  // A damaged project file is not used; the folder's materials are, with a message naming it.
  Write(ProjectMaterialsFileName("Kitchen"), "{\"saw\": 3}");
  const LoadedMaterials damaged = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_EQ(damaged.settings, folderSettings);
  EXPECT_NE(damaged.message.find(Path(ProjectMaterialsFileName("Kitchen")) + " is damaged: saw: not an object"),
            std::string::npos)
      << damaged.message;

  // With no files at all the defaults are used, and a missing file is not an error: the message
  // stays empty.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  const LoadedMaterials none = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_EQ(none.settings, DefaultMaterialSettings());
  EXPECT_TRUE(none.paths.empty());
  EXPECT_EQ(none.message, "");
}

// A single bad value rejects the whole folder file; the defaults are used, not the file's valid
// parts, and the message names the path and the field.
TEST_F(MaterialsFileTest, DamagedOrOutOfLimitFileNamesTheFieldAndGivesTheDefaults) {
  struct Case {
    std::string text;
    const char* reason;  // words the message must hold
  };
  // Wraps the given fields in one material named Ply, so each case tests a single field.
  const auto material = [](const std::string& fields) {
    return R"({"materials": [{"name": "Ply", )" + fields + "}]}";
  };
  // The cases cover broken JSON, wrong types, numbers far too large for the length type, fractions
  // not in 1/64, limits on each value, names that differ only in case, unknown enum words, bad
  // layer tokens and nesting deeper than 64 levels.
  const std::vector<Case> cases = {
      {"{\"materials\": [", "not valid JSON"},
      {"[1, 2]", "not a JSON object"},
      {material(R"("kerf": "1/3")"), "materials[0].kerf: not a length in whole 1/64 inch"},
      {material(R"("kerf": 0.1)"), "materials[0].kerf: not a length"},
      {material(R"("kerf": "144115188075855871")"), "materials[0].kerf: not a length"},
      {material(R"("kerf": "2")"), "materials[0].kerf: must be at most 1 inch"},
      {material(R"("thicknesses": ["-3/4"])"), "must be more than 0"},
      {material(R"("thicknesses": ["3/4", "8999"])"), "materials[0].thicknesses[1]: must be at most 2 inches"},
      {R"({"fronts_thickness": "2 1/64"})", "fronts_thickness: must be at most 2 inches"},
      {material(R"("stock": [{"length": "67108864", "width": "67108864"}])"),
       "materials[0].stock[0].length: must be below 9000 inches"},
      {material(R"("stock": [{"length": 288230376151711745, "width": 48}])"),
       "materials[0].stock[0].length: must be below 9000 inches"},
      {material(R"("stock": [{"length": 1e13, "width": 48}])"), "stock[0].length: must be below 9000"},
      {material(R"("stock": [{"length": "9000", "width": "48"}])"), "must be below 9000 inches"},
      {material(R"("stock": [{"length": "96", "width": "48", "price": 1e308}])"),
       "materials[0].stock[0].price: must be from 0 to 1000000.00"},
      {material(R"("stock": [{"length": "96", "width": "48", "price": 62.505}])"), "whole cents"},
      {material(R"("stock": [{"length": "96", "width": "48", "price": "62.50"}])"), "dollars and cents"},
      {material(R"("stock": [{"length": "96", "width": "48", "on_hand": -2}])"), "on_hand: must be a whole number"},
      {material(R"("kind": "glass")"), "must be sheet, board or banding"},
      {R"({"materials": [{"kind": "sheet"}]})", "materials[0].name"},
      {material(R"("stock": [{"length": "96"}])"), "needs a length and a width"},
      {material(R"("trim": "24")"), "leaves nothing of the stock"},
      {R"({"materials": [{"name": "Ply"}, {"name": "ply"}]})",
       "materials[1].name: \"ply\" is also the name of materials[0]"},
      {R"({"saw": {"kind": "chainsaw"}})", "saw.kind: must be table saw, track saw or panel saw"},
      {R"({"saw": {"largest_rip": "10000"}})", "saw.largest_rip: must be below 9000 inches"},
      {R"({"shop": {"guided_saw": {"kind": "chainsaw"}}})",
       "shop.guided_saw.kind: must be circular saw, track saw or panel saw"},
      {R"({"shop": {"table_saw": {"kerf": "2"}}})", "shop.table_saw.kerf: must be at most 1 inch"},
      {R"({"shop": {"sled": 24}})", "shop.sled: not an object"},
      {R"({"shop": {"sled": {"longest_cut": "0"}}})", "shop.sled.longest_cut: must be more than 0"},
      {R"({"shop": {"table_saw": {"on_hand": "yes"}}})", "shop.table_saw.on_hand: must be true or false"},
      {R"({"shop": {"smallest_hand_held": "10000"}})", "shop.smallest_hand_held: must be below 9000 inches"},
      {R"({"shop": {"cnc": {"dxf_version": "R14"}}})", "shop.cnc.dxf_version: must be \"R2000\" or \"R12\""},
      {R"({"shop": {"cnc": {"layers": {"drill": "DRILL_{size}"}}}})", "shop.cnc.layers.drill: has the unknown token {size}"},
      {R"({"shop": {"cnc": {"layers": {"part": "PARTS {depth}"}}}})", "shop.cnc.layers.part: has \" \""},
      {R"({"shop": {"cnc": {"layers": {"id": "{depth}"}}}})", "shop.cnc.layers.id: names the layer by sizes alone"},
      {R"({"shop": {"cnc": {"shelf_pins": {"pitch": "1/4"}}}})", "shop.cnc.shelf_pins.pitch: must be at least 5/16"},
      {R"({"shop": {"cnc": {"shelf_pins": {"depth": "3"}}}})", "shop.cnc.shelf_pins.depth: must be at most 2 inches"},
      {R"({"may_turn": {"C-Back": "yes"}})", "may_turn.C-Back"},
      {R"({"part_grain": [{"cabinet": "Sink"}]})", "part_grain[0]: needs a cabinet, a part and may_turn"},
      {R"({"hardware": []})", "hardware: not an object"},
      {R"({"format": 9})", "newer format"},
      {R"({"hardware": {"hinge": -1}})", "hardware.hinge: must be from 0 to"},
      {R"({"hardware": {"pull": "4.25"}})", "hardware.pull"},
      {R"({"hardware": [2.5]})", "hardware: not an object"},
      {R"({"hardware": {"drawer_slide_pair_by_length": {"22 in": 14}}})",
       "hardware.drawer_slide_pair_by_length.\"22 in\": is not a slide length"},
      {R"({"hardware": {"drawer_slide_pair_by_length": {"22": 14.005}}})", "whole cents"},
      {R"({"hardware": {"drawer_slide_pair_by_length": [14]}})", "not an object of slide lengths"},
      {R"({"bought_fronts": {"per_square_foot": -2}})", "bought_fronts.per_square_foot: must be from 0 to"},
      {R"({"bought_fronts": {"minimum_per_piece": "20"}})", "bought_fronts.minimum_per_piece: must be a number"},
      {R"({"bought_fronts": 12})", "bought_fronts: not an object"},
      {std::string(100, '[') + std::string(100, ']'), "the file: nests more than 64 levels deep"},
  };
  const std::string path = Path(kMaterialsFileName);
  for (const Case& k : cases) {
    Write(kMaterialsFileName, k.text);
    const LoadedMaterials loaded = LoadMaterials(folder_.string(), "Kitchen");
    // Settings equal the defaults even where all other fields were valid.
    EXPECT_EQ(loaded.settings, DefaultMaterialSettings()) << k.text;
    EXPECT_NE(loaded.message.find(path), std::string::npos) << loaded.message;
    EXPECT_NE(loaded.message.find(k.reason), std::string::npos) << k.text << "\n" << loaded.message;
  }
}

// The current "shop" section and the older single "saw" key both load into the same Shop.
TEST_F(MaterialsFileTest, TheShopSectionAndAnOlderSawReadAsOneShop) {
  // Starts from a default Shop and applies one change, so each case states only what differs from
  // the default.
  const auto shop = [](auto change) {
    Shop s;
    change(s);
    return s;
  };
  const struct {
    const char* text;
    Shop expected;
  } cases[] = {
      {"{}", Shop{}},
      {R"({"shop": {"table_saw": {"on_hand": false}, "guided_saw": {"kind": "track saw", "kerf": "3/32"}}})", shop([](Shop& s) {
         s.tableSaw = false;
         s.guidedSaw = GuidedSaw::TrackSaw;
         // The guided saw keeps a kerf of its own, apart from the table saw's kerf.
         s.guidedKerf = 6;
       })},
      {R"({"shop": {"table_saw": {"largest_rip": null, "shortest_fence_edge": "10", "kerf": "3/32"}, "sled": null,
                    "guided_saw": {"kind": "panel saw"}, "smallest_hand_held": "8"}})",
       shop([](Shop& s) {
         // A null largest_rip reads as 0.
         s.largestRip = 0;
         s.shortestFenceEdge = 10 * 64;
         s.kerf = 6;
         s.sled = false;
         s.guidedSaw = GuidedSaw::PanelSaw;
         s.smallestHandHeld = 8 * 64;
       })},
      {R"({"shop": {"sled": {"longest_cut": "30"}}})", shop([](Shop& s) { s.sledLongestCut = 30 * 64; })},
      // The saw of an older file: a table saw gets the sled and circular saw of every shop.
      {R"({"saw": {"kind": "table saw", "largest_rip": "30", "kerf": "3/32"}})", shop([](Shop& s) {
         s.largestRip = 30 * 64;
         s.kerf = 6;
       })},
      {R"({"saw": {"kind": "track saw", "largest_rip": null, "kerf": "1/16"}})", shop([](Shop& s) {
         // A track saw in the older form means no table saw; "1/16" is 4/64.
         s.tableSaw = false;
         s.guidedSaw = GuidedSaw::TrackSaw;
         s.largestRip = 0;
         s.kerf = 4;
       })},
  };
  // Each shop is also saved and reloaded: it must come back equal, and the written file must hold
  // no "saw" key, so an older saw is always written back as a shop.
  for (const auto& k : cases) {
    Write(kMaterialsFileName, k.text);
    const LoadedMaterials loaded = LoadMaterials(folder_.string(), "Kitchen");
    EXPECT_EQ(loaded.message, "") << k.text;
    EXPECT_EQ(loaded.settings.shop, k.expected) << k.text;
    // Saved, it reads back the same, as a shop.
    SaveMaterials(Path("again.json"), loaded.settings);
    // Reads that single file, without the folder-plus-project lookup.
    EXPECT_EQ(LoadMaterialsFile(Path("again.json")).settings.shop, k.expected) << k.text;
    EXPECT_EQ(reports_testing::ReadBytes(Path("again.json")).find("\"saw\""), std::string::npos);
  }
  // Beside a shop, an older saw is not read, and the file says so.
  Write(kMaterialsFileName, R"({"shop": {"sled": null}, "saw": {"kind": "track saw"}})");
  const LoadedMaterials both = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_TRUE(both.settings.shop.tableSaw);
  EXPECT_FALSE(both.settings.shop.sled);
  EXPECT_EQ(both.warnings,
            std::vector<std::string>{Path(kMaterialsFileName) + ": key \"saw\" is ignored: the file has a \"shop\""});
}

// Unknown keys, repeated keys and swapped sides are warnings, not errors: the file is still used,
// and the whole warning list, order included, must match.
TEST_F(MaterialsFileTest, UnknownRepeatedAndTurnedEntriesWarnAndTheRestIsUsed) {
  Write(kMaterialsFileName, R"({"material": [], "materials": [
      {"name": "Ply", "stok": [], "prise": 5, "stock": [{"length": "49", "width": "97", "price": 62.5}]},
      {"name": "Oak", "kind": "board", "kind": "board", "stock": [{"length": "96", "width": "5 1/2"}]}]})");
  const LoadedMaterials loaded = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_EQ(loaded.message, "");
  const std::string path = Path(kMaterialsFileName);
  EXPECT_EQ(loaded.warnings,
            (std::vector<std::string>{
                path + ": materials[1]: key \"kind\" is repeated; the last one is used",
                path + ": unknown key \"material\" is ignored",
                path + ": materials[0]: unknown key \"prise\" is ignored",
                path + ": materials[0]: unknown key \"stok\" is ignored",
                path + ": materials[0].stock[0]: 49 x 97 is read as 97 long and 49 wide (the length is the longer side)",
            }));
  ASSERT_EQ(loaded.settings.materials.size(), 2u);
  // The swapped 49 x 97 is stored as 97 long and 49 wide; 62.5 becomes 6250 cents, and no on_hand
  // gives -1.
  EXPECT_EQ(loaded.settings.materials[0].stocks, (std::vector<Stock>{{97 * 64, 49 * 64, 6250, -1}}));
  EXPECT_EQ(loaded.settings.materials[1].kind, StockKind::Board);
}

// An older material-wide price fills in each stock size without its own price; a size's own price
// wins ($30 is 3000 cents).
TEST_F(MaterialsFileTest, OlderFilesPriceEveryStockSize) {
  Write(kMaterialsFileName, R"({"materials": [{"name": "Ply", "price": 54.75,
      "stock": [{"length": "96", "width": "48"}, {"length": "48", "width": "48", "price": 30}]},
      {"name": "Band", "kind": "banding", "price": 0.35}]})");
  const MaterialSettings s = LoadMaterials(folder_.string(), "Kitchen").settings;
  EXPECT_EQ(s.materials[0].stocks[0].price, 5475);
  EXPECT_EQ(s.materials[0].stocks[1].price, 3000);
  // For sheet goods the material-wide price is cleared once copied to the sizes, while banding
  // keeps its own (0.35 is 35 cents).
  EXPECT_EQ(s.materials[0].price, std::nullopt);
  EXPECT_EQ(s.materials[1].price, 35);
}

// A folder, a device or an oversized file is refused before its contents are read, each with the
// path in the message; the defaults are used.
TEST_F(MaterialsFileTest, SpecialFilesAreRefusedAtOnceWithThePath) {
  const std::string path = Path(kMaterialsFileName);
  fs::create_directories(path);  // a folder where the file should be
  LoadedMaterials loaded = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_EQ(loaded.settings, DefaultMaterialSettings());
  EXPECT_NE(loaded.message.find("Cannot read the materials file " + path + ": is a folder"), std::string::npos)
      << loaded.message;
  fs::remove(path);
  // A link to an endless device: reading it would never end, so it must be refused by kind.
  fs::create_symlink("/dev/zero", path);
  loaded = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_NE(loaded.message.find(path + ": is a device"), std::string::npos) << loaded.message;
  fs::remove(path);
  { std::ofstream(path, std::ios::binary) << "{}"; }
  // Sparse, so the disk takes nothing, yet the size is over the 4 MiB limit.
  fs::resize_file(path, 200u * 1024 * 1024);  // sparse: nothing is written
  loaded = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_NE(loaded.message.find(path + ": is larger than 4 MiB"), std::string::npos) << loaded.message;
}

// SavePartGrain edits only the part_grain section of the project file; every other section it
// already holds is written back unchanged.
TEST_F(MaterialsFileTest, PartGrainIsSavedIntoTheProjectFileAloneAndKeepsItsOtherSections) {
  const std::string path = Path(ProjectMaterialsFileName("Kitchen"));
  SavePartGrain(path, {"Upper Left", "C-Bottom"}, false);
  EXPECT_EQ(LoadMaterialsFile(path).settings.partMayTurn,
            (std::map<PartKey, bool>{{{"Upper Left", "C-Bottom"}, false}}));
  // The project's other sections stay; only this section is the project's own.
  MaterialSettings own = Customised();
  own.partMayTurn.clear();
  SaveMaterials(path, own);
  // Saving the same key again adds no second entry.
  SavePartGrain(path, {"Upper Left", "C-Bottom"}, false);
  SavePartGrain(path, {"Sink", "C-Top"}, false);
  // nullopt removes the entry, so only the "Upper Left" one remains.
  SavePartGrain(path, {"Sink", "C-Top"}, std::nullopt);
  own.partMayTurn = {{{"Upper Left", "C-Bottom"}, false}};
  EXPECT_EQ(LoadMaterialsFile(path).settings, own);
  // A damaged file is left alone.
  Write(ProjectMaterialsFileName("Kitchen"), "{\"saw\": 3}");
  // A file that does not load throws instead of being overwritten, and its bytes stay as they
  // were.
  EXPECT_THROW(SavePartGrain(path, {"Sink", "C-Top"}, true), std::runtime_error);
  EXPECT_EQ(reports_testing::ReadBytes(path), "{\"saw\": 3}");
}

// MaterialFor picks by kind and thickness in 1/64 inch (48 is 3/4, 16 is 1/4, 32 is 1/2) and
// returns nullptr when no material has that thickness.
TEST(MaterialRulesTest, ThicknessAndGrainChooseTheMaterial) {
  MaterialSettings s = DefaultMaterialSettings();
  SheetPart side;
  side.kind = StockKind::SheetGoods;
  side.cabinet = "Sink";
  side.ruleName = "C-Sides";
  side.thickness = 48;
  SheetPart panel = side;
  panel.ruleName = "D-Panel";
  panel.thickness = 16;
  SheetPart drawerFace = side;
  drawerFace.ruleName = "C-Drawer Face";
  // With no thickness of its own, a drawer face takes frontsThickness: 3/4 ply by default, and 1/2
  // ply once it is set to 32.
  drawerFace.thickness.reset();
  SheetPart odd = side;
  odd.thickness = 40;  // 5/8: no material serves it
  SheetPart stile = side;
  // A board of the same thickness goes to the hardwood, not the plywood.
  stile.kind = StockKind::Board;
  stile.ruleName = "F-Left Stile";
  SheetPart bottom = side;
  bottom.ruleName = "C-Bottom";

  EXPECT_EQ(MaterialFor(s, side)->name, "Plywood 3/4");
  EXPECT_EQ(MaterialFor(s, panel)->name, "Plywood 1/4");
  EXPECT_EQ(MaterialFor(s, drawerFace)->name, "Plywood 3/4");
  EXPECT_EQ(MaterialFor(s, odd), nullptr);
  EXPECT_EQ(MaterialFor(s, stile)->name, "Hardwood 3/4");
  s.frontsThickness = 32;
  EXPECT_EQ(MaterialFor(s, drawerFace)->name, "Plywood 1/2");

  const Material& ply = *MaterialFor(s, side);
  // Plywood keeps its grain by default; a mayTurn rule by part rule name lets it turn, and a
  // partMayTurn entry for one cabinet locks it again only there.
  EXPECT_FALSE(MayTurn(s, ply, side));
  s.mayTurn["C-Sides"] = true;
  EXPECT_TRUE(MayTurn(s, ply, side));
  // One cabinet's bottom shows: it keeps its grain, the others still turn.
  EXPECT_TRUE(MayTurn(s, ply, bottom));
  s.partMayTurn[{"Sink", "C-Bottom"}] = false;
  EXPECT_FALSE(MayTurn(s, ply, bottom));
  bottom.cabinet = "Island";
  EXPECT_TRUE(MayTurn(s, ply, bottom));
  Material mdf = ply;
  // A material whose grain does not matter may always turn.
  mdf.grainMatters = false;
  EXPECT_TRUE(MayTurn(s, mdf, panel));
}

// Typed prices in dollars, with an optional $ and spaces and at most two decimals, from 0 up to
// 1,000,000, become cents; commas, signs, a trailing dot, a third decimal and overflowing digits
// are refused.
TEST(PriceTest, TypedPricesAreTakenAsMeantOrRefused) {
  const struct {
    const char* typed;
    std::optional<Cents> cents;
  } cases[] = {
      {"62.50", 6250}, {"$62.50", 6250}, {" $ 62.5 ", 6250}, {"62", 6200}, {".35", 35}, {"0", 0},
      {"1000000", 100'000'000}, {"1000000.01", std::nullopt}, {"62.505", std::nullopt},
      {"62,50", std::nullopt}, {"1,062.50", std::nullopt}, {"-5", std::nullopt}, {"62.", std::nullopt},
      {"$", std::nullopt}, {"", std::nullopt}, {"12..5", std::nullopt}, {"US$5", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePrice(c.typed), c.cents) << c.typed;
  // PriceText always writes two decimals: 5 cents is "0.05".
  EXPECT_EQ(PriceText(6250), "62.50");
  EXPECT_EQ(PriceText(5), "0.05");
  EXPECT_EQ(PriceText(100'000'000), "1000000.00");
}

}  // namespace
}  // namespace bw::sheets
