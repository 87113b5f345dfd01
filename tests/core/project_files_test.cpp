/*
 * Tests the record files of a project folder: a defaults file of fixed-size DEF738 records, one
 * per project and found by trimmed name, and a project file of PRJ738 cabinet records. Opening
 * creates a missing file, reads go by record index, and a write lands on the current position, so
 * it either replaces or appends. Removing records copies the kept ones into a temporary beside the
 * file, which is gone once the rewrite succeeds. Each test sets the paths in AppState, writes any
 * starting bytes, then opens the file.
 */
#include "project/project_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "record_test_support.h"

namespace bw {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::ReadAll;
using testing::WriteAll;

// Only the name and gap are set; every other field keeps its default, which is enough to tell
// records apart.
DEF738 Defaults(const std::string& name, float gap) {
  DEF738 d;
  d.PROJNAME = name;
  d.GAP = gap;
  return d;
}

PRJ738 Cabinet(const std::string& name) {
  PRJ738 c;
  c.CABINET = name;
  c.OVWIDE = 30.5f;
  return c;
}

class ProjectFilesTest : public ::testing::Test {
 protected:
  // Paths only: no file exists until a test writes one or an open creates it.
  ProjectFilesTest() {
    state.COM_DATAPATH = folder.Path().string();
    state.COM_DEFLOCN = folder.File(kDefaultsFileName);
    state.COM_PRJNAME = "Kitchen";
    state.COM_PRJLOCN = folder.File("Kitchen.738");
  }

  void WriteDefaultsFile(const std::vector<DEF738>& records) {
    std::vector<Bytes> parts;
    for (const DEF738& d : records) parts.push_back(EncodeDef(d));
    WriteAll(state.COM_DEFLOCN, Concat(parts));
  }

  void WriteProjectFile(const std::vector<Bytes>& records) {
    WriteAll(state.COM_PRJLOCN, Concat(records));
  }

  testing::TempFolder folder;
  AppState state;
};

// The values a brand-new project's record must carry; GetDefault's output is compared field for
// field against them, so a change to the factory values shows up here.
DEF738 FactoryDefaults(const std::string& name) {
  DEF738 d;
  d.GAP = 0.125f;
  d.OVERLAY = 0.5f;
  d.OVERHANG = 0.625f;
  d.WALLW = 24;
  d.WALLD = 12;
  d.WALLH = 32;
  d.BASEW = 24;
  d.BASED = 24;
  d.BASEH = 34.5f;
  d.TOEH = 4;
  d.TOED = 3;
  d.STRETCHH = 2;
  d.STRETCHT = 0.75f;
  d.BACKRECESS = 0.25f;
  d.TOPFRAMEW = 1.5f;
  d.THICKT = d.THICKB = d.THICKS = d.THICKK = d.FACETHICK = d.DOORFRAME = 0.75f;
  d.DOORPANEL = 0.25f;
  d.LEFTSTILEW = d.RIGHTSTILEW = d.TOPRAILW = d.BOTRAILW = 2;
  d.TGDEEP = 0.5f;
  d.FACING = false;
  d.STYLE = 1;
  d.JOINERY = 0;
  d.DOORSRC = 0;
  d.SHELVES = {2, 1};
  d.PROJNAME = name;
  return d;
}

TEST_F(ProjectFilesTest, GetDefault_NewFolder_CreatesRecordZeroWithFactoryDefaults) {
  // Blanks and a tab around the name are trimmed before it is stored, so the record holds plain
  // Kitchen.
  state.COM_PRJNAME = "  Kitchen \t";
  DefOpen(state);
  EXPECT_TRUE(std::filesystem::exists(state.COM_DEFLOCN));
  EXPECT_EQ(ReadAll(state.COM_DEFLOCN).size(), 0u);

  GetDefault(state);

  // A new record goes at the index equal to the old record count, here 0 in an empty file.
  EXPECT_EQ(state.COM_DEFPTR, 0);
  EXPECT_EQ(state.DEFDATA, FactoryDefaults("Kitchen"));
  EXPECT_EQ(ReadAll(state.COM_DEFLOCN), EncodeDef(FactoryDefaults("Kitchen")));
  // Positioned on the record, so the defaults window's write replaces it.
  state.DEFDATA.GAP = 0.25f;
  // GetDefault leaves the file positioned on the new record, so this write replaces it rather than
  // appending a second one, as the size check shows.
  DefWrite(state);
  EXPECT_EQ(DecodeDef(ReadAll(state.COM_DEFLOCN)).GAP, 0.25f);
  EXPECT_EQ(ReadAll(state.COM_DEFLOCN).size(), kDefRecordSize);
}

TEST_F(ProjectFilesTest, GetDefault_TwoMatchingRecords_TheLaterIsUsedAndUpdated) {
  WriteDefaultsFile(
      {Defaults("Kitchen", 1), Defaults("Garage", 2), Defaults("Kitchen", 3), Defaults("Bath", 4)});
  const Bytes before = ReadAll(state.COM_DEFLOCN);
  DefOpen(state);

  GetDefault(state);

  // Of two records named Kitchen, the later one at index 2 wins, not the first at 0.
  EXPECT_EQ(state.COM_DEFPTR, 2);
  EXPECT_EQ(state.DEFDATA.GAP, 3);
  state.DEFDATA.GAP = 9;
  DefWrite(state);
  const Bytes after = ReadAll(state.COM_DEFLOCN);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(
      DecodeDef(Bytes(after.begin() + 2 * kDefRecordSize, after.begin() + 3 * kDefRecordSize)).GAP,
      9);
  // Everything but the later record is untouched.
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + 2 * kDefRecordSize, before.begin()));
  EXPECT_TRUE(std::equal(after.begin() + 3 * kDefRecordSize, after.end(),
                         before.begin() + 3 * kDefRecordSize));
}

