/*
 * Checks the project-maintenance helpers in two groups. The first is pure functions: stripping
 * text, checking a typed project name under plain or Windows rules, testing mask bits, sorting
 * names, building paths and matching a name against those on file. These run from tables of cases
 * whose failure messages name the input. The second is file-system operations: listing project
 * files, read-only checks and creating an empty file. These run in the ProjectFolder fixture,
 * which gives each test its own empty folder under the temporary directory and removes it
 * afterwards, so no test sees another's files.
 */
#include "project/project_maintenance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/paths.h"
#include "project/project_files.h"
#include "project/record_file.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// StripS keeps removing until no copy of the first argument is left, rather than making a single
// pass. The empty-pattern case shows that an empty search text leaves the input unchanged instead
// of matching without end.
TEST(StripS, RemovesEveryOccurrenceUntilNoneIsLeft) {
  struct Case {
    std::string take, from, expected;
  };
  const std::vector<Case> cases = {
      {".", ".738", "738"},   {".", "a.b.c", "abc"},
      {"ab", "aabb", ""},  // removing the inner "ab" joins a new one
      {"ab", "xaabby", "xy"}, {"x", "", ""},
      {"", "keep", "keep"},   {"zz", "no match", "no match"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripS(c.take, c.from), c.expected) << c.take << " from " << c.from;
  }
}

// Under plain rules (second argument false) the expected result is 0 for an accepted name and 9109
// once the text exceeds 100 bytes. It is 9102 for an empty, blank-only or dot-only name, or one
// holding a slash, backslash or control byte. Surrounding blanks are ignored for the content check
// but still counted for length, so 1 + 98 + 2 = 101 bytes gives 9109.
TEST(CheckProjectName, AcceptsPlainNamesAndRejectsTheRest) {
  struct Case {
    std::string typed;
    int expected;
  };
  const std::vector<Case> cases = {
      {"Kitchen", 0},
      {"  Kitchen  ", 0},
      {"Küche 2 (old)", 0},
      {"my.project", 0},
      {"...x", 0},
      {std::string(100, 'a'), 0},
      {std::string(101, 'a'), 9109},
      // 98 letters and blanks around them: the text as typed is counted
      {std::string(" ").append(98, 'a').append("  "), 9109},
      // bytes, not characters, count: "ü" takes two
      {[] {
         // 50 two-byte characters make exactly 100 bytes and pass; the next case's 51 make 102 and
         // fail.
         std::string s;
         for (int i = 0; i < 50; ++i) s += "\u00FC";
         return s;
       }(),
       0},
      {[] {
         std::string s;
         for (int i = 0; i < 51; ++i) s += "\u00FC";
         return s;
       }(),
       9109},
      {"", 9102},
      {"     ", 9102},
      {".", 9102},
      {"..", 9102},
      {" .. ", 9102},
      {"a/b", 9102},
      {"../escape", 9102},
      {"/abs", 9102},
      {"a\\b", 9102},
      {"tab\there", 9102},
      {"line\nbreak", 9102},
      {std::string("nul\0in", 6), 9102},
      {"del\x7F", 9102},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckProjectName(c.typed, false), c.expected) << '"' << c.typed << '"';
  }
}

// With Windows rules, the reserved characters, a trailing dot and the device names are refused
// whatever their case, even with an extension ("Com1.txt"). Plain rules accept all of them.
// "Console" and "COM10" show that only exact device names count, not names that merely start with
// one.
TEST(CheckProjectName, WindowsRulesRefuseWhatThatFileSystemRefuses) {
  const std::vector<std::string> refused = {"a:b", "a*",   "what?", "x<y", "x>y",      "\"q\"",
                                            "a|b", "dot.", "CON",   "nul", "Com1.txt", "lpt9"};
  for (const auto& name : refused) {
    EXPECT_EQ(CheckProjectName(name, true), 9102) << name;
    EXPECT_EQ(CheckProjectName(name, false), 0) << name;
  }
  for (const std::string name : {"Console", "COM10", "Kitchen"}) {
    EXPECT_EQ(CheckProjectName(name, true), 0) << name;
  }
}

// Every mask bit must be present: 0b1001 & 0b0011 is 0b0001, which is not the mask, so the result
// is false. An empty mask is always met.
TEST(IsFlagSet, NeedsEveryBitOfTheMask) {
  EXPECT_TRUE(IsFlagSet(0b1011, 0b0011));
  EXPECT_FALSE(IsFlagSet(0b1001, 0b0011));
  EXPECT_TRUE(IsFlagSet(0, 0));
}

// "_x" coming first is consistent with letters compared in lower case, since '_' (0x5F) sorts
// before 'a' (0x61). A name that is a prefix of another ("B" before "banana") comes first.
TEST(SortNamesIgnoringCase, IgnoresCaseAndKeepsAFixedOrderForTies) {
  std::vector<std::string> names = {"banana", "Apple", "cherry", "apple", "Banana2", "_x", "B"};
  SortNamesIgnoringCase(names);
  EXPECT_EQ(names,
            (std::vector<std::string>{"_x", "Apple", "apple", "B", "banana", "Banana2", "cherry"}));
}

// Paths are joined with the platform's preferred separator. A root folder gets no doubled
// separator ("/K.738"), and FolderOf drops the last component.
TEST(ProjectPaths, JoinFolderNameAndExtension) {
  const char sep = static_cast<char>(fs::path::preferred_separator);
  EXPECT_EQ(ProjectFilePath("/data", "Kitchen"), std::string("/data") + sep + "Kitchen.738");
  EXPECT_EQ(DefaultsFilePath("/data"), std::string("/data") + sep + "Proj738.def");
  EXPECT_EQ(ProjectFilePath("/", "K"), "/K.738");
  EXPECT_EQ(FolderOf("/data/Proj738.def"), "/data");
}

