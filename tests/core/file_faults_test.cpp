// Every change of a project, defaults or report file leaves the old file or the new one whole,
// whatever step of the write fails, and leaves no temporary behind. Reads take regular files
// of sane size only, and say at once why they refuse anything else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "project/app_state.h"
#include "files/bounded_read.h"
#include "files/file_layer.h"
#include "files/staged_file.h"
#include "project/project_files.h"
#include "project/project_loader.h"
#include "record_test_support.h"
#include "project/reports.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::Concat;
using testing::FilesIn;
using testing::ReadAll;
using testing::WriteAll;

enum class Step { Write, Flush, Rename };

// The final return is reached only for a value outside the three named steps.
const char* StepName(Step step) {
  switch (step) {
    case Step::Write:
      return "write";
    case Step::Flush:
      return "flush";
    case Step::Rename:
      return "rename";
  }
  return "?";
}

// Makes the n-th call of one step fail with a given errno; every other call goes through.
class FailingLayer : public FileLayer {
 public:
  // call is 1-based and counts only calls of the chosen step.
  FailingLayer(Step step, int call, int error) : step_(step), call_(call), error_(error) {}
  bool Write(std::FILE* file, std::string_view bytes) override {
    return Fails(Step::Write) ? false : FileLayer::Write(file, bytes);
  }
  bool Flush(std::FILE* file, bool sync) override {
    return Fails(Step::Flush) ? false : FileLayer::Flush(file, sync);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return Fails(Step::Rename) ? false : FileLayer::Rename(from, to);
  }
  bool Fired() const { return fired_; }

 private:
  // seen_ grows only for the chosen step, because of the short-circuit, and it keeps growing after
  // the match, so at most one call fails. errno is set so that callers reporting strerror see the
  // injected error.
  bool Fails(Step step) {
    if (step != step_ || ++seen_ != call_) return false;
    fired_ = true;
    errno = error_;
    return true;
  }
  Step step_;
  int call_;
  int error_;
  int seen_ = 0;
  bool fired_ = false;
};

// Builds a project record with the given name, fixed sizes and DOQTY 2.
PRJ738 Cabinet(const std::string& name) {
  PRJ738 c;
  c.CABINET = name;
  c.OVWIDE = 30.5f;
  c.OVDEEP = 24;
  c.OVHIGH = 34.5f;
  c.DOQTY = 2;
  return c;
}

class FileFaultsTest : public ::testing::Test {
 protected:
  // The folder starts with four files: the project with records A and B, the defaults with two
  // projects' records, and two reports holding four old bytes each. The later tests compare the
  // folder against these.
  FileFaultsTest() {
    state.COM_DATAPATH = folder.Path().string();
    state.COM_DEFLOCN = folder.File(kDefaultsFileName);
    state.COM_PRJNAME = "Kitchen";
    state.COM_PRJLOCN = folder.File("Kitchen.738");
    WriteAll(state.COM_PRJLOCN, Concat({EncodePrj(Cabinet("A")), EncodePrj(Cabinet("B"))}));
    DEF738 kitchen = FactoryDefaults("Kitchen");
    DEF738 gone = FactoryDefaults("Gone");
    WriteAll(state.COM_DEFLOCN, Concat({EncodeDef(kitchen), EncodeDef(gone)}));
    WriteAll(folder.File(kReportByCabinetName), Bytes{'o', 'l', 'd', '1'});
    WriteAll(folder.File(kReportByPartName), Bytes{'o', 'l', 'd', '2'});
  }

  testing::TempFolder folder;
  AppState state;
};

