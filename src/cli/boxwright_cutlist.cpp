// boxwright-cutlist: writes a project's two cut-list reports without opening the program.
// It only reads the project and defaults files; the reports are the same bytes the program
// writes. It loads no Qt: the PDFs come from boxwright-packet, which it starts for them.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "project/app_state.h"
#include "cabinet/cabinet_extras.h"
#include "files/bounded_read.h"
#include "files/staged_file.h"
#include "command_project.h"
#include "helper_process.h"
#include "interrupts.h"
#include "services/locale_paper.h"
#include "packet_request.h"
#include "cabinet/part_checks.h"
#include "files/paths.h"
#include "cnc/cnc_export.h"
#include "project/project_loader.h"
#include "project/record_checks.h"
#include "project/record_file.h"
#include "project/reports.h"
#include "sheets/materials.h"
#include "sheets/offcuts.h"
#include "sheets/parts.h"
#include "sheets/plan.h"
#include "sheets/plan_record.h"
#include "sheets/plan_texts.h"
#include "sheets/labels.h"
#include "text/visible_text.h"

namespace {

namespace fs = std::filesystem;

// Every line this command writes to standard error starts with this name, so its messages can be
// told apart when the output of several programs is mixed.
constexpr std::string_view kProgram = "boxwright-cutlist";

// Printed whole to standard output by --help or -h, which ends the run with status 0. Arguments
// are read in order, so an error in an earlier argument still wins: "--paper x --help" ends with
// the usage error. Only arguments after a "--" are all taken as positional. Keep this text in step
// with ParseArguments and CheckOptions.
constexpr std::string_view kUsage =
    "Usage: boxwright-cutlist DATA_FOLDER PROJECT [--notes] [--out DIR]\n"
    "       boxwright-cutlist DATA_FOLDER PROJECT --sheets [--pdf] [--labels [--label-sheet NAME]\n"
    "                         [--label-start N]] [--paper letter|a4] [--previous DIR] [--notes]\n"
    "                         [--out DIR]\n"
    "       boxwright-cutlist DATA_FOLDER PROJECT [--sheets ...] --drawings [--paper letter|a4]\n"
    "                         [--notes] [--out DIR]\n"
    "       boxwright-cutlist DATA_FOLDER PROJECT --sheets --dxf [--dxf-parts] [--dxf-version r2000|r12]\n"
    "                         [...] [--out DIR]\n"
    "\n"
    "Writes the cut lists of project PROJECT (the file PROJECT.738 in DATA_FOLDER) as\n"
    "CutListByCabinet.txt and CutListByPart.txt, and prints the paths it writes.\n"
    "The project's defaults are taken from Proj738.def in DATA_FOLDER (factory defaults\n"
    "when it has none), the cabinets' drawer and tall-unit settings from\n"
    "PROJECT.cabinets.json when there is one. No file of the project is changed.\n"
    "\n"
    "Options:\n"
    "  --notes    include each cabinet's notes in the report by cabinet\n"
    "  --sheets   also write the sheet plan, SheetPlan.txt, SheetPlan.csv and SheetCuts.csv:\n"
    "             what to buy and how to cut each sheet, each cut with its fence setting\n"
    "             (materials and the saw from PROJECT.materials.json over Materials.json\n"
    "             in DATA_FOLDER, else the built-in ones; offcuts on hand from Offcuts.json).\n"
    "             The plan is the project's plan of record, PROJECT.sheetplan.json in\n"
    "             DATA_FOLDER, the one the Sheet Plan window shows; when the project changed\n"
    "             since it was made (or there is none), a new plan is made starting from it\n"
    "             and kept there, and standard error says so\n"
    "  --previous DIR  with the sheet plan, plan again starting from the earlier plan in\n"
    "             DIR/SheetPlan.csv: sheets whose parts did not change keep their layout\n"
    "  --pdf      with the sheet plan, also write the shop packet ShopPacket.pdf (needs no\n"
    "             display)\n"
    "  --labels   with the sheet plan, also write Labels.pdf: a label for every part copy,\n"
    "             in the order they come off the saw, to print at actual size on label sheets\n"
    "  --label-sheet NAME  the label sheet: letter-30 (1 x 2 5/8 in), letter-10 (2 x 4 in),\n"
    "             a4-21 (63.5 x 38.1 mm), a4-24 (63.5 x 33.9 mm) or a4-10 (99.1 x 57 mm);\n"
    "             by default letter-30 or a4-21 by the paper\n"
    "  --dxf      with the sheet plan, also write the files for a CNC router or a cutting\n"
    "             service into the folder CNC: a folder per material and thickness with a DXF\n"
    "             per sheet (sheet-01.dxf ...), in inches, the sheet's lower-left corner at the\n"
    "             origin, with its parts, their ids, offcuts, saw cuts and shelf-pin holes on\n"
    "             their layers; CNC/index.csv listing every file and CNC/PartList.csv, a\n"
    "             cut-to-size order with one row per part; layer names, the DXF version and\n"
    "             the shelf pins from the shop's \"cnc\" settings of the materials file\n"
    "  --dxf-parts  with --dxf, also a DXF per part copy with its holes in CNC/parts\n"
    "  --dxf-version r2000|r12  the DXF version: r2000 states the inches in the file;\n"
    "             r12, for old machines, states them only in the index\n"
    "  --drawings also write Drawings.pdf: the wall, then each cabinet's front and section\n"
    "             with its sizes and its parts by id (the packet's drawing pages, on the paper\n"
    "             of the PDFs)\n"
    "  --label-start N  start at label N (from 1, across then down) of the first page,\n"
    "             to use up a sheet already started\n"
    "  --paper letter|a4  the paper of the PDFs; by default the system's locale decides, and\n"
    "             a locale that names no country (C, POSIX) gives Letter\n"
    "  --out DIR  write the reports into DIR instead of DATA_FOLDER\n"
    "  --help     show this help\n"
    "  --         end of options: what follows is DATA_FOLDER and PROJECT even when it\n"
    "             begins with '-'\n"
    "\n"
    "Exit status:\n"
    "  0  the reports were written (and the sheet plan, when asked for)\n"
    "  1  a file or system error (the path and the reason are on standard error), or\n"
    "     layer names of the CNC settings that would put two operations on one layer\n"
    "  2  wrong command line\n"
    "  3  the reports (and sheet plan) were written, but some parts have impossible sizes\n"
    "     or fit no stock (listed on standard error)\n"
    "  4  a record of the project or defaults file is damaged, or the cabinets' settings\n"
    "     file PROJECT.cabinets.json is (named on standard error); nothing written\n"
    "  5  out of memory or an internal error (a sheet layout that fails its check is one)\n"
    "\n"
    "The files of one run are written together: after a failure, or when the run is\n"
    "interrupted (Ctrl+C, SIGTERM: exit status 130, 143), the folder holds no new file\n"
    "beside the old ones. One run at a time writes into a folder: another run waits for\n"
    "it (up to a minute), so the files there are always one run's.\n";

using namespace bw::cli;

// How long a run waits for another run writing into the same folder: a large run takes seconds.
constexpr std::chrono::seconds kOutFolderPatience{60};

// ParseArguments fills these fields. CheckOptions then completes them, setting `paper` and, with
// --labels, a default `labelSheet`. After that the later steps only read them. --pdf and --labels
// also set `sheets`, because both are made from the sheet plan. --dxf does not set it;
// CheckOptions refuses --dxf without --sheets.
struct Options {
  std::string dataFolder;
  std::string project;
  std::string outFolder;
  bool notes = false;
  bool sheets = false;
  bool pdf = false;
  bool labels = false;
  bool drawings = false;
  // Set only when --paper was given. CheckOptions uses it to refuse --paper when no PDF is asked
  // for.
  std::optional<std::string> paperAsked;  // --paper
  // CheckOptions always sets this, even when no PDF is wanted. It comes from `paperAsked`, else
  // from the system's locale.
  std::string paper;  // of the shop packet: "letter" or "a4"
  // A name given on the command line has already been checked against FindLabelSheet, so an
  // unknown one never gets this far.
  std::optional<std::string> labelSheet;  // an id of bw::sheets::LabelSheets()
  // The value 1 doubles as "not asked for". So CheckOptions treats only a start other than 1 as
  // given without --labels.
  int labelStart = 1;
  std::optional<std::string> previous;  // a folder with an earlier SheetPlan.csv
  bool dxf = false;        // the CNC files
  bool dxfParts = false;   // and a DXF per part copy
  // Left empty, the DXF version comes from the "cnc" settings of the materials file.
  std::optional<bw::cnc::DxfVersion> dxfVersion;  // over the materials file's
};

// Always returns the file-error status. Callers return it straight away. It also serves checks
// that are not about files, such as a bad project name.
int Fail(const std::string& message) {
  std::cerr << kProgram << ": " << message << '\n';
  return kExitFileError;
}

// Warnings about the settings files quote their keys and names, which may hold anything: a
// line break in one must not forge a line of its own.
void WarnAll(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings)
    std::cerr << kProgram << ": warning: " << bw::VisibleText(warning) << '\n';
}

