/*
 * Tests the cut-list reports: the padding helpers DoFill and CentreString, the cabinet order of
 * SelectorOrder, tape-text parsing in DimensionValue and the PartKey ordering and grouping behind
 * the by-part report. MakeProjectReports builds both report texts with CR LF line ends. These are
 * checked against golden files and line by line for default, extreme, UTF-8 and control-character
 * input. WriteProjectReports puts both texts into fixed file names in a folder. Lines, PartLines
 * and Row turn report text into lines and cell texts into rows.
 */
#include "project/reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "project/record_file.h"
#include "reports_test_support.h"

namespace bw {
namespace {

using reports_testing::FactoryBase;
using reports_testing::FactoryDefaults;
using reports_testing::FirstDifference;
using reports_testing::FixturePath;
using reports_testing::KitchenCabinets;
using reports_testing::ReadBytes;

// Splits only at CR LF. start reaches the end only if the text is empty or ends in CR LF, so a
// last line without it fails the check and is not returned.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
    out.push_back(text.substr(start, at - start));
  }
  EXPECT_EQ(start, text.size()) << "the last line must end with CR LF";
  return out;
}

// Lines of the report by part width that name a part (neither headers, totals nor blanks).
std::vector<std::string> PartLines(const std::string& byPart) {
  std::vector<std::string> out;
  const auto lines = Lines(byPart);
  // Skips the first five lines (title, blank, project, blank and column header), as the
  // empty-project test shows.
  for (std::size_t i = 5; i < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i].find("Total Pcs:") == std::string::npos) {
      out.push_back(lines[i]);
    }
  }
  return out;
}