TEST_F(ProjectFilesTest, GetDefault_ComparesTrimmedNamesByteForByte) {
  struct Case {
    std::string stored;
    std::string wanted;
    bool matches;
  };
  // Matching ignores surrounding blanks and tabs on both sides, but not letter case or extra
  // words.
  const Case cases[] = {
      {"Kitchen", "Kitchen", true},    {" Kitchen\t", "Kitchen  ", true},
      {"kitchen", "Kitchen", false},   {"KITCHEN", "Kitchen", false},
      {"Kitchen 2", "Kitchen", false},
  };
  for (const Case& c : cases) {
    WriteDefaultsFile({Defaults(c.stored, 7)});
    const Bytes before = ReadAll(state.COM_DEFLOCN);
    state.COM_PRJNAME = c.wanted;
    DefOpen(state);
    GetDefault(state);
    if (c.matches) {
      EXPECT_EQ(state.COM_DEFPTR, 0) << c.stored;
      EXPECT_EQ(state.DEFDATA.GAP, 7) << c.stored;
      EXPECT_EQ(ReadAll(state.COM_DEFLOCN), before) << c.stored;
    } else {
      // With no match, factory values are appended as record 1, after the single stored record.
      EXPECT_EQ(state.COM_DEFPTR, 1) << c.stored;
      EXPECT_EQ(state.DEFDATA, FactoryDefaults(TrimBlanksAndControls(c.wanted))) << c.stored;
      EXPECT_EQ(ReadAll(state.COM_DEFLOCN),
                Concat({before, EncodeDef(FactoryDefaults(TrimBlanksAndControls(c.wanted)))}))
          << c.stored;
    }
    // Closing before the next case rewrites the file, so its DefOpen reads the new bytes.
    DefClose(state);
  }
}

// A 120-character name is stored cut to 100, and the second GetDefault still finds that record
// rather than appending another.
TEST_F(ProjectFilesTest, GetDefault_NameLongerThanTheField_FindsItsRecordAgain) {
  state.COM_PRJNAME = std::string(120, 'L');
  DefOpen(state);
  GetDefault(state);
  state.DEFDATA.GAP = 0.375f;
  DefWrite(state);

  GetDefault(state);

  EXPECT_EQ(state.COM_DEFPTR, 0);
  EXPECT_EQ(state.DEFDATA.GAP, 0.375f);
  EXPECT_EQ(state.DEFDATA.PROJNAME, std::string(100, 'L'));
  EXPECT_EQ(ReadAll(state.COM_DEFLOCN).size(), kDefRecordSize);
}

TEST_F(ProjectFilesTest, DefClose_NeverOpenedOrTwice_ReportsNothing) {
  DefClose(state);
  DefOpen(state);
  DefClose(state);
  DefClose(state);
  EXPECT_FALSE(state.DEFFILE.IsOpen());
}

TEST_F(ProjectFilesTest, DefOpen_Unopenable_ThrowsWithNameAndReason) {
  // DefOpen creates a missing file but not a missing folder, and the error carries the path it
  // tried.
  state.COM_DEFLOCN = folder.File("missing/Proj738.def");
  try {
    DefOpen(state);
    FAIL() << "opening in a missing folder succeeded";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), state.COM_DEFLOCN);
    EXPECT_FALSE(e.reason().empty());
  }
}

