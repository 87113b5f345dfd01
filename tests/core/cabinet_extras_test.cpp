// The cabinets' settings file: read and written back whole (keys it does not know included),
// kept in step by the cabinet operations, and never used or overwritten when damaged.
#include "cabinet/cabinet_extras.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "reports_test_support.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using reports_testing::ReadBytes;

// Gives each test its own folder under the system temp directory, named after the test, so tests
// never share an extras file. SetUp clears anything a previous run left there, and path_ is where
// the extras file of project "Kitchen" goes in that folder.
class ExtrasFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("bw_extras_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    path_ = (folder_ / ExtrasFileName("Kitchen")).string();
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Opened in binary so the bytes written are exactly those ReadBytes later compares against. The
  // temporary stream closes at the end of the statement, before anything reads the file.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  fs::path folder_;
  std::string path_;
};

// Sets every known field away from its default and puts an unknown key at each level (project,
// cabinet, drawers, openings, tall, flags), so a round trip that drops or rewrites any of them
// fails. Lengths are in 64ths of an inch: 9 * 64 + 1 = 577 is 9 1/64 inches, and a stack clearance
// of 40 is 5/8 inch. Unknown keys hold raw JSON text, which is why their values carry their own
// quotes.
ProjectExtras Everything() {
  ProjectExtras extras;
  CabinetExtras& drawers = extras.cabinets["Base 18"];
  drawers.drawers = DrawerExtras{};
  drawers.drawers->equalFronts = false;
  drawers.drawers->frontHeights = {6 * 64, 9 * 64 + 1};
  drawers.drawers->railWidth = 72;
  drawers.drawers->slideClearance = 0;
  drawers.drawers->boxes = false;
  drawers.drawers->stackClearance = 40;
  drawers.drawers->frontsBought = true;
  drawers.drawers->otherKeys["finish"] = R"("maple")";
  drawers.openings = OpeningExtras{};
  drawers.openings->singleOnLeft = true;
  drawers.openings->dividerWidth = 96;
  drawers.openings->otherKeys["note"] = R"("mullion")";
  drawers.toeKickStock = PanelStock::Sides;
  drawers.rowFlags[0] = {17, 20};
  drawers.rowFlags[2] = {18};
  CabinetExtras& pantry = extras.cabinets["Pantry 24"];
  pantry.tall = TallExtras{};
  pantry.tall->split = 40 * 64;
  pantry.tall->otherKeys["note"] = R"({"a":[1,2]})";
  pantry.otherKeys["colour"] = R"("white")";
  pantry.otherFlagKeys["hardware"] = "[3]";
  extras.otherKeys["made by"] = R"("another tool")";
  return extras;
}

// Reading the text back must give equal extras, and writing those again must give the same bytes,
// so the written form depends only on the values.
TEST(ExtrasJsonTest, WrittenAndReadBackTheSameWithEveryUnknownKey) {
  const ProjectExtras extras = Everything();
  const std::string text = ExtrasToJson(extras);
  EXPECT_EQ(ExtrasFromJson(text), extras);
  EXPECT_EQ(ExtrasToJson(ExtrasFromJson(text)), text);
  // Lengths read as a tape shows them.
  EXPECT_NE(text.find(R"("fronts": [)"), std::string::npos) << text;
  // 577/64 is written as whole inches and a fraction, 40 * 64 as a bare "40", and 40/64 is reduced
  // to "5/8".
  EXPECT_NE(text.find(R"("9 1/64")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("split": "40")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("finish": "maple")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("version": 1)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("single": "left")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("toeKickStock": "sides")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("stackClearance": "5/8")"), std::string::npos) << text;
  // The back's stock is the toe kick's without a setting: nothing is kept for it.
  EXPECT_TRUE(ExtrasFromJson(R"({"cabinets": {"A": {"toeKickStock": "back"}}})").Find("A")->Empty());
}

// A drawers entry naming only boxes true and equal fronts compares equal to DrawerExtras{}, so
// those are its defaults and the missing keys take theirs. An empty tall entry gets a split of 36
// * 64, that is 36 inches.
TEST(ExtrasJsonTest, AShortSettingTakesTheDefaults) {
  const ProjectExtras read = ExtrasFromJson(
      R"({"version": 1, "cabinets": {"Base 18": {"drawers": {"boxes": true, "fronts": "equal"}},
                                    "Pantry": {"tall": {}}}})");
  ASSERT_NE(read.Find("Base 18"), nullptr);
  EXPECT_EQ(read.Find("Base 18")->drawers, DrawerExtras{});
  EXPECT_EQ(read.Find("Pantry")->tall, TallExtras{});
  EXPECT_EQ(read.Find("Pantry")->tall->split, 36 * 64);
  EXPECT_EQ(read.Find("base 18"), nullptr);  // names are the stored bytes
  // Typed lengths in any form the window accepts, and whole 64ths as plain numbers.
  const ProjectExtras typed = ExtrasFromJson(
      R"({"cabinets": {"A": {"drawers": {"fronts": ["6-1/2", "7.25", 8], "slideClearance": 0.5}}}})");
  // "6-1/2" reads as 6 * 64 + 32 = 416, "7.25" as 464, and the bare number 8 as 8 inches, 512.
  // Likewise the bare 0.5 becomes 32.
  EXPECT_EQ(typed.Find("A")->drawers->frontHeights,
            (std::vector<Length64>{6 * 64 + 32, 7 * 64 + 16, 8 * 64}));
  EXPECT_EQ(typed.Find("A")->drawers->slideClearance, 32);
}