// The typed name is trimmed of blanks and tabs before matching, but case still matters, and an
// empty list matches nothing.
TEST(NamesProjectOnFile, ComparesTrimmedNamesByteForByte) {
  const std::vector<std::string> onFile = {"Kitchen", "Shop"};
  EXPECT_TRUE(NamesProjectOnFile(onFile, "Kitchen"));
  EXPECT_TRUE(NamesProjectOnFile(onFile, "  Shop\t"));
  EXPECT_FALSE(NamesProjectOnFile(onFile, "kitchen"));
  EXPECT_FALSE(NamesProjectOnFile(onFile, "Garage"));
  EXPECT_FALSE(NamesProjectOnFile({}, "Kitchen"));
}

// The folder name carries the run's random seed and the test name. SetUp removes any leftover of
// that name before creating it, so a rerun with the same seed starts empty.
class ProjectFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("bw_pm_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    // Restoring every permission on the folder first keeps a restricted folder from blocking its
    // removal. The error_code overloads keep teardown from throwing.
    fs::permissions(folder_, fs::perms::all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }
  // Each touched file holds one byte, which the create test uses to see that an existing file was
  // left alone.
  void Touch(const std::string& name) { std::ofstream(folder_ / name) << "x"; }
  std::string Folder() const { return folder_.string(); }

  fs::path folder_;
};

// Only regular files directly in the folder whose whole extension matches are listed, without
// their extension and sorted ignoring case. So "x.7380", ".738", the folder "Sub.738", the file in
// "deeper" and the dangling link are all left out. With the third argument true, files lacking
// write permission are dropped as well.
TEST_F(ProjectFolder, GetFileListTakesOnlyWritableMatchingFilesOfTheFolder) {
  for (const char* name :
       {"kitchen.738", "Attic.738", "bath.738", "notes.txt", "Proj738.def", "x.7380", ".738"}) {
    Touch(name);
  }
  fs::create_directories(folder_ / "Sub.738");  // a folder, not a file
  fs::create_directories(folder_ / "deeper");
  Touch("deeper/Hidden.738");  // in a sub-folder
  Touch("Locked.738");
  fs::permissions(folder_ / "Locked.738",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  fs::create_symlink(folder_ / "gone", folder_ / "Dangling.738");

  EXPECT_EQ(GetFileList(Folder(), "*.738", true),
            (std::vector<std::string>{"Attic", "bath", "kitchen"}));
  EXPECT_EQ(GetFileList(Folder(), "*.738", false),
            (std::vector<std::string>{"Attic", "bath", "kitchen", "Locked"}));
}

// A folder that does not exist yields an empty list rather than an exception.
TEST_F(ProjectFolder, GetFileListOfAMissingFolderIsEmpty) {
  EXPECT_TRUE(GetFileList(Folder() + "/missing", "*.738", true).empty());
}

// Only the write permission decides: removing the owner's write bit makes the file read-only, and
// a missing file is not read-only. The content read back shows the check neither truncated nor
// rewrote the file.
TEST_F(ProjectFolder, IsReadOnlyFileFollowsTheWritePermission) {
  Touch("a.738");
  EXPECT_FALSE(IsReadOnlyFile((folder_ / "a.738").string()));
  fs::permissions(folder_ / "a.738", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_TRUE(IsReadOnlyFile((folder_ / "a.738").string()));
  EXPECT_FALSE(IsReadOnlyFile((folder_ / "missing.738").string()));
  // Checking did not change the file.
  std::ifstream in(folder_ / "a.738");
  std::string content;
  in >> content;
  EXPECT_EQ(content, "x");
}

// CreateEmptyFile reports Created and leaves a zero-byte file only where nothing stood. An
// existing one-byte file gives Exists and keeps its size.
TEST_F(ProjectFolder, CreateEmptyFileNeverReplacesWhatIsThere) {
  const std::string fresh = (folder_ / "New.738").string();
  EXPECT_FALSE(PathTaken(fresh));
  EXPECT_EQ(CreateEmptyFile(fresh), CreateOutcome::Created);
  EXPECT_TRUE(PathTaken(fresh));
  EXPECT_EQ(fs::file_size(fresh), 0u);

  Touch("Old.738");
  EXPECT_EQ(CreateEmptyFile((folder_ / "Old.738").string()), CreateOutcome::Exists);
  EXPECT_EQ(fs::file_size(folder_ / "Old.738"), 1u);

  // A dangling link counts as taken: creating through it would write somewhere else.
  fs::create_symlink(folder_ / "elsewhere", folder_ / "Link.738");
  EXPECT_TRUE(PathTaken((folder_ / "Link.738").string()));
  EXPECT_EQ(CreateEmptyFile((folder_ / "Link.738").string()), CreateOutcome::Exists);
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere"));
}

// A 300-byte file name, longer than common file systems allow for one name, comes back as
// NameRefused. A missing parent folder is instead thrown as a FileError whose path names that
// folder and whose reason is not empty.
TEST_F(ProjectFolder, CreateEmptyFileReportsRefusedNamesAndOtherFailures) {
  EXPECT_EQ(CreateEmptyFile((folder_ / (std::string(300, 'n') + ".738")).string()),
            CreateOutcome::NameRefused);
  try {
    CreateEmptyFile((folder_ / "missing" / "x.738").string());
    ADD_FAILURE() << "no FileError";
  } catch (const FileError& error) {
    EXPECT_NE(error.path().find("missing"), std::string::npos);
    EXPECT_FALSE(error.reason().empty());
  }
}

}  // namespace
}  // namespace bw
