/*
 * Tests an error log that holds its lines in memory and mirrors them to one file once it knows
 * what that file holds. The log reads the file only on its first opening, and it holds back lines
 * logged before then until that opening or the close. Each later line rewrites the whole file with
 * CR LF endings. A path that is not a regular file is never read or replaced. Each fixture test
 * gets its own temporary folder and a clock fixed at 2024-05-01 14:07, so expected lines can be
 * written out in full.
 */
#include "services/error_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Builds a std::tm with the year counted from 1900 and the month counted from 0, so At(2024, 5, 1,
// 14, 7) gives tm_year 124 and tm_mon 4. Seconds and the other fields stay zero.
std::tm At(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

// Reads in binary so that CR bytes survive and the tests can compare the line endings exactly.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the parent folders first, so a test can plant a file under folders that the log has not
// made yet.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name keep runs and tests apart. remove_all clears what an
    // earlier run with the same seed left behind.
    root_ = fs::temp_directory_path() /
            ("bw_error_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Neither folder between root_ and the file exists yet, so a test can see the log create them.
    path_ = root_ / "appdata" / "Larchmoor" / "Boxwright.txt";
  }
  void TearDown() override { fs::remove_all(root_); }

  bw::ErrorLog MakeLog() {
    return bw::ErrorLog(path_.string(), [] { return At(2024, 5, 1, 14, 7); });
  }

  fs::path root_;
  fs::path path_;
};

// The expected format is the date, a space, the time, then unit, routine and message, each
// separated by one space. Year 999 comes out as 0999 and midnight as 00:00.
TEST(ErrorLogLineTest, LogLine_FormatsDateUnitRoutineMessage) {
  struct Case {
    std::tm when;
    const char* expected;
  } cases[] = {
      {At(2024, 5, 1, 14, 7), "2024-05-01 14:07 u_main CatchError CE-Trap: Division by zero"},
      {At(2031, 12, 31, 0, 0), "2031-12-31 00:00 u_main CatchError CE-Trap: Division by zero"},
      {At(999, 1, 9, 23, 59), "0999-01-09 23:59 u_main CatchError CE-Trap: Division by zero"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bw::ErrorLog::LogLine(c.when, "u_main", "CatchError", "CE-Trap: Division by zero"),
              c.expected);
}

// Opening with no file yet returns false, since there are no entries. It still creates the folder
// and records the path, but it does not create the file itself.
TEST_F(ErrorLogTest, Open_NoFile_CreatesFolderAndReportsNoEntries) {
  auto log = MakeLog();
  EXPECT_EQ(log.FileName(), "");
  EXPECT_FALSE(log.OpenErrLog());
  EXPECT_TRUE(fs::is_directory(path_.parent_path()));
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_EQ(log.FileName(), path_.string());
}

TEST_F(ErrorLogTest, Open_FileWithEntries_ReadsThemOnceAndAsksOnlyOnce) {
  // Lines split on both CR LF and LF, and the last line counts even without a terminator. The
  // three leading bytes do not appear in "first".
  WriteBytes(path_,
             "\xEF\xBB\xBF"
             "first\r\nsecond\nthird");
  auto log = MakeLog();
  EXPECT_TRUE(log.OpenErrLog());
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"first", "second", "third"}));
  // Later openings neither reread nor ask again.
  WriteBytes(path_, "changed behind our back\r\n");
  // The second opening returns false and keeps the three lines read before, although the file has
  // changed.
  EXPECT_FALSE(log.OpenErrLog());
  EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(ErrorLogTest, LogError_WhenOpen_SavesAtOnceWithCrLf) {
  WriteBytes(path_, "old\r\n");
  auto log = MakeLog();
  log.OpenErrLog();
  EXPECT_TRUE(log.LogError("u_main", "CatchError", "CE-Trap: disk full"));
  EXPECT_EQ(ReadBytes(path_), "old\r\n2024-05-01 14:07 u_main CatchError CE-Trap: disk full\r\n");
}

// Before the first opening, LogError succeeds but leaves the file alone. The opening then keeps
// "old" and saves the held line after it.
TEST_F(ErrorLogTest, LogError_BeforeOpen_IsKeptAndSavedAfterTheFilesLines) {
  WriteBytes(path_, "old\r\n");
  auto log = MakeLog();
  EXPECT_TRUE(log.LogError("lms_privs", "FindUpdate", "Unable to allocate Temp Folder"));
  EXPECT_EQ(ReadBytes(path_), "old\r\n");  // nothing known yet about the file
  EXPECT_TRUE(log.OpenErrLog());
  EXPECT_EQ(ReadBytes(path_),
            "old\r\n2024-05-01 14:07 lms_privs FindUpdate Unable to allocate Temp Folder\r\n");
}

