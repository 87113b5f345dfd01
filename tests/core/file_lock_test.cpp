// Two programs on one data folder: a change is made under the file's lock from the file as it
// is on disk, and one made from an out-of-date reading is refused, so no save is ever undone.
// Each AppState stands for one copy of the program: the lock is per open file, so two states in
// one process meet exactly as two processes do.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "project/app_state.h"
#include "files/file_lock.h"
#include "files/staged_file.h"
#include "project/project_files.h"
#include "record_test_support.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::Concat;
using testing::FilesIn;
using testing::ReadAll;
using testing::WriteAll;

PRJ738 Cabinet(const std::string& name, float width = 24) {
  PRJ738 c;
  c.CABINET = name;
  c.OVWIDE = width;
  c.OVDEEP = 24;
  c.OVHIGH = 34.5f;
  return c;
}

TEST(FileLockTest, HeldLock_KeepsOthersOutUntilReleased) {
  testing::TempFolder folder;
  const std::string path = folder.File("Kitchen.738");
  WriteAll(path, Bytes{1, 2, 3});
  std::optional<FileLock> first = FileLock::TryLock(path);
  ASSERT_TRUE(first && first->Held());
  EXPECT_FALSE(FileLock::TryLock(path));
  try {
    FileLock::Lock(path, std::chrono::milliseconds(60));
    ADD_FAILURE() << "locked a file another holder has";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), path);
    EXPECT_EQ(e.reason(), "in use by another program that is changing it; try again");
  }
  first->Release();
  EXPECT_TRUE(FileLock::TryLock(path));
  EXPECT_EQ(ReadAll(path), (Bytes{1, 2, 3}));  // locking never changes the file
}

TEST(FileLockTest, CreateLocked_RefusesAnExistingNameAndIsNeverSeenUnlocked) {
  testing::TempFolder folder;
  const std::string path = folder.File("x.~bwAAAAAA.tmp");
  std::optional<FileLock> made = FileLock::CreateLocked(path);
  ASSERT_TRUE(made);
  EXPECT_FALSE(FileLock::TryLock(path));
  EXPECT_FALSE(FileLock::CreateLocked(path));
}

// Another program's change, made between this copy's reading and its change.
struct ForeignChange {
  const char* name;
  std::function<void(const std::string& path, const Bytes& now, const Bytes& record)> make;
};

const ForeignChange kForeignChanges[] = {
    {"a copy that replaces the file",
     [](const std::string& path, const Bytes& now, const Bytes&) {
       Bytes changed = now;
       changed[40] ^= 0x01;
       WriteAll(path + ".other", changed);
       fs::rename(path + ".other", path);
     }},
    {"a tool that writes in place",
     [](const std::string& path, const Bytes& now, const Bytes&) {
       Bytes changed = now;
       changed[now.size() - 1] ^= 0x01;
       std::FILE* file = std::fopen(path.c_str(), "r+b");
       std::fwrite(changed.data(), 1, changed.size(), file);
       std::fclose(file);
     }},
    {"a copy that appends a record",
     [](const std::string& path, const Bytes& now, const Bytes& record) {
       WriteAll(path, Concat({now, record}));
     }},
};

// A data folder with the project Kitchen (cabinets A and B) and the defaults of Kitchen and Bath.
struct KitchenFolder {
  KitchenFolder() {
    state.COM_DATAPATH = folder.Path().string();
    state.COM_PRJNAME = "Kitchen";
    state.COM_PRJLOCN = folder.File("Kitchen.738");
    state.COM_DEFLOCN = folder.File(kDefaultsFileName);
    WriteAll(state.COM_PRJLOCN, Concat({EncodePrj(Cabinet("A")), EncodePrj(Cabinet("B"))}));
    WriteAll(state.COM_DEFLOCN,
             Concat({EncodeDef(FactoryDefaults("Kitchen")), EncodeDef(FactoryDefaults("Bath"))}));
  }
  testing::TempFolder folder;
  AppState state;
};

class StaleChangeTest : public ::testing::Test, protected KitchenFolder {};

