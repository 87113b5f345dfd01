// boxwright-cutlist --pdf writes the shop packet beside the sheet plan with no display at all;
// without --pdf the command never starts Qt.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>

#include "records.h"
#include "reports_test_support.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using reports_testing::KitchenCabinets;
using reports_testing::ReadBytes;

class CutlistPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("cutlist_pdf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    std::ofstream out(root_ / "data" / "Kitchen.738", std::ios::binary);
    for (const PRJ738& c : KitchenCabinets()) {
      const RecordBytes bytes = EncodePrj(c);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs a shell command line with no display and no Qt platform chosen, after `prefix` (a
  // ulimit); returns the exit code.
  int Run(const std::string& arguments, const std::string& prefix = "") {
    const std::string command = prefix + "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME='" +
                                root_.string() + "' '" + BOXWRIGHT_CUTLIST_EXE + "' " + arguments +
                                " >'" + (root_ / "out.txt").string() + "' 2>'" +
                                (root_ / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Data() const {
    std::string quoted = "'";
    quoted += (root_ / "data").string();
    return quoted + "'";
  }

  fs::path root_;
};

TEST_F(CutlistPdfTest, PdfWritesTheShopPacketWithoutADisplay) {
  const std::string project = ReadBytes(root_ / "data" / "Kitchen.738");
  ASSERT_EQ(Run(Data() + " Kitchen --sheets --pdf"), 0) << ReadBytes(root_ / "err.txt");
  const fs::path pdf = root_ / "data" / "ShopPacket.pdf";
  EXPECT_EQ(ReadBytes(root_ / "err.txt"), "");
  const std::string out = ReadBytes(root_ / "out.txt");
  const std::string last = pdf.string() + "\n";
  EXPECT_TRUE(out.size() >= last.size() && out.compare(out.size() - last.size(), last.size(), last) == 0)
      << out;
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
  EXPECT_EQ(ReadBytes(root_ / "data" / "Kitchen.738"), project);

  // The text of the packet: the cover, the cut list, a page per sheet.
  const std::string text = root_.string() + "/packet.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf.string() + "' '" + text + "'").c_str()), 0);
  const std::string pages = ReadBytes(text);
  EXPECT_NE(pages.find("Shop Packet"), std::string::npos);
  EXPECT_NE(pages.find("Project: Kitchen"), std::string::npos);
  EXPECT_NE(pages.find("Cut list by cabinet"), std::string::npos);
  EXPECT_NE(pages.find("Sheet 1 of "), std::string::npos);
}

TEST_F(CutlistPdfTest, WithoutPdfNoPacketIsWritten) {
  ASSERT_EQ(Run(Data() + " Kitchen --sheets"), 0) << ReadBytes(root_ / "err.txt");
  EXPECT_FALSE(fs::exists(root_ / "data" / "ShopPacket.pdf"));
  EXPECT_EQ(ReadBytes(root_ / "err.txt"), "");
}

// Out of memory while the packet is made: exit 5 with a message and no file written, never an
// abort. Tried under several address-space limits, since where memory runs out depends on the
// system's fonts and libraries; a limit too small to even load the program is no case.
TEST_F(CutlistPdfTest, OutOfMemoryWhileMakingThePacket_Exits5AndWritesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any limit here";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer needs more address space than any limit here";
#endif
#endif
  int outOfMemory = 0;
  for (const int mebibytes : {80, 90, 100, 110}) {
    SCOPED_TRACE(std::to_string(mebibytes) + " MiB");
    const int status = Run("--pdf " + Data() + " Kitchen", "ulimit -v " + std::to_string(mebibytes * 1024) + "; ");
    const std::string err = ReadBytes(root_ / "err.txt");
    if (status == 127) continue;  // the loader could not map the libraries
    ASSERT_TRUE(status == 5 || status == 0) << status << ": " << err;
    if (status == 0) continue;
    ++outOfMemory;
    EXPECT_NE(err.find("boxwright-cutlist: out of memory"), std::string::npos) << err;
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "data"), fs::directory_iterator()), 1)
        << "a file was written";
  }
  EXPECT_GT(outOfMemory, 0) << "no limit ran out of memory";
}

}  // namespace
}  // namespace bw
