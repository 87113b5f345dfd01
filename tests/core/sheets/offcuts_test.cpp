// The offcuts on hand: read whole or not at all, changed only by adding and taking pieces,
// each change made on what the file holds now.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reports_test_support.h"
#include "sheets/offcuts.h"

namespace bw::sheets {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the system temp directory, named after the test, so tests
// never share an offcuts file.
class OffcutsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("bw_offcuts_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clearing the folder before creating it removes a file left behind by an earlier run that
    // stopped before TearDown.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Overwrites the offcuts file with raw bytes, the way another program would. Binary mode keeps
  // the text byte for byte, with no newline translation.
  void Write(const std::string& text) { std::ofstream(folder_ / kOffcutsFileName, std::ios::binary) << text; }
  std::string Path() const { return (folder_ / kOffcutsFileName).string(); }
  fs::path folder_;
};

TEST_F(OffcutsFileTest, ChangesTakeAndAddPiecesOnWhatTheFileHoldsNow) {
  // The folder exists but holds no offcuts file yet, and that loads as an empty list rather than
  // as damage.
  EXPECT_TRUE(LoadOffcuts(folder_.string()).offcuts.empty());
  // Sizes are counts of 1/64 inch, so 48 * 64 = 3072 is 48 inches.
  const Offcut ply{"Plywood 3/4", 48 * 64, 24 * 64, 2};
  // Added turned and in two entries: one entry, the longer side as the length.
  ChangeOffcuts(folder_.string(), {}, {ply, {"Plywood 3/4", 24 * 64, 48 * 64, 1}});
  // The turned 24 x 48 piece merges into the 48 x 24 entry, so the counts add up to 2 + 1 = 3.
  LoadedOffcuts loaded = LoadOffcuts(folder_.string());
  EXPECT_EQ(loaded.message, "");
  EXPECT_EQ(loaded.offcuts, (std::vector<Offcut>{{"Plywood 3/4", 48 * 64, 24 * 64, 3}}));
  // The file keeps sizes as inch text, so the width of 1536 sixty-fourths is written as "24".
  EXPECT_NE(reports_testing::ReadBytes(Path()).find("\"width\": \"24\""), std::string::npos);

  // Another program adds a piece meanwhile: it is kept.
  Write(OffcutsToJson({{"Plywood 3/4", 48 * 64, 24 * 64, 3}, {"Plywood 1/2", 30 * 64, 20 * 64, 1}}));
  // The take list names the whole entry of 3. The add list brings in a 40 x 10 piece. The Plywood
  // 1/2 entry written meanwhile is not in either list, yet it survives.
  const std::vector<Offcut> after =
      ChangeOffcuts(folder_.string(), {{"Plywood 3/4", 48 * 64, 24 * 64, 3}}, {{"Plywood 3/4", 40 * 64, 10 * 64, 1}});
  EXPECT_EQ(after, (std::vector<Offcut>{{"Plywood 1/2", 30 * 64, 20 * 64, 1}, {"Plywood 3/4", 40 * 64, 10 * 64, 1}}));
  EXPECT_EQ(LoadOffcuts(folder_.string()).offcuts, after);

  // A piece no longer there is not taken twice: nothing changes.
  const std::string before = reports_testing::ReadBytes(Path());
  EXPECT_THROW(ChangeOffcuts(folder_.string(), {{"Plywood 3/4", 48 * 64, 24 * 64, 1}}, {}), std::runtime_error);
  EXPECT_EQ(reports_testing::ReadBytes(Path()), before);
}

TEST_F(OffcutsFileTest, DamagedFileGivesAMessageAndNoOffcuts) {
  // Each pair is file text and a fragment that the message must contain. Field errors name their
  // JSON path, such as offcuts[0].length.
  const char* cases[][2] = {
      {"{\"offcuts\": [", "not valid JSON"},
      {"{\"offcuts\": {}}", "offcuts: not a list"},
      {R"({"offcuts": [{"material": "Ply", "length": "1/3", "width": "4"}]})", "offcuts[0].length: not a length"},
      {R"({"offcuts": [{"material": "Ply", "length": "9000", "width": "4"}]})", "below 9000 inches"},
      {R"({"offcuts": [{"material": "Ply", "length": "12", "width": "4", "count": 0}]})", "offcuts[0].count"},
      {R"({"offcuts": [{"length": "12", "width": "4"}]})", "offcuts[0].material"},
      {R"({"format": 2})", "newer format"},
  };
  // The same file is overwritten for each case, so every load sees only that case's text.
  for (const auto& [text, reason] : cases) {
    Write(text);
    const LoadedOffcuts loaded = LoadOffcuts(folder_.string());
    EXPECT_TRUE(loaded.offcuts.empty()) << text;
    EXPECT_NE(loaded.message.find("The offcuts file " + Path() + " is damaged: "), std::string::npos) << loaded.message;
    EXPECT_NE(loaded.message.find(reason), std::string::npos) << loaded.message;
    // A change refuses a damaged file instead of replacing it. The next check confirms the damaged
    // bytes are still there.
    EXPECT_THROW(ChangeOffcuts(folder_.string(), {}, {{"Ply", 64, 64, 1}}), std::runtime_error);
    EXPECT_EQ(reports_testing::ReadBytes(Path()), text);
  }
  fs::remove(Path());
  // Reading /dev/zero yields zero bytes without end, so the load is expected to refuse it by its
  // file type and report "is a device".
  fs::create_symlink("/dev/zero", Path());
  EXPECT_NE(LoadOffcuts(folder_.string()).message.find("is a device"), std::string::npos);
}

}  // namespace
}  // namespace bw::sheets
