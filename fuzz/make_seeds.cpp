// Writes the seed corpora under fuzz/seeds from records the program itself encodes:
// make_seeds SEEDS_FOLDER. Run once when the record layouts change.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cabinet/cabinet_factory.h"
#include "project/project_files.h"
#include "project/records.h"
#include "sheets/materials.h"
#include "sheets/plan.h"
#include "sheets/plan_record.h"
#include "plan_record_parts.h"

namespace {

// Creates the parent folders first, so the seeds folder and its subfolders need not exist
// beforehand.
void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Copies the encoded record byte for byte, so each seed holds exactly what the encoder produced.
std::string Text(const bw::RecordBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Four bytes, lowest byte first, the layout the project folder fuzz target reads. For n = 300 that
// gives 44, 1, 0, 0.
std::string LengthPrefix(std::size_t n) {
  std::string prefix(4, '\0');
  for (int i = 0; i < 4; ++i) prefix[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return prefix;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path seeds = argv[1];
  const bw::DEF738 defaults = bw::FactoryDefaults("Kitchen");
  bw::PRJ738 base = bw::BuildBaseCabinet(defaults, "Base 1");
  // The name holds a line break and a colon, so a seed carries awkward text inside a record field.
  bw::PRJ738 wall = bw::BuildBaseCabinet(defaults, "Wall\r\nCabinet: B");
  wall.UNITTYPE = 0;
  wall.DWQTY = 2;
  wall.NOTES = "Two drawers\r\nsoft close";
  const std::string cabinet = Text(bw::EncodePrj(base));
  const std::string defaultsRecord = Text(bw::EncodeDef(defaults));

  Write(seeds / "records" / "cabinet", cabinet);
  Write(seeds / "records" / "defaults", defaultsRecord);

  // The project file is two cabinet records back to back. The length prefix tells the target where
  // the project ends and the defaults file begins.
  const std::string project = cabinet + Text(bw::EncodePrj(wall));
  Write(seeds / "project_folder" / "two_cabinets",
        LengthPrefix(project.size()) + project + defaultsRecord);
  // Nothing follows the project bytes, so the target reads this seed as a folder with no defaults
  // file.
  Write(seeds / "project_folder" / "no_defaults_file", LengthPrefix(cabinet.size()) + cabinet);
  // The prefix counts 100 bytes past the full record, so the project file ends in a cut-off second
  // record, with the defaults record after it.
  Write(seeds / "project_folder" / "partial_record",
        LengthPrefix(cabinet.size() + 100) + cabinet + cabinet.substr(0, 100) + defaultsRecord);

  bw::sheets::MaterialSettings materials = bw::sheets::DefaultMaterialSettings();
  Write(seeds / "materials" / "built_in", bw::sheets::MaterialsToJson(materials));
  // Changes the built-in settings in stock, kerf, price, saw, turning rule and hardware price, so
  // this seed covers fields that the built_in seed leaves at their defaults.
  materials.materials[0].stocks.push_back({48 * 64, 24 * 64, 2200, 3});
  materials.materials[0].kerf = 6;
  materials.materials[4].price = 35;
  materials.shop.tableSaw = false;
  materials.shop.guidedSaw = bw::sheets::GuidedSaw::TrackSaw;
  materials.shop.guidedKerf = 5;
  materials.partMayTurn[{"Upper Left", "C-Bottom"}] = false;
  materials.hardwarePrices.hinge = 350;
  Write(seeds / "materials" / "priced", bw::sheets::MaterialsToJson(materials));
  // Text this program never writes: a repeated "kind", measures as strings with fractions, and the
  // keys "material" and "prise" alongside the rest.
  Write(seeds / "materials" / "hand_written",
        R"({"material": [], "materials": [{"name": "Ply", "kind": "sheet", "kind": "sheet",
            "stock": [{"length": "49", "width": "97 1/2", "price": 62.5}], "prise": 3},
            {"name": "Oak", "kind": "board", "thicknesses": [0.75], "stock": [{"length": 96, "width": 5.5}]}],
            "saw": {"kind": "table saw", "largest_rip": "24", "kerf": "1/8"}})");

  {
    // The same parts and default settings the plan record fuzz target plans for, so this record
    // matches the job that target checks it against.
    const std::vector<bw::sheets::SheetPart> parts = bw::fuzzing::PlanRecordParts();
    const bw::sheets::MaterialSettings settings = bw::sheets::DefaultMaterialSettings();
    bw::sheets::PlanOptions options;
    options.effort = 50;
    const bw::sheets::SheetPlan plan = bw::sheets::MakeSheetPlan(parts, settings, options);
    Write(seeds / "plan_record" / "small",
          bw::sheets::PlanRecordToJson(bw::sheets::RecordOf(plan, bw::sheets::PlanFingerprint(parts, settings, {}))));
  }

  // Well-formed measures together with odd ones: a leading space, a space before the slash, a zero
  // divisor and a negative value. They are written as t0 to t7.
  const char* tapes[] = {"34 1/2", "23.75", " 3/4", "1 63/64", "0", "12 /2", "1/0", "-5"};
  int n = 0;
  for (const char* tape : tapes) Write(seeds / "tape" / ("t" + std::to_string(n++)), tape);
  return 0;
}