// Ends with a pointer to --help and returns the usage status. Every command-line mistake goes
// through here, including the option dependencies checked in CheckOptions.
int UsageError(const std::string& message) {
  std::cerr << kProgram << ": " << message << '\n'
            << "Try 'boxwright-cutlist --help' for more information.\n";
  return kExitUsage;
}

// Names every damaged field of one record on stderr; true when there was any.
template <typename Record>
bool ReportDamage(const std::string& path, std::size_t record, const std::string& owner,
                  const Record& fields) {
  // Every damaged field of the record is named, not only the first, so one run shows all of them.
  // `record` counts from 0 but prints from 1: index 0 prints as "record 1".
  const std::vector<bw::FieldDamage> damage = bw::FindDamage(fields);
  for (const bw::FieldDamage& field : damage) {
    std::cerr << kProgram << ": damaged record in " << path << ": record " << record + 1 << ", "
              << owner << ": " << bw::DescribeDamage(field) << '\n';
  }
  // The caller ORs this result across records, so any damaged record stops the run.
  return !damage.empty();
}

// Why path cannot serve as a folder, or nothing when it can. A missing folder is "not found";
// any other failure gives the system's reason.
std::optional<std::string> FolderProblem(const std::string& what, const std::string& path) {
  // With the error_code overload, fs::status does not throw; a failure lands in `ec`.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Checked before `ec`, so a missing folder always gets the "not found" wording, whatever `ec`
  // holds.
  if (status.type() == fs::file_type::not_found)
    return what + " not found: " + path + ": " +
           std::make_error_code(std::errc::no_such_file_or_directory).message();
  // Any other failure to stat the path, such as a folder that cannot be searched, gives the
  // system's reason.
  if (ec) return what + " " + path + ": " + ec.message();
  // fs::status follows symlinks, so a link to a folder passes, while a regular file named as a
  // folder gets "not a directory".
  if (status.type() != fs::file_type::directory)
    return what + " " + path + ": " + std::make_error_code(std::errc::not_a_directory).message();
  return std::nullopt;
}

