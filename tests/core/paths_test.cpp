/*
 * Checks how paths are built from a folder and a name as plain text, and that a UTF-8 project name
 * reaches the file system byte for byte.
 */
#include "files/paths.h"

#include "project/project_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace bw {
namespace {

// The platform's preferred separator as a string, so the expected paths hold where it is a
// backslash as well as where it is a slash.
const std::string kSep(1, static_cast<char>(std::filesystem::path::preferred_separator));

TEST(PathsTest, JoinPath_KeepsTheNameInsideTheFolder) {
  struct Case {
    std::string folder, name, expected;
  };
  const Case cases[] = {
      {"/data", "Kitchen.738", "/data" + kSep + "Kitchen.738"},
      {"/data/", "Kitchen.738", "/data/Kitchen.738"},  // no doubled separator
      // A rooted name would replace the folder with operator/; joined as text it cannot.
      {"/data", "/etc/passwd", "/data" + kSep + "/etc/passwd"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.expected) << c.name;
}

TEST(PathsTest, BesidePath_NamesAFileInTheSameFolder) {
  EXPECT_EQ(BesidePath("/data/Kitchen.738", "Kitchen.tmp"), "/data" + kSep + "Kitchen.tmp");
  // With no folder in the first path, the result is the new name alone.
  EXPECT_EQ(BesidePath("Kitchen.738", "Kitchen.tmp"), "Kitchen.tmp");
}

TEST(PathsTest, Utf8Names_ReachTheFileSystemUnchanged) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bw_paths_test";
  std::filesystem::create_directories(folder);
  const std::string name =
      "K\xC3\xBC"
      "che \xE2\x80\x93 Nr 2";  // "Küche – Nr 2"
  const std::string path = ProjectFilePath(Utf8(folder), name);
  std::ofstream(FsPath(path)) << "x";
  bool found = false;
  // ProjectFilePath appended .738 to the name, which is what the listing must show.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    found = found || Utf8(entry.path().filename()) == name + ".738";
  // The folder is removed before the check, so a failure still leaves nothing behind.
  std::filesystem::remove_all(folder);
  EXPECT_TRUE(found) << path;
}

}  // namespace
}  // namespace bw