TEST_F(ProjectFilesTest, PrjFile_EmptyFile_IsAtItsEndAndReadingFails) {
  PrjOpen(state);
  // An empty project file is at its end at once and has no record 0 to read; closing leaves it
  // empty on disk.
  EXPECT_TRUE(PrjEof(state));
  EXPECT_THROW(PrjSR(state, 0), FileError);
  PrjClose(state);
  EXPECT_TRUE(std::filesystem::exists(state.COM_PRJLOCN));
  EXPECT_EQ(ReadAll(state.COM_PRJLOCN).size(), 0u);
}

TEST_F(ProjectFilesTest, PrjSR_RecordEqualToTheCount_Fails) {
  WriteProjectFile({EncodePrj(Cabinet("A")), EncodePrj(Cabinet("B"))});
  PrjOpen(state);
  PrjSR(state, 1);
  EXPECT_EQ(state.PRJDATA.CABINET, "B");
  EXPECT_THROW(PrjSR(state, 2), FileError);
  EXPECT_EQ(state.PRJDATA.CABINET, "B");  // the buffer keeps the last good read
}

TEST_F(ProjectFilesTest, PrjSRSThenWrite_ReplacesThatRecordInPlace) {
  WriteProjectFile({EncodePrj(Cabinet("A")), EncodePrj(Cabinet("B")), EncodePrj(Cabinet("C"))});
  PrjOpen(state);
  // PrjSRS reads record 1 and stays on it, so the write that follows replaces B instead of landing
  // after it.
  PrjSRS(state, 1);
  EXPECT_EQ(state.PRJFILE.Position(), 1);
  state.PRJDATA.CABINET = "Bee";
  PrjWrite(state);
  EXPECT_FALSE(PrjEof(state));
  PrjBof(state);
  std::vector<std::string> names;
  // Each PrjSR moves past the record it read, so PrjEof turns true after the third record and the
  // loop stops.
  for (int i = 0; !PrjEof(state); ++i) {
    PrjSR(state, i);
    names.push_back(state.PRJDATA.CABINET);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "Bee", "C"}));
}

TEST_F(ProjectFilesTest, PrjWrite_AtTheEnd_Appends) {
  PrjOpen(state);
  state.PRJDATA = Cabinet("Wall 1");
  PrjWrite(state);
  state.PRJDATA = Cabinet("Wall 2");
  PrjWrite(state);
  PrjClose(state);
  EXPECT_EQ(ReadAll(state.COM_PRJLOCN),
            Concat({EncodePrj(Cabinet("Wall 1")), EncodePrj(Cabinet("Wall 2"))}));
}

TEST_F(ProjectFilesTest, PrjRewriteWithout_DropsOneRecordKeepingTheOthersByteForByte) {
  Bytes a = EncodePrj(Cabinet("A"));
  a[31] = 0x5A;  // filler bytes of other writers survive the copy
  const Bytes b = EncodePrj(Cabinet("B"));
  const Bytes c = EncodePrj(Cabinet("C"));
  WriteProjectFile({a, b, c});
  WriteAll(folder.File("Kitchen.tmp"), Bytes(5, 1));  // left over from an earlier crash
  PrjOpen(state);

  PrjRewriteWithout(state, 1);

  EXPECT_EQ(ReadAll(state.COM_PRJLOCN), Concat({a, c}));
  // The temporary takes the project's name with .tmp in the same folder, and a leftover file of
  // that name does not stop the rewrite.
  EXPECT_EQ(state.COM_TEMPLOCN, folder.File("Kitchen.tmp"));
  EXPECT_FALSE(std::filesystem::exists(state.COM_TEMPLOCN));
  ASSERT_TRUE(state.PRJFILE.IsOpen());
  // The file is reopened on the new contents at record 0, so index 1 now names C.
  EXPECT_EQ(state.PRJFILE.Position(), 0);
  PrjSR(state, 1);
  EXPECT_EQ(state.PRJDATA.CABINET, "C");
}

TEST_F(ProjectFilesTest, PrjRewriteWithout_OnlyRecord_LeavesAnEmptyFile) {
  WriteProjectFile({EncodePrj(Cabinet("A"))});
  PrjOpen(state);
  PrjRewriteWithout(state, 0);
  EXPECT_TRUE(PrjEof(state));
  EXPECT_EQ(ReadAll(state.COM_PRJLOCN).size(), 0u);
}

