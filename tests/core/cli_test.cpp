// Runs the built boxwright-cutlist on data folders made for each test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "records.h"
#include "reports.h"
#include "reports_test_support.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using reports_testing::FactoryDefaults;
using reports_testing::FirstDifference;
using reports_testing::FixturePath;
using reports_testing::KitchenCabinets;
using reports_testing::ReadBytes;

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

template <typename Record, typename Encode>
std::string Encoded(const std::vector<Record>& records, Encode encode) {
  std::string bytes;
  for (const Record& r : records) {
    const RecordBytes b = encode(r);
    bytes.append(b.begin(), b.end());
  }
  return bytes;
}

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class CutlistCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("bw_cli_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    data_ = root_ / "data";
    fs::create_directories(data_);
    fs::create_directories(root_ / "home");
  }
  void TearDown() override { fs::remove_all(root_); }

  CommandResult Execute(const std::vector<std::string>& args) {
    std::string command = shellPrefix_ + "HOME=" + Quote((root_ / "home").string()) +
                          " XDG_CONFIG_HOME=" + Quote((root_ / "home").string()) + " " +
                          Quote(BOXWRIGHT_CUTLIST_EXE);
    for (const std::string& a : args) command += " " + Quote(a);
    command +=
        " >" + Quote((root_ / "out.txt").string()) + " 2>" + Quote((root_ / "err.txt").string());
    const int status = std::system(command.c_str());
    CommandResult run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadBytes(root_ / "out.txt");
    run.err = ReadBytes(root_ / "err.txt");
    return run;
  }

  void WriteKitchen(std::size_t extraBytes = 0) {
    std::string bytes = Encoded(KitchenCabinets(), EncodePrj);
    bytes.resize(bytes.size() - (extraBytes ? kPrjRecordSize - extraBytes : 0));
    WriteBytes(data_ / "Kitchen.738", bytes);
  }

  fs::path root_;
  fs::path data_;
  std::string shellPrefix_;  // run before the command in the same shell, e.g. a ulimit
};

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
  const std::string defaults =
      Encoded(std::vector<DEF738>{stale, other, FactoryDefaults(" Kitchen "), lower}, EncodeDef);
  WriteBytes(data_ / "Proj738.def", defaults);
  const std::string project = ReadBytes(data_ / "Kitchen.738");

  const CommandResult run = Execute({data_.string(), "Kitchen"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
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

TEST_F(CutlistCommandTest, NotesAndOutFolderWithFactoryDefaults) {
  WriteKitchen();
  const fs::path out = root_ / "reports";
  fs::create_directories(out);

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

TEST_F(CutlistCommandTest, TruncatedProjectWarnsAndUsesTheWholeRecords) {
  WriteKitchen(300);  // the fourth cabinet is cut off after 300 bytes
  const CommandResult run = Execute({data_.string(), "Kitchen"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("warning"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("688"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("300"), std::string::npos) << run.err;

  std::vector<PRJ738> whole = KitchenCabinets();
  whole.pop_back();
  // The records as stored: names and notes come back trimmed from the file.
  for (PRJ738& cabinet : whole) cabinet = DecodePrj(EncodePrj(cabinet));
  const ProjectReports expected =
      MakeProjectReports("Kitchen", whole, FactoryDefaults("Kitchen"), false);
  EXPECT_EQ(FirstDifference(expected.byCabinet, ReadBytes(data_ / "CutListByCabinet.txt")), "");
  EXPECT_EQ(FirstDifference(expected.byPart, ReadBytes(data_ / "CutListByPart.txt")), "");
  EXPECT_EQ(ReadBytes(data_ / "CutListByPart.txt").find("Base 30"), std::string::npos);
}

TEST_F(CutlistCommandTest, EmptyProjectWritesHeadersOnlyAndSaysSo) {
  WriteBytes(data_ / "Empty.738", "");
  const CommandResult run = Execute({data_.string(), "Empty"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("no cabinets"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(data_ / "CutListByCabinet.txt"),
            "Cut Lists - Sorted by Cabinet\r\n\r\nProject: Empty\r\n");
  EXPECT_EQ(ReadBytes(data_ / "Empty.738"), "");
}

TEST_F(CutlistCommandTest, HelpPrintsUsage) {
  const CommandResult run = Execute({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(
      run.out.rfind("Usage: boxwright-cutlist DATA_FOLDER PROJECT [--notes] [--out DIR]\n", 0), 0u)
      << run.out;
}

TEST_F(CutlistCommandTest, FailuresSayWhyInOneLineAndWriteNothing) {
  WriteKitchen();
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
  };
  for (const Case& c : cases) {
    const CommandResult run = Execute(c.args);
    const std::string what = c.args.back();
    EXPECT_NE(run.exitCode, 0) << what;
    EXPECT_EQ(run.out, "") << what;
    EXPECT_EQ(run.err.rfind("boxwright-cutlist: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(data_ / "CutListByCabinet.txt")) << what;
    EXPECT_FALSE(fs::exists(data_ / "CutListByPart.txt")) << what;
  }
}

TEST_F(CutlistCommandTest, HelpListsEveryExitStatus) {
  const CommandResult run = Execute({"--help"});
  for (const char* line : {"  0  the reports were written", "  1  a file or system error",
                           "  2  wrong command line", "  5  out of memory or an internal error"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
}

TEST_F(CutlistCommandTest, DoubleDashEndsTheOptions) {
  WriteBytes(data_ / "-x.738", Encoded(KitchenCabinets(), EncodePrj));
  const CommandResult run = Execute({"--notes", "--", data_.string(), "-x"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(ReadBytes(data_ / "CutListByCabinet.txt").find("Project: -x\r\n"), std::string::npos);
  EXPECT_NE(ReadBytes(data_ / "CutListByCabinet.txt").find("***** Notes *****"), std::string::npos);
  EXPECT_EQ(Execute({data_.string(), "-x"}).exitCode, 2);  // without it, -x is an option
}

// Files that are not what they are named: refused at once with the path and why, exit 1,
// no report written. The named pipe used to hang the command for ever.
TEST_F(CutlistCommandTest, SpecialFilesAreRefusedQuicklyWithThePathAndWhy) {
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
         fs::create_symlink("/dev/zero", d / "Proj738.def");
       },
       "Proj738.def", "is a device, not a regular file"},
      {"oversized",
       [](const fs::path& d) {
         WriteBytes(d / "Huge.738", "");
         fs::resize_file(d / "Huge.738", 64u * 1024 * 1024 + 1);
       },
       "Huge.738", "is larger than 64 MiB, more than any file of this program"},
  };
  const std::map<std::string, std::string> project = {
      {"named pipe", "Pipe"}, {"device defaults", "Zero"}, {"oversized", "Huge"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data_);
    fs::create_directories(data_);
    c.make(data_);
    const auto start = std::chrono::steady_clock::now();
    shellPrefix_ = "timeout 20 env ";
    const CommandResult run = Execute({data_.string(), project.at(c.name)});
    shellPrefix_.clear();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "boxwright-cutlist: cannot read " + (data_ / c.refused).string() + ": " +
                           c.message + "\n");
    EXPECT_FALSE(fs::exists(data_ / "CutListByCabinet.txt"));
  }
}

// Over a file-size limit the write fails with the reason instead of the signal killing the
// command unheard, and neither report nor temporary is left.
TEST_F(CutlistCommandTest, FileSizeLimitFailsTheWriteWithAMessage) {
  WriteKitchen();
  shellPrefix_ = "ulimit -f 1; ";  // 512 bytes in sh
  const CommandResult run = Execute({data_.string(), "Kitchen"});
  shellPrefix_.clear();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "boxwright-cutlist: cannot write " +
                         (data_ / "CutListByCabinet.txt").string() + ": " + std::strerror(EFBIG) +
                         "\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(data_), fs::directory_iterator()), 1);
}

// A folder the command may not search: the reason is given, not "not found".
TEST_F(CutlistCommandTest, ReadErrorsGiveTheSystemsReason) {
  WriteKitchen();
  const std::string longName(300, 'k');
  const CommandResult tooLong = Execute({data_.string(), longName});
  EXPECT_EQ(tooLong.exitCode, 1);
  EXPECT_EQ(tooLong.err, "boxwright-cutlist: cannot read " +
                             (data_ / (longName + ".738")).string() + ": " +
                             std::strerror(ENAMETOOLONG) + "\n");
  if (::geteuid() != 0) {
    fs::permissions(data_, fs::perms::owner_read | fs::perms::owner_write);
    const CommandResult denied = Execute({data_.string(), "Kitchen"});
    fs::permissions(data_, fs::perms::owner_all);
    EXPECT_EQ(denied.exitCode, 1);
    EXPECT_NE(denied.err.find(std::strerror(EACCES)), std::string::npos) << denied.err;
  }
}

}  // namespace
}  // namespace bw
