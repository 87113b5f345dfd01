// Layer names from the shop's templates: each token filled in, R12's narrower names, and names
// that would put two operations (or holes of two sizes) on one layer refused with a message that
// names both, so a CAM program never drills what it should cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cnc/cnc_export.h"
#include "cnc/cnc_settings.h"
#include "sheets/materials.h"
#include "sheets/plan.h"

namespace bw::cnc {
namespace {

// Sizes go in as 64ths: 48 is the 3/4 stock, 16 the 1/4 diameter and 24 the 3/8 depth. The R12
// names keep the R2000 text but turn each '.' into '_' and upper-case the letters, so
// "Profile_0.75" becomes "PROFILE_0_75" and "x" becomes "X". A token that does not apply, such as
// {diameter} for Offcut, fills in as nothing.
TEST(CncLayerNames, EachTokenIsFilledInForEachVersion) {
  struct Case {
    CncOperation operation;
    std::string pattern;
    std::string r2000;
    std::string r12;
  };
  // 3/4 stock; a hole 1/4 across and 3/8 deep.
  const std::vector<Case> cases = {
      {CncOperation::Drill, "DRILL_D{diameter}_Z{depth}", "DRILL_D0.25_Z0.375", "DRILL_D0_25_Z0_375"},
      {CncOperation::DrillFaceDown, "{operation}-{diameter}x{depth}", "DRILL_FACE_DOWN-0.25x0.375",
       "DRILL_FACE_DOWN-0_25X0_375"},
      {CncOperation::SawCut, "{operation}", "SAW_CUT", "SAW_CUT"},
      // A cut goes through the stock: its depth is the thickness; it has no diameter.
      {CncOperation::Part, "Profile_{depth}", "Profile_0.75", "PROFILE_0_75"},
      {CncOperation::Offcut, "{operation}{diameter}", "OFFCUT", "OFFCUT"},
      {CncOperation::Id, "$Engrave", "$Engrave", "$ENGRAVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // Every pattern here must pass the template check first, so a failure further down is about
    // naming and not about a refused template.
    ASSERT_EQ(LayerTemplateProblem(c.pattern), std::nullopt);
    CncSettings settings;
    // Only this operation's template is replaced; every other operation keeps the default
    // template.
    settings.layers[c.operation] = c.pattern;
    EXPECT_EQ(LayerName(settings, c.operation, 48, 16, 24), c.r2000);
    EXPECT_EQ(LayerName(settings, c.operation, 48, 16, 24, DxfVersion::R12), c.r12);
    // No version is passed on the next call, so it shows that LayerName falls back to
    // settings.version when the argument is left out.
    settings.version = DxfVersion::R12;
    EXPECT_EQ(LayerName(settings, c.operation, 48, 16, 24), c.r12) << "the settings' own version";
  }
}

// Each bad template must give a message that contains the listed phrase; find matches a part of
// the message, so the full text can say more.
TEST(CncLayerNames, TemplatesThatCannotNameALayerAreRefused) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"", "is empty"},
      {"DRILL_{size}", "has the unknown token {size}"},
      {"DRILL_{depth", "has a { without its }"},
      {"DRILL_depth}", "has a } without its {"},
      {"DRILL {depth}", "has \" \""},
      {"DRILL/{depth}", "has \"/\""},
      {"{diameter}_{depth}", "names the layer by sizes alone"},
  };
  for (const auto& c : cases) {
    // The ASSERT stops the case before *problem is read from an empty optional.
    const std::optional<std::string> problem = LayerTemplateProblem(c.text);
    ASSERT_TRUE(problem.has_value()) << c.text;
    EXPECT_NE(problem->find(c.problem), std::string::npos) << c.text << ": " << *problem;
  }
}

