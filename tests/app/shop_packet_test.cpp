// The shop packet and the part labels, read back through poppler's pdfinfo and pdftotext as a
// woodworker would read them: of the sample kitchen saved from the Sheet Plan window, and of a
// 200-cabinet project on Letter and A4. Every part id on its sheet's page, the boards of a
// material together, no table header without rows, no page starting with a row away from its
// cabinet, no text beyond the page's margins or cut short; one label per part copy. Then the
// part export in its three formats.
#include <algorithm>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <map>
#include <set>

#include "labels_pdf.h"
#include "large_project.h"
#include "services/locale_paper.h"
#include "sheet_plan_test_support.h"
#include "sheets/labels.h"
#include "sheets/sheet_groups.h"
#include "shop_packet.h"

namespace bw::test {
namespace {

QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(120000) || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int PageCount(const QString& pdf) {
  return QRegularExpression("Pages:\\s+(\\d+)").match(RunTool("pdfinfo", {pdf})).captured(1).toInt();
}

// The text of each page, laid out as printed.
QStringList PageTexts(const QString& pdf) {
  QStringList pages = RunTool("pdftotext", {"-layout", pdf, "-"})
                          .normalized(QString::NormalizationForm_KC)  // the font's "ff" ligature as two letters
                          .split('\f');
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

QString Id(const sheets::SheetPlan& plan, const sheets::PlacedPart& placed) {
  return QString::fromStdString(sheets::PartCopyId(plan.parts[static_cast<std::size_t>(placed.part)], placed.copy));
}

// The part ids a text names.
std::set<QString> IdsIn(const QString& text) {
  static const QRegularExpression id("\\bB\\d+-\\d+\\b");
  std::set<QString> ids;
  for (auto it = id.globalMatch(text); it.hasNext();) ids.insert(it.next().captured());
  return ids;
}

QString FirstLine(const QString& page) { return page.trimmed().section('\n', 0, 0).trimmed(); }

// What the packet must say, page by page, for its plan.
void CheckPacket(const sheets::SheetPlan& plan, const QStringList& pages, const std::string& name) {
  ASSERT_FALSE(pages.isEmpty()) << name;
  for (int i = 0; i < pages.size(); ++i)
    EXPECT_TRUE(pages[i].contains(QString("Page %1 of %2").arg(i + 1).arg(pages.size()))) << name << " page " << i + 1;
  EXPECT_TRUE(pages[0].contains("Shop Packet"));
  QString cover;
  for (const QString& page : pages)
    if (FirstLine(page) == "Shop Packet" || FirstLine(page).startsWith("What to buy")) cover += page;
  for (const sheets::ShoppingLine& line : sheets::ShoppingList(plan))
    EXPECT_TRUE(cover.simplified().contains(QString::fromStdString(line.text).simplified())) << name << ": " << line.text;

  // Every sheet (or sheets cut alike) heads a page that carries the ids of all its parts; the
  // boards of a material are drawn together, as many to a page as fit, every id on its page.
  for (std::size_t m = 0; m < plan.materials.size(); ++m) {
    const sheets::MaterialPlan& material = plan.materials[m];
    const bool boards = material.material.kind == sheets::StockKind::Board;
    std::set<int> drawn;
    for (const QString& page : pages) {
      const QString heading = FirstLine(page);
      if (heading.endsWith("(continued)") || !heading.endsWith(" - " + QString::fromStdString(material.material.name)))
        continue;
      // "Boards 3, 5 to 9 and 12 of 14 - ...": the boards on the page.
      const QRegularExpressionMatch listed =
          QRegularExpression("^(?:Boards|Sheets) (\\d+(?:(?:, | and | to )\\d+)*) of ").match(heading);
      std::vector<int> sheets;
      if (boards && listed.hasMatch()) {
        for (const QString& run : listed.captured(1).split(QRegularExpression(", | and "))) {
          const QStringList ends = run.split(" to ");
          for (int s = ends.front().toInt(); s <= ends.back().toInt(); ++s) sheets.push_back(s - 1);
        }
      } else {
        for (const std::vector<int>& group : sheets::PrintedSheetGroups(plan, material))
          if (heading == QString::fromStdString(sheets::AlikeCaption(plan, static_cast<int>(m), group)) ||
              (boards && heading == QString::fromStdString(sheets::SheetCaption(plan, {static_cast<int>(m), group.front()}))))
            sheets = group;
      }
      ASSERT_FALSE(sheets.empty()) << name << ": " << heading.toStdString();
      const std::set<QString> onPage = IdsIn(page);
      for (const int s : sheets) {
        EXPECT_TRUE(drawn.insert(s).second) << name << ": sheet " << s + 1 << " drawn twice";
        for (const sheets::PlacedPart& placed : material.sheets[static_cast<std::size_t>(s)].parts)
          EXPECT_TRUE(onPage.count(Id(plan, placed))) << name << ": " << Id(plan, placed).toStdString() << " not on "
                                                      << heading.toStdString();
      }
    }
    EXPECT_EQ(drawn.size(), material.sheets.size()) << name << ": " << material.material.name;
  }

  // The parts checklist: every copy of every cabinet, by id.
  QString checklist;
  for (const QString& page : pages)
    if (FirstLine(page).startsWith("Parts checklist by cabinet")) checklist += page;
  const std::set<QString> checked = IdsIn(checklist);
  for (const sheets::SheetPart& part : plan.parts) {
    if (part.kind == sheets::StockKind::Banding) continue;
    for (int copy = 0; copy < part.quantity; ++copy)
      EXPECT_TRUE(checked.count(QString::fromStdString(sheets::PartCopyId(part, copy))))
          << name << ": " << sheets::PartCopyId(part, copy) << " not in the checklist";
  }

  // Tables: a header is always followed by a row (a line starting with an id, under the
  // header: a table beside the cuts shares its lines with them), and a page of the cut list or
  // the checklist never starts with a row away from its cabinet's name.
  const QRegularExpression header("^\\s*Ids?\\s+(Part|Cabinet, part)\\s+[^\\s]");
  const QRegularExpression row("^\\s*B\\d+-\\d+");
  for (int i = 0; i < pages.size(); ++i) {
    const QStringList lines = pages[i].split('\n');
    int firstRow = -1;
    for (int l = 0; l < lines.size(); ++l) {
      if (firstRow < 0 && row.match(lines[l]).hasMatch()) firstRow = l;
      if (!header.match(lines[l]).hasMatch()) continue;
      // The header's own width: up to the cuts beside it, if any.
      const qsizetype beside = lines[l].indexOf(QRegularExpression("\\s{4,}\\d+\\. "));
      const qsizetype width = beside >= 0 ? beside : lines[l].indexOf(QRegularExpression("\\S\\s*$")) + 1;
      int next = l + 1;
      while (next < lines.size() && lines[next].left(width).trimmed().isEmpty()) ++next;
      EXPECT_TRUE(next < lines.size() && row.match(lines[next]).hasMatch())
          << name << " page " << i + 1 << ": a header without rows under it: " << lines[l].toStdString();
    }
    const QString heading = FirstLine(pages[i]);
    if ((heading.startsWith("Cut list by cabinet") || heading.startsWith("Parts checklist by cabinet")) && firstRow > 0) {
      int above = firstRow - 1;
      while (above > 0 && (lines[above].trimmed().isEmpty() || header.match(lines[above]).hasMatch())) --above;
      EXPECT_TRUE(lines[above].contains("(cabinet ")) << name << " page " << i + 1
                                                      << " starts a table without its cabinet: " << lines[above].toStdString();
    }
  }
  for (int i = 0; i < pages.size(); ++i) {
    EXPECT_FALSE(pages[i].contains("...")) << name << " page " << i + 1;
    EXPECT_FALSE(pages[i].contains(QChar(0x2026))) << name << " page " << i + 1;
  }
}

// Every word of the PDF lies within the page's margins (15 mm at the sides).
void CheckWordsWithinMargins(const QString& pdf, const std::string& name) {
  const QString html = RunTool("pdftotext", {"-bbox", pdf, "-"});
  const QRegularExpression page("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">");
  const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>");
  const double margin = 15 / 25.4 * 72 - 1;  // a point of rounding
  int pages = 0, words = 0, outside = 0;
  for (const QString& part : html.split("<page ")) {
    const QRegularExpressionMatch size = page.match("<page " + part);
    if (!size.hasMatch()) continue;
    ++pages;
    const double width = size.captured(1).toDouble();
    for (auto it = word.globalMatch(part); it.hasNext();) {
      const QRegularExpressionMatch w = it.next();
      ++words;
      if (w.captured(1).toDouble() < margin || w.captured(2).toDouble() > width - margin) {
        if (++outside <= 5) ADD_FAILURE() << name << " page " << pages << ": \"" << w.captured(3).toStdString() << "\" at "
                                          << w.captured(1).toStdString() << " to " << w.captured(2).toStdString()
                                          << " of " << width;
      }
    }
  }
  EXPECT_GT(words, 100) << name;
  EXPECT_EQ(outside, 0) << name;
}

class ShopPacketTest : public SheetPlanTest {
 protected:
  // Saves the packet as the user does, answering the save dialog with path and paper.
  QString SavePacket(const QString& paper, const QString& path) {
    dialogs.saveAnswers.push_back({path, paper});
    Named<QPushButton>(*window, "btnSavePacket")->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->SavingPacket(); }, 60000));
    return path;
  }
};

// While the packet is saved, the progress bar counts its pages, up to the last one.
TEST_F(ShopPacketTest, SavingThePacketShowsItsPagesInTheProgressBar) {
  Open(Kitchen());
  QStringList statuses;
  QObject::connect(Named<QProgressBar>(*window, "pbPlanning"), &QProgressBar::valueChanged,
                   [this, &statuses] { statuses << Named<QLabel>(*window, "lbPlanStatus")->text(); });
  const QString path = SavePacket("PDF on Letter paper (*.pdf)", dir.filePath("counted.pdf"));
  ASSERT_TRUE(QFile::exists(path));
  const int pages = Named<QProgressBar>(*window, "pbPlanning")->maximum();
  EXPECT_GT(pages, 1);
  EXPECT_EQ(Named<QProgressBar>(*window, "pbPlanning")->value(), pages);
  EXPECT_TRUE(Named<QProgressBar>(*window, "pbPlanning")->isHidden());
  ASSERT_FALSE(statuses.isEmpty());
  EXPECT_EQ(statuses.first(), "Saving the shop packet... page 1 of " + QString::number(pages));
}

TEST_F(ShopPacketTest, PacketOfTheSampleKitchenHasEveryPartOnItsPageAndItsBoardsTogether) {
  Open(Kitchen());
  const QString path = SavePacket("PDF on Letter paper (*.pdf)", dir.filePath("packet"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, "Save Shop Packet (PDF)");
  // The extension is added when the name has none.
  ASSERT_TRUE(QFile::exists(path + ".pdf"));
  EXPECT_TRUE(Bytes(path + ".pdf").startsWith("%PDF"));
  EXPECT_EQ(Named<QLabel>(*window, "lbPlanStatus")->text(), "Shop packet saved: " + QDir::toNativeSeparators(path + ".pdf"));

  const sheets::SheetPlan& plan = window->Plan();
  const QStringList pages = PageTexts(path + ".pdf");
  ASSERT_EQ(pages.size(), PageCount(path + ".pdf"));
  CheckPacket(plan, pages, "kitchen");
  // After the cover the wall, then a page of drawings per cabinet, then the cut list.
  EXPECT_TRUE(FirstLine(pages[1]).startsWith("The wall"));
  const auto cutList = std::find_if(pages.begin(), pages.end(),
                                    [](const QString& page) { return FirstLine(page).startsWith("Cut list by cabinet"); });
  ASSERT_NE(cutList, pages.end());
  for (auto page = pages.begin() + 2; page != cutList; ++page)
    EXPECT_TRUE(FirstLine(*page).contains("(cabinet ")) << FirstLine(*page).toStdString();
  EXPECT_GT(cutList - pages.begin(), 2);
  // The kitchen's boards fit one page.
  int boardPages = 0;
  for (const QString& page : pages) boardPages += FirstLine(page).contains(" - Hardwood 3/4");
  EXPECT_EQ(boardPages, 1);
  // The cuts of each sheet as a checklist, in the words of the plan file. Read in the order
  // they are drawn, since a long step wraps within its column beside the parts table.
  const QString drawnOrder = RunTool("pdftotext", {"-raw", path + ".pdf", "-"})
                                 .normalized(QString::NormalizationForm_KC)
                                 .simplified();
  for (std::size_t m = 0; m < plan.materials.size(); ++m)
    for (const std::vector<int>& group : sheets::PrintedSheetGroups(plan, plan.materials[m]))
      for (const std::string& step : sheets::AlikeStepTexts(plan, plan.materials[m], group))
        EXPECT_TRUE(drawnOrder.contains(QString::fromStdString(step))) << step;
  CheckWordsWithinMargins(path + ".pdf", "kitchen");
}

// The packet of 200 cabinets on one paper, read back.
void CheckLargePacket(const QString& folder, QPageSize::PageSizeId paper, const std::string& name) {
  const sheets::SheetPlan plan = sheets::MakeSheetPlan(
      sheets::DerivePartList(large_project::Project(), large_project::Defaults()), sheets::DefaultMaterialSettings());
  const sheets::MaterialSettings settings = sheets::DefaultMaterialSettings();
  const QString path = QDir(folder).filePath(QString::fromStdString(name) + ".pdf");
  sheets::SaveShopPacket(path.toStdString(), {"Big", "today", &plan, &settings}, QPageSize(paper));
  const QStringList pages = PageTexts(path);
  ASSERT_EQ(pages.size(), PageCount(path)) << name;
  CheckPacket(plan, pages, name);
  CheckWordsWithinMargins(path, name);
}

TEST_F(ShopPacketTest, PacketOfTwoHundredCabinetsReadsOnLetter) { CheckLargePacket(dir.path(), QPageSize::Letter, "Letter"); }

TEST_F(ShopPacketTest, PacketOfTwoHundredCabinetsReadsOnA4) { CheckLargePacket(dir.path(), QPageSize::A4, "A4"); }

TEST_F(ShopPacketTest, PaperIsTheOneChosenInTheSaveDialog) {
  Open(Kitchen());
  struct Case {
    QString filter;
    QString paper;  // as pdfinfo names the page size
  } cases[] = {{"PDF on Letter paper (*.pdf)", "letter"}, {"PDF on A4 paper (*.pdf)", "A4"}};
  for (const Case& c : cases) {
    const QString path = SavePacket(c.filter, dir.filePath(c.paper + ".pdf"));
    const QString size = QRegularExpression("Page size:\\s+(.*)\\n").match(RunTool("pdfinfo", {path})).captured(1);
    EXPECT_TRUE(size.endsWith("(" + c.paper + ")")) << size.toStdString();
  }
  // The locale's paper is offered first.
  const QStringList offered = dialogs.shown.front().buttons;
  EXPECT_EQ(offered.front().contains("A4"), sheets::DefaultShopPacketPageSize().id() == QPageSize::A4);
}

// boxwright-cutlist picks its paper without Qt; it must pick what the windows pick through Qt
// for the same locale. A locale that names no country (C, POSIX) prints on Letter.
TEST(LocalePaperTest, TheCommandPicksThePaperQtPicksForEachLocale) {
  for (const char* name : {"en_US.UTF-8", "en_US", "es_US.UTF-8", "haw_US", "en", "en_GB.UTF-8", "en_CA",
                           "fr_CA.UTF-8", "es_MX", "de_DE@euro", "zh_CN.UTF-8", "es", "C", "C.UTF-8", "POSIX",
                           "Metric", "en_UM"}) {
    EXPECT_EQ(LocaleUsesLetterPaper(name), sheets::LocaleUsesLetter(QLocale(QString::fromLatin1(name)))) << name;
  }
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
  Named<QPushButton>(*window, "btnSavePacket")->click();
  EXPECT_EQ(dialogs.warningTitles().size(), 1);
}

TEST_F(ShopPacketTest, PrintLabelsWritesOneLabelPerCopyFromTheChosenPositionAndOpensIt) {
  Open(Kitchen());
  const sheets::SheetPlan& plan = window->Plan();
  std::multiset<QString> copies;
  for (const sheets::MaterialPlan& material : plan.materials)
    for (const sheets::PlannedSheet& sheet : material.sheets)
      for (const sheets::PlacedPart& placed : sheet.parts) copies.insert(Id(plan, placed));

  // Cancelled at the label box, then at the save box: nothing written, nothing opened.
  Named<QPushButton>(*window, "btnPrintLabels")->click();
  dialogs.labelAnswers.push_back({0, 1});
  Named<QPushButton>(*window, "btnPrintLabels")->click();
  EXPECT_EQ(shell.count("document"), 0);
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[0].kind, ShownBox::Kind::LabelStart);
  QStringList offered;
  for (const sheets::LabelSheet& sheet : sheets::LabelSheets()) offered << QString::fromStdString(sheet.name);
  EXPECT_EQ(dialogs.shown[0].buttons, offered);
  // The locale's usual sheet is offered first, from its first label.
  const sheets::LabelSheet& usual = sheets::DefaultLabelSheet(sheets::DefaultShopPacketPageSize().id() == QPageSize::Letter);
  EXPECT_EQ(dialogs.shown[0].text, QString("%1,1").arg(offered.indexOf(QString::fromStdString(usual.name))));
  EXPECT_EQ(dialogs.shown[2].kind, ShownBox::Kind::SaveFile);

  const struct {
    const char* sheet;
    int start;
    const char* paper;
  } cases[] = {{"letter-30", 1, "letter"}, {"letter-10", 9, "letter"}, {"a4-21", 21, "A4"}};
  for (const auto& c : cases) {
    const int index = static_cast<int>(offered.indexOf(QString::fromStdString(sheets::FindLabelSheet(c.sheet)->name)));
    const QString path = dir.filePath(QString("%1.pdf").arg(c.sheet));
    dialogs.labelAnswers.push_back({index, c.start});
    dialogs.saveAnswers.push_back({path, {}});
    Named<QPushButton>(*window, "btnPrintLabels")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->SavingPacket(); }, 60000));
    ASSERT_TRUE(QFile::exists(path)) << c.sheet;
    EXPECT_EQ(shell.actions.back().verb, "document");
    EXPECT_EQ(shell.actions.back().first, path);
    // One label per copy, each id once; the pages as the first position leaves room for.
    const QString text = PageTexts(path).join('\n');
    std::multiset<QString> labelled;
    for (auto it = QRegularExpression("\\bB\\d+-\\d+\\b").globalMatch(text); it.hasNext();) labelled.insert(it.next().captured());
    EXPECT_EQ(labelled, copies) << c.sheet;
    const int perPage = sheets::FindLabelSheet(c.sheet)->PerPage();
    EXPECT_EQ(PageCount(path), (c.start - 1 + static_cast<int>(copies.size()) + perPage - 1) / perPage) << c.sheet;
    EXPECT_TRUE(RunTool("pdfinfo", {path}).contains(QString("(%1)").arg(c.paper))) << c.sheet;
  }
  // The sheet chosen last is offered next time.
  Named<QPushButton>(*window, "btnPrintLabels")->click();
  EXPECT_EQ(dialogs.shown.back().text, QString("%1,1").arg(offered.indexOf(QString::fromStdString(sheets::FindLabelSheet("a4-21")->name))));
  EXPECT_TRUE(dialogs.warningTitles().isEmpty());
}