// The fill text repeats from the left and its last copy is cut: 6 - 1 = 5 fill bytes from "ab"
// give "ababa" before "x". Text already as long as the length or longer, and a zero or negative
// length, come back unchanged.
TEST(DoFillTest, FillsFromTheLeftAndNeverCuts) {
  struct Case {
    std::string text, fill;
    int length;
    std::string expected;
  } cases[] = {
      {"7", "0", 6, "000007"},      {"2", " ", 2, " 2"}, {"Total Pcs:", " ", 12, "  Total Pcs:"},
      {"x", "ab", 6, "ababax"},     {"", "0", 3, "000"}, {"abc", " ", 3, "abc"},
      {"abcdef", " ", 3, "abcdef"}, {"x", " ", 0, "x"},  {"x", " ", -4, "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DoFill(c.text, c.fill, c.length), c.expected)
        << "'" << c.text << "' with '" << c.fill << "' to " << c.length;
  }
}

// Spare room is split with the extra blank on the left: "ab" in 5 leaves 3, with 2 going left and
// 1 right. " 3/4" keeps its own leading blank, so 4 blanks come before "3/4".
TEST(CentreStringTest, OddBlankGoesLeftAndLongTextStays) {
  struct Case {
    std::string text;
    int width;
    std::string expected;
  } cases[] = {
      {"23 1/4", 10, "  23 1/4  "},
      {" 3/4", 10, "    3/4   "},
      {"2", 2, " 2"},
      {"12", 2, "12"},
      {"150", 2, "150"},
      {"", 2, "  "},
      {"ab", 5, "  ab "},
      {"22 15/16", 10, " 22 15/16 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentreString(c.text, c.width), c.expected) << "'" << c.text << "' in " << c.width;
  }
}

// Trace of the expected order: apple (7), Banana (3), cherry (1), then the two Twin records with
// "10" before "2", then the six Zed records in the text order 0, 4, 5, 6, 8, 9.
TEST(SelectorOrderTest, NamesWithoutCaseThenRecordNumberAsText) {
  std::vector<PRJ738> cabinets(11);
  const char* names[] = {"Zed", "cherry", "Twin", "Banana", "Zed", "Zed",
                         "Zed", "apple",  "Zed",  "zed",    "Twin"};
  for (std::size_t i = 0; i < cabinets.size(); ++i) cabinets[i].CABINET = names[i];
  // "10" sorts before "2" as text; "zed" and "Zed" are one name.
  const std::vector<std::int32_t> expected{7, 3, 1, 10, 2, 0, 4, 5, 6, 8, 9};
  EXPECT_EQ(SelectorOrder(cabinets), expected);
}

// A tape text is whole inches with an optional fraction. The minus sign applies to the whole
// value, so "-34 1/2" is -34.5, and "N/A", empty text and unreadable text all read as 0.
TEST(DimensionValueTest, ReadsEveryCellText) {
  struct Case {
    std::string text;
    double expected;
  } cases[] = {
      {"23 1/64", 23.015625},
      {" 3/4", 0.75},
      {"N/A", 0},
      {"", 0},
      {"0", 0},
      {"-1/2", -0.5},
      {"-34 1/2", -34.5},
      {"9000 1/2", 9000.5},
      {"34", 34},
      {"12345 63/64", 12345.984375},
      {"x 1/2", 0},  // unreadable: counts as no length, the report goes on
  };
  for (const Case& c : cases) EXPECT_EQ(DimensionValue(c.text), c.expected) << c.text;
}

// A cut-list row as its cells read: sizes from their tape text, "N/A" as not applicable.
CutRow Row(std::string part, const std::string& qty, const std::string& width,
           const std::string& length, const std::string& thick) {
  // "N/A" becomes NotApplicable, and any other text becomes inches through DimensionValue. The
  // quantity goes through std::stoll, which skips leading blanks and stops at trailing ones, so "
  // 2 " reads as 2.
  const auto size = [](const std::string& text) {
    return text == "N/A" ? CutSize::NotApplicable() : CutSize::Inches(DimensionValue(text));
  };
  return {std::move(part), std::stoll(qty), size(width), size(length), size(thick)};
}

// Each case pairs keys that differ in the property named. Width comes first, then length, then
// thickness with N/A as 0. Next is the record number as a number (2 before 10). Then come quantity
// and name as right-justified text, so fewer digits and shorter names sort first, and equal-length
// names compare ignoring case. The dimension cases order 1/64 steps, negatives, N/A and sizes past
// 9000 by value.
TEST(PartKeyTest, OrdersByWidthLengthThicknessCabinetQuantityThenRightJustifiedName) {
  struct Case {
    const char* why;
    PartKey lower, higher;
  } cases[] = {
      {"width first", MakePartKey(Row("C-Top", "1", "1 1/2", "30", " 3/4"), 9),
       MakePartKey(Row("C-Back", "1", "2", "20", " 1/4"), 0)},
      {"then length", MakePartKey(Row("C-Top", "1", "22 1/4", "22 1/2", " 3/4"), 0),
       MakePartKey(Row("C-Top", "1", "22 1/4", "28 1/2", " 3/4"), 0)},
      {"then thickness, N/A as 0", MakePartKey(Row("D-Door Assy", "2", "10", "27", "N/A"), 5),
       MakePartKey(Row("D-Door Assy", "2", "10", "27", " 3/4"), 0)},
      {"then record number, not name", MakePartKey(Row("C-Sides", "2", "23", "34", "1"), 2),
       MakePartKey(Row("C-Sides", "2", "23", "34", "1"), 10)},
      {"then quantity right-justified", MakePartKey(Row("Z", "2", "2", "2", "1"), 0),
       MakePartKey(Row("A", "10", "2", "2", "1"), 0)},
      {"quantity above 99", MakePartKey(Row("A", "99", "2", "2", "1"), 0),
       MakePartKey(Row("A", "100", "2", "2", "1"), 0)},
      {"shorter name first", MakePartKey(Row("C-Top", "1", "11", "22", "1"), 0),
       MakePartKey(Row("C-Bottom", "1", "11", "22", "1"), 0)},
      {"equal length names without case", MakePartKey(Row("F-Bot Rail", "1", "2", "20", "1"), 0),
       MakePartKey(Row("f-top rail", "1", "2", "20", "1"), 0)},
      {"name longer than 20", MakePartKey(Row("C-Drawer Face (9999)", "1", "6", "9", ""), 0),
       MakePartKey(Row("C-Drawer Face (32767)", "1", "6", "9", ""), 0)},
      {"odd 64ths kept", MakePartKey(Row("A", "1", "23", "5", ""), 0),
       MakePartKey(Row("A", "1", "23 1/64", "5", ""), 0)},
      {"odd 64ths kept apart", MakePartKey(Row("A", "1", "23 1/64", "5", ""), 0),
       MakePartKey(Row("A", "1", "23 1/32", "5", ""), 0)},
      {"negative before zero", MakePartKey(Row("A", "1", "-34 1/2", "5", ""), 0),
       MakePartKey(Row("A", "1", "-1/2", "5", ""), 0)},
      {"negative before N/A", MakePartKey(Row("A", "1", "-1/2", "5", ""), 0),
       MakePartKey(Row("A", "1", "N/A", "5", ""), 0)},
      {"9000 and beyond after 8999 63/64", MakePartKey(Row("A", "1", "8999 63/64", "5", ""), 0),
       MakePartKey(Row("A", "1", "9000", "5", ""), 0)},
      {"beyond 10000", MakePartKey(Row("A", "1", "9999", "5", ""), 0),
       MakePartKey(Row("A", "1", "10000 1/64", "5", ""), 0)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.lower < c.higher) << c.why;
    EXPECT_FALSE(c.higher < c.lower) << c.why;
  }
  // These two keys differ only in name case and in blanks around the quantity and thickness, so
  // neither orders before the other.
  const PartKey a = MakePartKey(Row("C-Sides", "2", "23 1/4", "34 1/2", " 3/4"), 0);
  const PartKey b = MakePartKey(Row("c-sides", " 2 ", "23 1/4", "34 1/2", "3/4"), 0);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  // SameGroup looks only at width and length. Name, quantity, thickness and record number may
  // differ, while a length 1/64 longer starts a new group.
  EXPECT_TRUE(SameGroup(a, MakePartKey(Row("X", "1", "23 1/4", "34 1/2", "1"), 7)));
  EXPECT_FALSE(SameGroup(a, MakePartKey(Row("X", "1", "23 1/4", "34 33/64", " 3/4"), 0)));
}

// The by-part golden file is the same for both cases, so the notes flag changes only the
// by-cabinet report.
struct GoldenCase {
  bool notes;
  const char* byCabinet;
};

class KitchenGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(KitchenGoldenTest, ReportsMatchGoldenFilesByteForByte) {
  const ProjectReports reports = MakeProjectReports("Kitchen", KitchenCabinets(),
                                                    FactoryDefaults("Kitchen"), GetParam().notes);
  const std::string byCabinet = ReadBytes(FixturePath(GetParam().byCabinet));
  const std::string byPart = ReadBytes(FixturePath("kitchen_by_part.txt"));
  ASSERT_FALSE(byCabinet.empty());
  ASSERT_FALSE(byPart.empty());
  // An empty result from FirstDifference is expected only when the two texts agree.
  EXPECT_EQ(FirstDifference(byCabinet, reports.byCabinet), "") << GetParam().byCabinet;
  EXPECT_EQ(FirstDifference(byPart, reports.byPart), "") << "kitchen_by_part.txt";
}

INSTANTIATE_TEST_SUITE_P(NotesOnAndOff, KitchenGoldenTest,
                         ::testing::Values(GoldenCase{false, "kitchen_by_cabinet.txt"},
                                           GoldenCase{true, "kitchen_by_cabinet_notes.txt"}),
                         [](const ::testing::TestParamInfo<GoldenCase>& named) {
                           return std::string(named.param.notes ? "WithNotes" : "WithoutNotes");
                         });

TEST(ProjectReportsTest, FactoryDefaultCabinetListsItsPartsInGridOrder) {
  const ProjectReports reports = MakeProjectReports("Shop", {FactoryBase("* Default Cabinet *")},
                                                    FactoryDefaults("Shop"), true);
  const auto lines = Lines(reports.byCabinet);
  // Six header lines and twelve part lines: with notes on, no notes block appears for this
  // cabinet.
  ASSERT_EQ(lines.size(), 6u + 12u);
  EXPECT_EQ(lines[0], "Cut Lists - Sorted by Cabinet");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Project: Shop");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "  Cabinet: * Default Cabinet *");
  EXPECT_EQ(lines[5], "    Part               Qty  Width       Length      Thick");
  const char* parts[] = {"C-Sides",       "C-Bottom",        "C-Back",          "C-ToeKick",
                         "C-Shelves",     "C-TopFrame(L+R)", "C-TopFrame(F+B)", "F-Left Stile",
                         "F-Right Stile", "F-Top Rail",      "F-Bot Rail",      "D-Door Assy"};
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    const std::string part = parts[i];
    // Each part name starts after four blanks and is padded to 17 characters, so the first 21
    // characters hold the name alone.
    EXPECT_EQ(lines[6 + i].substr(0, 21), "    " + part + std::string(17 - part.size(), ' '));
  }
  // Name from column 5, quantity from 24, then width, length and thickness from 29, 41, 53.
  EXPECT_EQ(lines[6], "    C-Sides            2    23 1/4      34 1/2      3/4       ");
  // In the by-cabinet report a thickness that does not apply prints as the text N/A.
  EXPECT_EQ(lines[17], "    D-Door Assy        2    10 7/16     27 1/2      N/A       ");

  const auto byPart = Lines(reports.byPart);
  const auto find = [&byPart](const std::string& text) {
    for (std::size_t i = 0; i < byPart.size(); ++i) {
      if (byPart[i] == text) return i;
    }
    ADD_FAILURE() << "no line [" << text << "]";
    return byPart.size();
  };
  // The stiles form one group of two pieces; a N/A thickness shows blank.
  const std::size_t left =
      find("         2        30 1/2        3/4      1   F-Left Stile       * Default Cabinet *");
  // By-part lines give width, length, thickness, quantity, part and cabinet. Each group of equal
  // width and length ends in a Total Pcs: line and then a blank line, so three lines follow the
  // first stile.
  ASSERT_LT(left + 3, byPart.size());
  EXPECT_EQ(byPart[left + 1],
            "         2        30 1/2        3/4      1   F-Right Stile      * Default Cabinet *");
  EXPECT_EQ(byPart[left + 2], "                            Total Pcs:   2");
  EXPECT_EQ(byPart[left + 3], "");
  find("      10 7/16     27 1/2                 2   D-Door Assy        * Default Cabinet *");
  // Top-frame sides and the bottom panel share a measurement but not width and length.
  const std::size_t frame =
      find("       1 1/2      22 1/4        3/4      2   C-TopFrame(L+R)    * Default Cabinet *");
  EXPECT_EQ(byPart[frame + 1], "                            Total Pcs:   2");
  const std::size_t bottom =
      find("      22 1/4      22 1/2        3/4      1   C-Bottom           * Default Cabinet *");
  EXPECT_EQ(byPart[bottom + 1], "                            Total Pcs:   1");
  // The last group's total is the last line: nothing follows it.
  EXPECT_EQ(byPart.back(), "                            Total Pcs:   2");
  // Sorting by width ascending leaves the C-Sides group last, so its part line sits just before
  // the final total.
  EXPECT_NE(byPart[byPart.size() - 2].find("C-Sides"), std::string::npos);
}

TEST(ProjectReportsTest, OddLengthsPrintExactlyAndKeepTheirPlaceInTheOrder) {
  // Beyond everyday cabinets: a height of an odd number of 64ths, a width past 9000 inches, a
  // left recess wider than the cabinet (negative lengths), 120 shelves and 32000 drawers (a
  // quantity of five digits and a drawer-face name longer than 20 characters).
  PRJ738 odd = FactoryBase("Odd");
  odd.FACEFRAME = 0;
  odd.FFTHICK = 0;
  odd.FFLSTILE = odd.FFRSTILE = odd.FFTRAIL = odd.FFBRAIL = 0;
  // 9000.5 inches lies past the sizes FindDamage accepts, yet the report still prints it exactly.
  odd.OVWIDE = 9000.5f;
  odd.OVHIGH = 23.015625f;
  odd.RCLEFT = 9010;
  odd.SHQTY = 120;
  odd.DWQTY = 32000;
  odd.DWALLHIGH = 3;
  odd.DOQTY = 0;
  const ProjectReports reports =
      MakeProjectReports("P", {FactoryBase("Plain"), odd}, FactoryDefaults("P"), false);

  const auto parts = PartLines(reports.byPart);
  std::size_t partsByCabinet = 0;
  for (const auto& line : Lines(reports.byCabinet)) {
    // By-cabinet part lines start with four blanks. The column header does too, and is left out by
    // its "Part " text.
    if (line.rfind("    ", 0) == 0 && line.find("Part ") == std::string::npos) ++partsByCabinet;
  }
  EXPECT_EQ(parts.size(), partsByCabinet) << "every part appears once in each report";

  // Widths and lengths stay in numeric order, whatever their sign or size.
  double lastWidth = -1e9;
  double lastLength = -1e9;
  for (const auto& line : parts) {
    const bool named = line.ends_with("  Odd") || line.ends_with("  Plain");
    EXPECT_TRUE(named) << line;
    // substr(4, 10) and substr(16, 10) take the right ends of the width and length fields, blanks
    // included, for DimensionValue to read.
    const double width = DimensionValue(line.substr(4, 10));
    const double length = DimensionValue(line.substr(16, 10));
    EXPECT_TRUE(width > lastWidth || (width == lastWidth && length >= lastLength)) << line;
    lastWidth = width;
    lastLength = length;
  }

  // Field by field: width, length, thickness, quantity, part name, cabinet.
  EXPECT_EQ(parts.front(),
            "        -11   "
            "    23 1/64 "
            "      3/4   "
            "   1"
            "   C-Back           "
            "  Odd");
  const auto lines = Lines(reports.byPart);
  // Finds the exact line and, when a total is given, checks that the total line follows it. The
  // totals of 120 and 32001 show the count field widening instead of cutting.
  const auto expectLine = [&lines](const std::string& line, const std::string& total) {
    const auto at = std::find(lines.begin(), lines.end(), line);
    ASSERT_NE(at, lines.end()) << "no line [" << line << "]";
    if (!total.empty()) {
      ASSERT_NE(at + 1, lines.end());
      EXPECT_EQ(*(at + 1), "                            Total Pcs:" + total) << line;
    }
  };
  expectLine(
      "        24    "
      "    23 1/64 "
      "      3/4   "
      "   2"
      "   C-Sides          "
      "  Odd",
      "   2");
  expectLine(
      "        23    "
      "      -11   "
      "      3/4   "
      "   1"
      "   C-Bottom         "
      "  Odd",
      "   1");
  expectLine(
      "     22 15/16 "
      "    -11 1/8 "
      "      3/4   "
      "  120"
      "   C-Shelves        "
      "  Odd",
      " 120");
  // 32001 front stretchers is one more than the 32000 drawers.
  expectLine(
      "         2    "
      "      -11   "
      "      3/4   "
      "  32001"
      "   C-FrontStretcher "
      "  Odd",
      "32001");
  // The 21-character drawer-face name overruns its 17-character column by 4, shifting the cabinet
  // name right instead of being cut.
  expectLine(
      "         3    "
      "     9000   "
      "            "
      "   1"
      "   C-Drawer Face (32000)"
      "  Odd",
      "   1");
  expectLine(
      "         4    "
      "   9000 1/2 "
      "      3/4   "
      "   1"
      "   C-ToeKick          Odd",
      "   1");
}

// With no cabinets, the by-cabinet text ends after the project line, while the by-part text still
// carries its blank line and column header.
TEST(ProjectReportsTest, NoCabinetsGivesHeadersOnly) {
  const ProjectReports reports = MakeProjectReports("Empty", {}, FactoryDefaults("Empty"), true);
  EXPECT_EQ(reports.byCabinet, "Cut Lists - Sorted by Cabinet\r\n\r\nProject: Empty\r\n");
  EXPECT_EQ(reports.byPart,
            "Cut Lists - Sorted by Part Width\r\n\r\nProject: Empty\r\n\r\n"
            "       Width   Length(Grain)   Thick    Qty  Part               Cabinet\r\n");
}

// Multi-byte UTF-8 in the project, cabinet and notes passes through byte for byte. The CR LF in
// the notes splits them into two report lines between the notes markers.
TEST(ProjectReportsTest, NamesAndNotesKeepTheirUtf8Bytes) {
  PRJ738 cabinet = FactoryBase("Küche Eckschrank");
  cabinet.NOTES = "Grifflöcher\r\nbündig";
  const ProjectReports reports =
      MakeProjectReports("Größe", {cabinet}, FactoryDefaults("Größe"), true);
  const auto lines = Lines(reports.byCabinet);
  EXPECT_EQ(lines[2], "Project: Größe");
  EXPECT_EQ(lines[4], "  Cabinet: Küche Eckschrank");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 4], "***** Notes *****");
  EXPECT_EQ(lines[lines.size() - 3], "Grifflöcher");
  EXPECT_EQ(lines[lines.size() - 2], "bündig");
  EXPECT_EQ(lines.back(), "***** End Notes *****");
  EXPECT_NE(reports.byPart.find("   C-Sides            Küche Eckschrank\r\n"), std::string::npos);
}

