// The shop packet saved from the Sheet Plan window, read back through poppler's pdfinfo and
// pdftotext: its pages, its paper and every planned part on its sheet's page. Then the part
// export in its three formats.
#include <QFile>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <map>

#include "sheet_plan_test_support.h"
#include "shop_packet.h"

namespace bw::test {
namespace {

QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: "
                  << process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ShopPacketTest : public SheetPlanTest {
 protected:
  // Saves the packet as the user does, answering the save dialog with path and paper.
  QString SavePacket(const QString& paper, const QString& path) {
    dialogs.saveAnswers.push_back({path, paper});
    window->btnSavePacket->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->SavingPacket(); }, 60000));
    return path;
  }
};

TEST_F(ShopPacketTest, PacketHasCoverCutListAndOnePagePerSheetWithEveryPartOnIt) {
  Open(Kitchen());
  const QString path = SavePacket("PDF on Letter paper (*.pdf)", dir.filePath("packet"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, "Save Shop Packet (PDF)");
  // The extension is added when the name has none.
  ASSERT_TRUE(QFile::exists(path + ".pdf"));
  EXPECT_TRUE(Bytes(path + ".pdf").startsWith("%PDF"));

  const sheets::SheetPlan& plan = window->Plan();
  const auto refs = sheets::AllSheets(plan);
  const QString info = RunTool("pdfinfo", {path + ".pdf"});
  const int pageCount = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
  const QStringList pages =
      RunTool("pdftotext", {"-layout", path + ".pdf", "-"})
          .normalized(QString::NormalizationForm_KC)  // the font's "ff" ligature as two letters
          .split('\f', Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), pageCount);
  for (int i = 0; i < pageCount; ++i)
    EXPECT_TRUE(pages[i].contains(QString("Page %1 of %2").arg(i + 1).arg(pageCount))) << i;
  EXPECT_TRUE(pages[0].contains("Shop Packet"));
  EXPECT_TRUE(pages[0].contains("Project: Kitchen"));
  for (const sheets::ShoppingLine& line : sheets::ShoppingList(plan))
    EXPECT_TRUE(pages[0].simplified().contains(QString::fromStdString(line.text).simplified()))
        << line.text;
  EXPECT_TRUE(pages[1].contains("Cut list by cabinet"));

  // The sheets follow the cut list, each on its own page(s) headed by its caption, in order.
  std::vector<QString> sheetPages(refs.size());
  std::size_t next = 0;
  for (int i = 2; i < pageCount; ++i) {
    const QString heading = pages[i].trimmed().section('\n', 0, 0).trimmed();
    if (next < refs.size() &&
        heading == QString::fromStdString(sheets::SheetCaption(plan, refs[next])))
      ++next;
    ASSERT_GT(next, 0u) << heading.toStdString();
    EXPECT_TRUE(heading.startsWith(QString::fromStdString(sheets::SheetCaption(plan, refs[next - 1]))))
        << heading.toStdString();
    sheetPages[next - 1] += pages[i];
  }
  ASSERT_EQ(next, refs.size());
  // Each sheet starts a page, after the cover and the cut list.
  EXPECT_GE(pageCount, 2 + static_cast<int>(refs.size()));

  // Every placed copy is a row of its sheet's page: cabinet, part and size on one line, and
  // the page has as many such rows as the sheet has copies of that part.
  for (std::size_t s = 0; s < refs.size(); ++s) {
    const QString caption = QString::fromStdString(sheets::SheetCaption(plan, refs[s]));
    const QString& page = sheetPages[s];
    const sheets::PlannedSheet& sheet =
        plan.materials[static_cast<std::size_t>(refs[s].material)].sheets[static_cast<std::size_t>(refs[s].sheet)];
    std::map<int, int> copies;
    for (const sheets::PlacedPart& placed : sheet.parts) ++copies[placed.part];
    for (const auto& [index, count] : copies) {
      const sheets::SheetPart& part = plan.parts[static_cast<std::size_t>(index)];
      const QRegularExpression row(
          "\\b" + QRegularExpression::escape(QString::fromStdString(part.cabinet)) + "[ \\t]+" +
          QRegularExpression::escape(QString::fromStdString(part.name)) + "[ \\t]+" +
          QRegularExpression::escape(QString::fromStdString(sheets::SizeText(part.width, part.length))));
      int found = 0;
      for (auto it = row.globalMatch(page); it.hasNext(); it.next()) ++found;
      EXPECT_EQ(found, count) << caption.toStdString() << ": " << part.cabinet << " " << part.name;
    }
    // The saw steps as a checklist, in the words of the plan file: number, direction, fence.
    for (const sheets::SawStep& step : sheet.steps) {
      const QString start = QString("%1. %2 %3 from ")
                                .arg(step.number)
                                .arg(step.direction == sheets::CutDirection::Rip ? "Rip" : "Crosscut")
                                .arg(QString::fromStdString(sheets::FormatLength64(step.fence)));
      EXPECT_TRUE(page.contains(QRegularExpression("\\b" + QRegularExpression::escape(start))))
          << caption.toStdString() << ": " << start.toStdString();
    }
  }
}

