// boxwright-cutlist --pdf and --labels write the shop packet and the part labels beside the
// sheet plan with no display at all. The command itself links no Qt: the PDFs come from
// boxwright-packet, which it starts from its own folder only for them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <thread>

#include "command_project.h"
#include "packet_request.h"
#include "project/records.h"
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

// The page count pdfinfo gives; its text is kept beside the PDF.
int Pages(const std::string& pdf) {
  const std::string info = "pdfinfo '" + pdf + "' > '" + pdf + ".info'";
  if (std::system(info.c_str()) != 0) return -1;
  const std::string text = ReadBytes(pdf + ".info");
  const auto at = text.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + 6));
}

TEST_F(CutlistPdfTest, ThePaperIsTheOneAskedForElseTheLocalesAndLetterWhereItNamesNone) {
  const struct {
    const char* locale;
    const char* options;
    const char* paper;  // as pdfinfo names it
  } cases[] = {
      {"C", "--pdf", "letter"},
      {"POSIX", "--pdf --labels", "letter"},
      {"de_DE.UTF-8", "--pdf", "A4"},
      {"de_DE.UTF-8", "--pdf --paper letter", "letter"},
      {"en_US.UTF-8", "--pdf --labels --paper a4", "A4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.options);
    const std::string prefix = std::string("LC_ALL=") + c.locale + " LC_MEASUREMENT= LANG= ";
    ASSERT_EQ(Run(Data() + " Kitchen " + c.options, prefix), 0) << ReadBytes(root_ / "err.txt");
    const fs::path packet = root_ / "data" / "ShopPacket.pdf";
    ASSERT_GT(Pages(packet.string()), 0);
    EXPECT_NE(ReadBytes(packet.string() + ".info").find(std::string("(") + c.paper + ")"), std::string::npos)
        << ReadBytes(packet.string() + ".info");
    // The labels' sheet follows the paper unless one is named.
    if (std::string(c.options).find("--labels") != std::string::npos) {
      const fs::path labels = root_ / "data" / "Labels.pdf";
      ASSERT_GT(Pages(labels.string()), 0);
      EXPECT_NE(ReadBytes(labels.string() + ".info").find(std::string("(") + c.paper + ")"), std::string::npos);
    }
  }
  // Anything else is refused before anything is written.
  fs::remove(root_ / "data" / "ShopPacket.pdf");
  for (const char* wrong : {"--pdf --paper legal", "--pdf --paper", "--sheets --paper a4"}) {
    EXPECT_EQ(Run(Data() + " Kitchen " + wrong), 2) << wrong;
    EXPECT_NE(ReadBytes(root_ / "err.txt").find("--paper needs"), std::string::npos) << ReadBytes(root_ / "err.txt");
  }
  EXPECT_FALSE(fs::exists(root_ / "data" / "ShopPacket.pdf"));
}

TEST_F(CutlistPdfTest, LabelsAreOnePerCopyOnTheSheetAndFromThePositionChosen) {
  const struct {
    const char* options;
    int perPage;
    int start;
    const char* paper;
  } cases[] = {{"--labels --label-sheet letter-10 --label-start 3", 10, 3, "letter"},
               {"--sheets --labels --label-sheet a4-24", 24, 1, "A4"}};
  for (const auto& c : cases) {
    ASSERT_EQ(Run(Data() + " Kitchen " + c.options), 0) << ReadBytes(root_ / "err.txt");
    const fs::path labels = root_ / "data" / "Labels.pdf";
    const std::string out = ReadBytes(root_ / "out.txt");
    EXPECT_NE(out.find(labels.string() + "\n"), std::string::npos) << out;
    // A label for each row of the plan: one per part copy.
    const std::string csv = ReadBytes(root_ / "data" / "SheetPlan.csv");
    const int copies = static_cast<int>(std::count(csv.begin(), csv.end(), '\n')) - 1;
    ASSERT_GT(copies, 20);
    EXPECT_EQ(Pages(labels.string()), (c.start - 1 + copies + c.perPage - 1) / c.perPage) << c.options;
    EXPECT_NE(ReadBytes(labels.string() + ".info").find(std::string("(") + c.paper + ")"), std::string::npos) << c.options;
    const std::string text = root_.string() + "/labels.txt";
    ASSERT_EQ(std::system(("pdftotext '" + labels.string() + "' '" + text + "'").c_str()), 0);
    const std::string words = ReadBytes(text);
    int ids = 0;
    for (std::size_t at = words.find("B"); at != std::string::npos; at = words.find("B", at + 1))
      ids += at + 1 < words.size() && std::isdigit(static_cast<unsigned char>(words[at + 1])) &&
             (at == 0 || !std::isalnum(static_cast<unsigned char>(words[at - 1])));
    EXPECT_EQ(ids, copies) << c.options;
    fs::remove(labels);
  }
}

TEST_F(CutlistPdfTest, LabelOptionsThatCannotBeUsedAreRefusedAndNothingIsWritten) {
  const struct {
    const char* options;
    const char* message;
  } cases[] = {
      {"--label-sheet letter-10", "--label-sheet and --label-start need --labels"},
      {"--labels --label-sheet letter-12", "unknown label sheet letter-12 (one of letter-30, letter-10, a4-21, a4-24, a4-10)"},
      {"--labels --label-start 0", "--label-start needs a label number from 1, not '0'"},
      {"--labels --label-start x", "--label-start needs a label number from 1, not 'x'"},
      {"--labels --label-sheet letter-10 --label-start 11", "--label-start 11 is past the last label of a letter-10 page (10)"},
      {"--labels --label-start", "--label-start needs a label number"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(Data() + " Kitchen " + c.options), 2) << c.options;
    EXPECT_EQ(ReadBytes(root_ / "err.txt"), std::string("boxwright-cutlist: ") + c.message +
                                                "\nTry 'boxwright-cutlist --help' for more information.\n")
        << c.options;
    EXPECT_FALSE(fs::exists(root_ / "data" / "Labels.pdf")) << c.options;
    EXPECT_FALSE(fs::exists(root_ / "data" / "CutListByCabinet.txt")) << c.options;
  }
}

// A PDF that cannot be put in place (a folder holds its name) is named with the system's
// reason; the files written before it stay, no temporary file is left, the folder is untouched.
TEST_F(CutlistPdfTest, APdfThatCannotBeWrittenIsNamedWithTheReason) {
  const struct {
    const char* option;
    const char* file;
  } cases[] = {{"--pdf", "ShopPacket.pdf"}, {"--labels", "Labels.pdf"}, {"--drawings", "Drawings.pdf"}};
  for (const auto& c : cases) {
    const fs::path blocked = root_ / "data" / c.file;
    fs::create_directories(blocked / "kept");
    EXPECT_EQ(Run(Data() + " Kitchen " + c.option), 1) << c.option;
    EXPECT_EQ(ReadBytes(root_ / "err.txt"),
              "boxwright-cutlist: cannot write " + blocked.string() + ": " + std::strerror(EISDIR) + "\n")
        << c.option;
    EXPECT_TRUE(fs::is_directory(blocked / "kept")) << c.option;
    // The files of a run are written together: none of this run's files is written.
    const std::string out = ReadBytes(root_ / "out.txt");
    EXPECT_EQ(out, "") << out;
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(root_ / "data")) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Kitchen.738", c.file}))
        << c.option;
    fs::remove_all(blocked);
  }
}