// --- Step 1: the arguments ------------------------------------------------------------------

// The options, or the exit code to end with at once (0 after --help).
std::variant<Options, int> ParseArguments(int argc, char* argv[]) {
  // Every non-option argument goes to `positional`; the count is checked only after the loop.
  Options options;
  std::vector<std::string> positional;
  // Kept apart from `options` so that, when --out is absent, the output folder can fall back to
  // the data folder at the end.
  std::optional<std::string> out;
  // After "--", every argument is positional, even "--help" or one that begins with '-'.
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    // A view straight over argv, which stays valid for the whole run; it is copied into a string
    // wherever it is kept.
    const std::string_view arg = argv[i];
    if (optionsEnded) {
      positional.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      // Returning 0 through the variant makes Run end with status 0 before any folder is checked.
      std::cout << kUsage;
      return 0;
    } else if (arg == "--notes") {
      options.notes = true;
    } else if (arg == "--sheets") {
      options.sheets = true;
    } else if (arg == "--pdf") {
      // The shop packet is drawn from the sheet plan, so --pdf turns planning on.
      options.sheets = true;
      options.pdf = true;
    } else if (arg == "--labels") {
      // Labels follow the saw order of the plan, so --labels also turns planning on.
      options.sheets = true;
      options.labels = true;
    } else if (arg == "--drawings") {
      // Drawings need no plan; MakePdfs hands kNoPlanFile when there is none.
      options.drawings = true;
    } else if (arg == "--dxf") {
      options.dxf = true;
    } else if (arg == "--dxf-parts") {
      options.dxfParts = true;
    } else if (arg == "--dxf-version") {
      // The option is the last argument and so has no value.
      if (i + 1 >= argc) return UsageError("--dxf-version needs r2000 or r12");
      // The pre-increment uses up the value, so the loop never sees it as an option or a
      // positional.
      const std::string_view version = argv[++i];
      // Both cases are accepted here, unlike --paper, which takes only lower case.
      if (version == "r2000" || version == "R2000") {
        options.dxfVersion = bw::cnc::DxfVersion::R2000;
      } else if (version == "r12" || version == "R12") {
        options.dxfVersion = bw::cnc::DxfVersion::R12;
      } else {
        return UsageError("--dxf-version needs r2000 or r12, not '" + std::string(version) + "'");
      }
    } else if (arg == "--label-sheet") {
      if (i + 1 >= argc) return UsageError("--label-sheet needs a label sheet name");
      options.labelSheet = argv[++i];
      // An unknown name is refused with every known id, joined by ", ", taken from LabelSheets().
      if (bw::sheets::FindLabelSheet(*options.labelSheet) == nullptr) {
        std::string names;
        for (const bw::sheets::LabelSheet& sheet : bw::sheets::LabelSheets())
          names += (names.empty() ? "" : ", ") + sheet.id;
        return UsageError("unknown label sheet " + *options.labelSheet + " (one of " + names + ")");
      }
    } else if (arg == "--label-start") {
      if (i + 1 >= argc) return UsageError("--label-start needs a label number");
      const std::string_view text = argv[++i];
      // Only the lower bound is checked here. The upper bound depends on the label sheet, which
      // may come later on the command line or be chosen by the paper, so CheckOptions checks it.
      const std::optional<int> start = ParseNumber<int>(text);
      if (!start || *start < 1)
        return UsageError("--label-start needs a label number from 1, not '" + std::string(text) + "'");
      options.labelStart = *start;
    } else if (arg == "--paper") {
      if (i + 1 >= argc) return UsageError("--paper needs letter or a4");
      const std::string_view paper = argv[++i];
      if (paper != "letter" && paper != "a4")
        return UsageError("--paper needs letter or a4, not '" + std::string(paper) + "'");
      // Each option that takes a value overwrites the earlier one, so the last --paper (like the
      // last --out) wins.
      options.paperAsked = std::string(paper);
    } else if (arg == "--previous") {
      if (i + 1 >= argc) return UsageError("--previous needs a folder");
      // The folder is not checked here. ReadPreviousPlan reads DIR/SheetPlan.csv from it during
      // planning.
      options.previous = argv[++i];
    } else if (arg == "--out") {
      if (i + 1 >= argc) return UsageError("--out needs a folder");
      out = argv[++i];
    } else if (arg.size() > 1 && arg.front() == '-') {
      return UsageError("unknown option " + std::string(arg));
    } else {
      positional.emplace_back(arg);
    }
  }
  // Exactly two positionals are needed: one or three give the same usage error.
  if (positional.size() != 2) return UsageError("expected DATA_FOLDER and PROJECT");
  options.dataFolder = positional[0];
  options.project = positional[1];
  options.outFolder = out.value_or(options.dataFolder);
  return options;
}

// --- Step 2: the options checked against the folders and each other ---------------------------

