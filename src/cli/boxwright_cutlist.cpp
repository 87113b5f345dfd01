// boxwright-cutlist: writes a project's two cut-list reports without opening the program.
// It only reads the project and defaults files; the reports are the same bytes the program
// writes. It loads no Qt: the PDFs come from boxwright-packet, which it starts for them.
#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "project/app_state.h"
#include "cabinet/cabinet_extras.h"
#include "files/bounded_read.h"
#include "files/staged_file.h"
#include "helper_process.h"
#include "interrupts.h"
#include "services/locale_paper.h"
#include "packet_request.h"
#include "cabinet/part_checks.h"
#include "files/paths.h"
#include "project/project_loader.h"
#include "project/record_checks.h"
#include "project/record_file.h"
#include "project/reports.h"
#include "sheets/materials.h"
#include "sheets/offcuts.h"
#include "sheets/parts.h"
#include "sheets/plan.h"
#include "sheets/plan_texts.h"
#include "sheets/labels.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgram = "boxwright-cutlist";

constexpr std::string_view kUsage =
    "Usage: boxwright-cutlist DATA_FOLDER PROJECT [--notes] [--out DIR]\n"
    "       boxwright-cutlist DATA_FOLDER PROJECT --sheets [--pdf] [--labels [--label-sheet NAME]\n"
    "                         [--label-start N]] [--paper letter|a4] [--previous DIR] [--notes]\n"
    "                         [--out DIR]\n"
    "\n"
    "Writes the cut lists of project PROJECT (the file PROJECT.738 in DATA_FOLDER) as\n"
    "CutListByCabinet.txt and CutListByPart.txt, and prints the paths it writes.\n"
    "The project's defaults are taken from Proj738.def in DATA_FOLDER (factory defaults\n"
    "when it has none), the cabinets' drawer and tall-unit settings from\n"
    "PROJECT.cabinets.json when there is one. No file is changed.\n"
    "\n"
    "Options:\n"
    "  --notes    include each cabinet's notes in the report by cabinet\n"
    "  --sheets   also write the sheet plan, SheetPlan.txt, SheetPlan.csv and SheetCuts.csv:\n"
    "             what to buy and how to cut each sheet, each cut with its fence setting\n"
    "             (materials and the saw from PROJECT.materials.json over Materials.json\n"
    "             in DATA_FOLDER, else the built-in ones; offcuts on hand from Offcuts.json)\n"
    "  --previous DIR  with the sheet plan, start from the earlier plan in DIR/SheetPlan.csv:\n"
    "             sheets whose parts did not change keep their layout\n"
    "  --pdf      with the sheet plan, also write the shop packet ShopPacket.pdf (needs no\n"
    "             display)\n"
    "  --labels   with the sheet plan, also write Labels.pdf: a label for every part copy,\n"
    "             in the order they come off the saw, to print at actual size on label sheets\n"
    "  --label-sheet NAME  the label sheet: letter-30 (1 x 2 5/8 in), letter-10 (2 x 4 in),\n"
    "             a4-21 (63.5 x 38.1 mm), a4-24 (63.5 x 33.9 mm) or a4-10 (99.1 x 57 mm);\n"
    "             by default letter-30 or a4-21 by the paper\n"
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
    "  1  a file or system error (the path and the reason are on standard error)\n"
    "  2  wrong command line\n"
    "  3  the reports (and sheet plan) were written, but some parts have impossible sizes\n"
    "     or fit no stock (listed on standard error)\n"
    "  4  a record of the project or defaults file is damaged, or the cabinets' settings\n"
    "     file PROJECT.cabinets.json is (named on standard error); nothing written\n"
    "  5  out of memory or an internal error (a sheet layout that fails its check is one)\n"
    "\n"
    "The files of one run are written together: after a failure, or when the run is\n"
    "interrupted (Ctrl+C, SIGTERM: exit status 130, 143), the folder holds no new file\n"
    "beside the old ones.\n";