// --drawings: the wall and a page per cabinet, with the reports (and without a sheet plan);
// with the packet, the packet has the same drawing pages after its cover.
TEST_F(CutlistPdfTest, DrawingsAreWrittenWithTheRunsOtherFiles) {
  ASSERT_EQ(Run(Data() + " Kitchen --drawings --paper a4"), 0) << ReadBytes(root_ / "err.txt");
  EXPECT_EQ(ReadBytes(root_ / "err.txt"), "");
  const fs::path drawings = root_ / "data" / "Drawings.pdf";
  EXPECT_EQ(ReadBytes(root_ / "out.txt"), (root_ / "data" / "CutListByCabinet.txt").string() + "\n" +
                                              (root_ / "data" / "CutListByPart.txt").string() + "\n" +
                                              drawings.string() + "\n");
  ASSERT_TRUE(fs::exists(drawings));
  EXPECT_EQ(Pages(drawings.string()), static_cast<int>(KitchenCabinets().size()) + 1);
  EXPECT_NE(ReadBytes(drawings.string() + ".info").find("(A4)"), std::string::npos) << ReadBytes(drawings.string() + ".info");
  const std::string text = root_.string() + "/drawings.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + drawings.string() + "' '" + text + "'").c_str()), 0);
  const std::string pages = ReadBytes(text);
  EXPECT_NE(pages.find("The wall"), std::string::npos);
  EXPECT_NE(pages.find("Parts by id"), std::string::npos);
  EXPECT_NE(pages.find("Section through the middle"), std::string::npos);

  ASSERT_EQ(Run(Data() + " Kitchen --sheets --pdf --drawings"), 0) << ReadBytes(root_ / "err.txt");
  const std::string packet = root_.string() + "/packet.txt";
  ASSERT_EQ(std::system(("pdftotext -f 2 -l 2 '" + (root_ / "data" / "ShopPacket.pdf").string() + "' '" + packet + "'").c_str()), 0);
  EXPECT_EQ(ReadBytes(packet).rfind("The wall", 0), 0u) << ReadBytes(packet);
}

