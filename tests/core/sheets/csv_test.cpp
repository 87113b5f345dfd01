// The CSV files: every cell through one writer, so a name is never a spreadsheet formula, and
// every file the program writes reads back with each cell as it was (names with line breaks,
// quotes, commas, formula marks), the earlier plan included.
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <sstream>
#include <string>
#include <vector>

#include "sheets/plan.h"
#include "sheets/plan_texts.h"
#include "text/csv.h"

namespace bw::sheets {
namespace {

// Runs a property a set number of times from a fixed seed, so the suite is repeatable.
template <typename Property>
void CheckProperty(const char* name, int runs, Property property) {
  rc::detail::TestMetadata metadata;
  metadata.id = name;
  metadata.description = name;
  rc::detail::TestParams params;
  params.seed = 738;
  params.maxSuccess = runs;
  params.maxSize = 40;
  const auto result = rc::detail::checkTestable(property, metadata, params);
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream message;
    rc::detail::printResultMessage(result, message);
    ADD_FAILURE() << message.str();
  }
}

// Names as anyone may type or paste them: any bytes, or mostly the characters that matter to
// a CSV file and a spreadsheet.
rc::Gen<std::string> AnyName() {
  return rc::gen::oneOf(
      rc::gen::string<std::string>(),
      rc::gen::container<std::string>(rc::gen::element('=', '+', '-', '@', '\t', '\r', '\n', '"', ',', '\'',
                                                        ' ', 'a', 'Z', '1', '/', '\xC3', '\xA9')));
}

bool BeginsAsFormula(const std::string& cell) {
  return !cell.empty() && std::string("=+-@\t\r").find(cell.front()) != std::string::npos;
}

TEST(CsvTest, TextThatASpreadsheetWouldRunIsMarkedAsTextAndQuotedWhereNeeded) {
  const struct {
    const char* text;
    const char* cell;
  } cases[] = {
      {"Base 1", "Base 1"},
      {"23 1/4", "23 1/4"},
      {"=HYPERLINK(\"http://e.x\",\"a\")", "\"'=HYPERLINK(\"\"http://e.x\"\",\"\"a\"\")\""},
      {"+1+2", "'+1+2"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"-2 Drawers", "'-2 Drawers"},
      {"\tTab", "'\tTab"},
      {"\rReturn", "\"'\rReturn\""},
      {"'quoted", "''quoted"},
      {"Sink, left", "\"Sink, left\""},
      {"Two\nlines", "\"Two\nlines\""},
      {"A = B", "A = B"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CsvCell(c.text), c.cell) << c.text;
    const std::vector<CsvRecord> read = ReadCsv(CsvRow({c.text, "1"}));
    ASSERT_EQ(read.size(), 1u) << c.text;
    EXPECT_EQ(read[0].cells, (std::vector<std::string>{c.text, "1"}));
  }
}

TEST(CsvPropertyTest, EveryRowReadsBackCellForCellAndNoCellBeginsAsAFormula) {
  CheckProperty("csv rows read back", 300, [] {
    const auto rows = *rc::gen::container<std::vector<std::vector<std::string>>>(
        rc::gen::nonEmpty(rc::gen::container<std::vector<std::string>>(AnyName())));
    std::string text;
    for (const std::vector<std::string>& row : rows) text += CsvRow(row);
    const std::vector<CsvRecord> read = ReadCsv(text);
    RC_ASSERT(read.size() == rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) RC_ASSERT(read[r].cells == rows[r]);
    // As a spreadsheet sees the file: the cells before the marks are taken off.
    for (const std::vector<std::string>& row : rows)
      for (const std::string& cell : row) {
        const std::string written = CsvCell(cell);
        const std::string inside = written.front() == '"' ? written.substr(1) : written;
        RC_ASSERT(!BeginsAsFormula(inside));
      }
  });
}

TEST(CsvPropertyTest, SheetPlanCsvOfAnyCabinetAndMaterialNamesIsReadBackAsTheEarlierPlan) {
  CheckProperty("sheet plan csv reads back", 60, [] {
    std::vector<SheetPart> parts;
    for (int i = 0; i < 3; ++i) {
      SheetPart part;
      part.id = i + 1;
      part.cabinetRecord = i;
      part.cabinet = *AnyName();
      part.name = part.ruleName = "C-Sides";
      part.kind = StockKind::SheetGoods;
      part.quantity = 1;
      part.width = (10 + 3 * i) * 64;
      part.length = (20 + 5 * i) * 64;
      part.thickness = 48;
      parts.push_back(part);
    }
    NumberPartCopies(parts, {});
    MaterialSettings settings = DefaultMaterialSettings();
    settings.materials[0].name = *rc::gen::nonEmpty(AnyName());
    PlanOptions options;
    options.effort = 5;
    const SheetPlan plan = MakeSheetPlan(parts, settings, options);
    const std::vector<PreviousPlacement> read = ReadSheetPlanCsv(SheetPlanCsv(plan));
    const std::vector<PreviousPlacement> made = PreviousFromPlan(plan);
    RC_ASSERT(read.size() == made.size());
    RC_ASSERT(read.size() == parts.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      RC_ASSERT(read[i].material == made[i].material);
      RC_ASSERT(read[i].id == made[i].id);
      RC_ASSERT(read[i].cabinet == made[i].cabinet);
      RC_ASSERT(read[i].part == made[i].part);
      RC_ASSERT(read[i].x == made[i].x);
      RC_ASSERT(read[i].y == made[i].y);
      RC_ASSERT(read[i].turned == made[i].turned);
    }
  });
}

}  // namespace
}  // namespace bw::sheets