// Exit codes, the same for every release.
constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;
constexpr int kImpossibleParts = 3;
constexpr int kDamagedRecord = 4;
constexpr int kExitInternal = 5;

struct Options {
  std::string dataFolder;
  std::string project;
  std::string outFolder;
  bool notes = false;
  bool sheets = false;
  bool pdf = false;
  bool labels = false;
  std::string paper;  // of the shop packet: "letter" or "a4"
  std::optional<std::string> labelSheet;  // an id of bw::sheets::LabelSheets()
  int labelStart = 1;
  std::optional<std::string> previous;  // a folder with an earlier SheetPlan.csv
};

int Fail(const std::string& message) {
  std::cerr << kProgram << ": " << message << '\n';
  return kExitFileError;
}

int UsageError(const std::string& message) {
  std::cerr << kProgram << ": " << message << '\n'
            << "Try 'boxwright-cutlist --help' for more information.\n";
  return kExitUsage;
}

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

// Why path cannot serve as a folder, or nothing when it can. A missing folder is "not found";
// any other failure gives the system's reason.
std::optional<std::string> FolderProblem(const std::string& what, const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found)
    return what + " not found: " + path + ": " +
           std::make_error_code(std::errc::no_such_file_or_directory).message();
  if (ec) return what + " " + path + ": " + ec.message();
  if (status.type() != fs::file_type::directory)
    return what + " " + path + ": " + std::make_error_code(std::errc::not_a_directory).message();
  return std::nullopt;
}

// The PDFs of the request, from boxwright-packet beside this program; an exit code other than 0
// (with its message on stderr) means nothing may be written.
int MakePdfs(const bw::cli::PacketRequest& request, std::vector<std::string>& documents) {
  std::filesystem::path program;
  bw::cli::HelperRun run;
  const std::string unchanged = "; no file was changed";
  try {
    program = bw::cli::HelperPath(bw::cli::kPacketProgram);
    run = bw::cli::RunHelper(program, bw::cli::PacketArguments(request), bw::cli::kMaxPacketOutput);
  } catch (const std::system_error& e) {
    return Fail("cannot start " + (program.empty() ? std::string(bw::cli::kPacketProgram) : program.string()) +
                ", which makes the PDFs: " + e.code().message() + unchanged);
  }
  // Its own failures it has named on stderr, with the exit code to end with.
  if (run.exitCode == kExitFileError || run.exitCode == kExitInternal) return *run.exitCode;
  std::string problem;
  if (run.outputTooLarge) {
    problem = "handed over more than " + std::to_string(bw::cli::kMaxPacketOutput >> 20) + " MB";
  } else if (run.signal) {
    problem = "was ended by signal " + std::to_string(*run.signal);
  } else if (run.exitCode != 0) {
    problem = "ended with status " + std::to_string(run.exitCode.value_or(-1));
  } else if (auto split = bw::cli::SplitDocuments(run.output, (request.paper ? 1 : 0) + (request.labelSheet ? 1 : 0))) {
    documents = std::move(*split);
    return 0;
  } else {
    problem = "handed over no whole PDFs";
  }
  std::cerr << kProgram << ": the PDFs could not be made: " << program.string() << ' ' << problem << unchanged
            << '\n';
  // 126 and 127: the system could not load it (its reason is on stderr), as when the command
  // itself cannot be loaded.
  if (run.exitCode == 126 || run.exitCode == 127) return *run.exitCode;
  return kExitInternal;
}