// 0, or the exit code to end with.
int CheckOptions(Options& options) {
  // The data folder is checked first, and a missing folder gives the file-error status, not the
  // usage status.
  if (const auto problem = FolderProblem("data folder", options.dataFolder)) return Fail(*problem);
  // A project is a file of the data folder; a name that leads elsewhere is not one.
  if (options.project.empty() || options.project.find_first_of("/\\") != std::string::npos ||
      options.project == "." || options.project == "..") {
    return Fail("not a project name: '" + options.project + "'");
  }
  // The output folder must already exist; nothing here creates it.
  if (const auto problem = FolderProblem("output folder", options.outFolder)) return Fail(*problem);
  // Option dependencies are checked only after both folders. A wrong folder together with a wrong
  // combination is reported as the folder error, with the file-error status.
  if (options.previous && !options.sheets) return UsageError("--previous needs --sheets");
  if (options.dxf && !options.sheets) return UsageError("--dxf needs --sheets");
  if ((options.dxfParts || options.dxfVersion) && !options.dxf)
    return UsageError("--dxf-parts and --dxf-version need --dxf");
  // `labelStart != 1` is the test for "--label-start was given", because 1 is its default.
  if ((options.labelSheet || options.labelStart != 1) && !options.labels)
    return UsageError("--label-sheet and --label-start need --labels");
  if (options.paperAsked && !options.pdf && !options.labels && !options.drawings)
    return UsageError("--paper needs --pdf, --labels or --drawings");
  // The paper asked for, else by the system's locale, as the program's windows choose it.
  const bool letter = options.paperAsked ? *options.paperAsked == "letter" : bw::SystemUsesLetterPaper();
  options.paper = letter ? "letter" : "a4";
  if (options.labels) {
    // Without --label-sheet, DefaultLabelSheet picks the sheet by paper, so the limit below always
    // has a sheet to use.
    if (!options.labelSheet) options.labelSheet = bw::sheets::DefaultLabelSheet(letter).id;
    const int perPage = bw::sheets::FindLabelSheet(*options.labelSheet)->PerPage();
    // --label-start must fall on the first page. With 30 labels per page, 30 is accepted and 31 is
    // refused.
    if (options.labelStart > perPage)
      return UsageError("--label-start " + std::to_string(options.labelStart) + " is past the last label of a " +
                        *options.labelSheet + " page (" + std::to_string(perPage) + ")");
  }
  return 0;
}

// --- Step 3: the project loaded, damage said, the reports made ---------------------------------

struct LoadedRun {
  // The records, defaults and cabinet extras as this run read them. The reports, the plan inputs
  // and the packet's digest all come from this one reading.
  CommandProject project;
  bw::ProjectReports reports;
  // Found before anything is written but reported only after the files are in place. Then the run
  // ends with the impossible-parts status instead of 0.
  std::vector<bw::CabinetImpossibleParts> impossible;
};

// 0, or the exit code to end with.
int LoadProject(const Options& options, LoadedRun& run) {
  // Built the same way as the loader's path so that it can be compared with the path of a
  // FileError. This tells a missing project file apart from other read failures.
  const std::string projectPath =
      (fs::path(options.dataFolder) / (options.project + bw::COM_PRJEXT)).string();
  try {
    run.project = LoadCommandProject(options.dataFolder, options.project);
  } catch (const bw::FileError& e) {
    std::error_code ec;
    // symlink_status does not follow links. A dangling link to the project file therefore gets
    // "cannot read" rather than "not found", and so does a missing defaults file or any other
    // file.
    if (e.path() == projectPath &&
        fs::symlink_status(projectPath, ec).type() == fs::file_type::not_found)
      return Fail("project not found: " + e.path() + ": " + e.reason());
    return Fail("cannot read " + e.path() + ": " + e.reason());
  }
  const bw::ProjectFolderRead& read = run.project.read;
  const bw::LoadedRecords& loaded = read.project;
  // A partial record at the end is only warned about. The whole records before it are still used.
  if (loaded.trailingBytes != 0) {
    std::cerr << kProgram << ": warning: " << projectPath << " is not a whole number of "
              << bw::kPrjRecordSize << "-byte records; the last " << loaded.trailingBytes
              << " bytes are ignored\n";
  }
  // An empty project is not an error: the reports are written with only their headers.
  if (loaded.cabinets.empty()) {
    std::cerr << kProgram << ": project " << options.project
              << " has no cabinets; the reports hold only their headers\n";
  }
  // A damaged value would print as a believable size: nothing is written from it.
  bool damaged = read.defaultsRecord && ReportDamage(read.defaultsPath, *read.defaultsRecord,
                                                     "project \"" + options.project + "\"", read.defaults);
  for (std::size_t i = 0; i < loaded.cabinets.size(); ++i) {
    const bw::PRJ738& cabinet = loaded.cabinets[i];
    // ReportDamage comes before `|| damaged`, so it still runs for every cabinet after an earlier
    // one was found damaged. The other order would short-circuit and name only the first damaged
    // cabinet.
    damaged = ReportDamage(projectPath, i, "cabinet \"" + bw::TrimBlanksAndControls(cabinet.CABINET) + "\"",
                           cabinet) ||
              damaged;
  }
  // Without its drawer and tall-unit settings a cabinet would print as a different one.
  const bw::LoadedExtras& extras = run.project.extras;
  // Unusable cabinet settings are treated like a damaged record, with the same exit status and
  // nothing written.
  if (!extras.Usable()) {
    std::cerr << kProgram << ": " << extras.problem << '\n';
    damaged = true;
  }
  // Returns before the reports are made, so no file of the run, not even a report, is staged.
  if (damaged) {
    std::cerr << kProgram << ": no reports written\n";
    return kExitDamagedRecord;
  }
  std::vector<std::string> cabinetNames;
  // The names are collected so that settings naming no cabinet of the project can be warned about.
  for (const bw::PRJ738& cabinet : loaded.cabinets) cabinetNames.push_back(cabinet.CABINET);
  WarnAll(extras.warnings);
  WarnAll(bw::ExtrasForNoCabinet(extras, cabinetNames));
  for (const bw::PRJ738& cabinet : loaded.cabinets) {
    // Settings are matched to a cabinet by its name. UnusedExtras names the settings this cabinet
    // has no use for, as warnings only.
    if (const bw::CabinetExtras* own = extras.extras.Find(cabinet.CABINET)) {
      for (const std::string& note : bw::UnusedExtras(cabinet, *own))
        std::cerr << kProgram << ": warning: cabinet \"" << bw::TrimBlanksAndControls(cabinet.CABINET)
                  << "\": " << note << '\n';
    }
  }
  // The reports are only built in memory here; WriteRun writes them together with every other file
  // of the run.
  run.reports = bw::MakeProjectReports(options.project, loaded.cabinets, read.defaults, options.notes,
                                       extras.extras);
  run.impossible = bw::FindProjectImpossibleParts(loaded.cabinets, read.defaults, extras.extras);
  return 0;
}