TEST_F(CutlistPdfTest, WithoutPdfNoPacketIsWritten) {
  ASSERT_EQ(Run(Data() + " Kitchen --sheets"), 0) << ReadBytes(root_ / "err.txt");
  EXPECT_FALSE(fs::exists(root_ / "data" / "ShopPacket.pdf"));
  EXPECT_EQ(ReadBytes(root_ / "err.txt"), "");
}

TEST_F(CutlistPdfTest, TheCommandLinksNoQt) {
  const std::string listing = (root_ / "ldd.txt").string();
  ASSERT_EQ(std::system(("ldd '" + std::string(BOXWRIGHT_CUTLIST_EXE) + "' > '" + listing + "'").c_str()), 0);
  const std::string libraries = ReadBytes(listing);
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("Qt"), std::string::npos) << libraries;
}

// The packet program is taken from the command's own folder, never from the search path: a
// copy of the command alone refuses the PDFs with the path it tried and writes nothing.
TEST_F(CutlistPdfTest, WithoutThePacketProgramBesideIt_NothingIsWritten) {
  const fs::path alone = root_ / "alone";
  fs::create_directories(alone);
  fs::copy_file(BOXWRIGHT_CUTLIST_EXE, alone / "boxwright-cutlist");
  const fs::path built = fs::path(BOXWRIGHT_CUTLIST_EXE).parent_path();
  const std::string command = "env PATH='" + built.string() + ":/usr/bin:/bin' '" + (alone / "boxwright-cutlist").string() +
                              "' " + Data() + " Kitchen --pdf >'" + (root_ / "out.txt").string() + "' 2>'" +
                              (root_ / "err.txt").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadBytes(root_ / "err.txt"), "boxwright-cutlist: cannot start " + (alone / "boxwright-packet").string() +
                                              ", which makes the PDFs: " + std::strerror(ENOENT) +
                                              "; no file was changed\n");
  EXPECT_EQ(ReadBytes(root_ / "out.txt"), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "data"), fs::directory_iterator()), 1);
}

// A packet program handed a plan that is not the project's now (the project was saved between
// the two) makes no PDF: the packet must show the plan written beside it.
TEST_F(CutlistPdfTest, ThePacketProgramRefusesAPlanOtherThanTheCommands) {
  ASSERT_EQ(Run(Data() + " Kitchen --sheets"), 0);
  fs::copy_file(root_ / "data" / "Kitchen.sheetplan.json", root_ / "plan.json");
  std::vector<PRJ738> cabinets = KitchenCabinets();
  cabinets.front().OVWIDE += 1;
  std::ofstream saved(root_ / "data" / "Kitchen.738", std::ios::binary);
  for (const PRJ738& c : cabinets) {
    const RecordBytes bytes = EncodePrj(c);
    saved.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  saved.close();
  // The packet's pictures are of the project as saved now; its plan is of the one before.
  const cli::CommandProject now = cli::LoadCommandProject((root_ / "data").string(), "Kitchen");
  char digest[17] = {};
  std::snprintf(digest, sizeof digest, "%llx",
                static_cast<unsigned long long>(cli::ProjectDigest(now.read.project.cabinets, now.read.defaults,
                                                                   now.extras.extras)));
  const std::string packet = (fs::path(BOXWRIGHT_CUTLIST_EXE).parent_path() / "boxwright-packet").string();
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + packet + "' " + Data() +
                              " Kitchen '" + (root_ / "plan.json").string() + "' --packet letter --project " +
                              digest + " >'" +
                              (root_ / "out.txt").string() + "' 2>'" + (root_ / "err.txt").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadBytes(root_ / "err.txt"),
            "boxwright-cutlist: the project's files changed while the PDFs were made; no file was changed; "
            "run the command again\n");
  EXPECT_EQ(ReadBytes(root_ / "out.txt"), "");
}