TEST_F(StaleChangeTest, EveryChangeFromAnOutOfDateReading_IsRefusedAndWritesNothing) {
  struct Change {
    const char* name;
    bool defaults;  // on the defaults file, else the project file
    std::function<void(AppState&)> make;
  };
  const Change changes[] = {
      {"apply", false,
       [](AppState& s) {
         PrjSRS(s, 1);
         s.PRJDATA.OVWIDE = 30;
         PrjWrite(s);
       }},
      {"new cabinet", false,
       [](AppState& s) {
         s.PRJFILE.Seek(2);
         s.PRJDATA = Cabinet("C");
         PrjWrite(s);
       }},
      {"rename", false,
       [](AppState& s) {
         PrjSRS(s, 0);
         s.PRJDATA.CABINET = "A2";
         PrjWrite(s);
       }},
      {"delete cabinet", false, [](AppState& s) { PrjRewriteWithout(s, 0); }},
      {"defaults window", true,
       [](AppState& s) {
         DefSRS(s, s.COM_DEFPTR);
         s.DEFDATA.GAP = 0.25f;
         DefWrite(s);
       }},
  };
  for (const Change& change : changes) {
    for (const ForeignChange& foreign : kForeignChanges) {
      SCOPED_TRACE(std::string(change.name) + " after " + foreign.name);
      KitchenFolder fixture;  // fresh files for every case
      AppState& s = fixture.state;
      PrjOpen(s);
      DefOpen(s);
      GetDefault(s);
      const std::string& path = change.defaults ? s.COM_DEFLOCN : s.COM_PRJLOCN;
      foreign.make(path, ReadAll(path),
                   change.defaults ? EncodeDef(FactoryDefaults("Other")) : EncodePrj(Cabinet("Other")));
      const Bytes theirs = ReadAll(path);
      const std::set<std::string> files = FilesIn(fixture.folder.Path());
      try {
        change.make(s);
        ADD_FAILURE() << "a change from an out-of-date reading was written";
      } catch (const FileChangedError& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(e.reason(), "changed by another program since it was read here");
      }
      EXPECT_EQ(ReadAll(path), theirs);
      EXPECT_EQ(FilesIn(fixture.folder.Path()), files) << "a temporary was left";
      // Read again (the window's reload), the same change goes through.
      s.PRJFILE.Rewind();
      s.DEFFILE.Rewind();
      EXPECT_NO_THROW(change.make(s));
      EXPECT_NE(ReadAll(path), theirs);
    }
  }
}

TEST_F(StaleChangeTest, ChangesOfThisCopyAlone_FollowOneAnotherWithoutRefusal) {
  PrjOpen(state);
  for (int i = 0; i < 3; ++i) {
    PrjSRS(state, 0);
    state.PRJDATA.OVWIDE = static_cast<float>(20 + i);
    PrjWrite(state);
  }
  PrjRewriteWithout(state, 1);
  PrjSR(state, 0);
  EXPECT_EQ(state.PRJDATA.OVWIDE, 22);
  EXPECT_EQ(ReadAll(state.COM_PRJLOCN), EncodePrj(state.PRJDATA));
}

// Copies that each open a new project at the same moment add one defaults record each; the
// lock makes their reads and appends take turns, so none is lost or doubled.
TEST_F(StaleChangeTest, CopiesAddingDefaultsAtOnce_KeepEveryRecord) {
  constexpr int kCopies = 6;
  std::atomic<int> ready{0};
  std::vector<std::future<void>> copies;
  for (int i = 0; i < kCopies; ++i) {
    copies.push_back(std::async(std::launch::async, [&, i] {
      AppState s;
      s.COM_DEFLOCN = state.COM_DEFLOCN;
      s.COM_PRJNAME = "Job " + std::to_string(i);
      DefOpen(s);
      ++ready;
      while (ready < kCopies) std::this_thread::yield();
      GetDefault(s);
      GetDefault(s);  // found now: not added again
    }));
  }
  for (auto& copy : copies) EXPECT_NO_THROW(copy.get());
  const Bytes all = ReadAll(state.COM_DEFLOCN);
  ASSERT_EQ(all.size(), (2 + kCopies) * kDefRecordSize);
  std::multiset<std::string> names;
  for (std::size_t at = 0; at < all.size(); at += kDefRecordSize)
    names.insert(DecodeDef(Bytes(all.begin() + at, all.begin() + at + kDefRecordSize)).PROJNAME);
  for (int i = 0; i < kCopies; ++i) EXPECT_EQ(names.count("Job " + std::to_string(i)), 1u) << i;
}