// Each text must leave the load unusable with empty extras, name the file and the reason, make
// RemoveCabinetExtras throw ExtrasRefused, and stay byte for byte as written. The thickness limit
// of 2 inches is 128 64ths, so "2 1/64" (129) and a bare 3 (3 inches) are over it. The last case
// puts 100 nested arrays inside an object.
TEST_F(ExtrasFileTest, DamagedFileIsNamedWithItsReasonAndNeverRewritten) {
  struct Case {
    std::string text;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {R"({"cabinets": {)", "not valid JSON"},
      {R"({"x": 5e555})", "number overflow"},
      {"[1]", "is not a JSON object"},
      {R"({"version": 2})", "version: is a newer format"},
      {R"({"version": "1"})", "version: must be a whole number"},
      {R"({"cabinets": []})", "cabinets: not an object"},
      {R"({"cabinets": {"A": {"drawers": 3}}})", R"(cabinets."A".drawers: not an object)"},
      {R"({"cabinets": {"A": {"drawers": {"fronts": "half"}}}})",
       R"(cabinets."A".drawers.fronts: must be "equal" or a list of heights)"},
      {R"({"cabinets": {"A": {"drawers": {"fronts": ["6", "x"]}}}})",
       R"(cabinets."A".drawers.fronts[1]: not a length)"},
      {R"({"cabinets": {"A": {"drawers": {"slideClearance": "1/3"}}}})",
       "slideClearance: not a length in whole 1/64 inch"},
      {R"({"cabinets": {"A": {"drawers": {"slideClearance": "-1/2"}}}})", "slideClearance"},
      {R"({"cabinets": {"A": {"drawers": {"frontThickness": "0"}}}})",
       "frontThickness: must be more than 0"},
      {R"({"cabinets": {"A": {"drawers": {"frontThickness": "8999"}}}})",
       "frontThickness: must be more than 0 and at most 2 inches"},
      {R"({"cabinets": {"A": {"drawers": {"bottomThickness": "2 1/64"}}}})",
       "bottomThickness: must be more than 0 and at most 2 inches"},
      {R"({"cabinets": {"A": {"drawers": {"boxSideThickness": 3}}}})",
       "boxSideThickness: must be more than 0 and at most 2 inches"},
      {R"({"cabinets": {"A": {"drawers": {"boxes": "yes"}}}})", "boxes: must be true or false"},
      {R"({"cabinets": {"A": {"tall": {"split": "9000"}}}})", "tall.split: not a length"},
      {R"({"cabinets": {"A": {"flags": {"carcass": [3]}}}})", "row numbers from 17"},
      {R"({"cabinets": {"A": {"openings": {"single": "middle"}}}})",
       R"(cabinets."A".openings.single: must be "left" or "right")"},
      {R"({"cabinets": {"A": {"openings": {"dividerWidth": "0"}}}})", "openings.dividerWidth: must be more than 0"},
      {R"({"cabinets": {"A": {"toeKickStock": "3/4"}}})", R"(toeKickStock: must be "back", "sides" or "bottom")"},
      {R"({"cabinets": {"A": {"drawers": {"stackClearance": "1/3"}}}})", "stackClearance: not a length"},
      {R"({"cabinets": {"A": {"drawers": {"frontsBought": 1}}}})", "frontsBought: must be true or false"},
      {R"({"x": )" + std::string(100, '[') + std::string(100, ']') + "}",
       "nests more than 64 levels deep"},
  };
  // The same file is overwritten for every case, so each check sees only that case's text.
  for (const Case& k : cases) {
    Write(k.text);
    const LoadedExtras loaded = LoadProjectExtras(folder_.string(), "Kitchen");
    EXPECT_FALSE(loaded.Usable()) << k.text;
    EXPECT_EQ(loaded.extras, ProjectExtras{}) << k.text;
    EXPECT_NE(loaded.problem.find(path_), std::string::npos) << loaded.problem;
    EXPECT_NE(loaded.problem.find(k.reason), std::string::npos) << k.text << "\n" << loaded.problem;
    // The cabinet operations refuse to touch it.
    EXPECT_THROW(RemoveCabinetExtras(path_, "A"), ExtrasRefused) << k.text;
    EXPECT_EQ(ReadBytes(path_), k.text);
  }
  // Set aside on the user's word: the damaged bytes are kept beside, and a new file can start.
  const std::string aside = SetAsideDamagedExtras(path_);
  EXPECT_EQ(aside, path_ + ".damaged");
  EXPECT_EQ(ReadBytes(aside), cases.back().text);
  EXPECT_TRUE(LoadExtrasFile(path_).Usable());
  Write("{");
  EXPECT_EQ(SetAsideDamagedExtras(path_), path_ + ".damaged2");
}

