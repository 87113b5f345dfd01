/*
 * Tests the atomic write and replace helpers inside a temporary folder. A write creates or
 * replaces a file and leaves only that file behind. A failed write throws FileError carrying the
 * target path and the strerror text, and the old content survives. A replace moves one file over
 * another and reports a missing source against the destination. Each test reads files back through
 * ReadAll and counts folder entries with FilesIn to catch leftover temporaries.
 */
#include "files/safe_write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "project/record_file.h"
#include "record_test_support.h"

namespace bw {
namespace {

using testing::Bytes;
using testing::ReadAll;

std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Counts every entry, not only regular files, so a leftover temporary of any kind pushes the count
// above one.
std::size_t FilesIn(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(WriteFileAtomically, CreatesAndReplacesWithoutLeavingTemporaries) {
  testing::TempFolder folder;
  const std::string path = folder.File("CutListByCabinet.txt");
  WriteFileAtomically(path, "first\r\n");
  EXPECT_EQ(Text(ReadAll(path)), "first\r\n");
  WriteFileAtomically(path, "second");
  EXPECT_EQ(Text(ReadAll(path)), "second");
  // One entry after two writes to the same path shows that neither write left a temporary behind.
  EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

TEST(WriteFileAtomically, MissingFolder_ThrowsWithTargetAndReason) {
  testing::TempFolder folder;
  const std::string path = folder.File("missing/report.txt");
  try {
    WriteFileAtomically(path, "x");
    FAIL() << "writing into a missing folder succeeded";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), path);
    EXPECT_EQ(e.reason(), std::strerror(ENOENT));
  }
}

#ifdef BW_HAVE_FILE_SIZE_LIMIT
TEST(WriteFileAtomically, WriteFails_OldFileIntactAndTemporaryRemoved) {
  testing::TempFolder folder;
  const std::string path = folder.File("report.txt");
  WriteFileAtomically(path, "old content");
  {
    // While this block lasts, a 64-byte size limit makes the 100000-byte write fail with EFBIG;
    // the limit ends with the block, so the read below is unaffected.
    testing::FileSizeLimit limit(64);
    try {
      WriteFileAtomically(path, std::string(100000, 'n'));
      FAIL() << "an oversized write succeeded";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path(), path);
      EXPECT_EQ(e.reason(), std::strerror(EFBIG));
    }
  }
  EXPECT_EQ(Text(ReadAll(path)), "old content");
  EXPECT_EQ(FilesIn(folder.Path()), 1u);
}
#endif

TEST(ReplaceFileAtomically, MovesOverAnExistingFileAndReportsFailures) {
  testing::TempFolder folder;
  const std::string from = folder.File("new.tmp");
  const std::string to = folder.File("target.738");
  WriteFileAtomically(from, "new");
  WriteFileAtomically(to, "old");
  ReplaceFileAtomically(from, to);
  EXPECT_EQ(Text(ReadAll(to)), "new");
  // The move consumes the source, which is why the second call below has nothing to move.
  EXPECT_FALSE(std::filesystem::exists(from));

  try {
    ReplaceFileAtomically(from, to);
    FAIL() << "moving a missing file succeeded";
  } catch (const FileError& e) {
    // A failed replace names the destination, not the missing source.
    EXPECT_EQ(e.path(), to);
    EXPECT_FALSE(e.reason().empty());
  }
  EXPECT_EQ(Text(ReadAll(to)), "new");
}

}  // namespace
}  // namespace bw
