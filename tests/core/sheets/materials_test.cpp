// The materials file: written and read back whole, a damaged file never stops the plan.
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

class MaterialsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("bw_materials_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  fs::path folder_;
};

MaterialSettings Customised() {
  MaterialSettings s = DefaultMaterialSettings();
  s.materials[0].price = 64.5;
  s.materials[0].stocks.push_back({120 * 64, 60 * 64});
  s.materials[0].trim = 8;
  s.materials[1].grainMatters = false;
  s.materials[1].thicknesses = {32, 36};
  s.mayTurn["C-Sides"] = true;
  s.mayTurn["C-Back"] = false;
  s.frontsThickness = 56;
  s.bandingAllowancePercent = 12.5;
  s.hardwarePrices.hinge = 2.5;
  s.hardwarePrices.slidePair = 18.75;
  return s;
}

TEST_F(MaterialsFileTest, SaveAndLoadRoundTrip) {
  const MaterialSettings settings = Customised();
  const std::string path = (folder_ / kMaterialsFileName).string();
  SaveMaterials(path, settings);
  const LoadedMaterials loaded = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_EQ(loaded.message, "");
  EXPECT_EQ(loaded.path, path);
  EXPECT_EQ(loaded.settings, settings);
  EXPECT_EQ(MaterialsToJson(loaded.settings), reports_testing::ReadBytes(path));
  // Human-readable: lengths as a tape shows them; hardware prices by name, unset as null.
  EXPECT_NE(reports_testing::ReadBytes(path).find("\"kerf\": \"1/8\""), std::string::npos);
  EXPECT_NE(reports_testing::ReadBytes(path).find("\"drawer_slide_pair\": 18.75"),
            std::string::npos);
  EXPECT_NE(reports_testing::ReadBytes(path).find("\"pull\": null"), std::string::npos);
}

TEST_F(MaterialsFileTest, ProjectFileOverridesTheFolders) {
  MaterialSettings folderSettings = DefaultMaterialSettings();
  folderSettings.bandingAllowancePercent = 20;
  SaveMaterials((folder_ / kMaterialsFileName).string(), folderSettings);
  EXPECT_EQ(LoadMaterials(folder_.string(), "Kitchen").settings.bandingAllowancePercent, 20);
  SaveMaterials((folder_ / ProjectMaterialsFileName("Kitchen")).string(), Customised());
  EXPECT_EQ(LoadMaterials(folder_.string(), "Kitchen").settings, Customised());
  EXPECT_EQ(LoadMaterials(folder_.string(), "Bath").settings.bandingAllowancePercent, 20);
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  const LoadedMaterials none = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_EQ(none.settings, DefaultMaterialSettings());
  EXPECT_EQ(none.path, "");
  EXPECT_EQ(none.message, "");
}

TEST_F(MaterialsFileTest, DamagedFileGivesAMessageAndTheDefaults) {
  struct Case {
    const char* text;
    const char* reason;  // words the message must hold
  };
  const std::vector<Case> cases = {
      {"{\"materials\": [", "not valid JSON"},
      {"[1, 2]", "not a JSON object"},
      {R"({"materials": [{"name": "Ply", "kerf": "1/3"}]})", "materials[0].kerf: not a length in whole 1/64 inch"},
      {R"({"materials": [{"name": "Ply", "kerf": 0.1}]})", "materials[0].kerf"},
      {R"({"materials": [{"name": "Ply", "thicknesses": ["-3/4"]}]})", "must be more than 0"},
      {R"({"materials": [{"name": "Ply", "kind": "glass"}]})", "must be sheet, board or banding"},
      {R"({"materials": [{"kind": "sheet"}]})", "materials[0].name"},
      {R"({"materials": [{"name": "Ply", "stock": [{"length": "96"}]}]})", "needs a length and a width"},
      {R"({"materials": [{"name": "Ply", "trim": "24"}]})", "leaves nothing of the stock"},
      {R"({"materials": [{"name": "Ply", "price": "cheap"}]})", "materials[0].price"},
      {R"({"may_turn": {"C-Back": "yes"}})", "may_turn.C-Back"},
      {R"({"format": 9})", "newer format"},
      {R"({"hardware": {"hinge": -1}})", "hardware.hinge: must be a number of 0 or more"},
      {R"({"hardware": {"pull": "4.25"}})", "hardware.pull"},
      {R"({"hardware": [2.5]})", "hardware: not an object"},
  };
  const std::string path = (folder_ / kMaterialsFileName).string();
  for (const Case& k : cases) {
    Write(kMaterialsFileName, k.text);
    const LoadedMaterials loaded = LoadMaterials(folder_.string(), "Kitchen");
    EXPECT_EQ(loaded.settings, DefaultMaterialSettings()) << k.text;
    EXPECT_NE(loaded.message.find(path), std::string::npos) << loaded.message;
    EXPECT_NE(loaded.message.find(k.reason), std::string::npos) << k.text << "\n" << loaded.message;
  }
}

TEST_F(MaterialsFileTest, UnreadableFileNamesTheSystemsReason) {
  fs::create_directories(folder_ / kMaterialsFileName);  // a folder where the file should be
  const LoadedMaterials loaded = LoadMaterials(folder_.string(), "Kitchen");
  EXPECT_EQ(loaded.settings, DefaultMaterialSettings());
  EXPECT_NE(loaded.message.find("Cannot read the materials file " + (folder_ / kMaterialsFileName).string()),
            std::string::npos)
      << loaded.message;
}

TEST(MaterialRulesTest, ThicknessAndGrainChooseTheMaterial) {
  MaterialSettings s = DefaultMaterialSettings();
  SheetPart side;
  side.kind = StockKind::SheetGoods;
  side.ruleName = "C-Sides";
  side.thickness = 48;
  SheetPart panel = side;
  panel.ruleName = "D-Panel";
  panel.thickness = 16;
  SheetPart drawerFace = side;
  drawerFace.ruleName = "C-Drawer Face";
  drawerFace.thickness.reset();
  SheetPart odd = side;
  odd.thickness = 40;  // 5/8: no material serves it
  SheetPart stile = side;
  stile.kind = StockKind::Board;
  stile.ruleName = "F-Left Stile";

  EXPECT_EQ(MaterialFor(s, side)->name, "Plywood 3/4");
  EXPECT_EQ(MaterialFor(s, panel)->name, "Plywood 1/4");
  EXPECT_EQ(MaterialFor(s, drawerFace)->name, "Plywood 3/4");
  EXPECT_EQ(MaterialFor(s, odd), nullptr);
  EXPECT_EQ(MaterialFor(s, stile)->name, "Hardwood 3/4");
  s.frontsThickness = 32;
  EXPECT_EQ(MaterialFor(s, drawerFace)->name, "Plywood 1/2");

  const Material& ply = *MaterialFor(s, side);
  EXPECT_FALSE(MayTurn(s, ply, side));
  s.mayTurn["C-Sides"] = true;
  EXPECT_TRUE(MayTurn(s, ply, side));
  Material mdf = ply;
  mdf.grainMatters = false;
  EXPECT_TRUE(MayTurn(s, mdf, panel));
}

}  // namespace
}  // namespace bw::sheets