// --- Step 4: the sheet plan, from the plan of record or made anew -------------------------------

struct PlannedRun {
  // The parts, materials, offcuts, hardware and project fingerprint that this run plans from.
  PlanInputs inputs;
  bw::sheets::SheetPlan plan;
  // The record as it was on disk. WriteRun uses it to check that no other program changed the
  // record before the new one replaces it.
  bw::sheets::LoadedPlanRecord record;  // as read
  // The JSON handed to the packet program as plan.json and, when `recordChanged`, written back as
  // the plan of record.
  std::string recordJson;               // the plan of record of this run
  bool recordChanged = false;           // a new plan: the record is written with the run
};

// 0, or the exit code to end with.
int PlanSheets(const Options& options, const LoadedRun& run, PlannedRun& planned) {
  try {
    // Reading the plan inputs may throw a FileError. It ends the run with the file-error status
    // before any plan is made.
    planned.inputs = LoadPlanInputs(options.dataFolder, options.project, run.project);
  } catch (const bw::FileError& e) {
    return Fail("cannot read " + e.path() + ": " + e.reason());
  }
  PlanInputs& inputs = planned.inputs;
  const bw::sheets::LoadedMaterials& materials = inputs.materials;
  // A materials problem is only a warning. When no materials file was read (`paths` empty), the
  // built-in materials are used.
  if (!materials.message.empty()) {
    std::cerr << kProgram << ": warning: " << materials.message
              << (materials.paths.empty() ? " The built-in materials are used." : "") << '\n';
  }
  WarnAll(materials.warnings);
  if (!inputs.offcuts.message.empty())
    std::cerr << kProgram << ": warning: " << inputs.offcuts.message << " No offcuts are used.\n";
  WarnAll(inputs.offcuts.warnings);
  // Offcuts of materials the settings do not know are only warned about.
  WarnAll(bw::sheets::OffcutsOfNoMaterial(inputs.offcuts, materials.settings));

  planned.record = bw::sheets::LoadPlanRecord(options.dataFolder, options.project);
  const bw::sheets::LoadedPlanRecord& record = planned.record;
  if (record.Damaged())
    std::cerr << kProgram << ": warning: the plan of record cannot be used: " << record.problem
              << "; a new plan is made\n";
  try {
    // The record is reused only when --previous is absent and the record matches this run's
    // fingerprint. --previous always makes a new plan.
    if (!options.previous && bw::sheets::RecordMatches(record, inputs.fingerprint)) {
      try {
        // A record that fails to rebuild against the current inputs does not end the run. Both
        // exceptions fall through to making a new plan.
        planned.plan = bw::sheets::PlanFromRecord(*record.record, inputs.parts, materials.settings,
                                                  inputs.offcuts.offcuts, inputs.hardware);
        // The record's own text is reused as it was read, and `recordChanged` stays false, so
        // WriteRun leaves the record file alone.
        planned.recordJson = *record.content;
        return 0;
      } catch (const std::invalid_argument& e) {
        std::cerr << kProgram << ": warning: the plan of record cannot be used: " << record.path << ": "
                  << e.what() << "; a new plan is made\n";
      } catch (const bw::sheets::PlanCheckError& e) {
        std::cerr << kProgram << ": warning: the plan of record cannot be used: " << record.path << ": "
                  << e.what() << "; a new plan is made\n";
      }
    }
    bw::sheets::PlanOptions planOptions;
    planOptions.offcuts = inputs.offcuts.offcuts;
    if (options.previous) {
      try {
        // A previous plan that cannot be read or used is a file error (status 1), not an internal
        // one, and no plan is made.
        planOptions.previous = ReadPreviousPlan(*options.previous);
      } catch (const bw::FileError& e) {
        return Fail("cannot read the previous plan " + e.path() + ": " + e.reason());
      } catch (const std::exception& e) {
        return Fail(std::string("cannot use the previous plan ") + e.what());
      }
    } else if (record.record) {
      planOptions.previous = bw::sheets::PreviousFromRecord(*record.record);
    }
    planned.plan = bw::sheets::MakeSheetPlan(inputs.parts, materials.settings, planOptions, inputs.hardware);
  } catch (const std::bad_alloc&) {
    std::cerr << kProgram << ": out of memory while planning the sheets; no file was changed\n";
    return kExitInternal;
  } catch (const std::exception& e) {
    std::cerr << kProgram << ": internal error while planning the sheets: " << e.what()
              << "; no file was changed\n";
    return kExitInternal;
  }
  // The new plan is recorded with this run's fingerprint. A later run on an unchanged project then
  // matches it and reuses it.
  planned.recordJson = bw::sheets::PlanRecordToJson(bw::sheets::RecordOf(planned.plan, inputs.fingerprint));
  planned.recordChanged = true;
  return 0;
}