TEST_F(ErrorLogTest, LogError_NeverOpened_IsSavedAtClose) {
  WriteBytes(path_, "old\r\n");
  auto log = MakeLog();
  log.LogError("u_main", "CatchError", "CE-Trap: boom");
  // Closing without ever opening still saves the file's lines followed by the held one. Lines() is
  // empty afterwards.
  EXPECT_TRUE(log.CloseErrLog());
  EXPECT_EQ(ReadBytes(path_), "old\r\n2024-05-01 14:07 u_main CatchError CE-Trap: boom\r\n");
  EXPECT_TRUE(log.Lines().empty());
}

// The user attaches the file to the support ticket after the request has emptied the log, so
// the file keeps the erased lines (and saves new ones after them) until the program closes.
TEST_F(ErrorLogTest, Clear_KeepsTheFileUntilClosingAndErasedLinesStayErased) {
  WriteBytes(path_, "one\r\ntwo\r\n");
  auto log = MakeLog();
  ASSERT_TRUE(log.OpenErrLog());
  // Clear empties memory but leaves the file as it was.
  EXPECT_TRUE(log.Clear());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(ReadBytes(path_), "one\r\ntwo\r\n");
  log.LogError("u_main", "CatchError", "CE-Trap: later");
  // A new line is saved after the erased lines, which the file still holds at this point.
  EXPECT_EQ(ReadBytes(path_),
            "one\r\ntwo\r\n2024-05-01 14:07 u_main CatchError CE-Trap: later\r\n");
  EXPECT_TRUE(log.CloseErrLog());
  // Closing writes only what memory holds, so the erased lines are gone. Reopening then reads that
  // one line.
  EXPECT_EQ(ReadBytes(path_), "2024-05-01 14:07 u_main CatchError CE-Trap: later\r\n");
  EXPECT_TRUE(log.OpenErrLog());
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(ErrorLogTest, LogThatIsNotARegularFile_IsNeitherReadNorReplaced) {
  fs::create_directories(path_.parent_path());
  // A symlink to a device stands where the log should be.
  fs::create_symlink("/dev/zero", path_);
  auto log = MakeLog();
  EXPECT_FALSE(log.OpenErrLog());
  EXPECT_EQ(log.LastError(), path_.string() + ": is a device, not a regular file");
  // Because reading was refused, logging is refused too, and the symlink stays in place.
  EXPECT_FALSE(log.LogError("u_main", "CatchError", "CE-Trap: x"));
  EXPECT_TRUE(fs::is_symlink(path_));
}

TEST_F(ErrorLogTest, Close_WritesAndReleasesThenOpenReadsAgain) {
  auto log = MakeLog();
  log.OpenErrLog();
  log.LogError("u_main", "CatchError", "CE-Trap: x");
  EXPECT_TRUE(log.CloseErrLog());
  EXPECT_FALSE(log.IsOpen());
  // Closing clears both IsOpen and FileName, so the next opening reads the file again.
  EXPECT_EQ(log.FileName(), "");
  EXPECT_TRUE(log.OpenErrLog());
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"2024-05-01 14:07 u_main CatchError CE-Trap: x"}));
}

TEST_F(ErrorLogTest, UnreadableLog_IsNeverOverwritten) {
  // A folder at the log's path, with a file inside, checks that opening, logging and closing all
  // fail without touching that file.
  fs::create_directories(path_);  // something that cannot be read as the log
  fs::path inside = path_ / "keep.txt";
  WriteBytes(inside, "precious");
  auto log = MakeLog();
  EXPECT_FALSE(log.OpenErrLog());
  EXPECT_NE(log.LastError().find(path_.string()), std::string::npos);
  EXPECT_FALSE(log.LogError("u_main", "CatchError", "CE-Trap: y"));
  EXPECT_FALSE(log.CloseErrLog());
  EXPECT_EQ(ReadBytes(inside), "precious");
}

TEST_F(ErrorLogTest, SaveFailure_ReportsThePathAndKeepsTheLine) {
  // A regular file sits where the log's folder must go, so saving fails.
  WriteBytes(root_ / "blocker", "a file where the folder should be");
  bw::ErrorLog log((root_ / "blocker" / "Boxwright.txt").string(),
                   [] { return At(2024, 5, 1, 14, 7); });
  log.OpenErrLog();
  EXPECT_FALSE(log.LogError("u_main", "CatchError", "CE-Trap: z"));
  EXPECT_NE(log.LastError().find("Boxwright.txt"), std::string::npos);
  // The line that failed to save is still kept in memory.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(ErrorLogMemoryTest, NoPath_KeepsLinesInMemoryOnly) {
  // With an empty path, every operation succeeds and the lines exist in memory only.
  bw::ErrorLog log("", [] { return At(2024, 5, 1, 14, 7); });
  EXPECT_TRUE(log.LogError("u", "r", "m"));
  EXPECT_TRUE(log.OpenErrLog());
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"2024-05-01 14:07 u r m"}));
  EXPECT_TRUE(log.CloseErrLog());
}

}  // namespace