TEST_F(FileFaultsTest, FailureAtAnyStepOfAnyChange_LeavesTheOldBytesAndNoTemporary) {
  struct Operation {
    const char* name;
    std::function<void(AppState&)> run;
    // For example, a command run writes the two existing reports plus three new files, so each
    // step is made to fail on calls 1 to 5 in turn.
    int filesWritten;  // how often each step runs when nothing fails
  };
  const Operation operations[] = {
      {"apply",
       [](AppState& s) {
         PrjOpen(s);
         PrjSRS(s, 1);
         s.PRJDATA.OVWIDE = 12;
         PrjWrite(s);
       },
       1},
      {"append",
       [](AppState& s) {
         PrjOpen(s);
         // Seeking to Count(), which is 2 here, makes the write an append of record C.
         s.PRJFILE.Seek(s.PRJFILE.Count());
         s.PRJDATA = Cabinet("C");
         PrjWrite(s);
       },
       1},
      {"delete",
       [](AppState& s) {
         PrjOpen(s);
         PrjRewriteWithout(s, 0);
       },
       1},
      {"defaults record",
       [](AppState& s) {
         DefOpen(s);
         GetDefault(s);
         s.DEFDATA.GAP = 0.25f;
         DefSRS(s, s.COM_DEFPTR);
         s.DEFDATA.GAP = 0.25f;
         DefWrite(s);
       },
       1},
      {"defaults rewrite",
       [](AppState& s) {
         DefOpen(s);
         DefRewriteKeeping(s, [](const DEF738& d) { return d.PROJNAME == "Kitchen"; });
       },
       1},
      {"reports",
       [](AppState& s) {
         // Both reports are written, so each step runs twice.
         const ProjectReports reports =
             MakeProjectReports("Kitchen", {Cabinet("A")}, FactoryDefaults("Kitchen"), false);
         WriteProjectReports(s.COM_DATAPATH, reports);
       },
       2},
      {"the files of a command run",  // two reports in place already, three files new
       [](AppState& s) {
         const ProjectReports reports =
             MakeProjectReports("Kitchen", {Cabinet("A")}, FactoryDefaults("Kitchen"), false);
         std::vector<FileToWrite> files = ReportFiles(s.COM_DATAPATH, reports);
         for (const char* name : {"SheetPlan.txt", "SheetPlan.csv", "ShopPacket.pdf"})
           files.push_back({s.COM_DATAPATH + "/" + name, std::string(5000, 'n')});
         WriteTogether(files);
       },
       5},
  };
  // Taken once before any fault, so every iteration is measured against the untouched folder.
  const std::set<std::string> filesBefore = FilesIn(folder.Path());
  const std::vector<std::string> watched = {state.COM_PRJLOCN, state.COM_DEFLOCN,
                                            folder.File(kReportByCabinetName),
                                            folder.File(kReportByPartName)};
  std::vector<Bytes> before;
  for (const std::string& path : watched) before.push_back(ReadAll(path));

  for (const Operation& operation : operations) {
    for (const Step step : {Step::Write, Step::Flush, Step::Rename}) {
      for (int call = 1; call <= operation.filesWritten; ++call) {
        SCOPED_TRACE(std::string(operation.name) + ", " + StepName(step) + " #" +
                     std::to_string(call));
        // A fresh AppState per iteration, with only the paths copied, keeps no open file or record
        // from one failed run to the next.
        AppState s;
        s.COM_DATAPATH = state.COM_DATAPATH;
        s.COM_DEFLOCN = state.COM_DEFLOCN;
        s.COM_PRJNAME = state.COM_PRJNAME;
        s.COM_PRJLOCN = state.COM_PRJLOCN;
        // ENOSPC makes the expected reason easy to tell apart from any other failure.
        FailingLayer layer(step, call, ENOSPC);
        {
          ScopedFileLayer faults(layer);
          try {
            operation.run(s);
            ADD_FAILURE() << "the change succeeded although a step failed";
          } catch (const FileError& e) {
            EXPECT_EQ(e.reason(), std::strerror(ENOSPC));
            // A file of the change, in the folder.
            EXPECT_EQ(fs::path(e.path()).parent_path(), folder.Path()) << e.path();
          }
        }
        // Proves the chosen call was actually reached, so the checks below do test a failure.
        EXPECT_TRUE(layer.Fired());
        for (std::size_t i = 0; i < watched.size(); ++i)
          EXPECT_EQ(ReadAll(watched[i]), before[i]) << watched[i];
        // An unchanged set of names means no temporary was left behind.
        EXPECT_EQ(FilesIn(folder.Path()), filesBefore);
        // The file the change was made on is still open and readable.
        if (s.PRJFILE.IsOpen()) {
          // Record 1 is the second record, B, which every operation here leaves in place when it
          // fails. That includes deleting record 0.
          PrjSR(s, 1);
          EXPECT_EQ(s.PRJDATA.CABINET, "B");
        }
      }
    }
  }
}