TEST(PartLabelLayoutTest, EveryLabelOfALargeProjectFitsEachLabelSheet) {
  const sheets::SheetPlan plan = sheets::MakeSheetPlan(
      sheets::DerivePartList(large_project::Project(), large_project::Defaults()), sheets::DefaultMaterialSettings());
  std::vector<sheets::PartLabelText> labels = sheets::PartLabels(plan, "Big");
  ASSERT_GT(labels.size(), 2000u);
  // Long names: wrapped or smaller, never beyond the label.
  sheets::PartLabelText longest = labels.front();
  longest.project = "Kitchen and pantry for the house on Orchard Lane, second floor";
  longest.cabinet = "Tall pantry left of the fridge";
  longest.part = "C-TopFrame(L+R) with a long name";
  labels.push_back(longest);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter device(&buffer);
  device.setResolution(300);
  for (const sheets::LabelSheet& sheet : sheets::LabelSheets()) {
    const QRectF box(0, 0, sheet.labelWidth / 25.4 * 300, sheet.labelHeight / 25.4 * 300);
    for (const sheets::PartLabelText& label : labels) {
      const sheets::LabelLayout layout = sheets::LayOutLabel(&device, label, box);
      EXPECT_TRUE(layout.fits) << sheet.id << " " << label.id;
      QString all;
      for (const sheets::LabelText& text : layout.texts) {
        EXPECT_TRUE(box.contains(text.box)) << sheet.id << " " << label.id << ": " << text.text.toStdString();
        EXPECT_FALSE(text.box.intersects(layout.outline) || text.box.intersects(layout.tickBox)) << sheet.id << " " << label.id;
        all += text.text + ' ';
      }
      // Every word of the label is there.
      for (const std::string& field : {label.id, label.part, label.cabinet, label.size, label.project})
        EXPECT_TRUE(all.simplified().contains(QString::fromStdString(field).simplified())) << sheet.id << ": " << field;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(ShopPacketTest, PartsExportInTheFormatChosen) {
  Open(Kitchen());
  const sheets::SheetPlan& plan = window->Plan();
  int cutParts = 0, cutCopies = 0;
  for (const sheets::SheetPart& part : plan.parts) {
    const bool cut = part.sized && (part.kind == sheets::StockKind::SheetGoods || part.kind == sheets::StockKind::Board);
    cutParts += cut;
    cutCopies += cut ? part.quantity : 0;
  }
  // The sink base's back, as the plan has it.
  const auto back = std::find_if(plan.parts.begin(), plan.parts.end(), [](const sheets::SheetPart& p) {
    return p.cabinet == "Sink Base" && p.ruleName == "C-Back";
  });
  ASSERT_NE(back, plan.parts.end());
  const std::string width = DecimalInches(back->width);
  const std::string length = DecimalInches(back->length);
  const std::string thick = DecimalInches(*back->thickness);
  const std::string qty = std::to_string(back->quantity);

  struct Case {
    int filter;
    QString header;
    int rows;
    std::string backRow;  // the row of the sink base's back, up to its material
    std::string backEnd;  // and from its grain on
  } cases[] = {
      {0, "Cabinet,Part,Ids,Qty,Width,Length,Thickness,Material,Grain,Banded", cutParts,
       "Sink Base,C-Back," + sheets::PartIds(*back) + "," + qty + "," + width + "," + length + "," + thick + ",",
       ",No,"},
      // A row per copy, with its id and whether the grain keeps it from turning (a back may
      // turn: No).
      {1, "Length,Width,Qty,Label,Enabled,Material,Grain,Id,Banded", cutCopies,
       length + "," + width + ",1,Sink Base - C-Back,true,", ",No," + sheets::PartCopyId(*back, 0) + ","},
      {2, "Designation,Length,Width,Thickness,Quantity,Material", cutParts,
       "Sink Base - C-Back," + length + "," + width + "," + thick + "," + qty + ",", ""},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString("parts%1.csv").arg(c.filter));
    Named<QPushButton>(*window, "btnExportCsv")->click();  // no answer queued: cancelled, nothing written
    dialogs.saveAnswers.push_back({path, dialogs.shown.back().buttons.at(c.filter)});
    Named<QPushButton>(*window, "btnExportCsv")->click();
    const QStringList rows = QString::fromUtf8(Bytes(path)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 1 + c.rows) << c.filter;
    EXPECT_EQ(rows.front(), c.header);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QString& row) {
      return row.startsWith(QString::fromStdString(c.backRow)) &&
             (c.backEnd.empty() || (row + ",").contains(QString::fromStdString(c.backEnd)));
    })) << c.backRow << "..." << c.backEnd;
  }
  EXPECT_TRUE(dialogs.warningTitles().isEmpty());
}

TEST(DecimalInches, SixPlacesAreExactForEverySixtyFourth) {
  const struct {
    Length64 length;
    const char* text;
  } cases[] = {{0, "0.000000"}, {1, "0.015625"}, {48, "0.750000"}, {63, "0.984375"},
               {96 * 64 + 33, "96.515625"}};
  for (const auto& c : cases) EXPECT_EQ(DecimalInches(c.length), c.text) << c.length;
}

}  // namespace
}  // namespace bw::test