TEST_F(ShopPacketTest, PaperIsTheOneChosenInTheSaveDialog) {
  Open(Kitchen());
  struct Case {
    QString filter;
    QString paper;  // as pdfinfo names the page size
  } cases[] = {{"PDF on Letter paper (*.pdf)", "letter"}, {"PDF on A4 paper (*.pdf)", "A4"}};
  for (const Case& c : cases) {
    const QString path = SavePacket(c.filter, dir.filePath(c.paper + ".pdf"));
    const QString size = QRegularExpression("Page size:\\s+(.*)\\n")
                             .match(RunTool("pdfinfo", {path}))
                             .captured(1);
    EXPECT_TRUE(size.endsWith("(" + c.paper + ")")) << size.toStdString();
  }
  // The locale's paper is offered first.
  const QStringList offered = dialogs.shown.front().buttons;
  EXPECT_EQ(offered.front().contains("A4"),
            sheets::DefaultShopPacketPageSize().id() == QPageSize::A4);
}

TEST_F(ShopPacketTest, FailedSaveNamesThePathAndLeavesNoFile) {
  Open(Kitchen());
  const QString path = dir.filePath("missing/packet.pdf");
  SavePacket({}, path);
  ASSERT_EQ(dialogs.warningTitles(), QStringList{"Save Shop Packet (PDF)"});
  EXPECT_TRUE(dialogs.shown.back().text.contains(path)) << dialogs.shown.back().text.toStdString();
  EXPECT_FALSE(QFile::exists(path));
  // A cancelled chooser writes nothing and says nothing.
  dialogs.saveAnswers.push_back({});
  window->btnSavePacket->click();
  EXPECT_EQ(dialogs.warningTitles().size(), 1);
}

TEST_F(ShopPacketTest, PartsExportInTheFormatChosen) {
  Open(Kitchen());
  const sheets::SheetPlan& plan = window->Plan();
  int cutParts = 0;
  for (const sheets::SheetPart& part : plan.parts)
    cutParts += part.sized && (part.kind == sheets::StockKind::SheetGoods ||
                               part.kind == sheets::StockKind::Board);
  // The sink base's back: 34 1/2 square, 1/4 plywood... as the plan has it.
  const auto back = std::find_if(plan.parts.begin(), plan.parts.end(), [](const sheets::SheetPart& p) {
    return p.cabinet == "Sink Base" && p.ruleName == "C-Back";
  });
  ASSERT_NE(back, plan.parts.end());
  const std::string width = sheets::DecimalInches(back->width);
  const std::string length = sheets::DecimalInches(back->length);
  const std::string thick = sheets::DecimalInches(*back->thickness);
  const std::string qty = std::to_string(back->quantity);

  struct Case {
    int filter;
    QString header;
    std::string backRow;  // the row of the sink base's back, without its material and grain
  } cases[] = {
      {0, "Cabinet,Part,Ids,Qty,Width,Length,Thickness,Material,Grain",
       "Sink Base,C-Back," + sheets::PartIds(*back) + "," + qty + "," + width + "," + length + "," + thick + ","},
      {1, "Length,Width,Qty,Label,Enabled,Material",
       length + "," + width + "," + qty + ",Sink Base - C-Back,true,"},
      {2, "Designation,Length,Width,Thickness,Quantity,Material",
       "Sink Base - C-Back," + length + "," + width + "," + thick + "," + qty + ","},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString("parts%1.csv").arg(c.filter));
    window->btnExportCsv->click();  // no answer queued: cancelled, nothing written
    dialogs.saveAnswers.push_back({path, dialogs.shown.back().buttons.at(c.filter)});
    window->btnExportCsv->click();
    const QStringList rows = QString::fromUtf8(Bytes(path)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 1 + cutParts) << c.filter;
    EXPECT_EQ(rows.front(), c.header);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QString& row) {
      return row.startsWith(QString::fromStdString(c.backRow));
    })) << c.backRow;
  }
  EXPECT_TRUE(dialogs.warningTitles().isEmpty());
}

TEST(DecimalInches, SixPlacesAreExactForEverySixtyFourth) {
  const struct {
    sheets::Length64 length;
    const char* text;
  } cases[] = {{0, "0.000000"}, {1, "0.015625"}, {48, "0.750000"}, {63, "0.984375"},
               {96 * 64 + 33, "96.515625"}};
  for (const auto& c : cases) EXPECT_EQ(sheets::DecimalInches(c.length), c.text) << c.length;
}

}  // namespace
}  // namespace bw::test
