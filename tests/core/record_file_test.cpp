/*
 * Exercises RecordFile, which reads and writes fixed-size records (8 bytes here) at a current
 * record position. Opening creates a missing file, Count rounds a partial tail down, Read and
 * Write advance the position and Write at the end appends. Every refused operation throws a
 * FileError carrying the path and a reason. Each test gets a fresh TempFolder, and expected file
 * contents are built from whole records with Rec and Concat.
 */
#include "project/record_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "record_test_support.h"

namespace bw {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::ReadAll;
using testing::WriteAll;

constexpr std::size_t kSize = 8;

// Fills a whole record with one byte so that records can be told apart by value alone.
Bytes Rec(std::uint8_t fill) {
  return Bytes(kSize, fill);
}

class RecordFileTest : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  std::string path = folder.File("records.bin");
  // Members initialise in declaration order, so folder must be declared before path, which is
  // built from it.
  RecordFile file{kSize};
};

TEST_F(RecordFileTest, Open_MissingFile_CreatesItEmpty) {
  file.Open(path);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(file.Count(), 0);
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.Position(), 0);
}

TEST_F(RecordFileTest, Open_ExistingFile_KeepsItsContent) {
  WriteAll(path, Concat({Rec(1), Rec(2)}));
  file.Open(path);
  EXPECT_EQ(file.Count(), 2);
  EXPECT_EQ(file.Read(), Rec(1));
  file.Close();
  EXPECT_EQ(ReadAll(path), Concat({Rec(1), Rec(2)}));
}

// Two records plus three bytes is 19 bytes, and 19 / 8 rounds down to 2. So the stray bytes are
// never returned, and a third Read throws.
TEST_F(RecordFileTest, Count_TrailingPartialRecord_IsRoundedDownAndNeverRead) {
  Bytes content = Concat({Rec(1), Rec(2)});
  content.insert(content.end(), {9, 9, 9});
  WriteAll(path, content);
  file.Open(path);
  EXPECT_EQ(file.Count(), 2);
  int read = 0;
  while (!file.Eof()) {
    file.Read();
    ++read;
  }
  EXPECT_EQ(read, 2);
  EXPECT_THROW(file.Read(), FileError);
}

TEST_F(RecordFileTest, Read_AtTheEnd_ThrowsWithFileNameAndReason) {
  WriteAll(path, Rec(1));
  file.Open(path);
  // Seeking to 1, one past the only record, is allowed; only the Read there fails.
  file.Seek(1);
  try {
    file.Read();
    FAIL() << "reading past the end succeeded";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), path);
    EXPECT_NE(e.reason().find("past end"), std::string::npos) << e.reason();
    // rfind(..., 0) == 0 checks that what() starts with the path followed by a colon and blank.
    EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
  }
  EXPECT_EQ(file.Position(), 1);  // a failed read does not move
}

TEST_F(RecordFileTest, Write_ReplacesAtThePositionAndAppendsAtTheEnd) {
  file.Open(path);
  file.Write(Rec(1));
  file.Write(Rec(2));
  file.Write(Rec(3));
  file.Seek(1);
  // Record 1 is replaced in place, so the count stays 3 and the position moves to 2.
  file.Write(Rec(7));
  EXPECT_EQ(file.Position(), 2);
  EXPECT_EQ(file.Read(), Rec(3));
  EXPECT_EQ(file.Position(), 3);
  // Written records reach the file at once, not only at close.
  EXPECT_EQ(ReadAll(path), Concat({Rec(1), Rec(7), Rec(3)}));
}

TEST_F(RecordFileTest, Write_BeyondTheEndOrOfWrongSize_ThrowsAndWritesNothing) {
  file.Open(path);
  file.Write(Rec(1));
  // Position 3 with only one record on file would leave a gap, so the write is refused, as is a
  // record one byte too long. The file still holds only Rec(1).
  file.Seek(3);
  EXPECT_THROW(file.Write(Rec(2)), FileError);
  file.Seek(1);
  EXPECT_THROW(file.Write(Bytes(kSize + 1, 5)), FileError);
  EXPECT_EQ(ReadAll(path), Rec(1));
}

TEST_F(RecordFileTest, Rewind_ReopensAtRecordZero) {
  WriteAll(path, Concat({Rec(1), Rec(2)}));
  file.Open(path);
  file.Read();
  file.Read();
  file.Rewind();
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Position(), 0);
  EXPECT_EQ(file.Read(), Rec(1));
}

// Rewind reopens by path without creating, so a file removed in between makes it throw.
TEST_F(RecordFileTest, Rewind_FileRemovedMeanwhile_ThrowsInsteadOfCreatingIt) {
  file.Open(path);
  file.Close();
  std::filesystem::remove(path);
  EXPECT_THROW(file.Rewind(), FileError);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RecordFileTest, Open_InMissingFolder_ThrowsWithTheSystemReason) {
  const std::string missing = folder.File("no-such-folder/records.bin");
  try {
    file.Open(missing);
    FAIL() << "opening in a missing folder succeeded";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), missing);
    // The reason is the system's text for ENOENT, passed through unchanged.
    EXPECT_EQ(e.reason(), std::strerror(ENOENT));
    EXPECT_EQ(std::string(e.what()), missing + ": " + std::strerror(ENOENT));
  }
  EXPECT_FALSE(file.IsOpen());
}

// Closing twice is refused too, and so is asking Eof of a closed file.
TEST_F(RecordFileTest, OperationsOnAClosedFile_Throw) {
  EXPECT_THROW(file.Close(), FileError);
  EXPECT_THROW(file.Count(), FileError);
  EXPECT_THROW(file.Read(), FileError);
  EXPECT_THROW(file.Write(Rec(1)), FileError);
  file.Open(path);
  file.Close();
  EXPECT_THROW(file.Close(), FileError);
  EXPECT_THROW(file.Eof(), FileError);
}

TEST_F(RecordFileTest, Seek_NegativeRecord_Throws) {
  file.Open(path);
  EXPECT_THROW(file.Seek(-1), FileError);
}

}  // namespace
}  // namespace bw