// The packet program is held to account: replaced by small scripts that fail, hang, leave a
// process behind or hand over what is not a PDF, the command always says why, ends with an
// error, stops whatever the script started, and writes nothing.
TEST_F(CutlistPdfTest, AFaultyPacketProgramIsStoppedAndSaidAndNothingIsWritten) {
  const fs::path fake = root_ / "fake";
  fs::create_directories(fake);
  fs::copy_file(BOXWRIGHT_CUTLIST_EXE, fake / "boxwright-cutlist");
  const std::string left = (root_ / "left.pid").string();
  struct Case {
    const char* name;
    std::string script;
    int status;
    std::string says;  // in the command's message after the program's path
  } cases[] = {
      {"fails silently", "exit 1", 5, "ended with status 1"},
      {"fails with 5", "exit 5", 5, "ended with status 5"},
      {"a signal", "kill -9 $$", 5, "was ended by signal 9"},
      {"hangs", "exec sleep 600", 5, "took too long and was stopped"},
      {"leaves a process holding its output", "sleep 600 & echo $! >'" + left + "'; exit 0", 5,
       "ended but left a process running"},
      {"not a PDF", "printf '3\\nabc'", 5, "handed over bytes that are not a PDF: document 1 does not start"},
      {"no framing", "exec cat /dev/zero", 5, "handed over more than the PDFs asked for"},
      {"a short document", "printf '30\\n%%PDF-1.4'", 5, "handed over no whole PDFs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(left);
    {
      std::ofstream script(fake / "boxwright-packet");
      script << "#!/bin/sh\n" << c.script << "\n";
    }
    fs::permissions(fake / "boxwright-packet", fs::perms::owner_all);
    const auto start = std::chrono::steady_clock::now();
    const std::string command = "env BOXWRIGHT_PACKET_SECONDS=3 '" + (fake / "boxwright-cutlist").string() + "' " +
                                Data() + " Kitchen --pdf >'" + (root_ / "out.txt").string() + "' 2>'" +
                                (root_ / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    const std::string err = ReadBytes(root_ / "err.txt");
    EXPECT_NE(err.find("boxwright-cutlist: the PDFs could not be made: " + (fake / "boxwright-packet").string() +
                       " " + c.says),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadBytes(root_ / "out.txt"), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "data"), fs::directory_iterator()), 1);
    if (fs::exists(left)) {
      // Killed at once; gone once whoever inherited it has reaped it.
      const pid_t pid = std::stoi(ReadBytes(left));
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_NE(::kill(pid, 0), 0) << "the process it left is still running";
    }
  }
}

// Interrupted while a packet program that ignores SIGTERM runs: the command ends it (and what it
// started) with itself.
TEST_F(CutlistPdfTest, AnInterruptEndsAPacketProgramThatIgnoresSigterm) {
  const fs::path fake = root_ / "fake";
  fs::create_directories(fake);
  fs::copy_file(BOXWRIGHT_CUTLIST_EXE, fake / "boxwright-cutlist");
  const std::string pids = (root_ / "pids").string();
  {
    std::ofstream script(fake / "boxwright-packet");
    script << "#!/bin/sh\ntrap '' TERM\nsleep 600 &\necho $$ $! >'" << pids << ".new'\nmv '" << pids << ".new' '"
           << pids << "'\nwait\n";
  }
  fs::permissions(fake / "boxwright-packet", fs::perms::owner_all);
  const pid_t command = fork();
  ASSERT_GE(command, 0);
  if (command == 0) {
    std::freopen("/dev/null", "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    const std::string exe = (fake / "boxwright-cutlist").string();
    const std::string data = (root_ / "data").string();
    execl(exe.c_str(), exe.c_str(), data.c_str(), "Kitchen", "--pdf", static_cast<char*>(nullptr));
    _exit(126);
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(pids) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(fs::exists(pids));
  ::kill(command, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(command, &status, 0), command);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  std::ifstream started(pids);
  pid_t shell = 0, sleeper = 0;
  started >> shell >> sleeper;
  for (const pid_t pid : {shell, sleeper}) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(::kill(pid, 0), 0) << pid << " outlived the command";
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "data"), fs::directory_iterator()), 1);
}

// Without a runtime folder from the system, the packet program is given one of the run's own
// inside the output folder, gone with the run: nothing is made outside --out.
TEST_F(CutlistPdfTest, WithoutARuntimeFolderThePacketProgramGetsOneInsideTheRun) {
  const fs::path fake = root_ / "fake";
  fs::create_directories(fake);
  fs::copy_file(BOXWRIGHT_CUTLIST_EXE, fake / "boxwright-cutlist");
  const std::string seen = (root_ / "runtime.txt").string();
  {
    std::ofstream script(fake / "boxwright-packet");
    script << "#!/bin/sh\nprintf '%s\\n' \"$XDG_RUNTIME_DIR\" >'" << seen << "'\n"
           << "stat -c %a \"$XDG_RUNTIME_DIR\" >>'" << seen << "'\nexit 1\n";
  }
  fs::permissions(fake / "boxwright-packet", fs::perms::owner_all);
  const fs::path out = root_ / "out";
  fs::create_directories(out);
  const std::string command = "env -u XDG_RUNTIME_DIR '" + (fake / "boxwright-cutlist").string() + "' " + Data() +
                              " Kitchen --pdf --out '" + out.string() + "' >/dev/null 2>&1";
  std::system(command.c_str());
  const std::string runtime = ReadBytes(seen);
  EXPECT_EQ(runtime.rfind(out.string() + "/boxwright-cutlist.~bw", 0), 0u) << runtime;
  EXPECT_NE(runtime.find("/runtime\n700\n"), std::string::npos) << runtime;
  EXPECT_TRUE(fs::is_empty(out)) << "the run's folder is left";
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