// A folder where the file should be must be reported in the system's words and make
// RemoveCabinetExtras throw FileError, not ExtrasRefused. Then a file one byte over
// kMaxExtrasFileBytes is refused by its size.
TEST_F(ExtrasFileTest, WhatCannotBeReadIsNamedWithTheSystemsReason) {
  fs::create_directories(path_);  // a folder in the file's place
  const LoadedExtras folder = LoadExtrasFile(path_);
  EXPECT_NE(folder.problem.find("Cannot read " + path_ + ": is a folder"), std::string::npos)
      << folder.problem;
  EXPECT_THROW(RemoveCabinetExtras(path_, "A"), FileError);
  fs::remove(path_);
  Write(std::string(kMaxExtrasFileBytes + 1, ' '));
  EXPECT_NE(LoadExtrasFile(path_).problem.find("larger than 4 MiB"), std::string::npos);
}

// With no file the load is usable and still reports the path. Removing, setting an empty entry and
// copying from a cabinet that has none all leave the file uncreated.
TEST_F(ExtrasFileTest, NoFileIsNoExtrasAndNothingIsMadeForNothing) {
  const LoadedExtras none = LoadProjectExtras(folder_.string(), "Kitchen");
  EXPECT_TRUE(none.Usable());
  EXPECT_EQ(none.path, path_);
  EXPECT_EQ(none.extras, ProjectExtras{});
  RemoveCabinetExtras(path_, "A");
  SetCabinetExtras(path_, "A", nullptr, CabinetExtras{});
  CopyCabinetExtras(path_, "A", "B");
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(ExtrasFileTest, ApplyRenameAndDeleteKeepTheFileInStepAndKeepOtherKeys) {
  Write(R"({"version": 1, "made by": "me", "cabinets": {
             "Pantry": {"tall": {"split": "40"}, "colour": "white"},
             "Old orphan": {"tall": {}}}})");
  // Apply: a new entry beside the others; what the file held stays.
  CabinetExtras drawers;
  drawers.drawers = DrawerExtras{};
  // The third argument is the entry the caller last saw, nullptr for none; the write goes ahead
  // only while the file still holds exactly that.
  ProjectExtras now = SetCabinetExtras(path_, "Base 18", nullptr, drawers);
  EXPECT_EQ(*now.Find("Base 18"), drawers);
  EXPECT_EQ(LoadExtrasFile(path_).extras, now);
  EXPECT_EQ(now.otherKeys.at("made by"), R"("me")");
  EXPECT_EQ(now.Find("Pantry")->otherKeys.at("colour"), R"("white")");

  // Another program changed the entry since it was shown: refused, nothing written.
  CabinetExtras stale;
  stale.tall = TallExtras{};
  const std::string before = ReadBytes(path_);
  // Pantry holds a split of 40 and a colour, not a default tall entry. Base 18 now exists though
  // nullptr says none was seen, so both calls are refused.
  EXPECT_THROW(SetCabinetExtras(path_, "Pantry", &stale, drawers), ExtrasRefused);
  EXPECT_THROW(SetCabinetExtras(path_, "Base 18", nullptr, drawers), ExtrasRefused);
  EXPECT_EQ(ReadBytes(path_), before);

  // Rename "Pantry" to "Old orphan": the copy replaces the orphan's entry, then the old name
  // goes once the record is renamed.
  CopyCabinetExtras(path_, "Pantry", "Old orphan");
  now = RemoveCabinetExtras(path_, "Pantry");
  EXPECT_EQ(now.Find("Pantry"), nullptr);
  ASSERT_NE(now.Find("Old orphan"), nullptr);
  EXPECT_EQ(now.Find("Old orphan")->tall->split, 40 * 64);
  EXPECT_EQ(now.Find("Old orphan")->otherKeys.at("colour"), R"("white")");
  // A new cabinet of a name with an old entry starts without it.
  now = CopyCabinetExtras(path_, "no such cabinet", "Old orphan");
  EXPECT_EQ(now.Find("Old orphan"), nullptr);

  // An entry set to nothing goes; the file stays with its other keys.
  now = SetCabinetExtras(path_, "Base 18", &drawers, CabinetExtras{});
  // Pantry was removed and Old orphan cleared above, so removing Base 18 leaves no entries. The
  // file still stays, along with its project-level key.
  EXPECT_TRUE(now.cabinets.empty());
  EXPECT_EQ(ExtrasFromJson(ReadBytes(path_)).otherKeys.at("made by"), R"("me")");
}

}  // namespace
}  // namespace bw