// Every file of a run reaches the disk before it is put in place: the reports as much as the
// record files, and the sheet plan's files with them.
TEST_F(FileFaultsTest, ReportsAndTheFilesOfARun_AreSyncedBeforeTheyAreRenamed) {
  class SyncRecorder : public FileLayer {
   public:
    bool Flush(std::FILE* file, bool sync) override {
      syncs.push_back(sync);
      return FileLayer::Flush(file, sync);
    }
    std::vector<bool> syncs;
  } layer;
  ScopedFileLayer recording(layer);
  const ProjectReports reports =
      MakeProjectReports("Kitchen", {Cabinet("A")}, FactoryDefaults("Kitchen"), false);
  WriteProjectReports(state.COM_DATAPATH, reports);
  std::vector<FileToWrite> files = ReportFiles(state.COM_DATAPATH, reports);
  files.push_back({folder.File("SheetPlan.txt"), "plan"});
  WriteTogether(files);
  // Five flushes, all with sync set: two from WriteProjectReports, then two reports and the plan
  // from WriteTogether.
  EXPECT_EQ(layer.syncs, std::vector<bool>(5, true));
}

TEST_F(FileFaultsTest, ChangesThatSucceed_ReplaceTheFileWhole) {
  PrjOpen(state);
  // Position 2 is just past the last of the two records, so this write appends C.
  state.PRJFILE.Seek(2);
  state.PRJDATA = Cabinet("C");
  PrjWrite(state);
  // Record 0 is A, renamed here to A2.
  PrjSRS(state, 0);
  state.PRJDATA.CABINET = "A2";
  PrjWrite(state);
  EXPECT_EQ(ReadAll(state.COM_PRJLOCN), Concat({EncodePrj([] {
                                                  PRJ738 c = Cabinet("A");
                                                  c.CABINET = "A2";
                                                  return c;
                                                }()),
                                                EncodePrj(Cabinet("B")), EncodePrj(Cabinet("C"))}));
  // After record 0 is written, the position is 1, the record that follows.
  EXPECT_EQ(state.PRJFILE.Position(), 1);
  // Project, defaults and two reports; no temporary remains.
  EXPECT_EQ(FilesIn(folder.Path()).size(), 4u);  // nothing left beside the files
}

#ifdef BW_HAVE_FILE_SIZE_LIMIT
TEST_F(FileFaultsTest, FileSizeLimitDuringAnAppend_FailsWithTheReasonAndKeepsTheOldFile) {
  const Bytes old = ReadAll(state.COM_PRJLOCN);
  PrjOpen(state);
  state.PRJFILE.Seek(2);
  state.PRJDATA = Cabinet("C");
  {
    // The limit allows the two existing records plus 40 bytes.
    testing::FileSizeLimit limit(2 * kPrjRecordSize + 40);
    try {
      PrjWrite(state);
      FAIL() << "the append succeeded beyond the file-size limit";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path(), state.COM_PRJLOCN);
      EXPECT_EQ(e.reason(), std::strerror(EFBIG));
    }
  }
  EXPECT_EQ(ReadAll(state.COM_PRJLOCN), old);
  // A length that is a whole number of records shows that no partial record was kept.
  EXPECT_EQ(ReadAll(state.COM_PRJLOCN).size() % kPrjRecordSize, 0u);
  EXPECT_EQ(FilesIn(folder.Path()).size(), 4u);
}
#endif

