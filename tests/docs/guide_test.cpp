// The user guide: it renders to a paged PDF, every picture it names is made by the build, and
// the PDF placed beside the program is a real one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

#include "guide_render.h"

namespace bw::guide {
namespace {

const QString kSource = QStringLiteral(BOXWRIGHT_SOURCE_DIR);
const QString kGuideDir = QStringLiteral(BOXWRIGHT_GUIDE_DIR);  // the build's pictures

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QStringList PicturesIn(const QString& markdownPath) {
  QTextDocument document;
  document.setMarkdown(QString::fromUtf8(ReadAll(markdownPath)),
                       QTextDocument::MarkdownDialectGitHub);
  return ImageNames(document);
}

TEST(GuideTest, Guide_NamesOnlyPicturesTheBuildMadeAndShowsEveryWindow) {
  const QStringList named = PicturesIn(kSource + "/docs/user-guide.md");
  ASSERT_FALSE(named.isEmpty());
  for (const QString& name : named) {
    const QImage picture(QDir(kGuideDir).filePath(name));
    EXPECT_FALSE(picture.isNull()) << name.toStdString();
    EXPECT_GT(picture.width(), 100) << name.toStdString();
    // The repository keeps a copy, so the Markdown guide reads well there too.
    EXPECT_TRUE(QFileInfo(QDir(kSource + "/docs").filePath(name)).isFile())
        << name.toStdString() << " is missing from docs/ (run scripts/pictures)";
  }
  // Every window the build photographed appears in the guide.
  const QStringList made = QDir(kGuideDir + "/images").entryList({"*.png"}, QDir::Files);
  EXPECT_GE(made.size(), 10);
  for (const QString& file : made)
    EXPECT_TRUE(named.contains("images/" + file)) << file.toStdString() << " is not shown";
}

TEST(GuideTest, RenderGuide_WritesAPdfOfSeveralPages) {
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  const QString pdf = out.filePath("UserGuide.pdf");
  const RenderResult result = RenderGuide(kSource + "/docs/user-guide.md", kGuideDir, pdf);
  ASSERT_EQ(result.error, QString()) << result.error.toStdString();
  const QByteArray bytes = ReadAll(pdf);
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
  EXPECT_GT(CountPdfPages(bytes), 1);
  EXPECT_EQ(result.pages, CountPdfPages(bytes));
  EXPECT_TRUE(bytes.contains("/Subtype /Image"));  // the pictures are in it

  // The copy the build put beside the program is the same kind of file.
  const QByteArray built = ReadAll(QStringLiteral(BOXWRIGHT_GUIDE_PDF));
  EXPECT_TRUE(built.startsWith("%PDF-"));
  EXPECT_EQ(CountPdfPages(built), CountPdfPages(bytes));
}

TEST(GuideTest, RenderGuide_MissingPictureNamesItAndLeavesTheOldPdf) {
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  QFile markdown(work.filePath("guide.md"));
  ASSERT_TRUE(markdown.open(QIODevice::WriteOnly));
  markdown.write("# Guide\n\n![The window](images/window.png)\n\n![Gone](images/gone.png)\n");
  markdown.close();
  QDir(work.path()).mkpath("images");
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(work.filePath("images/window.png")));
  QFile old(work.filePath("UserGuide.pdf"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("the earlier guide");
  old.close();

  const RenderResult result = RenderGuide(markdown.fileName(), work.path(), old.fileName());
  EXPECT_EQ(result.missingImages, QStringList{"images/gone.png"});
  EXPECT_TRUE(result.error.contains("images/gone.png")) << result.error.toStdString();
  EXPECT_EQ(ReadAll(old.fileName()), "the earlier guide");

  // With the picture in place the same guide renders over the old file.
  ASSERT_TRUE(picture.save(work.filePath("images/gone.png")));
  const RenderResult second = RenderGuide(markdown.fileName(), work.path(), old.fileName());
  EXPECT_EQ(second.error, QString());
  EXPECT_EQ(second.pages, 1);
  EXPECT_TRUE(ReadAll(old.fileName()).startsWith("%PDF-"));
}

TEST(GuideTest, CountPdfPages_CountsPageObjectsNotThePageTree) {
  EXPECT_EQ(CountPdfPages("<< /Type /Pages /Kids [3 0 R] >>"), 0);
  EXPECT_EQ(CountPdfPages("<< /Type /Page >> << /Type/Page >> << /Type /Pages >>"), 2);
  EXPECT_EQ(CountPdfPages(""), 0);
}

TEST(GuideTest, Readme_PicturesAreInTheRepository) {
  const QStringList named = PicturesIn(kSource + "/README.md");
  ASSERT_FALSE(named.isEmpty());
  for (const QString& name : named)
    EXPECT_TRUE(QFileInfo(QDir(kSource).filePath(name)).isFile()) << name.toStdString();
}

}  // namespace
}  // namespace bw::guide

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the text layout
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
