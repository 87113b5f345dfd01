// The three settings files (the cabinets' settings, the materials, the offcuts) read one way:
// each hostile file is refused by all three with the path and the same reason, each misspelt or
// doubled key is a warning naming the file, the place and the key, and the rest is used.
#include "files/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cabinet/cabinet_extras.h"
#include "reports_test_support.h"
#include "sheets/materials.h"
#include "sheets/offcuts.h"
#include "text/names_alike.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// The common form that each reader's result is reduced to: whether the file was used, the refusal
// text, and the warnings.
struct Loaded {
  bool used = false;
  std::string problem;
  std::vector<std::string> warnings;
};

struct SettingsFileKind {
  const char* name;
  std::string fileName;
  std::function<Loaded(const std::string& folder)> load;
};

// Built once on the first call and shared by both fixture tests. Each loader maps its own result
// to Loaded differently: the cabinets' settings use Usable(), the materials count as used when at
// least one path came back, and the offcuts count as used when no message was set.
const std::vector<SettingsFileKind>& Kinds() {
  static const std::vector<SettingsFileKind> kinds = {
      {"cabinets' settings", ExtrasFileName("Kitchen"),
       [](const std::string& folder) {
         const LoadedExtras loaded = LoadProjectExtras(folder, "Kitchen");
         return Loaded{loaded.Usable(), loaded.problem, loaded.warnings};
       }},
      {"materials", sheets::kMaterialsFileName,
       [](const std::string& folder) {
         const sheets::LoadedMaterials loaded = sheets::LoadMaterials(folder, "Kitchen");
         return Loaded{!loaded.paths.empty(), loaded.message, loaded.warnings};
       }},
      {"offcuts", sheets::kOffcutsFileName,
       [](const std::string& folder) {
         const sheets::LoadedOffcuts loaded = sheets::LoadOffcuts(folder);
         return Loaded{loaded.message.empty(), loaded.message, loaded.warnings};
       }},
  };
  return kinds;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a folder named after itself, and any leftover from an earlier run is removed
    // before the folder is created again.
    folder_ = fs::temp_directory_path() /
              ("bw_settings_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(SettingsFileTest, HostileFilesAreRefusedByEveryReaderWithThePathAndTheReason) {
  struct Case {
    const char* label;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  // Returns a maker that writes the bytes exactly as given, in binary mode so that no line end is
  // translated.
  const auto text = [](std::string bytes) {
    return [bytes](const fs::path& path) { std::ofstream(path, std::ios::binary) << bytes; };
  };
  // Each reason is matched as a substring of the problem. In the 65-levels case the outer object
  // plus 64 brackets makes one level more than allowed.
  const std::vector<Case> cases = {
      {"empty", text(""), "not valid JSON"},
      {"cut short", text("{\"a\": [1, "), "not valid JSON"},
      {"garbage after", text("{} x"), "not valid JSON"},
      {"not UTF-8", text("{\"a\": \"\xff\"}"), "not valid JSON"},
      {"a list", text("[1]"), "the file: is not a JSON object"},
      {"null", text("null"), "the file: is not a JSON object"},
      {"huge number", text("{\"a\": 5e555}"), "number overflow"},
      {"65 levels", text("{\"a\": " + std::string(64, '[') + std::string(64, ']') + "}"),
       "the file: nests more than 64 levels deep"},
      {"a million levels", text(std::string(1'000'000, '[')), "nests more than 64 levels deep"},
      {"a folder", [](const fs::path& path) { fs::create_directories(path); }, "is a folder"},
      {"a device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }, "is a device"},
      {"a named pipe", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       "is a named pipe"},
      {"over 4 MiB",
       [](const fs::path& path) {
         // Valid JSON grown to one byte over kMaxSettingsFileBytes, so only the size check can
         // refuse it.
         std::ofstream(path, std::ios::binary) << "{}";
         fs::resize_file(path, kMaxSettingsFileBytes + 1);
       },
       "is larger than 4 MiB"},
  };
  for (const SettingsFileKind& kind : Kinds()) {
    const fs::path path = folder_ / kind.fileName;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ", " + c.label);
      // remove_all also clears a folder, link or pipe left by the previous case before the next
      // one is made.
      fs::remove_all(path);
      c.make(path);
      const Loaded loaded = kind.load(folder_.string());
      EXPECT_FALSE(loaded.used);
      // A refusal must carry both the full path and the case's reason, and it gives no warnings.
      EXPECT_NE(loaded.problem.find(path.string()), std::string::npos) << loaded.problem;
      EXPECT_NE(loaded.problem.find(c.reason), std::string::npos) << loaded.problem;
      EXPECT_TRUE(loaded.warnings.empty());
    }
    fs::remove_all(path);
  }
}

TEST_F(SettingsFileTest, UnknownAndRepeatedKeysAreWarnedWithFilePlaceAndKeyAndTheRestIsUsed) {
  // Builds 130 unknown keys "k0" to "k129" plus "last", which holds one repeated key. That makes
  // 131 unknown-key warnings and one repeat, 132 in all, so 100 are shown and 32 are summed up.
  std::string manyUnknown = "{";
  for (int i = 0; i < 130; ++i) manyUnknown += "\"k" + std::to_string(i) + "\": 1, ";
  manyUnknown += "\"last\": {\"a\": 1, \"a\": 2}}";
  const struct {
    std::string text;
    std::vector<std::string> warnings;  // after "PATH: "
  } cases[] = {
      {"{}", {}},
      {R"({"colour": "red"})", {"unknown key \"colour\""}},
      {R"({"colour": 1, "colour": 2})",
       {"key \"colour\" is repeated; the last one is used", "unknown key \"colour\""}},
      // Inside a value nobody reads, a repeat is still named by its place.
      {R"({"notes": [{"x": 1}, {"y": 1, "y": 2}]})",
       {"notes[1]: key \"y\" is repeated", "unknown key \"notes\""}},
  };
  for (const SettingsFileKind& kind : Kinds()) {
    const fs::path path = folder_ / kind.fileName;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.text);
      std::ofstream(path, std::ios::binary) << c.text;
      const Loaded loaded = kind.load(folder_.string());
      EXPECT_TRUE(loaded.used) << loaded.problem;
      ASSERT_EQ(loaded.warnings.size(), c.warnings.size());
      for (std::size_t i = 0; i < c.warnings.size(); ++i)
        EXPECT_EQ(loaded.warnings[i].rfind(path.string() + ": " + c.warnings[i], 0), 0u) << loaded.warnings[i];
      // Loading leaves the file's bytes untouched.
      EXPECT_EQ(reports_testing::ReadBytes(path.string()), c.text);
    }
    // A file of a hundred misspellings says the first hundred and how many more there are.
    std::ofstream(path, std::ios::binary) << manyUnknown;
    const Loaded loaded = kind.load(folder_.string());
    ASSERT_EQ(loaded.warnings.size(), kMostSettingsWarnings + 1);
    // The repeat inside "last" comes first, ahead of all the unknown keys, just as repeats come
    // before unknown keys in the cases above.
    EXPECT_EQ(loaded.warnings.front(), path.string() + ": last: key \"a\" is repeated; the last one is used");
    EXPECT_EQ(loaded.warnings.back(), path.string() + ": 32 more warnings like these are not shown");
    fs::remove(path);
  }
}