// A LayerUse holds the operation, its diameter and depth in 64ths, and the layer name. The same
// operation with the same sizes may appear on one layer more than once. Names are compared without
// regard to case, and the 31-character limit holds only for R12.
TEST(CncLayerNames, TwoOperationsOrTwoHoleSizesOnOneLayerAreRefused) {
  const LayerUse part{CncOperation::Part, 0, 0, "CUT"};
  // A 1/4 hole 3/8 deep (16 and 24 in 64ths); part has no sizes.
  const LayerUse deep{CncOperation::Drill, 16, 24, "PINS"};
  const struct {
    const char* what;
    std::vector<LayerUse> uses;
    DxfVersion version;
    const char* message;  // empty: accepted
  } cases[] = {
      {"one operation on one layer twice", {part, part, deep, deep}, DxfVersion::R2000, ""},
      {"cut and offcut", {part, {CncOperation::Offcut, 0, 0, "CUT"}}, DxfVersion::R2000,
       "would put PART and OFFCUT on one layer, \"CUT\""},
      {"names differing only in case", {part, {CncOperation::SawCut, 0, 0, "cut"}}, DxfVersion::R2000,
       "would put PART and SAW_CUT on one layer, \"cut\""},
      {"holes of two depths", {deep, {CncOperation::Drill, 16, 16, "PINS"}}, DxfVersion::R2000,
       "would put DRILL (0.25 across, 0.375 deep) and DRILL (0.25 across, 0.25 deep) on one layer"},
      {"drilling from either face", {deep, {CncOperation::DrillFaceDown, 16, 24, "PINS"}}, DxfVersion::R2000,
       "DRILL (0.25 across, 0.375 deep) and DRILL_FACE_DOWN (0.25 across, 0.375 deep)"},
      {"32 characters in R12", {{CncOperation::Part, 0, 0, std::string(32, 'P')}}, DxfVersion::R12,
       "is longer than the 31 characters DXF R12 allows"},
      {"32 characters in R2000", {{CncOperation::Part, 0, 0, std::string(32, 'P')}}, DxfVersion::R2000, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty message means the uses must be accepted with no exception.
    if (std::string(c.message).empty()) {
      EXPECT_NO_THROW(CheckLayerNames(c.uses, c.version));
      continue;
    }
    // If no exception is thrown, ADD_FAILURE records it. Any other exception type escapes the
    // catch and fails the test through gtest.
    try {
      CheckLayerNames(c.uses, c.version);
      ADD_FAILURE() << "accepted";
    } catch (const LayerNamesError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The export refuses the materials file's templates before it makes a file: sides of 3/4 and of
// 3/8 stock drilled 3/8 and 1/4 deep, on a drilling layer that does not name its depth.
TEST(CncLayerNames, AnExportWhoseTemplatesMergeTwoOperationsIsRefused) {
  // The two parts have the same outline: 24 wide and 34 1/2 long, in 64ths.
  sheets::SheetPlan plan;
  sheets::SheetPart side;
  side.id = 1;
  side.cabinetNumber = 1;
  side.firstCopy = 1;
  side.cabinet = "Base";
  side.name = side.ruleName = "C-Sides";
  side.quantity = 1;
  side.width = 24 * 64;
  side.length = 34 * 64 + 32;
  side.thickness = 48;
  side.shelves = sheets::ShelfSupport{{ShelfPinSpan{4 * 64 + 48, 32 * 64 + 32}}, 23 * 64 + 32, false, true};
  // The copy differs only in id and in its 3/8 (24) thickness, so its shelf-pin holes come out 1/4
  // deep where the 3/4 side's are 3/8.
  sheets::SheetPart thin = side;
  thin.id = 2;
  thin.thickness = 24;
  plan.parts = {side, thin};
  sheets::MaterialSettings settings = sheets::DefaultMaterialSettings();
  // One material plan for each part, each with a single 96 x 48 sheet that places part p at the
  // origin.
  for (int p = 0; p < 2; ++p) {
    sheets::MaterialPlan material;
    material.material = settings.materials.front();
    sheets::PlannedSheet sheet;
    sheet.stock = sheets::StockSize{96 * 64, 48 * 64};
    sheet.parts.push_back(sheets::PlacedPart{p, 0, sheets::Rect{0, 0, side.length, side.width}, false});
    material.sheets.push_back(sheet);
    plan.materials.push_back(material);
  }
  EXPECT_NO_THROW(MakeCncFiles(plan, settings, {}));  // the default names each depth
  // A template with no tokens gives both hole depths the one name, so the export must throw before
  // it writes a file.
  settings.cnc.layers[CncOperation::Drill] = "SHELF_PINS";
  try {
    MakeCncFiles(plan, settings, {});
    ADD_FAILURE() << "accepted";
  } catch (const LayerNamesError& e) {
    EXPECT_NE(std::string(e.what()).find("DRILL (0.25 across, 0.375 deep) and DRILL (0.25 across, 0.25 deep) on one "
                                         "layer, \"SHELF_PINS\""),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace bw::cnc