// --- Step 5: the PDFs, from the plan handed to boxwright-packet --------------------------------

// How long the packet program may take: a minute for a kitchen, more with every part copy (a
// page per sheet, a label per copy). BOXWRIGHT_PACKET_SECONDS sets it instead, for a slow machine.
std::chrono::milliseconds PacketDeadline(const bw::sheets::SheetPlan& plan) {
  // The environment value replaces the computed deadline. A value that does not parse, or is not
  // above 0, is ignored and the computed deadline is used.
  if (const char* seconds = std::getenv("BOXWRIGHT_PACKET_SECONDS")) {
    if (const auto value = ParseNumber<int>(seconds); value && *value > 0) return std::chrono::seconds(*value);
  }
  // Summed in 64 bits so that many large quantities cannot overflow. A negative quantity counts as
  // 0 copies.
  std::int64_t copies = 0;
  for (const bw::sheets::SheetPart& part : plan.parts) copies += std::max(part.quantity, 0);
  // For example, 3,000 part copies give 60 s + 30 s = 90 s. With no plan, the deadline is exactly
  // 60 s.
  return std::chrono::seconds(60) + std::chrono::milliseconds(10) * copies;
}

// Why the packet program failed, in words, or nothing when it did its work.
std::string PacketProblem(const HelperRun& run, const DocumentStream& documents) {
  // The checks run in order and the first that applies names the failure. A process stopped for
  // taking too long is described that way, not by the signal or status it ended with.
  if (run.timedOut) return "took too long and was stopped";
  if (run.leftRunning) return "ended but left a process running that held its output open, which was stopped";
  // The byte limit is shifted right by 20 bits to show it in whole megabytes, rounded down.
  if (run.refused) return "handed over more than the PDFs asked for (or more than " +
                          std::to_string(kMaxPacketOutput >> 20) + " MB)";
  if (run.signal) return "was ended by signal " + std::to_string(*run.signal);
  // A run with no exit code prints as status -1.
  if (run.exitCode != 0) return "ended with status " + std::to_string(run.exitCode.value_or(-1));
  // The documents are only checked once the process has ended normally. An empty return means
  // every wanted PDF arrived whole.
  if (!documents.Complete()) return "handed over no whole PDFs";
  if (const std::string notPdf = documents.NotPdf(); !notPdf.empty()) return "handed over bytes that are not a PDF: " + notPdf;
  return {};
}

// The PDFs streamed into their staged files as boxwright-packet hands them over; 0, or the exit
// code to end with (nothing may be written then).
int MakePdfs(const Options& options, const LoadedRun& loaded, const PlannedRun* planned,
             std::vector<std::unique_ptr<bw::StagedReplacement>>& staged) {
  PacketRequest request;
  request.dataFolder = options.dataFolder;
  request.project = options.project;
  // Only the documents asked for get a paper, and the packet program makes only those.
  if (options.pdf) request.paper = options.paper;
  if (options.drawings) request.drawingsPaper = options.paper;
  if (options.labels && planned != nullptr) {
    // A plan with no part copy makes no labels. `labelSheet` stays unset, so no Labels.pdf is
    // staged or asked for.
    if (bw::sheets::PartLabels(planned->plan, options.project).empty()) {
      std::cerr << kProgram << ": no part to label: " << bw::sheets::kLabelsName << " is not written\n";
    } else {
      request.labelSheet = options.labelSheet;
      request.labelStart = options.labelStart;
    }
  }
  // When nothing is left to make, such as labels alone with no part, no helper is started and no
  // file is staged.
  if (!request.paper && !request.labelSheet && !request.drawingsPaper) return 0;
  // The packet's and the drawings' pictures are drawn from the project as this run read it.
  const CommandProject& project = loaded.project;
  // The digest comes from the same cabinets, defaults and extras that the reports were made from.
  request.projectDigest = ProjectDigest(project.read.project.cabinets, project.read.defaults, project.extras.extras);
  const std::string unchanged = "; no file was changed";
  fs::path program;
  std::unique_ptr<bw::StagingFolder> staging;
  HelperOptions helper;
  // Without a plan, the deadline is the 60-second base, unless the environment sets it.
  helper.deadline = planned != nullptr ? PacketDeadline(planned->plan) : PacketDeadline({});
  try {
    // Finding the packet program may throw std::system_error. It is reported as "cannot start",
    // and nothing is written.
    program = HelperPath(kPacketProgram);
    // What the packet program is handed, and its runtime folder when the system gives none, are
    // the run's own, inside the output folder, and go with it.
    staging = std::make_unique<bw::StagingFolder>(bw::JoinPath(options.outFolder, "boxwright-cutlist"));
    // Drawings alone need no plan, so kNoPlanFile is handed over instead of a staged plan.json.
    request.planFile = planned != nullptr ? staging->AddFile("plan.json", planned->recordJson) : kNoPlanFile;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A runtime folder is supplied only when the system gives none, or an empty one. It lies
    // inside the staging folder.
    if (runtime == nullptr || *runtime == '\0')
      helper.environment.emplace_back("XDG_RUNTIME_DIR", staging->AddFolder("runtime"));
  } catch (const bw::FileError& e) {
    return Fail("cannot write " + e.path() + ": " + e.reason() + unchanged);
  } catch (const std::system_error& e) {
    return Fail("cannot start " + std::string(kPacketProgram) + ", which makes the PDFs: " + e.code().message() + unchanged);
  }
#ifndef _WIN32
  // Progress is shown only when standard error is a terminal. On Windows the request keeps its
  // default.
  request.progress = isatty(STDERR_FILENO) != 0;
#endif
  std::vector<DocumentStream::Sink> sinks;
  // One staged file and sink per wanted document, always in the order shop packet, labels,
  // drawings, skipping the ones not asked for.
  for (const auto& [wanted, name] : {std::pair{request.paper.has_value(), bw::sheets::kShopPacketName},
                                     std::pair{request.labelSheet.has_value(), bw::sheets::kLabelsName},
                                     std::pair{request.drawingsPaper.has_value(), kDrawingsName}}) {
    if (!wanted) continue;
    try {
      // Each PDF is staged before the helper starts, so its bytes stream straight into the staged
      // file. The target in the output folder is untouched until WriteRun commits.
      staged.push_back(std::make_unique<bw::StagedReplacement>(bw::JoinPath(options.outFolder, name), bw::Durability::Synced));
    } catch (const bw::FileError& e) {
      return Fail("cannot write " + e.path() + ": " + e.reason());
    }
    bw::StagedReplacement* file = staged.back().get();
    // The sink keeps a raw pointer. The object it points to is owned by `staged`, which the caller
    // keeps beyond this call and passes to WriteRun.
    sinks.push_back([file](std::string_view bytes) { file->Append(bytes); });
  }
  DocumentStream documents(std::move(sinks));
  HelperRun run;
  try {
    // Each piece of the helper's output goes to `documents.Add` as it arrives; errors while
    // writing it arrive as FileError.
    run = RunHelper(program, PacketArguments(request), helper,
                    [&documents](std::string_view piece) { return documents.Add(piece); });
  } catch (const bw::FileError& e) {
    return Fail("cannot write " + e.path() + ": " + e.reason());
  } catch (const std::system_error& e) {
    return Fail("cannot start " + program.string() + ", which makes the PDFs: " + e.code().message() + unchanged);
  }
  const std::string problem = PacketProblem(run, documents);
  if (problem.empty()) return 0;
  // Its own failures it has named on stderr, in the command's words, with the exit code to end with.
  const bool namedItself = !run.errors.empty() && (run.exitCode == kExitFileError || run.exitCode == kExitInternal);
  if (namedItself) return *run.exitCode;
  std::cerr << kProgram << ": the PDFs could not be made: " << program.string() << ' ' << problem << unchanged
            << '\n';
  // 126 and 127: the system could not load it (its reason is on stderr), as when the command
  // itself cannot be loaded.
  if (run.exitCode == 126 || run.exitCode == 127) return *run.exitCode;
  // Every other failure of the packet program ends the run with the internal-error status.
  return kExitInternal;
}