// A name holding a line break must not forge a heading: control characters print as their
// visible pictures, the rest of the name as it is, and the record keeps its bytes.
TEST(ProjectReportsTest, ControlCharactersInNamesPrintVisiblyAndForgeNoLine) {
  // Every control byte becomes U+FFFD. In the by-cabinet heading the trailing tab and DEL are
  // trimmed first, while the by-part line keeps them as two more U+FFFD. The ESC in the project
  // name reaches neither report.
  const PRJ738 forged = FactoryBase("A\r\nCabinet: B\t\x7f");
  const ProjectReports reports =
      MakeProjectReports("Job\x1b[2J", {forged}, FactoryDefaults("Job"), false);
  const auto lines = Lines(reports.byCabinet);
  EXPECT_EQ(lines[2], "Project: Job\ufffd[2J");
  EXPECT_EQ(lines[4], "  Cabinet: A\ufffd\ufffdCabinet: B");  // ends trimmed, as ever
  for (const std::string& line : Lines(reports.byCabinet))
    EXPECT_NE(line, "  Cabinet: B") << "a forged heading";
  EXPECT_EQ(reports.byPart.find('\x1b'), std::string::npos);
  EXPECT_NE(reports.byPart.find("C-Sides            A\ufffd\ufffdCabinet: B\ufffd\ufffd\r\n"),
            std::string::npos);
  EXPECT_EQ(forged.CABINET, "A\r\nCabinet: B\t\x7f");
  // Every line of both reports ends where a line should: no bare CR or LF inside.
  for (const std::string& report : {reports.byCabinet, reports.byPart}) {
    // Each CR or LF found must begin a CR LF pair; stepping by two skips that pair's LF.
    for (std::size_t at = report.find_first_of("\r\n"); at != std::string::npos;
         at = report.find_first_of("\r\n", at + 2))
      ASSERT_EQ(report.compare(at, 2, "\r\n"), 0) << "at byte " << at;
  }
}

class WriteProjectReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the run's seed and the test, and is cleared before use.
    dir_ = std::filesystem::temp_directory_path() /
           ("bw_reports_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(WriteProjectReportsTest, WritesBothFilesAndReplacesEarlierOnes) {
  const ProjectReports first{"old cabinet\r\n", "old part\r\n"};
  // A first write of placeholder texts leaves files for the second write to replace.
  WriteProjectReports(dir_.string(), first);
  const ProjectReports reports =
      MakeProjectReports("Kitchen", KitchenCabinets(), FactoryDefaults("Kitchen"), false);
  const auto [byCabinet, byPart] = WriteProjectReports(dir_.string(), reports);
  // The files always get these two names inside the given folder, returned as full paths.
  EXPECT_EQ(byCabinet, (dir_ / "CutListByCabinet.txt").string());
  EXPECT_EQ(byPart, (dir_ / "CutListByPart.txt").string());
  EXPECT_EQ(ReadBytes(byCabinet), reports.byCabinet);
  EXPECT_EQ(ReadBytes(byPart), reports.byPart);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                          std::filesystem::directory_iterator()),
            2)
      << "no temporary file is left behind";
}

TEST_F(WriteProjectReportsTest, FailureNamesTheFileAndLeavesNoTemporaryFile) {
  // A folder where the report should be: the file cannot take its place.
  std::filesystem::create_directories(dir_ / "CutListByPart.txt" / "inside");
  const ProjectReports reports{"cabinet\r\n", "part\r\n"};
  try {
    WriteProjectReports(dir_.string(), reports);
    FAIL() << "expected a FileError";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), (dir_ / "CutListByPart.txt").string());
    EXPECT_FALSE(e.reason().empty());
    EXPECT_NE(std::string(e.what()).find("CutListByPart.txt"), std::string::npos) << e.what();
  }
  // Whatever was written before the failure, only .txt entries remain, so no other temporary file
  // survives.
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().extension(), ".txt") << entry.path();
  }

  try {
    WriteProjectReports((dir_ / "missing").string(), reports);
    FAIL() << "expected a FileError";
  } catch (const FileError& e) {
    // In a missing folder the cabinet report fails first, which shows that it is written before
    // the part report.
    EXPECT_EQ(e.path(), (dir_ / "missing" / "CutListByCabinet.txt").string());
    EXPECT_FALSE(e.reason().empty());
  }
}

}  // namespace
}  // namespace bw
