// The drawings as a user gets them: SVG files read back, the drawing pages read back through
// poppler's pdftotext, and page 7 of the cabinet window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <cmath>

#include "cabinet_input_test_support.h"
#include "drawing_pages.h"
#include "drawing_painter.h"
#include "drawn_cabinets.h"

namespace bw::test {
namespace {

struct SvgContent {
  QStringList texts;
  std::vector<QRectF> rects;
};

// Walks start elements only. Text is trimmed, and a rect attribute that is missing reads as 0. A
// parse error is reported, but whatever was read is still returned.
SvgContent ReadSvg(const QByteArray& svg) {
  SvgContent content;
  QXmlStreamReader reader(svg);
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    if (reader.name() == QLatin1String("text")) {
      content.texts << reader.readElementText().trimmed();
    } else if (reader.name() == QLatin1String("rect")) {
      const QXmlStreamAttributes a = reader.attributes();
      content.rects.emplace_back(a.value("x").toDouble(), a.value("y").toDouble(), a.value("width").toDouble(),
                                 a.value("height").toDouble());
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return content;
}

// Each test cabinet's front and section views are rendered at 8 pixels to the inch.
TEST(DrawingSvgTest, ReadsBackItsDimensionsAndPartsToScale) {
  constexpr double kPixelsPerInch = 8;
  for (const testing::DrawnCabinet& drawn : testing::DrawnCabinets()) {
    const drawing::CabinetDrawing cabinet =
        drawing::DrawCabinet(drawn.cabinet, testing::DrawingDefaults(), &drawn.extras, 1);
    for (const drawing::View* view : {&cabinet.front, &cabinet.section}) {
      SCOPED_TRACE(drawn.what + ", " + view->title);
      const SvgContent svg = ReadSvg(drawing::ViewSvg(*view, kPixelsPerInch));
      for (const drawing::Dimension& d : view->dimensions)
        EXPECT_TRUE(svg.texts.contains(QString::fromStdString(d.text))) << d.what << " " << d.text;
      // Every part as large as the model makes it: its row's sizes at 8 pixels to the inch.
      for (const drawing::Shape& shape : view->shapes) {
        // Model sizes divided by `kPerInch64` give inches, which times 8 give pixels. For example,
        // a box whose `w` is 2 × `kPerInch64` must appear as a rect 16 px wide.
        const double w = static_cast<double>(shape.box.w) / kPerInch64 * kPixelsPerInch;
        const double h = static_cast<double>(shape.box.h) / kPerInch64 * kPixelsPerInch;
        // Any rect within 0.01 px in both width and height matches; its position is not checked.
        const bool found = std::any_of(svg.rects.begin(), svg.rects.end(), [w, h](const QRectF& r) {
          return std::abs(r.width() - w) < 0.01 && std::abs(r.height() - h) < 0.01;
        });
        EXPECT_TRUE(found) << (shape.part ? shape.part->part : "outline") << " " << w << " x " << h;
      }
    }
  }
}

// A timeout after 120 s or a non-zero exit adds a failure with the tool's stderr and returns an
// empty string, so callers see no words.
QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(120000) || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

struct Word {
  QRectF box;
  QString text;
};

// Every word of every page, where pdftotext finds it.
std::vector<std::vector<Word>> PageWords(const QString& pdf) {
  // `-bbox` writes HTML in which each word carries its box in points, and `-` sends it to stdout.
  const QString html = RunTool("pdftotext", {"-bbox", pdf, "-"});
  const QRegularExpression word(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
  std::vector<std::vector<Word>> pages;
  // Splitting on "<page " and dropping the first chunk, the header, leaves one chunk per page in
  // page order.
  for (const QString& part : html.split("<page ").mid(1)) {
    pages.emplace_back();
    for (auto it = word.globalMatch(part); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      pages.back().push_back({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                              m.captured(5)});
    }
  }
  return pages;
}

TEST(DrawingPagesTest, NoTextOverAnotherOrOutsideThePageOnLetterAndA4) {
  testing::DrawnProject project = testing::SixCabinetWall();
  for (const testing::DrawnCabinet& drawn : testing::DrawnCabinets()) {
    // Each test cabinet joins the six-cabinet wall under a "Z " name cut to 27 characters of its
    // description. Its extras are keyed by that name, and only when it has any.
    PRJ738 cabinet = drawn.cabinet;
    cabinet.CABINET = "Z " + drawn.what.substr(0, 27);
    project.cabinets.push_back(cabinet);
    if (!drawn.extras.Empty()) project.extras.cabinets[cabinet.CABINET] = drawn.extras;
  }
  const drawing::ProjectDrawings drawings =
      drawing::DrawProject(project.cabinets, testing::DrawingDefaults(), project.extras);
  QTemporaryDir dir;
  for (const QPageSize::PageSizeId paper : {QPageSize::Letter, QPageSize::A4}) {
    const QString path = dir.filePath(paper == QPageSize::Letter ? "letter.pdf" : "a4.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(drawing::DrawingsPdf("Kitchen", drawings, QPageSize(paper)));
    file.close();
    const std::vector<std::vector<Word>> pages = PageWords(path);
    // One page for the wall, plus one page per cabinet.
    ASSERT_EQ(pages.size(), project.cabinets.size() + 1);
    const double width = QPageSize(paper).sizePoints().width();
    const double height = QPageSize(paper).sizePoints().height();
    // 15 mm in points, about 42.52, less 1 pt of leeway gives about 41.52. The top allows 2 pt
    // more. The bottom keeps 12 mm, about 34.02 pt, less 14 pt, so on Letter's 792 pt a word may
    // reach about 771.98.
    const double margin = 15 / 25.4 * 72 - 1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const std::vector<Word>& words = pages[p];
      SCOPED_TRACE("page " + std::to_string(p + 1) + (paper == QPageSize::Letter ? " on Letter" : " on A4"));
      // More than 20 words per page, so a blank or nearly empty page fails here rather than
      // passing every check below.
      ASSERT_GT(words.size(), 20u);
      for (std::size_t i = 0; i < words.size(); ++i) {
        const QRectF& a = words[i].box;
        EXPECT_TRUE(a.left() >= margin && a.right() <= width - margin && a.top() >= margin - 2 &&
                    a.bottom() <= height - 12 / 25.4 * 72 + 14)
            << words[i].text.toStdString() << " outside the page's margins";
        for (std::size_t j = i + 1; j < words.size(); ++j) {
          // Letters of neighbouring words may touch; a word laid over another may not.
          const QRectF overlap = a.intersected(words[j].box);
          // Only an overlap over 0.6 pt in both directions counts as one word laid over another.
          if (overlap.width() > 0.6 && overlap.height() > 0.6)
            ADD_FAILURE() << "\"" << words[i].text.toStdString() << "\" over \"" << words[j].text.toStdString() << "\"";
        }
      }
    }
    // The wall, then each cabinet in the list's order with its parts by id.
    QStringList first;
    // The first two words of each page form its heading. The check above guarantees that
    // `words[1]` exists.
    for (const std::vector<Word>& words : pages) first << (words.empty() ? QString() : words[0].text + " " + words[1].text);
    EXPECT_EQ(first[0], "The wall");
    EXPECT_EQ(first[1], "1 Pantry");
    // Each kitchen cabinet's name under it on the wall, apart from its neighbours' (the long
    // names of the narrow test cabinets beside them may be cut short).
    const QString wall = RunTool("pdftotext", {"-f", "1", "-l", "1", "-layout", path, "-"});
    for (const PRJ738& cabinet : testing::SixCabinetWall().cabinets) {
      const QString name = QString::fromStdString(cabinet.CABINET);
      // In the `-layout` text a name must start a line or follow two spaces, and end at a space or
      // the line's end. A name run into its neighbour's text therefore fails.
      EXPECT_TRUE(QRegularExpression("(^|  )" + QRegularExpression::escape(name) + "( |$)",
                                     QRegularExpression::MultilineOption)
                      .match(wall)
                      .hasMatch())
          << name.toStdString() << " in\n" << wall.toStdString();
    }
    const QString pantry = RunTool("pdftotext", {"-f", "2", "-l", "2", "-layout", path, "-"});
    EXPECT_TRUE(pantry.contains("Parts by id"));
    // The " +" gaps allow any run of spaces between the columns of the parts table.
    EXPECT_TRUE(QRegularExpression("B1-17 to B1-18 +D-Door Assy +2 +10 7/16 +42 7/16").match(pantry).hasMatch()) << pantry.toStdString();
  }
}

// Reads the drawing canvas, found by object name, and the description it gives to assistive tools.
class DrawingPageTest : public CabinetInputTest {
 protected:
  QWidget* Canvas() const { return Find<QWidget>("pbDrawing"); }
  QString Described() const { return Canvas()->accessibleDescription(); }
};

// The project holds one cabinet, "Sink", 30 wide; the drawing page opens on it as stored.
TEST_F(DrawingPageTest, DrawsWhatIsTypedBeforeApplyAndReadsItsDimensions) {
  WriteProject({Cabinet("Sink", 30)});
  Open();
  ClickTab(Tfm_Input::kDrawingPage);
  EXPECT_TRUE(Described().contains("Front: overall width 30"));
  EXPECT_TRUE(Described().contains("Section through the middle: overall depth 24"));
  EXPECT_EQ(Canvas()->accessibleName(), "Drawing of Sink");
  EXPECT_EQ(Find<QLabel>("lbDrawing")->text(), "Sink as stored");

  // Typed, not left and not applied: the drawing follows at once, the file not at all.
  const QByteArray stored = ProjectBytes();
  ClickTab(Tfm_Input::kDimensionsPage);
  QLineEdit* width = Find<QLineEdit>("edOdWide");
  width->setFocus();
  width->selectAll();
  // The text is typed into the width field without leaving it, so nothing is applied yet.
  QTest::keyClicks(width, "36 1/2");
  // `QTRY_VERIFY` polls until the drawing's description catches up with the typed width.
  QTRY_VERIFY(Described().contains("Front: overall width 36 1/2"));
  EXPECT_EQ(Find<QLabel>("lbDrawing")->text(), "Sink as typed, not applied yet");
  EXPECT_FALSE(window->ChangesPending());  // the field is not left yet
  ClickTab(Tfm_Input::kDrawingPage);
  EXPECT_TRUE(Described().contains("Front: opening width 32 1/2"));  // 36 1/2 less two stiles of 2
  EXPECT_EQ(Find<QLabel>("lbDrawing")->text(), "Sink as typed, not applied yet");
  // The project file is byte for byte unchanged, because the typed value was never applied.
  EXPECT_EQ(ProjectBytes(), stored);
  // Ignoring the changes brings the drawing back to the stored width of 30.
  ClickButton(Named<QPushButton>(*window, "btnIgnoreChanges"));
  EXPECT_TRUE(Described().contains("Front: overall width 30"));
}

TEST_F(DrawingPageTest, WheelZoomsInAndZoomToFitShowsTheWhole) {
  WriteProject({Cabinet("Sink")});
  Open();
  ClickTab(Tfm_Input::kDrawingPage);
  auto* scroll = Find<QScrollArea>("sbDrawing");
  QTRY_VERIFY(scroll->viewport()->width() > 100);
  // The canvas starts fitted to the viewport.
  EXPECT_EQ(Canvas()->size(), scroll->viewport()->size());
  const QPointF at(Canvas()->width() / 2.0, Canvas()->height() / 2.0);
  for (int i = 0; i < 3; ++i) {
    // Three wheel notches of 120 each, turned over the canvas centre, must at least nearly double
    // the canvas width.
    QWheelEvent wheel(at, Canvas()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Canvas(), &wheel);
  }
  EXPECT_GT(Canvas()->width(), scroll->viewport()->width() * 1.9);
  QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
  ClickButton(Find<QPushButton>("btnZoomFit"));
  EXPECT_EQ(Canvas()->size(), scroll->viewport()->size());
}

TEST_F(DrawingPageTest, ExportWritesEachViewAsSvg) {
  WriteProject({Cabinet("Sink/Base")});
  Open();
  QTemporaryDir out;
  // Queues the path that the scripted folder chooser returns for the next export.
  dialogs.folderAnswers.push_back(out.path());
  window->findChild<QAction*>("ExportDrawing1")->trigger();
  // The "/" in "Sink/Base" becomes "-" in the file names.
  const QString front = out.filePath("Sink-Base front.svg");
  const QString section = out.filePath("Sink-Base section.svg");
  ASSERT_TRUE(QFile::exists(front));
  ASSERT_TRUE(QFile::exists(section));
  QFile file(section);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const SvgContent svg = ReadSvg(file.readAll());
  EXPECT_TRUE(svg.texts.contains("Section through the middle"));
  EXPECT_TRUE(svg.texts.contains("23 1/4"));  // the sides' depth behind the frame
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text,
            "The drawing is saved as\n" + QDir::toNativeSeparators(front) + "\n" + QDir::toNativeSeparators(section));

  // A folder that cannot take the files: said with the path and the reason, nothing written.
  dialogs.folderAnswers.push_back(out.filePath("missing/folder"));
  window->findChild<QAction*>("ExportDrawing1")->trigger();
  EXPECT_EQ(dialogs.shown.back().kind, ShownBox::Kind::Warning);
  EXPECT_TRUE(dialogs.shown.back().text.startsWith("The drawing could not be saved.\n")) << dialogs.shown.back().text.toStdString();
  EXPECT_TRUE(dialogs.shown.back().text.contains("missing")) << dialogs.shown.back().text.toStdString();
}

}  // namespace
}  // namespace bw::test