// --- Step 6: every file of the run written together --------------------------------------------

int WriteRun(const Options& options, const LoadedRun& run, PlannedRun* planned,
             std::vector<std::unique_ptr<bw::StagedReplacement>>& pdfs) {
  // Every file of the run, in the order they are listed on stdout. Another file of the run is
  // one more entry here; all of them are staged, synced and put in place together.
  std::vector<bw::FileToWrite> files = bw::ReportFiles(options.outFolder, run.reports);
  if (planned != nullptr) {
    const bw::sheets::SheetPlan& plan = planned->plan;
    files.push_back({bw::JoinPath(options.outFolder, bw::sheets::kSheetPlanTextName),
                     bw::sheets::SheetPlanText(options.project, plan)});
    files.push_back({bw::JoinPath(options.outFolder, bw::sheets::kSheetPlanCsvName), bw::sheets::SheetPlanCsv(plan)});
    files.push_back({bw::JoinPath(options.outFolder, bw::sheets::kSheetCutsCsvName), bw::sheets::SheetCutsCsv(plan)});
  }
  // The CNC files, and the drawings of an earlier export they replace.
  std::vector<std::string> staleDrawings;
  if (planned != nullptr && options.dxf) {
    try {
      bw::cnc::CncExportOptions cnc;
      cnc.partFiles = options.dxfParts;
      cnc.version = options.dxfVersion;
      // MakeCncFiles may throw LayerNamesError, which ends the run before anything is staged.
      const std::vector<bw::cnc::CncFile> cncFiles =
          bw::cnc::MakeCncFiles(planned->plan, planned->inputs.materials.settings, cnc);
      // Found before the new files are committed, and removed only after the commit succeeds.
      staleDrawings = bw::cnc::StaleCncFiles(options.outFolder, cncFiles);
      for (bw::FileToWrite& file : bw::cnc::CncFilesToWrite(options.outFolder, cncFiles))
        files.push_back(std::move(file));
    } catch (const bw::cnc::LayerNamesError& e) {
      return Fail(std::string("the CNC files cannot be written: ") + e.what() + "; no file was changed");
    }
  }
  std::vector<std::string> madeFolders;  // taken away again when the run fails
  try {
    // The CNC folders must exist before files can be staged into them. They are listed so they can
    // be removed again if the run fails.
    if (options.dxf) madeFolders = bw::cnc::MakeCncFolders(files);
    std::vector<std::unique_ptr<bw::StagedReplacement>> staged;
    for (const bw::FileToWrite& file : files)
      staged.push_back(std::make_unique<bw::StagedReplacement>(file.path, file.content, bw::Durability::Synced));
    if (planned != nullptr && planned->recordChanged) {
      // A record another program wrote meanwhile is not overwritten; a damaged one is kept aside.
      bw::sheets::CheckRecordUnchanged(planned->record);
      staged.push_back(std::make_unique<bw::StagedReplacement>(planned->record.path, planned->recordJson,
                                                               bw::Durability::Synced));
    }
    std::vector<bw::StagedReplacement*> all;
    for (const auto& file : staged) all.push_back(file.get());
    for (const auto& pdf : pdfs) {
      // The streamed PDFs are sealed before the commit, so only complete files are put in place.
      pdf->Seal();
      all.push_back(pdf.get());
    }
    // Once all are staged, putting them in place takes moments and is not interrupted.
    FinishDespiteInterrupts();
    // A damaged record is set aside just before the new record replaces it, so its bytes are not
    // lost.
    if (planned != nullptr && planned->recordChanged && planned->record.Damaged() && planned->record.content)
      bw::sheets::SetAsideDamagedRecord(planned->record);
    // Puts every staged file in place in one step; the PDFs come last in `all`.
    bw::CommitTogether(all);
  } catch (const bw::FileChangedError& e) {
    // Caught first so that a record changed by another program gets its own message. The made
    // folders are removed only if they are still empty.
    bw::cnc::RemoveEmptyFolders(madeFolders);
    return Fail("the plan of record " + e.path() +
                " was changed by another program while this run planned; no file was changed; run the command again");
  } catch (const bw::FileError& e) {
    bw::cnc::RemoveEmptyFolders(madeFolders);
    return Fail("cannot write " + e.path() + ": " + e.reason());
  }
  // The paths are printed only after a successful commit: first the files in `files` order, then
  // the PDFs.
  for (const bw::FileToWrite& file : files) std::cout << file.path << '\n';
  for (const auto& pdf : pdfs) std::cout << pdf->Target() << '\n';
  // Failing to remove an earlier drawing is only a warning. The new files are already in place,
  // and the exit status is unchanged.
  for (const std::string& left : bw::cnc::RemoveStaleFiles(staleDrawings))
    std::cerr << kProgram << ": warning: a drawing of the earlier CNC files could not be removed: " << left << '\n';
  if (planned != nullptr && planned->recordChanged) {
    // Said only when a usable record existed before this run. A project's first plan is kept
    // without a message.
    if (planned->record.record)
      std::cerr << kProgram << ": the project changed since its plan of record was made: planned again from it, "
                << "and kept as " << planned->record.path << '\n';
  }
  return 0;
}

