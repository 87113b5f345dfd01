// Runs the built boxwright-cutlist on data folders made for each test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "dxf_reader.h"
#include "project/records.h"
#include "project/reports.h"
#include "reports_test_support.h"
#include "sheets/materials.h"
#include "sheets/offcuts.h"
#include "sheets/parts.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using reports_testing::FactoryDefaults;
using reports_testing::FirstDifference;
using reports_testing::FixturePath;
using reports_testing::KitchenCabinets;
using reports_testing::ReadBytes;

// Wraps text in single quotes for sh so that spaces, quotes and any other character reach the
// command as one literal argument. Each embedded quote becomes '\'' (close the quote, add an
// escaped quote, reopen), so it's turns into 'it'\''s' and an empty string into ''.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Binary mode keeps the bytes exactly as given, with no newline translation, so CRLF reports and
// raw record bytes can be compared byte for byte; any earlier content of the file is truncated.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Concatenates each record's fixed-size encoding in order, with nothing between them, giving the
// bytes of a project or defaults file as the command reads it.
template <typename Record, typename Encode>
std::string Encoded(const std::vector<Record>& records, Encode encode) {
  std::string bytes;
  for (const Record& r : records) {
    const RecordBytes b = encode(r);
    bytes.append(b.begin(), b.end());
  }
  return bytes;
}