TEST_F(ProjectFilesTest, PrjRewriteWithout_NoSuchRecord_ThrowsAndChangesNothing) {
  WriteProjectFile({EncodePrj(Cabinet("A"))});
  const Bytes before = ReadAll(state.COM_PRJLOCN);
  PrjOpen(state);
  EXPECT_THROW(PrjRewriteWithout(state, 1), FileError);
  // A negative index is refused just like one past the end, before anything is written.
  EXPECT_THROW(PrjRewriteWithout(state, -1), FileError);
  EXPECT_EQ(ReadAll(state.COM_PRJLOCN), before);
}

TEST_F(ProjectFilesTest, PrjRewriteWithout_TemporaryCannotBeCreated_OriginalStaysWhole) {
  WriteProjectFile({EncodePrj(Cabinet("A")), EncodePrj(Cabinet("B"))});
  const Bytes before = ReadAll(state.COM_PRJLOCN);
  // A folder in the way of the temporary file, which not even root can open as a file.
  std::filesystem::create_directories(folder.File("Kitchen.tmp/keep"));
  PrjOpen(state);

  // Creating the temporary fails on the folder in its way, and the project file is left as it was,
  // still open and readable.
  EXPECT_THROW(PrjRewriteWithout(state, 0), FileError);

  EXPECT_EQ(ReadAll(state.COM_PRJLOCN), before);
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("Kitchen.tmp/keep")));
  ASSERT_TRUE(state.PRJFILE.IsOpen());
  PrjSR(state, 0);
  EXPECT_EQ(state.PRJDATA.CABINET, "A");
}

#ifdef BW_HAVE_FILE_SIZE_LIMIT
TEST_F(ProjectFilesTest, PrjRewriteWithout_WritingTheTemporaryFails_OriginalStaysWhole) {
  WriteProjectFile({EncodePrj(Cabinet("A")), EncodePrj(Cabinet("B")), EncodePrj(Cabinet("C"))});
  const Bytes before = ReadAll(state.COM_PRJLOCN);
  PrjOpen(state);
  {
    // Room for one record only: the second write to the temporary file fails.
    testing::FileSizeLimit limit(kPrjRecordSize + 100);
    try {
      PrjRewriteWithout(state, 0);
      FAIL() << "the rewrite succeeded although the temporary file could not be written";
    } catch (const FileError& e) {
      // The error names the temporary, not the project file, and gives the system's text for a
      // file that is too large.
      EXPECT_EQ(e.path(), folder.File("Kitchen.tmp"));
      EXPECT_EQ(e.reason(), std::strerror(EFBIG));
    }
  }
  EXPECT_EQ(ReadAll(state.COM_PRJLOCN), before);
  // The partly written temporary is removed after the failure.
  EXPECT_FALSE(std::filesystem::exists(folder.File("Kitchen.tmp")));
  ASSERT_TRUE(state.PRJFILE.IsOpen());
  PrjSR(state, 2);
  EXPECT_EQ(state.PRJDATA.CABINET, "C");
}
#endif

TEST_F(ProjectFilesTest, DefRewriteKeeping_KeepsListedProjectsInOrderThroughProjTmp) {
  WriteDefaultsFile(
      {Defaults("Kitchen", 1), Defaults("Gone", 2), Defaults(" Bath ", 3), Defaults("Gone", 4)});
  DefOpen(state);
  const std::set<std::string> listed = {"Kitchen", "Bath"};

  // The predicate sees names as stored, untrimmed, so it trims them itself; both Gone records go
  // and the two kept ones stay in their order.
  DefRewriteKeeping(state, [&listed](const DEF738& d) {
    return listed.count(TrimBlanksAndControls(d.PROJNAME)) > 0;
  });

  EXPECT_EQ(ReadAll(state.COM_DEFLOCN),
            Concat({EncodeDef(Defaults("Kitchen", 1)), EncodeDef(Defaults(" Bath ", 3))}));
  // For the defaults file, the temporary is Proj.tmp in the data folder.
  EXPECT_EQ(state.COM_TEMPLOCN, folder.File("Proj.tmp"));
  EXPECT_FALSE(std::filesystem::exists(state.COM_TEMPLOCN));
  ASSERT_TRUE(state.DEFFILE.IsOpen());
  EXPECT_EQ(state.DEFFILE.Position(), 0);
  state.COM_PRJNAME = "Bath";
  GetDefault(state);
  // Bath moved from index 2 to 1 in the rewrite, and GetDefault finds it by trimmed name.
  EXPECT_EQ(state.COM_DEFPTR, 1);
}

}  // namespace
}  // namespace bw