// The sheet plan's files, added to the run's files. Parts that cannot be cut are listed in
// the plan and (after the files are written) on stderr, and make the exit code 3. An exit code
// other than 0 here means nothing may be written.
int AddSheetPlan(const Options& options, const std::vector<bw::PRJ738>& cabinets,
                 const bw::DEF738& defaults, const bw::ProjectExtras& extras,
                 std::vector<bw::FileToWrite>& files, bw::sheets::SheetPlan& plan) {
  const bw::sheets::LoadedMaterials materials =
      bw::sheets::LoadMaterials(options.dataFolder, options.project);
  if (!materials.message.empty()) {
    std::cerr << kProgram << ": warning: " << materials.message
              << (materials.paths.empty() ? " The built-in materials are used." : "") << '\n';
  }
  for (const std::string& warning : materials.warnings)
    std::cerr << kProgram << ": warning: " << warning << '\n';
  const bw::sheets::LoadedOffcuts offcuts = bw::sheets::LoadOffcuts(options.dataFolder);
  if (!offcuts.message.empty())
    std::cerr << kProgram << ": warning: " << offcuts.message << " No offcuts are used.\n";
  std::vector<bw::sheets::PreviousPlacement> previous;
  if (options.previous) {
    try {
      previous = bw::cli::ReadPreviousPlan(*options.previous);
    } catch (const bw::FileError& e) {
      return Fail("cannot read the previous plan " + e.path() + ": " + e.reason());
    } catch (const std::exception& e) {
      return Fail(std::string("cannot use the previous plan ") + e.what());
    }
  }
  try {
    plan = bw::cli::MakeCommandPlan(cabinets, defaults, extras, materials.settings, offcuts.offcuts,
                                    std::move(previous));
  } catch (const std::bad_alloc&) {
    std::cerr << kProgram << ": out of memory while planning the sheets; no file was changed\n";
    return kExitInternal;
  } catch (const std::exception& e) {
    std::cerr << kProgram << ": internal error while planning the sheets: " << e.what()
              << "; no file was changed\n";
    return kExitInternal;
  }
  std::string planText = bw::sheets::SheetPlanText(options.project, plan);
  std::string planCsv = bw::sheets::SheetPlanCsv(plan);
  std::string cutsCsv = bw::sheets::SheetCutsCsv(plan);
  bw::cli::PacketRequest request;
  if (options.pdf || options.labels) request.planDigest = bw::cli::PlanDigest(planText, planCsv, cutsCsv);
  files.push_back({bw::JoinPath(options.outFolder, bw::sheets::kSheetPlanTextName), std::move(planText)});
  files.push_back({bw::JoinPath(options.outFolder, bw::sheets::kSheetPlanCsvName), std::move(planCsv)});
  files.push_back({bw::JoinPath(options.outFolder, bw::sheets::kSheetCutsCsvName), std::move(cutsCsv)});
  if (!options.pdf && !options.labels) return 0;
  request.dataFolder = options.dataFolder;
  request.project = options.project;
  request.previous = options.previous;
  if (options.pdf) request.paper = options.paper;
  if (options.labels) {
    if (bw::sheets::PartLabels(plan, options.project).empty()) {
      std::cerr << kProgram << ": no part to label: " << bw::sheets::kLabelsName << " is not written\n";
    } else {
      request.labelSheet = options.labelSheet;
      request.labelStart = options.labelStart;
    }
  }
  if (!request.paper && !request.labelSheet) return 0;
  std::vector<std::string> documents;
  if (const int status = MakePdfs(request, documents); status != 0) return status;
  std::size_t next = 0;
  if (request.paper)
    files.push_back({bw::JoinPath(options.outFolder, bw::sheets::kShopPacketName), std::move(documents[next++])});
  if (request.labelSheet)
    files.push_back({bw::JoinPath(options.outFolder, bw::sheets::kLabelsName), std::move(documents[next++])});
  return 0;
}

int ReportUnplacedParts(const bw::sheets::SheetPlan& plan) {
  if (plan.UnplacedCount() == 0) return 0;
  for (const std::string& line : bw::sheets::UnplacedLines(plan))
    std::cerr << kProgram << ": " << line << '\n';
  return kImpossibleParts;
}