// exitCode stays -1 when the shell did not end normally, for example when it was killed by a
// signal.
struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the built command through the shell against a private folder tree: root_ holds data_ (the
// project files), home (given as HOME and the config folder) and the captured out.txt and err.txt.
class CutlistCommandTest : public ::testing::Test {
 protected:
  // The root's name holds the run's random seed and the test's name, so the tests of one run never
  // share a folder.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("bw_cli_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears any tree left under the same name, for example by a run that stopped before TearDown,
    // so each test starts from empty folders.
    fs::remove_all(root_);
    data_ = root_ / "data";
    fs::create_directories(data_);
    // HOME and XDG_CONFIG_HOME both point here, so the command can find no settings of the person
    // running the tests.
    fs::create_directories(root_ / "home");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Builds one sh command line: shellPrefix_ first, then the environment assignments, then the
  // quoted executable and each quoted argument, with stdout and stderr sent to files that are read
  // back once the shell returns. std::system gives a wait status, so WEXITSTATUS is valid only
  // when WIFEXITED holds.
  CommandResult Execute(const std::vector<std::string>& args) {
    std::string command = shellPrefix_ + "HOME=" + Quote((root_ / "home").string()) +
                          " XDG_CONFIG_HOME=" + Quote((root_ / "home").string()) + " " +
                          Quote(BOXWRIGHT_CUTLIST_EXE);
    for (const std::string& a : args) command += " " + Quote(a);
    command +=
        " >" + Quote((root_ / "out.txt").string()) + " 2>" + Quote((root_ / "err.txt").string());
    // Blocks until the shell, and with it the command, has ended, so the two files are complete
    // when they are read.
    const int status = std::system(command.c_str());
    CommandResult run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadBytes(root_ / "out.txt");
    run.err = ReadBytes(root_ / "err.txt");
    return run;
  }

  // With extraBytes 0 the whole kitchen is written. Otherwise kPrjRecordSize - extraBytes bytes
  // are cut from the end, so only the first extraBytes bytes of the last record remain; with 300,
  // the last cabinet keeps 300 bytes.
  void WriteKitchen(std::size_t extraBytes = 0) {
    std::string bytes = Encoded(KitchenCabinets(), EncodePrj);
    // The ternary avoids a resize when extraBytes is 0; a cut of kPrjRecordSize - 0 would remove
    // the whole last record.
    bytes.resize(bytes.size() - (extraBytes ? kPrjRecordSize - extraBytes : 0));
    WriteBytes(data_ / "Kitchen.738", bytes);
  }

  // The per-test root; TearDown removes everything under it.
  fs::path root_;
  fs::path data_;
  std::string shellPrefix_;  // run before the command in the same shell, e.g. a ulimit
};

// Reads the kitchen with a defaults file of four records and checks that both reports match the
// fixtures byte for byte and that neither input file changed.
TEST_F(CutlistCommandTest, WritesTheProgramsReportsAndChangesNoInput) {
  WriteKitchen();
  // The later of two records for the project wins (names trimmed); other projects and a name
  // that differs in letter case are not the project's.
  DEF738 stale = FactoryDefaults("Kitchen");
  stale.OVERLAY = 1;
  DEF738 other = FactoryDefaults("Other");
  other.OVERLAY = 1;
  DEF738 lower = FactoryDefaults("kitchen");
  lower.OVERLAY = 1;
  // The matching records are stale (OVERLAY 1) and then " Kitchen " with factory values; "Other"
  // and "kitchen" do not match. The fixtures are the factory-default reports, so they match only
  // if the trimmed later record wins over stale and the lower-case one is ignored.
  const std::string defaults =
      Encoded(std::vector<DEF738>{stale, other, FactoryDefaults(" Kitchen "), lower}, EncodeDef);
  WriteBytes(data_ / "Proj738.def", defaults);
  // Kept so the command can be shown to leave the project file exactly as it was.
  const std::string project = ReadBytes(data_ / "Kitchen.738");

  const CommandResult run = Execute({data_.string(), "Kitchen"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // stdout names each file written, one per line, in the order they were written.
  EXPECT_EQ(run.out, (data_ / "CutListByCabinet.txt").string() + "\n" +
                         (data_ / "CutListByPart.txt").string() + "\n");
  EXPECT_EQ(FirstDifference(ReadBytes(FixturePath("kitchen_by_cabinet.txt")),
                            ReadBytes(data_ / "CutListByCabinet.txt")),
            "");
  EXPECT_EQ(FirstDifference(ReadBytes(FixturePath("kitchen_by_part.txt")),
                            ReadBytes(data_ / "CutListByPart.txt")),
            "");
  EXPECT_EQ(ReadBytes(data_ / "Kitchen.738"), project);
  EXPECT_EQ(ReadBytes(data_ / "Proj738.def"), defaults);
}

// With no Proj738.def the factory defaults apply; --notes given before the positional arguments
// shows that options may come first.
TEST_F(CutlistCommandTest, NotesAndOutFolderWithFactoryDefaults) {
  WriteKitchen();
  const fs::path out = root_ / "reports";
  fs::create_directories(out);

  // --out sends the reports to a folder other than the data folder.
  const CommandResult run = Execute({"--notes", data_.string(), "Kitchen", "--out", out.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(FirstDifference(ReadBytes(FixturePath("kitchen_by_cabinet_notes.txt")),
                            ReadBytes(out / "CutListByCabinet.txt")),
            "");
  EXPECT_EQ(FirstDifference(ReadBytes(FixturePath("kitchen_by_part.txt")),
                            ReadBytes(out / "CutListByPart.txt")),
            "");
  // Nothing in the data folder besides the project: no report, no defaults file created.
  EXPECT_EQ(std::distance(fs::directory_iterator(data_), fs::directory_iterator()), 1);
}

// A project file whose length is not a whole number of records: the complete records are used and
// a warning names the byte counts.
TEST_F(CutlistCommandTest, TruncatedProjectWarnsAndUsesTheWholeRecords) {
  WriteKitchen(300);  // the fourth cabinet is cut off after 300 bytes
  const CommandResult run = Execute({data_.string(), "Kitchen"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("warning"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("688"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("300"), std::string::npos) << run.err;

  // The expected reports come from the first three cabinets only, so the partial fourth record
  // must be dropped rather than filled in.
  std::vector<PRJ738> whole = KitchenCabinets();
  whole.pop_back();
  // The records as stored: names and notes come back trimmed from the file.
  for (PRJ738& cabinet : whole) cabinet = DecodePrj(EncodePrj(cabinet));
  // Built in memory with the same report code the command uses, so any difference comes from what
  // the command read.
  const ProjectReports expected =
      MakeProjectReports("Kitchen", whole, FactoryDefaults("Kitchen"), false);
  EXPECT_EQ(FirstDifference(expected.byCabinet, ReadBytes(data_ / "CutListByCabinet.txt")), "");
  EXPECT_EQ(FirstDifference(expected.byPart, ReadBytes(data_ / "CutListByPart.txt")), "");
  // "Base 30" is the fourth cabinet, the one cut short, so its name must not reach the by-part
  // report.
  EXPECT_EQ(ReadBytes(data_ / "CutListByPart.txt").find("Base 30"), std::string::npos);
}

// A zero-byte project is a valid project of no cabinets: exit 0, a warning, and a report holding
// only its header lines, with CRLF endings.
TEST_F(CutlistCommandTest, EmptyProjectWritesHeadersOnlyAndSaysSo) {
  WriteBytes(data_ / "Empty.738", "");
  const CommandResult run = Execute({data_.string(), "Empty"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("no cabinets"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(data_ / "CutListByCabinet.txt"),
            "Cut Lists - Sorted by Cabinet\r\n\r\nProject: Empty\r\n");
  EXPECT_EQ(ReadBytes(data_ / "Empty.738"), "");
}

// --help needs no data folder or project and exits 0.
TEST_F(CutlistCommandTest, HelpPrintsUsage) {
  const CommandResult run = Execute({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  // rfind with position 0 can only match at the start, so this is a starts-with check on the usage
  // line.
  EXPECT_EQ(
      run.out.rfind("Usage: boxwright-cutlist DATA_FOLDER PROJECT [--notes] [--out DIR]\n", 0), 0u)
      << run.out;
}

// Each bad command line or missing file must give a non-zero exit, nothing on stdout, one message
// beginning with the program's name, and no report.
TEST_F(CutlistCommandTest, FailuresSayWhyInOneLineAndWriteNothing) {
  WriteKitchen();
  // A folder named like a project file, so opening it fails with a system reason; only the text up
  // to that reason is checked, since its wording depends on the system.
  fs::create_directories(data_ / "Folder.738");  // a project name that is not a file
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{data_.string(), "Missing"}, "project not found: " + (data_ / "Missing.738").string()},
      {{(root_ / "nowhere").string(), "Kitchen"},
       "data folder not found: " + (root_ / "nowhere").string()},
      {{data_.string(), "Folder"}, "cannot read " + (data_ / "Folder.738").string() + ": "},
      {{data_.string(), "Kitchen", "--out", (root_ / "nowhere").string()},
       "output folder not found: " + (root_ / "nowhere").string()},
      {{data_.string(), "../data/Kitchen"}, "not a project name"},
      {{data_.string()}, "expected DATA_FOLDER and PROJECT"},
      {{data_.string(), "Kitchen", "--colour"}, "unknown option --colour"},
      {{data_.string(), "Kitchen", "--out"}, "--out needs a folder"},
      {{data_.string(), "Kitchen", "--dxf"}, "--dxf needs --sheets"},
      {{data_.string(), "Kitchen", "--sheets", "--dxf-parts"}, "--dxf-parts and --dxf-version need --dxf"},
      {{data_.string(), "Kitchen", "--sheets", "--dxf", "--dxf-version", "r14"},
       "--dxf-version needs r2000 or r12, not 'r14'"},
  };
  for (const Case& c : cases) {
    const CommandResult run = Execute(c.args);
    // The last argument labels each failure, which is enough to tell the cases apart.
    const std::string what = c.args.back();
    EXPECT_NE(run.exitCode, 0) << what;
    EXPECT_EQ(run.out, "") << what;
    // Every message begins with the program's name and a colon, so scripts can find it.
    EXPECT_EQ(run.err.rfind("boxwright-cutlist: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(data_ / "CutListByCabinet.txt")) << what;
    EXPECT_FALSE(fs::exists(data_ / "CutListByPart.txt")) << what;
  }
}

// Damaged records are made by hand: the kitchen's bytes with one field overwritten.
TEST_F(CutlistCommandTest, DamagedRecordNamesFileRecordCabinetAndFieldAndWritesNothing) {
  const std::string nanBits("\x00\x00\xC0\x7F", 4);    // a quiet NaN
  const std::string infBits("\x00\x00\x80\x7F", 4);    // +infinity
  const std::string minusHalf("\x00\x00\x00\xBF", 4);  // -0.5
  const std::string huge("\x00\xA0\x0C\x46", 4);       // 9000
  const std::string minusOne("\xFF\xFF", 2);
  const std::string three("\x03\x00", 2);
  // A hand-made damage: which file, which 0-based record, the byte offset inside that record, and
  // the bytes written over it.
  struct Case {
    bool defaultsFile;
    std::size_t record;  // 0-based
    std::size_t offset;
    std::string bytes;
    std::string message;
  };
  const std::string project = (data_ / "Kitchen.738").string();
  const std::string defaultsPath = (data_ / "Proj738.def").string();
  const Case cases[] = {
      {false, 0, 40, nanBits,
       project + ": record 1, cabinet \"Sink Base\": OVWIDE (outside width) is not a number"},
      {false, 2, 124, infBits, "record 3, cabinet \"Wall 24\": DOGAP (door gap) is not a number"},
      {false, 1, 52, minusHalf,
       "record 2, cabinet \"drawer base\": PTSIDE (side thickness) "
       "is negative (-0.5)"},
      {false, 1, 48, huge, "OVHIGH (outside height) is 9000 inches or more (9000)"},
      {false, 0, 108, std::string("\x00\x80", 2), "SHQTY (shelf count) is negative (-32768)"},
      {false, 3, 118, minusOne, "record 4, cabinet \"Base 30\": DOQTY (door count) is negative"},
      {false, 0, 38, three, "CABTOPFRAME (top type) is not one of its choices (3)"},
      {false, 0, 32, minusOne, "UNITTYPE (unit type) is not one of its choices (-1)"},
      {true, 0, 0, nanBits,
       defaultsPath + ": record 1, project \"Kitchen\": GAP (door gap) is not a number"},
      {true, 0, 110, three, "STYLE (front style) is not one of its choices (3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    WriteKitchen();
    std::string defaults = Encoded(std::vector<DEF738>{FactoryDefaults("Kitchen")}, EncodeDef);
    std::string cabinets = ReadBytes(data_ / "Kitchen.738");
    // Only one of the two buffers is damaged, but both files are written each time, so the other
    // file is always the intact one.
    std::string& bytes = c.defaultsFile ? defaults : cabinets;
    const std::size_t size = c.defaultsFile ? kDefRecordSize : kPrjRecordSize;
    // The damage starts at record * record size + offset; for record 2 at offset 124 of the
    // project file that is 2 * kPrjRecordSize + 124.
    bytes.replace(c.record * size + c.offset, c.bytes.size(), c.bytes);
    WriteBytes(data_ / "Kitchen.738", cabinets);
    WriteBytes(data_ / "Proj738.def", defaults);

    const CommandResult run = Execute({data_.string(), "Kitchen"});
    // Exit 4 is kept for a damaged record of the project or defaults file, as the help text lists.
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("boxwright-cutlist: damaged record in ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(data_ / "CutListByCabinet.txt"));
    EXPECT_FALSE(fs::exists(data_ / "CutListByPart.txt"));
    // A refused run leaves both input files as they were, damaged bytes included.
    EXPECT_EQ(ReadBytes(data_ / "Kitchen.738"), cabinets);
    EXPECT_EQ(ReadBytes(data_ / "Proj738.def"), defaults);
  }
}

// A zero outside width makes parts that depend on the width come out negative or empty; the
// reports are still written, those parts are listed on stderr, and the exit is 3.
TEST_F(CutlistCommandTest, ImpossiblePartsAreListedAfterTheReportsAreWritten) {
  std::vector<PRJ738> cabinets = KitchenCabinets();
  // The fourth cabinet; the reports and the message name it "Base 30".
  cabinets[3].OVWIDE = 0;  // "Base 30" with an emptied width
  WriteBytes(data_ / "Kitchen.738", Encoded(cabinets, EncodePrj));

  const CommandResult run = Execute({data_.string(), "Kitchen"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, (data_ / "CutListByCabinet.txt").string() + "\n" +
                         (data_ / "CutListByPart.txt").string() + "\n");
  EXPECT_EQ(run.err.rfind("boxwright-cutlist: these parts have impossible sizes", 0), 0u)
      << run.err;
  EXPECT_NE(
      run.err.find(
          "\n  Base 30: C-Bottom (length -1 1/2), C-Back (width -1 1/2), C-ToeKick (length empty)"),
      std::string::npos)
      << run.err;
  // Only cabinets that have an impossible part are listed.
  EXPECT_EQ(run.err.find("Sink Base"), std::string::npos) << run.err;
  // The reports are exactly those of the records, impossible sizes included.
  for (PRJ738& cabinet : cabinets) cabinet = DecodePrj(EncodePrj(cabinet));
  const ProjectReports expected =
      MakeProjectReports("Kitchen", cabinets, FactoryDefaults("Kitchen"), false);
  EXPECT_EQ(FirstDifference(expected.byCabinet, ReadBytes(data_ / "CutListByCabinet.txt")), "");
  EXPECT_EQ(FirstDifference(expected.byPart, ReadBytes(data_ / "CutListByPart.txt")), "");
}

// Without --sheets no plan is written; with it, the plan's three files follow the two reports in
// the --out folder and on stdout.
TEST_F(CutlistCommandTest, SheetsWritesThePlanBesideTheReportsAndChangesNoInput) {
  WriteKitchen();
  const std::string project = ReadBytes(data_ / "Kitchen.738");
  ASSERT_EQ(Execute({data_.string(), "Kitchen"}).exitCode, 0);
  EXPECT_FALSE(fs::exists(data_ / "SheetPlan.txt"));  // only when asked for

  const fs::path out = root_ / "plan";
  fs::create_directories(out);
  // The second run writes to a separate folder so its files cannot be confused with the first
  // run's.
  const CommandResult run = Execute({data_.string(), "Kitchen", "--sheets", "--out", out.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, (out / "CutListByCabinet.txt").string() + "\n" +
                         (out / "CutListByPart.txt").string() + "\n" +
                         (out / "SheetPlan.txt").string() + "\n" + (out / "SheetPlan.csv").string() +
                         "\n" + (out / "SheetCuts.csv").string() + "\n");
  EXPECT_EQ(FirstDifference(ReadBytes(FixturePath("kitchen_by_cabinet.txt")),
                            ReadBytes(out / "CutListByCabinet.txt")),
            "");
  EXPECT_EQ(FirstDifference(ReadBytes(FixturePath("kitchen_by_part.txt")),
                            ReadBytes(out / "CutListByPart.txt")),
            "");
  EXPECT_EQ(ReadBytes(data_ / "Kitchen.738"), project);

  // Every sheet-goods and board part of the cut lists is on a sheet or board, once per copy.
  int copies = 0;
  // Counts one copy for each unit of quantity of every sheet-goods or board part; other kinds of
  // stock are not laid on sheets.
  for (const sheets::SheetPart& p :
       sheets::DerivePartList(KitchenCabinets(), FactoryDefaults("Kitchen"))) {
    if (p.kind == sheets::StockKind::SheetGoods || p.kind == sheets::StockKind::Board) {
      copies += p.quantity;
    }
  }
  // The plan CSV has one header row and then one row per copy; rows are counted by their CRLF
  // endings, so a quoted field with a bare LF does not add to the count.
  const std::string csv = ReadBytes(out / "SheetPlan.csv");
  std::size_t rows = 0;
  for (auto at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 1)) ++rows;
  EXPECT_EQ(rows, 1u + static_cast<std::size_t>(copies));
  const std::string plan = ReadBytes(out / "SheetPlan.txt");
  EXPECT_EQ(plan.rfind("Sheet Plan\r\n\r\nProject: Kitchen\r\n\r\nShopping list\r\n  Plywood 3/4: ", 0), 0u)
      << plan;
  EXPECT_NE(plan.find("  Buy 2 x D-Door Assy 13 7/16 x 27 1/2 (Base 30)"), std::string::npos) << plan;
  // A table saw by default: every sheet is first ripped, the first step saying its tool.
  std::size_t firstSteps = 0;
  // Each line that begins with step 1 opens a sheet's cut sequence; the first step must name its
  // tool and be a rip.
  for (auto at = plan.find("\r\n    1. "); at != std::string::npos; at = plan.find("\r\n    1. ", at + 1)) {
    // The line runs from just after the CRLF found up to the next CRLF.
    const std::string line = plan.substr(at + 2, plan.find("\r\n", at + 2) - at - 2);
    EXPECT_TRUE(line.rfind("    1. Table saw, fence ", 0) == 0 || line.rfind("    1. Circular saw, ", 0) == 0) << line;
    EXPECT_NE(line.find(": rip "), std::string::npos) << line;
    ++firstSteps;
  }
  EXPECT_GT(firstSteps, 0u) << plan;
  // The header is checked exactly, so any change of column order or name shows here.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Material,Sheet,Id,Cabinet,Part,Width,Length,Thickness,X,Y,Turned,Banded");
  EXPECT_NE(csv.find("\r\nPlywood 3/4,1,B"), std::string::npos) << csv;
  const std::string cuts = ReadBytes(out / "SheetCuts.csv");
  EXPECT_EQ(cuts.substr(0, cuts.find("\r\n")),
            "Material,Sheet,Step,Direction,PieceLength,PieceWidth,Fence,FenceSixtyFourths,RestSixtyFourths,Makes,"
            "Tool,CutLength,RestMakes");
  // The first step of the first Plywood 3/4 sheet is a rip of a 96 by 48 piece.
  EXPECT_NE(cuts.find("\r\nPlywood 3/4,1,1,rip,96,48,"), std::string::npos) << cuts;
}

// The CNC files come with the run, listed on stdout, in the shop's own layer names and read back
// clean by an independent reader; a later run without part files, in R12, leaves no drawing of
// the earlier one; layer names that would merge two operations stop the run before any file.
TEST_F(CutlistCommandTest, DxfWritesTheCncFilesWithTheRunInTheShopsLayerNames) {
  // The materials file names the CNC layers through templates with {depth}, {operation} and
  // {diameter} placeholders; the run must use them, so CUT_0.75 and DRILL_0.25_0.375 appear and
  // the default PARTS does not.
  WriteKitchen();
  WriteBytes(data_ / sheets::kMaterialsFileName,
             R"({"shop": {"cnc": {"layers": {"part": "CUT_{depth}", "drill": "{operation}_{diameter}_{depth}"}}}})");
  const fs::path out = root_ / "out";
  const fs::path cnc = out / "CNC";
  fs::create_directories(out);
  // Collects the full paths of the regular files below a folder, at any depth; a folder that does
  // not exist gives an empty set rather than an error.
  const auto filesUnder = [](const fs::path& folder) {
    std::set<std::string> found;
    if (fs::exists(folder))
      for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) found.insert(e.path().string());
    return found;
  };

  const CommandResult run =
      Execute({data_.string(), "Kitchen", "--sheets", "--dxf", "--dxf-parts", "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::set<std::string> listed;
  // Splits stdout at each LF and keeps only the lines that begin with the CNC folder's path.
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
    if (run.out.compare(at, cnc.string().size(), cnc.string()) == 0) listed.insert(run.out.substr(at, end - at));
  // The listed paths and the files on disk must be the same set: nothing written unlisted, nothing
  // listed unwritten.
  EXPECT_EQ(listed, filesUnder(cnc)) << "stdout names every CNC file written";
  EXPECT_TRUE(fs::exists(cnc / "index.csv"));
  EXPECT_TRUE(fs::exists(cnc / "PartList.csv"));
  EXPECT_TRUE(fs::exists(cnc / "parts" / "B3-1 Sink Base C-Sides.dxf")) << run.out;
  EXPECT_TRUE(fs::exists(cnc / "Plywood 3-4 (0.75 in)" / "sheet-01.dxf"));
  // Parses every drawing under the CNC folder with the test reader, keyed by path.
  const std::map<std::string, cnc::dxftest::ReadFile> first = cnc::dxftest::ReadDxfFolder(cnc);
  std::set<std::string> layers;
  for (const auto& [path, file] : first) {
    // Each file must pass the reader's audit; its problem text is printed when it does not.
    EXPECT_EQ(file.auditErrors, 0) << path << ": " << file.problem;
    EXPECT_EQ(file.version, "AC1015") << path;
    EXPECT_EQ(file.units, "1") << path << " is not in inches";
    for (const cnc::dxftest::ReadEntity& e : file.entities) layers.insert(e.layer);
  }
  for (const char* layer : {"CUT_0.75", "DRILL_0.25_0.375", "SHEET", "PART_IDS", "SAW_CUTS"})
    EXPECT_EQ(layers.count(layer), 1u) << layer;
  EXPECT_EQ(layers.count("PARTS"), 0u) << "the shop's own name for the parts' outlines";
  const std::string index = ReadBytes(cnc / "index.csv");
  std::size_t rows = 0;
  for (auto at = index.find("\r\n"); at != std::string::npos; at = index.find("\r\n", at + 1)) ++rows;
  // The index has one header row and one CRLF row per drawing the reader found.
  EXPECT_EQ(rows, 1 + first.size()) << "the index lists every drawing";

  // Run again into the same folder in R12 and without --dxf-parts: the part files of the first run
  // must be removed, not left beside the new drawings.
  const CommandResult again =
      Execute({data_.string(), "Kitchen", "--sheets", "--dxf", "--dxf-version", "r12", "--out", out.string()});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(filesUnder(cnc / "parts"), std::set<std::string>{}) << "an earlier run's part files are gone";
  const std::map<std::string, cnc::dxftest::ReadFile> second = cnc::dxftest::ReadDxfFolder(cnc);
  EXPECT_FALSE(second.empty());
  for (const auto& [path, file] : second) {
    EXPECT_EQ(file.auditErrors, 0) << path;
    EXPECT_EQ(file.version, "AC1009") << path;
    EXPECT_EQ(file.units, "-") << path;
  }

  // "CUT" and "cut" differ only in letter case, and the command counts them as one layer, so the
  // run is refused before any file is written.
  WriteBytes(data_ / sheets::kMaterialsFileName, R"({"shop": {"cnc": {"layers": {"sheet": "CUT", "part": "cut"}}}})");
  const fs::path refused = root_ / "refused";
  fs::create_directories(refused);
  const CommandResult merged = Execute({data_.string(), "Kitchen", "--sheets", "--dxf", "--out", refused.string()});
  EXPECT_EQ(merged.exitCode, 1);
  EXPECT_EQ(merged.out, "");
  EXPECT_NE(merged.err.find("boxwright-cutlist: the CNC files cannot be written: The layer names would put SHEET and "
                            "PART on one layer, \"cut\""),
            std::string::npos)
      << merged.err;
  EXPECT_NE(merged.err.find("; no file was changed"), std::string::npos) << merged.err;
  // The refused run left its output folder without any file.
  EXPECT_EQ(filesUnder(refused), std::set<std::string>{});
}

// A folder of the CNC files that cannot be made fails the run with its path, and the folders the
// run made before it are taken away with its files.
TEST_F(CutlistCommandTest, DxfFolderThatCannotBeMadeLeavesNoNewFileOrFolder) {
  // A regular file of the user's stands where the command must make the CNC/parts folder, so
  // making that folder fails.
  WriteKitchen();
  const fs::path out = root_ / "out";
  fs::create_directories(out / "CNC");
  WriteBytes(out / "CNC" / "parts", "a file of the user's where the part files would go");
  const CommandResult run =
      Execute({data_.string(), "Kitchen", "--sheets", "--dxf", "--dxf-parts", "--out", out.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("boxwright-cutlist: cannot write " + (out / "CNC" / "parts").string() + ": "), std::string::npos)
      << run.err;
  std::set<std::string> left;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(out))
    left.insert(fs::relative(e.path(), out).generic_string());
  // Only the CNC folder made beforehand and the user's file remain; any folder the run made on its
  // way has been removed.
  EXPECT_EQ(left, (std::set<std::string>{"CNC", "CNC/parts"}));
}

// Started from an earlier plan, a project whose parts only shrink never needs more sheets, and
// a previous plan that cannot be read stops the command before anything of the plan is written.
TEST_F(CutlistCommandTest, PreviousPlanKeepsTheSheetCountWhenPartsShrink) {
  // Counts the distinct sheets in a plan CSV: the header row is skipped and each row's first two
  // fields, material and sheet number, form the key. A row starting "Plywood 3/4,1,B" gives the
  // key "Plywood 3/4,1", so sheets of different materials are counted apart.
  const auto sheetCount = [](const std::string& csv) {
    std::set<std::string> sheets;
    std::size_t start = csv.find("\r\n") + 2;
    for (std::size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string row = csv.substr(start, end - start);
      const auto second = row.find(',', row.find(',') + 1);
      sheets.insert(row.substr(0, second));
    }
    return sheets.size();
  };
  std::vector<PRJ738> cabinets = KitchenCabinets();
  WriteBytes(data_ / "Kitchen.738", Encoded(cabinets, EncodePrj));
  const fs::path first = root_ / "first";
  fs::create_directories(first);
  ASSERT_EQ(Execute({data_.string(), "Kitchen", "--sheets", "--out", first.string()}).exitCode, 0);
  const std::size_t before = sheetCount(ReadBytes(first / "SheetPlan.csv"));

  // The first cabinet is made 2 narrower and the last is removed, so no part grows.
  cabinets[0].OVWIDE -= 2;  // narrower: its bottom, top and back shrink
  cabinets.pop_back();      // and one cabinet is gone
  WriteBytes(data_ / "Kitchen.738", Encoded(cabinets, EncodePrj));
  const fs::path second = root_ / "second";
  fs::create_directories(second);
  // --previous names the folder of the earlier run, whose SheetPlan.csv the new plan starts from.
  const CommandResult run =
      Execute({data_.string(), "Kitchen", "--sheets", "--previous", first.string(), "--out", second.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_LE(sheetCount(ReadBytes(second / "SheetPlan.csv")), before);

  // A header without the plan's columns: the previous plan cannot be used and the run stops with
  // exit 1 before writing the plan.
  WriteBytes(first / "SheetPlan.csv", "Material,Sheet\r\n");
  const fs::path third = root_ / "third";
  fs::create_directories(third);
  const CommandResult damaged =
      Execute({data_.string(), "Kitchen", "--sheets", "--previous", first.string(), "--out", third.string()});
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_NE(damaged.err.find("cannot use the previous plan " + (first / "SheetPlan.csv").string() +
                             ": line 1: not the header of a sheet plan"),
            std::string::npos)
      << damaged.err;
  EXPECT_FALSE(fs::exists(third / "SheetPlan.txt"));
  // --previous without --sheets is a command-line error, exit 2.
  EXPECT_EQ(Execute({data_.string(), "Kitchen", "--previous", first.string()}).exitCode, 2);
}

// Names are the user's: one with a line break, quotes and commas, or one a spreadsheet would run
// as a formula, is written as text in every CSV file and read back as the earlier plan.
TEST_F(CutlistCommandTest, NamesWithLineBreaksQuotesAndFormulasAreWrittenAsTextAndReadBack) {
  // Three awkward names: one with a line break, quotes and a comma; one a spreadsheet would run as
  // a formula; one beginning with a plus sign.
  std::vector<PRJ738> cabinets = KitchenCabinets();
  cabinets[0].CABINET = "Two\nlines, \"quoted\"";
  cabinets[1].CABINET = "=HYPERLINK(\"http://e.x\",\"a\")";
  cabinets[2].CABINET = "+1+2";
  WriteBytes(data_ / "Kitchen.738", Encoded(cabinets, EncodePrj));
  const fs::path first = root_ / "first";
  const fs::path second = root_ / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  const CommandResult run = Execute({data_.string(), "Kitchen", "--sheets", "--out", first.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string plan = ReadBytes(first / "SheetPlan.csv");
  // A field with a line break, a quote or a comma is wrapped in quotes, and each quote inside is
  // doubled.
  EXPECT_NE(plan.find(",\"Two\nlines, \"\"quoted\"\"\","), std::string::npos) << plan;
  // A leading = gets an apostrophe so a spreadsheet reads the field as text; the field is still
  // quoted because it holds quotes and commas.
  EXPECT_NE(plan.find(",\"'=HYPERLINK(\"\"http://e.x\"\",\"\"a\"\")\","), std::string::npos) << plan;
  // "+1+2" holds nothing that needs quoting, so it only gets the apostrophe.
  EXPECT_NE(plan.find(",'+1+2,"), std::string::npos) << plan;
  for (const std::string& csv : {plan, ReadBytes(first / "SheetCuts.csv")}) {
    // No field of either CSV may begin with a character a spreadsheet would run, whether it
    // follows a comma or starts a row after the line break.
    for (const char* formula : {",=", ",+", ",@", ",-", "\n=", "\n+"}) EXPECT_EQ(csv.find(formula), std::string::npos) << formula;
  }

  const CommandResult again =
      Execute({data_.string(), "Kitchen", "--sheets", "--previous", first.string(), "--out", second.string()});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // Read back as the previous plan, the first plan is written again byte for byte, so the quoting
  // and the apostrophes are undone on reading.
  EXPECT_EQ(FirstDifference(plan, ReadBytes(second / "SheetPlan.csv")), "");  // every sheet kept as it lay
}

// A memory limit for a command that must not read without bound. AddressSanitizer reserves
// more address space than any such limit allows, so a sanitized build goes without it.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kMemoryLimit = "";
#else
// ulimit -v counts KiB: 1048576 KiB is 1 GiB of address space.
constexpr const char* kMemoryLimit = "ulimit -v 1048576; ";
#endif

// Materials files no one should have to survive: each is refused at once with the path and the
// reason (the built-in materials plan instead), or read with a warning for what is not used.
TEST_F(CutlistCommandTest, HostileMaterialsFilesAreRefusedQuicklyOrWarnedAbout) {
  // Builds a materials file with one material named Ply, of thickness 3/4, with the given JSON
  // fields spliced in after its thicknesses.
  const auto materials = [](const std::string& fields) {
    return R"({"materials": [{"name": "Ply", "thicknesses": ["3/4"], )" + fields + "}]}";
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::vector<std::string> messages;  // each on stderr, after "boxwright-cutlist: warning: "
  } cases[] = {
      {"named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       {"Cannot read the materials file %: is a named pipe, not a regular file. The built-in materials are used."}},
      {"device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       {"Cannot read the materials file %: is a device, not a regular file."}},
      {"200 MiB",
       [](const fs::path& f) {
         // The file starts with "{}" and is then extended with zero bytes to 200 MiB.
         WriteBytes(f, "{}");
         fs::resize_file(f, 200u * 1024 * 1024);
       },
       {"Cannot read the materials file %: is larger than 4 MiB"}},
      {"huge stock",
       [&](const fs::path& f) { WriteBytes(f, materials(R"("stock": [{"length": "67108864", "width": "67108864"}])")); },
       {"The materials file % is damaged: materials[0].stock[0].length: must be below 9000 inches."}},
      {"huge kerf", [&](const fs::path& f) { WriteBytes(f, materials(R"("kerf": "144115188075855871")")); },
       {"The materials file % is damaged: materials[0].kerf: not a length in whole 1/64 inch."}},
      {"1e13 stock", [&](const fs::path& f) { WriteBytes(f, materials(R"("stock": [{"length": 1e13, "width": 48}])")); },
       {"The materials file % is damaged: materials[0].stock[0].length: must be below 9000 inches."}},
      {"1e308 price",
       [&](const fs::path& f) { WriteBytes(f, materials(R"("stock": [{"length": 96, "width": 48, "price": 1e308}])")); },
       {"The materials file % is damaged: materials[0].stock[0].price: must be from 0 to 1000000.00."}},
      {"same name twice",
       [](const fs::path& f) {
         // Two materials with the same name; the message names both places.
         WriteBytes(f, R"({"materials": [{"name": "Ply", "thicknesses": ["3/4"]}, {"name": "Ply", "thicknesses": ["1/2"]}]})");
       },
       {"The materials file % is damaged: materials[1].name: \"Ply\" is also the name of materials[0]"}},
      {"misspelt keys",
       [&](const fs::path& f) {
         // (with a board material: a thickness no material serves would be a part that cannot be cut)
         WriteBytes(f, R"({"material": [], "materials": [{"name": "Ply", "thicknesses": ["3/4", "1/2", "1/4"],
                            "stok": [], "prise": 3, "kerf": "1/8", "kerf": "3/32"},
                           {"name": "Oak", "kind": "board", "thicknesses": ["3/4"]}]})");
       },
       {"%: materials[0]: key \"kerf\" is repeated; the last one is used", "%: unknown key \"material\" is ignored",
        "%: materials[0]: unknown key \"prise\" is ignored", "%: materials[0]: unknown key \"stok\" is ignored"}},
  };
  WriteKitchen();
  const fs::path file = data_ / sheets::kMaterialsFileName;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's file and plan, so that the plan's presence afterwards shows this
    // run wrote it.
    fs::remove(file);
    fs::remove(data_ / "SheetPlan.txt");
    c.make(file);
    const auto start = std::chrono::steady_clock::now();
    // The memory limit bounds what the command can read; timeout ends a run that never returns.
    // env follows timeout because the HOME= and XDG_CONFIG_HOME= assignments that Execute puts
    // next are otherwise taken as the name of a command.
    shellPrefix_ = std::string(kMemoryLimit) + "timeout 20 env ";
    const CommandResult run = Execute({data_.string(), "Kitchen", "--sheets"});
    // Cleared at once so the limit and the timeout apply only to this case's run.
    shellPrefix_.clear();
    // A bound of 10 seconds, below the timeout's 20, so a run that only finishes slowly still
    // fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Every case here is a warning, not a failure: the run still exits 0 and writes its plan.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (std::string message : c.messages) {
      // Each % in a message stands for the materials file's path and is replaced before the
      // search.
      for (std::size_t at; (at = message.find('%')) != std::string::npos;) message.replace(at, 1, file.string());
      EXPECT_NE(run.err.find("boxwright-cutlist: warning: " + message), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::exists(data_ / "SheetPlan.txt"));
  }
  // The misspelt file's materials were used: its one material holds every sheet part.
  EXPECT_NE(ReadBytes(data_ / "SheetPlan.txt").find("  Ply: "), std::string::npos);
}

TEST_F(CutlistCommandTest, SheetsListsPartsThatCannotBeCutAndSurvivesADamagedMaterialsFile) {
  std::vector<PRJ738> cabinets = KitchenCabinets();
  // A height of 100 makes the wall cabinet's sides and back longer than any sheet of stock.
  cabinets[2].OVHIGH = 100;  // the wall unit's sides and back are longer than a sheet
  WriteBytes(data_ / "Kitchen.738", Encoded(cabinets, EncodePrj));
  // A kerf of 1/3 is not a length in whole 1/64 inch, so the file is damaged and the built-in
  // materials (with Plywood 3/4) are used, with a warning.
  WriteBytes(data_ / sheets::kMaterialsFileName, "{\"materials\": [{\"name\": \"Ply\", \"kerf\": \"1/3\"}]}");
  // Kept so the damaged file can be shown unchanged after the run.
  const std::string materials = ReadBytes(data_ / sheets::kMaterialsFileName);

  const CommandResult run = Execute({data_.string(), "Kitchen", "--sheets"});
  // Parts that cannot be cut give exit 3, as impossible parts do; the reports and the plan are
  // still written.
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("warning: The materials file " + (data_ / sheets::kMaterialsFileName).string() +
                         " is damaged"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("boxwright-cutlist: Cannot cut 2 x Wall 24 C-Sides 12 x 100 from Plywood 3/4: is "
                         "larger than the stock"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Cannot cut 1 x Wall 24 C-Back 22 1/2 x 100"), std::string::npos) << run.err;
  const std::string plan = ReadBytes(data_ / "SheetPlan.txt");
  // Parts that cannot be cut open the shopping list, marked with !!.
  EXPECT_NE(plan.find("Shopping list\r\n!! Cannot cut 2 x Wall 24 C-Sides 12 x 100"), std::string::npos)
      << plan;
  EXPECT_TRUE(fs::exists(data_ / "CutListByCabinet.txt"));
  EXPECT_EQ(ReadBytes(data_ / sheets::kMaterialsFileName), materials);
}

// The help text lists each exit status the command uses, one per line.
TEST_F(CutlistCommandTest, HelpListsEveryExitStatus) {
  const CommandResult run = Execute({"--help"});
  for (const char* line :
       {"  0  the reports were written", "  1  a file or system error", "  2  wrong command line",
        "  3  the reports (and sheet plan) were written, but some parts have impossible sizes",
        "  4  a record of the project or defaults file is damaged",
        "  5  out of memory or an internal error"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
}

// The cabinets' settings file beside the project: the reports and the plan show the fronts,
// boxes and split doors it asks for, and the hardware; the program's own reports are the same.
TEST_F(CutlistCommandTest, CabinetSettingsFileShapesReportsPlanAndHardware) {
  // Adds an 84-high pantry built from the factory base cabinet and gives the drawer base two
  // drawers in a drawer height of 12 1/8.
  std::vector<PRJ738> cabinets = KitchenCabinets();
  PRJ738 pantry = reports_testing::FactoryBase("Pantry");
  pantry.OVHIGH = 84;
  cabinets.push_back(pantry);
  cabinets[1].DWQTY = 2;  // "drawer base": frameless, 6 of drawers, built doors
  cabinets[1].DWALLHIGH = 12.125f;
  WriteBytes(data_ / "Kitchen.738", Encoded(cabinets, EncodePrj));
  // "Gone" names no cabinet of the project, so its entry is warned about and not used.
  const std::string settings =
      R"({"version": 1, "cabinets": {"drawer base": {"drawers": {"fronts": "equal"}},
                                      "Pantry": {"tall": {"split": "36"}},
                                      "Gone": {"tall": {}}}})";
  WriteBytes(data_ / "Kitchen.cabinets.json", settings);

  const CommandResult run = Execute({data_.string(), "Kitchen", "--sheets"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The entry of no cabinet is said; the others shape the reports.
  EXPECT_EQ(run.err, "boxwright-cutlist: warning: " + (data_ / "Kitchen.cabinets.json").string() +
                         ": cabinets.\"Gone\": no cabinet of the project has this name; these "
                         "settings are not used\n");
  // The expected reports are built with default-constructed drawer and tall extras for the two
  // cabinets the file sets, so the command's reports must match those.
  ProjectExtras extras;
  extras.cabinets["drawer base"].drawers = DrawerExtras{};
  extras.cabinets["Pantry"].tall = TallExtras{};
  // Encoding and decoding gives the names and notes as they are stored in the file.
  for (PRJ738& cabinet : cabinets) cabinet = DecodePrj(EncodePrj(cabinet));
  const ProjectReports expected =
      MakeProjectReports("Kitchen", cabinets, FactoryDefaults("Kitchen"), false, extras);
  const std::string byCabinet = ReadBytes(data_ / "CutListByCabinet.txt");
  EXPECT_EQ(FirstDifference(expected.byCabinet, byCabinet), "");
  EXPECT_EQ(FirstDifference(expected.byPart, ReadBytes(data_ / "CutListByPart.txt")), "");
  // (12 1/8 - 1/8) / 2 = 6 high, 22 1/2 + 2 x 11/16 long.
  EXPECT_NE(byCabinet.find("    DR-Front           2    6           23 7/8      3/4"),
            std::string::npos)
      << byCabinet;
  // The split tall unit's upper door pair.
  EXPECT_NE(byCabinet.find("    D-Upper Door Assy  2    10 7/16     46 7/16     N/A"),
            std::string::npos)
      << byCabinet;
  // With drawer fronts set, the drawer-face part does not appear.
  EXPECT_EQ(byCabinet.find("C-Drawer Face (2)"), std::string::npos);
  const std::string plan = ReadBytes(data_ / "SheetPlan.txt");
  EXPECT_NE(plan.find("  Hinges: "), std::string::npos) << plan;
  EXPECT_NE(plan.find("  Drawer slides 22 in: 2 pairs\r\n"), std::string::npos) << plan;
  EXPECT_EQ(ReadBytes(data_ / "Kitchen.cabinets.json"), settings);  // read, never written

  // Settings that do not apply are said, not silently dropped.
  WriteBytes(data_ / "Kitchen.cabinets.json",
             R"({"cabinets": {"Wall 24": {"tall": {}}}})");
  // A tall-unit setting on a wall cabinet does not apply; it is warned about and the run still
  // exits 0.
  const CommandResult notUsed = Execute({data_.string(), "Kitchen"});
  EXPECT_EQ(notUsed.exitCode, 0) << notUsed.err;
  EXPECT_NE(notUsed.err.find("warning: cabinet \"Wall 24\": The tall-unit setting is not used"),
            std::string::npos)
      << notUsed.err;

  // Drawer boxes that do not fit their opening: written, listed on stderr and in the plan, exit 3.
  // Two boxes of 5 with 1 each for their slides; over the doors the stack has 12 1/8 - 11/16 + 1/8.
  WriteBytes(data_ / "Kitchen.cabinets.json",
             R"({"cabinets": {"drawer base": {"drawers": {"stackClearance": "1"}}}})");
  // A slide clearance of 1 per box makes the drawer stack taller than its opening; the reports and
  // the plan are still written and the exit is 3.
  const CommandResult stack = Execute({data_.string(), "Kitchen", "--sheets"});
  EXPECT_EQ(stack.exitCode, 3) << stack.err;
  // The reason as the command gives it, repeated for each part of the box.
  const std::string why = "the drawer stack is 12 high (boxes, their slide clearance) in a drawer opening of 11 9/16";
  EXPECT_NE(stack.err.find("  drawer base: DR-Box Sides (" + why + "), DR-Box Front/Back (" + why + ")\n"),
            std::string::npos)
      << stack.err;
  // Four box sides: two boxes of two sides each.
  EXPECT_NE(ReadBytes(data_ / "SheetPlan.txt").find("!! Cannot cut 4 x drawer base DR-Box Sides 5 x 22 from Plywood 1/2: " + why),
            std::string::npos);
}

// Repeated keys, unknown keys, names that match a cabinet or material only by case, spacing or an
// accent, and materials no one has: each is warned about with the file, the place in it and the
// key, and the run still succeeds.
TEST_F(CutlistCommandTest, MisspeltRepeatedAndMismatchedKeysAreWarnedWithFilePlaceAndKey) {
  WriteKitchen();  // cabinets "Base 30", "drawer base", "Wall 24"
  const std::string extrasPath = (data_ / "Kitchen.cabinets.json").string();
  const std::string offcutsPath = (data_ / sheets::kOffcutsFileName).string();
  // The near-miss names differ from a cabinet's by letter case, a trailing space or a combining
  // accent; each warning suggests the cabinet probably meant.
  WriteBytes(extrasPath, R"({"version": 1, "version": 1, "cabinets": {
      "Base 30": {"drawers": {"boxs": false, "fronts": "equal", "fronts": "equal"}},
      "Wall 24": {"drawer": {}},
      "base 30": {"tall": {}}, "Wall 24 ": {"tall": {}}, "Drawer Ba\u0301se": {"tall": {}}}})");
  // "plywood 3/4" differs from a material only in case and gets a suggestion; "Walnut" matches
  // none, so its offcuts are not used.
  WriteBytes(offcutsPath, R"({"format": 1, "offcut": [], "offcuts": [
      {"material": "Plywood 3/4", "length": "30", "length": "40", "width": "20", "colour": "red"},
      {"material": "plywood 3/4", "length": "30", "width": "20"},
      {"material": "Walnut", "length": "30", "width": "20"}]})");
  const CommandResult run = Execute({data_.string(), "Kitchen", "--sheets"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> expected = {
      extrasPath + ": key \"version\" is repeated; the last one is used",
      extrasPath + ": cabinets.\"Base 30\".drawers: key \"fronts\" is repeated; the last one is used",
      extrasPath + ": cabinets.\"Base 30\".drawers: unknown key \"boxs\" is not used (it is kept in the file)",
      extrasPath + ": cabinets.\"Wall 24\": unknown key \"drawer\" is not used (it is kept in the file)",
      extrasPath + ": cabinets.\"Drawer Ba\u0301se\": no cabinet of the project has this name (is \"drawer base\" meant?)",
      extrasPath + ": cabinets.\"Wall 24 \": no cabinet of the project has this name (is \"Wall 24\" meant?)",
      extrasPath + ": cabinets.\"base 30\": no cabinet of the project has this name (is \"Base 30\" meant?)",
      offcutsPath + ": offcuts[0]: key \"length\" is repeated; the last one is used",
      offcutsPath + ": unknown key \"offcut\" is ignored",
      offcutsPath + ": offcuts[0]: unknown key \"colour\" is ignored",
      offcutsPath + ": offcuts: the material \"plywood 3/4\" is none of the materials (is \"Plywood 3/4\" meant?)",
      offcutsPath + ": offcuts: the material \"Walnut\" is none of the materials; these offcuts are not used",
  };
  // Each expected warning is looked for anywhere in stderr, so their order is not checked.
  for (const std::string& line : expected)
    EXPECT_NE(run.err.find("boxwright-cutlist: warning: " + line), std::string::npos) << line << "\n" << run.err;
  EXPECT_TRUE(fs::exists(data_ / "SheetPlan.txt"));
}

// A thickness no material serves is reported as a part that cannot be cut (exit 3); a thickness
// outside what the setting allows makes the settings file damaged (exit 4).
TEST_F(CutlistCommandTest, ThicknessNoMaterialServesIsARedLineAndAbsurdOneIsRefused) {
  std::vector<PRJ738> cabinets = KitchenCabinets();
  // Two drawers in the drawer base, so drawer boxes with bottoms are made.
  cabinets[1].DWQTY = 2;  // "drawer base"
  cabinets[1].DWALLHIGH = 12.125f;
  WriteBytes(data_ / "Kitchen.738", Encoded(cabinets, EncodePrj));
  const struct {
    const char* drawers;
    int exitCode;
    const char* said;
  } cases[] = {
      // 3/8 plywood is none of the built-in materials: never planned on a made-up one.
      {R"({"bottomThickness": "3/8"})", 3,
       "boxwright-cutlist: Cannot cut 2 x drawer base DR-Box Bottom 21 x 21 1/2: no material is set for 3/8 "
       "sheet goods\n"},
      {R"({"frontThickness": "8999"})", 4,
       "is damaged: cabinets.\"drawer base\".drawers.frontThickness: must be more than 0 and at most 2 inches"},
  };
  for (const auto& c : cases) {
    // Removed so a plan from the previous case cannot be read as this case's.
    fs::remove(data_ / "SheetPlan.txt");
    WriteBytes(data_ / "Kitchen.cabinets.json",
               std::string(R"({"cabinets": {"drawer base": {"drawers": )") + c.drawers + "}}}");
    const CommandResult run = Execute({data_.string(), "Kitchen", "--sheets"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // No material named after the thickness may be made up, neither on stderr nor in the plan.
    EXPECT_EQ(run.err.find("Sheet goods"), std::string::npos) << run.err;
    if (c.exitCode == 3) {
      const std::string plan = ReadBytes(data_ / "SheetPlan.txt");
      EXPECT_NE(plan.find("!! Cannot cut 2 x drawer base DR-Box Bottom"), std::string::npos) << plan;
      EXPECT_EQ(plan.find("Sheet goods 3/8"), std::string::npos) << plan;  // no made-up material
    }
  }
}

// A damaged value in the cabinet settings file stops the run with exit 4, before either report or
// the plan is written.
TEST_F(CutlistCommandTest, DamagedCabinetSettingsFileWritesNothing) {
  WriteKitchen();
  WriteBytes(data_ / "Kitchen.cabinets.json",
             R"({"cabinets": {"Base 30": {"drawers": {"slideClearance": "1/3"}}}})");
  const CommandResult run = Execute({data_.string(), "Kitchen", "--sheets"});
  EXPECT_EQ(run.exitCode, 4) << run.err;
  EXPECT_NE(run.err.find("The file " + (data_ / "Kitchen.cabinets.json").string() +
                         " is damaged: cabinets.\"Base 30\".drawers.slideClearance"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("no reports written"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(data_ / "CutListByCabinet.txt"));
  EXPECT_FALSE(fs::exists(data_ / "SheetPlan.txt"));
}

// "--" ends the options, so the next arguments are taken as the data folder and the project even
// when the project's name begins with a dash.
TEST_F(CutlistCommandTest, DoubleDashEndsTheOptions) {
  WriteBytes(data_ / "-x.738", Encoded(KitchenCabinets(), EncodePrj));
  // --notes before "--" is still read as an option; the notes section in the report shows it.
  const CommandResult run = Execute({"--notes", "--", data_.string(), "-x"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(ReadBytes(data_ / "CutListByCabinet.txt").find("Project: -x\r\n"), std::string::npos);
  EXPECT_NE(ReadBytes(data_ / "CutListByCabinet.txt").find("***** Notes *****"), std::string::npos);
  // Without "--", "-x" is taken as an unknown option, a command-line error.
  EXPECT_EQ(Execute({data_.string(), "-x"}).exitCode, 2);  // without it, -x is an option
}

// Files that are not what they are named: refused at once with the path and why, exit 1,
// no report written. The named pipe used to hang the command for ever.
TEST_F(CutlistCommandTest, SpecialFilesAreRefusedQuicklyWithThePathAndWhy) {
  // Each case makes a file that is not a regular file, or one too large, in a fresh data folder;
  // the command must name it and its reason within seconds.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string refused;
    std::string message;
  } cases[] = {
      {"named pipe",
       [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "Pipe.738").c_str(), 0600), 0); },
       "Pipe.738", "is a named pipe, not a regular file"},
      {"device defaults",
       [](const fs::path& d) {
         WriteBytes(d / "Zero.738", "");
         // A defaults file that is a link to a device gives bytes without end; the command must
         // refuse it by its type rather than read it.
         fs::create_symlink("/dev/zero", d / "Proj738.def");
       },
       "Proj738.def", "is a device, not a regular file"},
      {"oversized",
       [](const fs::path& d) {
         WriteBytes(d / "Huge.738", "");
         // One byte over 64 MiB, the smallest size that must be refused.
         fs::resize_file(d / "Huge.738", 64u * 1024 * 1024 + 1);
       },
       "Huge.738", "is larger than 64 MiB, more than any file of this program"},
  };
  // The project each case runs, by case name.
  const std::map<std::string, std::string> project = {
      {"named pipe", "Pipe"}, {"device defaults", "Zero"}, {"oversized", "Huge"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh data folder per case, so an earlier case's pipe or link cannot be met again.
    fs::remove_all(data_);
    fs::create_directories(data_);
    c.make(data_);
    const auto start = std::chrono::steady_clock::now();
    // env after timeout, for the same reason as in the materials test: the variable assignments
    // that follow must go to env, not be taken as a command.
    shellPrefix_ = "timeout 20 env ";
    const CommandResult run = Execute({data_.string(), project.at(c.name)});
    shellPrefix_.clear();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(run.exitCode, 1);
    // The whole of stderr is one line: the path and the reason.
    EXPECT_EQ(run.err, "boxwright-cutlist: cannot read " + (data_ / c.refused).string() + ": " +
                           c.message + "\n");
    EXPECT_FALSE(fs::exists(data_ / "CutListByCabinet.txt"));
  }
}

// Over a file-size limit the write fails with the reason instead of the signal killing the
// command unheard, and neither report nor temporary is left.
TEST_F(CutlistCommandTest, FileSizeLimitFailsTheWriteWithAMessage) {
  WriteKitchen();
  // With a file-size limit the write past it fails with EFBIG instead of the process being ended
  // by the signal.
  shellPrefix_ = "ulimit -f 1; ";  // 512 bytes in sh
  const CommandResult run = Execute({data_.string(), "Kitchen"});
  shellPrefix_.clear();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "boxwright-cutlist: cannot write " +
                         (data_ / "CutListByCabinet.txt").string() + ": " + std::strerror(EFBIG) +
                         "\n");
  // Only the project file remains: no report and no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(data_), fs::directory_iterator()), 1);
}

// A folder the command may not search: the reason is given, not "not found".
TEST_F(CutlistCommandTest, ReadErrorsGiveTheSystemsReason) {
  WriteKitchen();
  // A 300-character project name makes a file name longer than the system allows, so reading fails
  // with ENAMETOOLONG.
  const std::string longName(300, 'k');
  const CommandResult tooLong = Execute({data_.string(), longName});
  EXPECT_EQ(tooLong.exitCode, 1);
  EXPECT_EQ(tooLong.err, "boxwright-cutlist: cannot read " +
                             (data_ / (longName + ".738")).string() + ": " +
                             std::strerror(ENAMETOOLONG) + "\n");
  // Run as root, the folder's permissions are not enforced, so the denied case is checked only for
  // other users.
  if (::geteuid() != 0) {
    // Without the execute bit the folder cannot be searched, so the project cannot be opened and
    // the reason is EACCES, not "not found".
    fs::permissions(data_, fs::perms::owner_read | fs::perms::owner_write);
    const CommandResult denied = Execute({data_.string(), "Kitchen"});
    // The permissions are restored before any expectation, so TearDown can remove the folder even
    // when an expectation fails.
    fs::permissions(data_, fs::perms::owner_all);
    EXPECT_EQ(denied.exitCode, 1);
    EXPECT_NE(denied.err.find(std::strerror(EACCES)), std::string::npos) << denied.err;
  }
}

// The files of one run change together: whatever fails, the folder holds the old files of the
// run and nothing new beside them, and no temporary is left.
TEST_F(CutlistCommandTest, FailureOfAnyFileOfTheRun_LeavesEveryOldFileAndNoNewOne) {
  WriteKitchen();
  // The files of a --sheets run that each case fills with old content beforehand.
  const std::vector<std::string> names = {"CutListByCabinet.txt", "CutListByPart.txt",
                                          "SheetPlan.txt", "SheetPlan.csv"};
  // Room for either report, not for the plan text.
  const std::size_t reportBytes = std::max(ReadBytes(FixturePath("kitchen_by_cabinet.txt")).size(),
                                           ReadBytes(FixturePath("kitchen_by_part.txt")).size());
  // ulimit -f counts 512-byte blocks: with reportBytes of 3000 it gives 3000/512 + 2 = 7 blocks,
  // 3584 bytes, enough for either report but not for the plan text, so the run fails on
  // SheetPlan.txt.
  const std::string fileSizeLimit = "ulimit -f " + std::to_string(reportBytes / 512 + 2) + "; ";
  struct Case {
    const char* name;
    std::function<void(const fs::path& out)> make;
    std::string failing;  // the file the message names
    std::string reason;
  } cases[] = {
      {"file-size limit", [&](const fs::path&) { shellPrefix_ = fileSizeLimit; }, "SheetPlan.txt",
       std::strerror(EFBIG)},
      {"the last file cannot be put in place",
       [](const fs::path& out) {
         // SheetPlan.csv is replaced by a folder that holds a file, so the finished CSV cannot be
         // put in its place; the reason is left empty because only the start of the message is
         // checked.
         fs::remove(out / "SheetPlan.csv");
         fs::create_directory(out / "SheetPlan.csv");
         WriteBytes(out / "SheetPlan.csv" / "keep", "x");
       },
       "SheetPlan.csv", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = root_ / c.name;
    fs::create_directories(out);
    // Every file of the run has old content beforehand, so replacing any of them shows in the
    // comparison.
    for (const std::string& name : names) WriteBytes(out / name, "old " + name);
    c.make(out);
    std::map<std::string, std::string> before;
    // A snapshot of the folder by name; folders are recorded with empty content.
    for (const auto& entry : fs::directory_iterator(out))
      before[entry.path().filename()] = fs::is_regular_file(entry) ? ReadBytes(entry.path()) : "";

    const CommandResult run =
        Execute({data_.string(), "Kitchen", "--sheets", "--out", out.string()});
    // Cleared after the run so the file-size limit does not reach the next case.
    shellPrefix_.clear();

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string message =
        "boxwright-cutlist: cannot write " + (out / c.failing).string() + ": " + c.reason;
    EXPECT_EQ(run.err.rfind(message, 0), 0u) << run.err;
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(out))
      after[entry.path().filename()] = fs::is_regular_file(entry) ? ReadBytes(entry.path()) : "";
    // The folder is exactly as before: no old file replaced, nothing added, no temporary left.
    EXPECT_EQ(after, before);
  }
}

TEST_F(CutlistCommandTest, TemporariesOfAKilledRun_AreClearedByTheNextRunThere) {
  WriteKitchen();
  const fs::path out = root_ / "out";
  fs::create_directories(out);
  // Names in the command's temporary form, the file's name then .~bw, six characters and .tmp, as
  // a killed run would leave them.
  const std::vector<std::string> left = {"SheetPlan.csv.~bwQ3xZ9a.tmp",
                                         "CutListByPart.txt.~bw000000.tmp",
                                         "ShopPacket.pdf.~bwAbCdEf.tmp"};
  for (const std::string& name : left) WriteBytes(out / name, "half");
  // A .tmp file without the command's pattern belongs to the user and must be kept.
  WriteBytes(out / "notes.tmp", "the user's");
  ASSERT_EQ(Execute({data_.string(), "Kitchen", "--sheets", "--out", out.string()}).exitCode, 0);
  for (const std::string& name : left) EXPECT_FALSE(fs::exists(out / name)) << name;
  EXPECT_EQ(ReadBytes(out / "notes.tmp"), "the user's");
  // The two reports, the three plan files and the user's own file.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 6);
}

// Two runs on one --out at once, from two folders whose kitchens differ by 1/64: the second waits
// for the first, so the folder always holds one run's whole set, never a mix.
TEST_F(CutlistCommandTest, TwoRunsOnOneOutFolderLeaveOneRunsFiles) {
  std::vector<PRJ738> twinB = KitchenCabinets();
  // A 1/64 wider first cabinet, so the two kitchens give different files.
  twinB.front().OVWIDE += 1.0 / 64;
  const std::map<std::string, std::vector<PRJ738>> twins = {{"twinA", KitchenCabinets()}, {"twinB", twinB}};
  const std::vector<std::string> names = {"CutListByCabinet.txt", "CutListByPart.txt", "SheetPlan.txt",
                                          "SheetPlan.csv", "SheetCuts.csv"};
  // The contents of the run's files in a folder by name; a missing file gives empty content, so a
  // partial set also counts as a mix.
  const auto filesIn = [&names](const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : names) files[name] = fs::exists(folder / name) ? ReadBytes(folder / name) : "";
    return files;
  };
  std::map<std::string, std::map<std::string, std::string>> alone;
  for (const auto& [twin, cabinets] : twins) {
    fs::create_directories(root_ / twin);
    WriteBytes(root_ / twin / "Kitchen.738", Encoded(cabinets, EncodePrj));
    fs::create_directories(root_ / (twin + "-alone"));
    ASSERT_EQ(Execute({(root_ / twin).string(), "Kitchen", "--sheets", "--out", (root_ / (twin + "-alone")).string()})
                  .exitCode,
              0);
    alone[twin] = filesIn(root_ / (twin + "-alone"));
  }
  // The two runs must give different files, or a mix of them could not be told from either run
  // alone.
  ASSERT_NE(alone["twinA"], alone["twinB"]);
  const fs::path same = root_ / "same";
  fs::create_directories(same);
  // A shell line for one run into the shared folder; its stderr and, if it fails, the word
  // "failed" are appended to race.err.
  const auto run = [&](const std::string& twin) {
    return Quote(BOXWRIGHT_CUTLIST_EXE) + " " + Quote((root_ / twin).string()) + " Kitchen --sheets --out " +
           Quote(same.string()) + " >/dev/null 2>>" + Quote((root_ / "race.err").string()) +
           " || echo failed >>" + Quote((root_ / "race.err").string());
  };
  // Both runs start in the background of one shell, which waits for both.
  const std::string both = "(" + run("twinA") + ") & (" + run("twinB") + ") & wait";
  constexpr int kTries = 100;
  int mixed = 0;
  // A hundred tries, since a mix would appear only when the two runs happen to overlap.
  for (int attempt = 0; attempt < kTries; ++attempt) {
    ASSERT_EQ(std::system(both.c_str()), 0);
    const auto files = filesIn(same);
    // A folder holding neither run's whole set is a mix.
    if (files != alone["twinA"] && files != alone["twinB"]) ++mixed;
  }
  EXPECT_EQ(mixed, 0) << "of " << kTries << " tries";
  // Neither run wrote to stderr or failed: the second waited rather than being refused.
  EXPECT_EQ(ReadBytes(root_ / "race.err"), "");
  // Neither the lock nor a temporary is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(same), fs::directory_iterator()), 5);
}

#ifdef __linux__
// Whether the process has a handler for the signal yet (its caught-signals mask).
bool CatchesSignal(pid_t pid, int signal) {
  // Reads the SigCgt line of /proc/PID/status, the hex mask of signals with a handler; bit signal
  // - 1 is that signal's, so SIGINT, 2, is bit 1. A process with no status file or no such line
  // gives false.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1u;
  }
  return false;
}

// Interrupted in the middle of a long run (a project of 200 cabinets): the command says so,
// ends with 128 + the signal, and neither the reports nor the plan appear.
TEST_F(CutlistCommandTest, InterruptedRun_EndsWithAMessageAndWritesNothing) {
  // Repeats the kitchen's cabinets, each with a new name "Cabinet N", until there are 200, so the
  // run lasts long enough to be interrupted while it works.
  std::vector<PRJ738> many;
  for (int i = 0; many.size() < 200; ++i) {
    for (PRJ738 cabinet : KitchenCabinets()) {
      cabinet.CABINET = "Cabinet " + std::to_string(many.size());
      if (many.size() < 200) many.push_back(cabinet);
    }
  }
  WriteBytes(data_ / "Kitchen.738", Encoded(many, EncodePrj));
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string err = (root_ / "err.txt").string();
    // fork and exec instead of the shell, so the signal goes straight to the command's own
    // process.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child's stderr goes to err.txt and its stdout is dropped before exec.
      std::freopen(err.c_str(), "w", stderr);
      std::freopen("/dev/null", "w", stdout);
      // --pdf is asked for as well, so the run has the most work to be interrupted in.
      execl(BOXWRIGHT_CUTLIST_EXE, BOXWRIGHT_CUTLIST_EXE, data_.c_str(), "Kitchen", "--pdf",
            static_cast<char*>(nullptr));
      // Reached only if exec failed; _exit leaves the test framework's state in the child alone.
      _exit(126);
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until the command has set its handler: a signal sent before that would end the process
    // by the signal's default action and give no message.
    while (!CatchesSignal(pid, signal) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(CatchesSignal(pid, signal)) << "the command never took the signal";
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The command must catch the signal and exit on its own, not be ended by it.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(ReadBytes(err), signal == SIGINT
                                  ? "boxwright-cutlist: interrupted; no file was changed\n"
                                  : "boxwright-cutlist: stopped by a signal; no file was changed\n");
    // Only the project file remains: no report, plan, PDF or temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(data_), fs::directory_iterator()), 1);
  }
}
#endif

}  // namespace
}  // namespace bw