TEST_F(FileFaultsTest, StaleTemporaries_OnlyOursAreCleared) {
  // Removed names have six letters or digits after ~bw and end in .tmp. Proj.tmp goes, and so does
  // Kitchen.tmp, which sits beside Kitchen.738.
  const std::set<std::string> ours = {"Kitchen.738.~bwAb3xY9.tmp",
                                      "CutListByPart.txt.~bw000000.tmp", "Proj.tmp", "Kitchen.tmp"};
  // Kept names differ: three characters after ~bw, punctuation in that place, .tmp not at the end,
  // or Bath.tmp with no Bath project beside it.
  const std::set<std::string> others = {"Bath.tmp",  // no project Bath beside it
                                        "notes.~bwAb3.tmp", "Kitchen.738.~bw-_!?..tmp",
                                        "photo.tmp.jpg"};
  for (const auto& name : ours) WriteAll(folder.File(name), Bytes{1});
  for (const auto& name : others) WriteAll(folder.File(name), Bytes{2});
  fs::create_directory(folder.File("Folder.738.~bwAAAAAA.tmp"));  // not a file: left alone

  const std::vector<std::string> removed = RemoveStaleTemporaries(folder.Path().string());

  // The returned list holds one entry per removed file, so its size must match.
  EXPECT_EQ(removed.size(), ours.size());
  const std::set<std::string> left = FilesIn(folder.Path());
  for (const auto& name : ours) EXPECT_EQ(left.count(name), 0u) << name;
  for (const auto& name : others) EXPECT_EQ(left.count(name), 1u) << name;
  EXPECT_EQ(left.count("Folder.738.~bwAAAAAA.tmp"), 1u);
  EXPECT_EQ(left.count("Kitchen.738"), 1u);
}

TEST_F(FileFaultsTest, TemporaryNames_AreBesideTheTargetAndRecognised) {
  const std::string target = folder.File("Kitchen.738");
  const std::string temporary = TemporaryPathFor(target);
  EXPECT_EQ(fs::path(temporary).parent_path(), folder.Path());
  // rfind with start 0 checks for a prefix: the temporary is the target's full path followed by
  // .~bw.
  EXPECT_EQ(temporary.rfind(target + ".~bw", 0), 0u) << temporary;
  EXPECT_TRUE(IsOwnTemporary(folder.Path().string(), fs::path(temporary).filename().string()));
  // Two calls give two different names, so temporaries for the same target never collide.
  EXPECT_NE(TemporaryPathFor(target), temporary);
}

// Something that is not a regular file in place of a project or defaults file: every reader
// refuses it at once, naming the path and what is wrong.
TEST_F(FileFaultsTest, SpecialFilesInPlaceOfRecordFiles_AreRefusedQuicklyWithThePath) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  } cases[] = {
      {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "is a named pipe, not a regular file"},
      {"device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       "is a device, not a regular file"},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder, not a file"},
      {"oversized",
       [](const std::string& p) {
         WriteAll(p, Bytes{});
         // One byte past the limit is the smallest size that must be refused.
         fs::resize_file(p, kMaxReadableFileBytes + 1);  // sparse: takes no disk space
       },
       "is larger than 64 MiB, more than any file of this program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each bad file is tried once as the project and once as the defaults. When the defaults file
    // is the bad one, a valid one-record project is written so the readers get as far as the
    // defaults.
    for (const bool defaults : {false, true}) {
      testing::TempFolder data;
      const std::string project = data.File("Kitchen.738");
      const std::string defaultsFile = data.File(kDefaultsFileName);
      if (defaults) {
        WriteAll(project, EncodePrj(Cabinet("A")));
        c.make(defaultsFile);
      } else {
        c.make(project);
      }
      const std::string refused = defaults ? defaultsFile : project;
      const auto start = std::chrono::steady_clock::now();
      // Every reader must throw a FileError naming the bad path and this case's reason. Returning
      // normally counts as a failure.
      const auto expectRefused = [&](const std::function<void()>& read, const char* reader) {
        try {
          read();
          ADD_FAILURE() << reader << " read " << refused;
        } catch (const FileError& e) {
          EXPECT_EQ(e.path(), refused) << reader;
          EXPECT_EQ(e.reason(), c.reason) << reader;
        }
      };
      // The command reader is given the folder and project name rather than the paths.
      expectRefused([&] { ReadProjectFolder(data.Path().string(), "Kitchen"); }, "command");
      AppState s;
      s.COM_DEFLOCN = defaultsFile;
      s.COM_PRJLOCN = project;
      expectRefused([&] { defaults ? DefOpen(s) : PrjOpen(s); }, "program");
      // Two seconds bounds all readers together, so a reader that waits on the pipe or the device
      // fails the test instead of passing slowly.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
  }
}

}  // namespace
}  // namespace bw