int Run(int argc, char* argv[]) {
  Options options;
  std::vector<std::string> positional;
  std::optional<std::string> out;
  std::optional<std::string> paperOption;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded) {
      positional.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--notes") {
      options.notes = true;
    } else if (arg == "--sheets") {
      options.sheets = true;
    } else if (arg == "--pdf") {
      options.sheets = true;
      options.pdf = true;
    } else if (arg == "--labels") {
      options.sheets = true;
      options.labels = true;
    } else if (arg == "--label-sheet") {
      if (i + 1 >= argc) return UsageError("--label-sheet needs a label sheet name");
      options.labelSheet = argv[++i];
      if (bw::sheets::FindLabelSheet(*options.labelSheet) == nullptr) {
        std::string names;
        for (const bw::sheets::LabelSheet& sheet : bw::sheets::LabelSheets())
          names += (names.empty() ? "" : ", ") + sheet.id;
        return UsageError("unknown label sheet " + *options.labelSheet + " (one of " + names + ")");
      }
    } else if (arg == "--label-start") {
      if (i + 1 >= argc) return UsageError("--label-start needs a label number");
      const std::string_view text = argv[++i];
      const std::optional<int> start = bw::cli::ParseNumber<int>(text);
      if (!start || *start < 1)
        return UsageError("--label-start needs a label number from 1, not '" + std::string(text) + "'");
      options.labelStart = *start;
    } else if (arg == "--paper") {
      if (i + 1 >= argc) return UsageError("--paper needs letter or a4");
      const std::string_view paper = argv[++i];
      if (paper != "letter" && paper != "a4")
        return UsageError("--paper needs letter or a4, not '" + std::string(paper) + "'");
      paperOption = std::string(paper);
    } else if (arg == "--previous") {
      if (i + 1 >= argc) return UsageError("--previous needs a folder");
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
  if (positional.size() != 2) return UsageError("expected DATA_FOLDER and PROJECT");
  options.dataFolder = positional[0];
  options.project = positional[1];
  options.outFolder = out.value_or(options.dataFolder);

  if (const auto problem = FolderProblem("data folder", options.dataFolder)) return Fail(*problem);
  // A project is a file of the data folder; a name that leads elsewhere is not one.
  if (options.project.empty() || options.project.find_first_of("/\\") != std::string::npos ||
      options.project == "." || options.project == "..") {
    return Fail("not a project name: '" + options.project + "'");
  }
  if (const auto problem = FolderProblem("output folder", options.outFolder)) return Fail(*problem);
  // Temporaries an earlier run left when it was killed; a run still writing keeps its own.
  bw::RemoveStaleTemporaries(options.outFolder);
  bw::cli::EndCleanlyOnInterrupt();
  if (options.previous && !options.sheets) return UsageError("--previous needs --sheets");
  if ((options.labelSheet || options.labelStart != 1) && !options.labels)
    return UsageError("--label-sheet and --label-start need --labels");
  if (paperOption && !options.pdf && !options.labels) return UsageError("--paper needs --pdf or --labels");
  // The paper asked for, else by the system's locale, as the program's windows choose it.
  const bool letter = paperOption ? *paperOption == "letter" : bw::SystemUsesLetterPaper();
  options.paper = letter ? "letter" : "a4";
  if (options.labels) {
    if (!options.labelSheet) options.labelSheet = bw::sheets::DefaultLabelSheet(letter).id;
    const int perPage = bw::sheets::FindLabelSheet(*options.labelSheet)->PerPage();
    if (options.labelStart > perPage)
      return UsageError("--label-start " + std::to_string(options.labelStart) + " is past the last label of a " +
                        *options.labelSheet + " page (" + std::to_string(perPage) + ")");
  }
  const std::string projectPath =
      (fs::path(options.dataFolder) / (options.project + bw::COM_PRJEXT)).string();

  bw::ProjectReports reports;
  std::vector<bw::CabinetImpossibleParts> impossible;
  bw::LoadedRecords loaded;
  bw::DEF738 defaults;
  bw::LoadedExtras extras;
  try {
    const bw::ProjectFolderRead read = bw::ReadProjectFolder(options.dataFolder, options.project);
    loaded = read.project;
    if (loaded.trailingBytes != 0) {
      std::cerr << kProgram << ": warning: " << projectPath << " is not a whole number of "
                << bw::kPrjRecordSize << "-byte records; the last " << loaded.trailingBytes
                << " bytes are ignored\n";
    }
    if (loaded.cabinets.empty()) {
      std::cerr << kProgram << ": project " << options.project
                << " has no cabinets; the reports hold only their headers\n";
    }
    defaults = read.defaults;
    // A damaged value would print as a believable size: nothing is written from it.
    bool damaged =
        read.defaultsRecord && ReportDamage(read.defaultsPath, *read.defaultsRecord,
                                            "project \"" + options.project + "\"", defaults);
    for (std::size_t i = 0; i < loaded.cabinets.size(); ++i) {
      const bw::PRJ738& cabinet = loaded.cabinets[i];
      damaged =
          ReportDamage(projectPath, i,
                       "cabinet \"" + bw::TrimBlanksAndControls(cabinet.CABINET) + "\"", cabinet) ||
          damaged;
    }
    // Without its drawer and tall-unit settings a cabinet would print as a different one.
    extras = bw::LoadProjectExtras(options.dataFolder, options.project);
    if (!extras.Usable()) {
      std::cerr << kProgram << ": " << extras.problem << '\n';
      damaged = true;
    }
    if (damaged) {
      std::cerr << kProgram << ": no reports written\n";
      return kDamagedRecord;
    }
    for (const bw::PRJ738& cabinet : loaded.cabinets) {
      if (const bw::CabinetExtras* own = extras.extras.Find(cabinet.CABINET)) {
        for (const std::string& note : bw::UnusedExtras(cabinet, *own))
          std::cerr << kProgram << ": warning: cabinet \"" << bw::TrimBlanksAndControls(cabinet.CABINET)
                    << "\": " << note << '\n';
      }
    }
    reports = bw::MakeProjectReports(options.project, loaded.cabinets, defaults, options.notes,
                                     extras.extras);
    impossible = bw::FindProjectImpossibleParts(loaded.cabinets, defaults, extras.extras);
  } catch (const bw::FileError& e) {
    std::error_code ec;
    if (e.path() == projectPath &&
        fs::symlink_status(projectPath, ec).type() == fs::file_type::not_found)
      return Fail("project not found: " + e.path() + ": " + e.reason());
    return Fail("cannot read " + e.path() + ": " + e.reason());
  }
  // Every file of the run, in the order they are listed on stdout. Another file of the run is
  // one more entry here; all of them are staged, synced and put in place together.
  std::vector<bw::FileToWrite> files = bw::ReportFiles(options.outFolder, reports);
  bw::sheets::SheetPlan plan;
  if (options.sheets) {
    const int planStatus = AddSheetPlan(options, loaded.cabinets, defaults, extras.extras, files, plan);
    if (planStatus != 0) return planStatus;
  }
  try {
    // Once all are staged, putting them in place takes moments and is not interrupted.
    bw::WriteTogether(files, bw::cli::FinishDespiteInterrupts);
  } catch (const bw::FileError& e) {
    return Fail("cannot write " + e.path() + ": " + e.reason());
  }
  for (const bw::FileToWrite& file : files) std::cout << file.path << '\n';
  int status = 0;
  if (!impossible.empty()) {
    std::cerr << kProgram << ": these parts have impossible sizes; do not cut them:\n";
    for (const std::string& line : bw::DescribeImpossibleParts(impossible))
      std::cerr << "  " << line << '\n';
    status = kImpossibleParts;
  }
  const int sheetStatus = options.sheets ? ReportUnplacedParts(plan) : 0;
  return sheetStatus != 0 ? sheetStatus : status;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Over a file-size limit a write must fail with a message, not kill the command unheard.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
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