// A name in a settings file that finds no cabinet or material is said with the one likely meant.
TEST(NamesAlikeTest, CaseBlanksAndComposedAccentsAreAlikeOtherLettersAreNot) {
  const struct {
    const char* a;
    const char* b;
    bool alike;
  } cases[] = {
      {"D18", "d18", true},
      {"D18", " D18 ", true},
      {"Base  30", "base 30", true},
      {"Caf\xC3\xA9", "Cafe\xCC\x81", true},   // é as one character and as e + accent
      {"\xC3\x85 unit", "A\xCC\x8A unit", true},  // Å both ways
      {"Caf\xC3\xA9", "Cafe", true},
      {"D18", "D19", false},
      {"D18", "D-18", false},
      {"Plywood 3/4", "Plywood 1/2", false},
      {"\xC3\x86", "AE", false},  // Æ is a letter of its own
  };
  // Two names count as alike exactly when their LooseName forms are equal.
  for (const auto& c : cases) EXPECT_EQ(LooseName(c.a) == LooseName(c.b), c.alike) << c.a << " / " << c.b;
  const std::vector<std::string> names = {"Sink", "D18", "Pantry"};
  // NameAlike returns a pointer into names for the match, and null when no name is alike, as for
  // "D17", which differs by a digit.
  ASSERT_NE(NameAlike("d18 ", names), nullptr);
  EXPECT_EQ(*NameAlike("d18 ", names), "D18");
  EXPECT_EQ(NameAlike("D17", names), nullptr);
}

}  // namespace
}  // namespace bw
