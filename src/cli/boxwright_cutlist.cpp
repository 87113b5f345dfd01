// boxwright-cutlist: writes a project's two cut-list reports without opening the program.
// It only reads the project and defaults files; the reports are the same bytes the program
// writes.
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_state.h"
#include "part_checks.h"
#include "project_loader.h"
#include "record_checks.h"
#include "record_file.h"
#include "reports.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgram = "boxwright-cutlist";

constexpr std::string_view kUsage =
    "Usage: boxwright-cutlist DATA_FOLDER PROJECT [--notes] [--out DIR]\n"
    "\n"
    "Writes the cut lists of project PROJECT (the file PROJECT.738 in DATA_FOLDER) as\n"
    "CutListByCabinet.txt and CutListByPart.txt, and prints the two paths.\n"
    "The project's defaults are taken from Proj738.def in DATA_FOLDER (factory defaults\n"
    "when it has none). Neither file is changed.\n"
    "\n"
    "Options:\n"
    "  --notes    include each cabinet's notes in the report by cabinet\n"
    "  --out DIR  write the reports into DIR instead of DATA_FOLDER\n"
    "  --help     show this help\n"
    "\n"
    "Exit status:\n"
    "  0  the reports were written\n"
    "  3  the reports were written, but some parts have impossible sizes (listed on stderr)\n"
    "  4  a record of the project or defaults file is damaged (named on stderr); nothing written\n";

struct Options {
  std::string dataFolder;
  std::string project;
  std::string outFolder;
  bool notes = false;
};

int Fail(const std::string& message) {
  std::cerr << kProgram << ": " << message << '\n';
  return 1;
}

int UsageError(const std::string& message) {
  std::cerr << kProgram << ": " << message << '\n'
            << "Try 'boxwright-cutlist --help' for more information.\n";
  return 2;
}

constexpr int kImpossibleParts = 3;
constexpr int kDamagedRecord = 4;

// Names every damaged field of one record on stderr; true when there was any.
template <typename Record>
bool ReportDamage(const std::string& path, std::size_t record, const std::string& owner,
                  const Record& fields) {
  const std::vector<bw::FieldDamage> damage = bw::FindDamage(fields);
  for (const bw::FieldDamage& field : damage) {
    std::cerr << kProgram << ": damaged record in " << path << ": record " << record + 1 << ", "
              << owner << ": " << bw::DescribeDamage(field) << '\n';
  }
  return !damage.empty();
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

int main(int argc, char* argv[]) {
  Options options;
  std::vector<std::string> positional;
  std::optional<std::string> out;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--notes") {
      options.notes = true;
    } else if (arg == "--out") {
      if (i + 1 >= argc) return UsageError("--out needs a folder");
      out = argv[++i];
    } else if (arg.size() > 1 && arg.front() == '-') {
      return UsageError("unknown option " + std::string(arg));
    } else {
      positional.emplace_back(arg);
    }
  }
  if (positional.size() != 2) return UsageError("expected DATA_FOLDER and PROJECT");
  options.dataFolder = positional[0];
  options.project = positional[1];
  options.outFolder = out.value_or(options.dataFolder);

  if (!IsFolder(options.dataFolder)) {
    return Fail("data folder not found: " + options.dataFolder);
  }
  // A project is a file of the data folder; a name that leads elsewhere is not one.
  if (options.project.empty() || options.project.find_first_of("/\\") != std::string::npos ||
      options.project == "." || options.project == "..") {
    return Fail("not a project name: '" + options.project + "'");
  }
  if (!IsFolder(options.outFolder)) {
    return Fail("output folder not found: " + options.outFolder);
  }
  const std::string projectPath =
      (fs::path(options.dataFolder) / (options.project + bw::COM_PRJEXT)).string();
  {
    std::error_code ec;
    if (!fs::exists(projectPath, ec)) return Fail("project not found: " + projectPath);
  }

  bw::ProjectReports reports;
  std::vector<bw::CabinetImpossibleParts> impossible;
  try {
    const bw::LoadedRecords loaded = bw::ReadProjectRecords(projectPath);
    if (loaded.trailingBytes != 0) {
      std::cerr << kProgram << ": warning: " << projectPath << " is not a whole number of "
                << bw::kPrjRecordSize << "-byte records; the last " << loaded.trailingBytes
                << " bytes are ignored\n";
    }
    if (loaded.cabinets.empty()) {
      std::cerr << kProgram << ": project " << options.project
                << " has no cabinets; the reports hold only their headers\n";
    }
    const std::string defaultsPath =
        (fs::path(options.dataFolder) / bw::kDefaultsFileName).string();
    const bw::FoundDefaults found = bw::FindProjectDefaultsRecord(defaultsPath, options.project);
    const bw::DEF738& defaults = found.defaults;
    // A damaged value would print as a believable size: nothing is written from it.
    bool damaged = found.record && ReportDamage(defaultsPath, *found.record,
                                                "project \"" + options.project + "\"", defaults);
    for (std::size_t i = 0; i < loaded.cabinets.size(); ++i) {
      const bw::PRJ738& cabinet = loaded.cabinets[i];
      damaged =
          ReportDamage(projectPath, i,
                       "cabinet \"" + bw::TrimBlanksAndControls(cabinet.CABINET) + "\"", cabinet) ||
          damaged;
    }
    if (damaged) {
      std::cerr << kProgram << ": no reports written\n";
      return kDamagedRecord;
    }
    reports = bw::MakeProjectReports(options.project, loaded.cabinets, defaults, options.notes);
    impossible = bw::FindProjectImpossibleParts(loaded.cabinets, defaults);
  } catch (const bw::FileError& e) {
    return Fail("cannot read " + e.path() + ": " + e.reason());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  try {
    const auto [byCabinet, byPart] = bw::WriteProjectReports(options.outFolder, reports);
    std::cout << byCabinet << '\n' << byPart << '\n';
  } catch (const bw::FileError& e) {
    return Fail("cannot write " + e.path() + ": " + e.reason());
  }
  if (!impossible.empty()) {
    std::cerr << kProgram << ": these parts have impossible sizes; do not cut them:\n";
    for (const std::string& line : bw::DescribeImpossibleParts(impossible))
      std::cerr << "  " << line << '\n';
    return kImpossibleParts;
  }
  return 0;
}