// The delete of a project keeps the defaults of every project still on file, decided on the
// file as it is when the delete runs, not as this copy last read it.
TEST_F(StaleChangeTest, DefaultsRewrite_KeepsRecordsAddedElsewhereMeanwhile) {
  DefOpen(state);
  WriteAll(state.COM_DEFLOCN, Concat({ReadAll(state.COM_DEFLOCN), EncodeDef(FactoryDefaults("Shop"))}));
  DefRewriteKeeping(state, [](const DEF738& d) { return d.PROJNAME != "Bath"; });
  EXPECT_EQ(ReadAll(state.COM_DEFLOCN),
            Concat({EncodeDef(FactoryDefaults("Kitchen")), EncodeDef(FactoryDefaults("Shop"))}));
}

// A change puts a new file in place; the lock held around it goes on with the new file, so
// another copy cannot slip in between a read and the change that follows it.
TEST_F(StaleChangeTest, LockHeldAcrossAChange_StaysOnTheFileNowInPlace) {
  PrjOpen(state);
  {
    const RecordFile::ChangeScope locked = state.PRJFILE.HoldChangeLock();
    PrjSRS(state, 0);
    state.PRJDATA.OVWIDE = 18;
    PrjWrite(state);
    EXPECT_FALSE(FileLock::TryLock(state.COM_PRJLOCN));
    PrjSRS(state, 1);
    PrjWrite(state);
    EXPECT_FALSE(FileLock::TryLock(state.COM_PRJLOCN));
  }
  EXPECT_TRUE(FileLock::TryLock(state.COM_PRJLOCN));
}

TEST_F(StaleChangeTest, ChangeWhileAnotherCopyHoldsTheLock_WaitsForIt) {
  PrjOpen(state);
  AppState other;
  other.COM_PRJLOCN = state.COM_PRJLOCN;
  PrjOpen(other);
  auto held = std::make_unique<RecordFile::ChangeScope>(other.PRJFILE.HoldChangeLock());
  auto change = std::async(std::launch::async, [this] {
    PrjSRS(state, 0);
    state.PRJDATA.OVWIDE = 40;
    PrjWrite(state);
  });
  EXPECT_EQ(change.wait_for(std::chrono::milliseconds(150)), std::future_status::timeout);
  held.reset();
  change.get();
  PrjSR(other, 0);
  EXPECT_EQ(other.PRJDATA.OVWIDE, 24) << "the other copy still shows what it read";
  other.PRJFILE.Rewind();
  PrjSR(other, 0);
  EXPECT_EQ(other.PRJDATA.OVWIDE, 40);
}

TEST(StagedTemporariesTest, ClearingLeavesTheTemporariesOfLiveWriters) {
  testing::TempFolder folder;
  const std::string target = folder.File("SheetPlan.txt");
  const std::string left = folder.File("SheetPlan.csv.~bwAbCdEf.tmp");  // a killed run's
  WriteAll(left, Bytes{9});
  StagedReplacement live(target, "new plan", Durability::Synced);
  const std::vector<std::string> removed = RemoveStaleTemporaries(folder.Path().string());
  EXPECT_EQ(removed, std::vector<std::string>{left});
  EXPECT_TRUE(fs::exists(live.Temporary()));
  live.Commit();
  EXPECT_EQ(ReadAll(target), (Bytes{'n', 'e', 'w', ' ', 'p', 'l', 'a', 'n'}));
  EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"SheetPlan.txt"});
}

TEST(StagedTemporariesTest, InterruptClearing_RemovesWhatIsBeingWrittenNow) {
  testing::TempFolder folder;
  auto first = std::make_unique<StagedReplacement>(folder.File("a.txt"), "a", Durability::Unsynced);
  {
    StagedReplacement done(folder.File("b.txt"), "b", Durability::Unsynced);
    done.Commit();
  }
  RemoveTemporariesInProgress();
  EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{"b.txt"});
  EXPECT_THROW(first->Commit(), FileError);
}

}  // namespace
}  // namespace bw