int Run(int argc, char* argv[]) {
  std::variant<Options, int> parsed = ParseArguments(argc, argv);
  // An int in the variant is the status to end with: 0 after --help, else the usage status.
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  Options& options = std::get<Options>(parsed);
  if (const int status = CheckOptions(options); status != 0) return status;
  // Interrupt handling starts only after the options are checked, and before the output folder is
  // locked.
  bw::cli::EndCleanlyOnInterrupt();
  // One run at a time in the output folder, so its files are always one run's.
  std::optional<bw::FolderRunLock> outLock;
  try {
    // Waits up to a minute for another run that holds the folder. If it cannot get the lock, the
    // run ends with the file-error status.
    outLock.emplace(options.outFolder, kOutFolderPatience);
  } catch (const bw::FileError& e) {
    return Fail("cannot write into " + e.path() + ": " + e.reason() + "; no file was changed");
  }
  // Temporaries an earlier run left when it was killed; a run still writing keeps its own.
  bw::RemoveStaleTemporaries(options.outFolder);

  LoadedRun run;
  if (const int status = LoadProject(options, run); status != 0) return status;
  std::optional<PlannedRun> planned;
  std::vector<std::unique_ptr<bw::StagedReplacement>> pdfs;
  if (options.sheets) {
    planned.emplace();
    if (const int status = PlanSheets(options, run, *planned); status != 0) return status;
  }
  // The PDFs are made before WriteRun. A failing packet program therefore ends the run before any
  // report is staged.
  if (options.pdf || options.labels || options.drawings) {
    if (const int status = MakePdfs(options, run, planned ? &*planned : nullptr, pdfs); status != 0) return status;
  }
  // Everything the earlier steps produced, including the staged PDFs, is committed together here.
  if (const int status = WriteRun(options, run, planned ? &*planned : nullptr, pdfs); status != 0) return status;

  int status = 0;
  // The files are already written. Impossible parts only change the exit status and are listed on
  // standard error.
  if (!run.impossible.empty()) {
    std::cerr << kProgram << ": these parts have impossible sizes; do not cut them:\n";
    for (const std::string& line : bw::DescribeImpossibleParts(run.impossible))
      std::cerr << "  " << line << '\n';
    status = kExitImpossibleParts;
  }
  // Parts that fit no stock give the same status as impossible sizes. When both occur, both are
  // listed.
  if (planned && planned->plan.UnplacedCount() > 0) {
    for (const std::string& line : bw::sheets::UnplacedLines(planned->plan))
      std::cerr << kProgram << ": " << line << '\n';
    status = kExitImpossibleParts;
  }
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Over a file-size limit a write must fail with a message, not kill the command unheard.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // Exceptions that escape Run end up here. A FileError or std::system_error gives the file-error
  // status; anything else, including running out of memory, falls through to the internal-error
  // status below.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << kProgram << ": out of memory\n";
  } catch (const bw::FileError& e) {
    return Fail(e.what());
  } catch (const std::system_error& e) {
    return Fail(std::string("system error: ") + e.what());
  } catch (const std::exception& e) {
    std::cerr << kProgram << ": internal error: " << e.what() << '\n';
  } catch (...) {
    std::cerr << kProgram << ": internal error\n";
  }
  return kExitInternal;
}
