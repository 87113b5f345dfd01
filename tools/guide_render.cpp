#include "guide_render.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace bw::guide {
namespace {

// One picture in the text: where it sits and what it names.
struct ImageAt {
  int position;
  int length;
  QTextImageFormat format;
};

std::vector<ImageAt> Images(const QTextDocument& document) {
  std::vector<ImageAt> images;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.isValid() && fragment.charFormat().isImageFormat())
        images.push_back(
            {fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
    }
  }
  return images;
}

// The text width the printed page leaves, in the document's own units (1/96 inch): A4 less
// the 2 cm margins the printout keeps on either side, with a little room to spare.
constexpr double kPageWidthMm = 210.0;
constexpr double kMarginMm = 20.0;
constexpr double kBodyWidth = (kPageWidthMm - 2 * kMarginMm) / 25.4 * 96.0 * 0.95;

// Markdown carries no spacing: give headings, paragraphs, pictures and tables room to breathe
// on paper.
void Space(QTextDocument& document) {
  QTextCursor cursor(&document);
  bool firstSection = true;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    const bool picture = block.text().trimmed() == QString(QChar::ObjectReplacementCharacter);
    if (format.headingLevel() == 2) {
      // Each main section after the first starts a new page, as in a printed manual.
      if (!firstSection) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      firstSection = false;
    }
    if (format.headingLevel() > 0) {
      format.setTopMargin(format.headingLevel() <= 2 ? 16 : 10);
      format.setBottomMargin(4);
    } else if (picture) {
      format.setTopMargin(6);
      format.setBottomMargin(10);
      format.setAlignment(Qt::AlignHCenter);
    } else if (!block.textList() && format.bottomMargin() < 6) {
      format.setBottomMargin(6);
    }
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
  }
  for (QTextFrame* frame : document.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    QTextTableFormat format = table->format();
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorder(0.5);
    format.setCellSpacing(0);
    format.setBorderBrush(QColor(0x99, 0x99, 0x99));
    format.setCellPadding(3);
    format.setBottomMargin(8);
    table->setFormat(format);
  }
}

}  // namespace

QStringList ImageNames(const QTextDocument& document) {
  QStringList names;
  for (const ImageAt& image : Images(document))
    if (!names.contains(image.format.name())) names << image.format.name();
  return names;
}

int CountPdfPages(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  int pages = 0;
  for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++pages;
  return pages;
}

RenderResult RenderGuide(const QString& markdownPath, const QString& baseFolder,
                         const QString& pdfPath) {
  RenderResult result;
  QFile source(markdownPath);
  if (!source.open(QIODevice::ReadOnly)) {
    result.error = markdownPath + ": " + source.errorString();
    return result;
  }
  QTextDocument document;
  document.setMarkdown(QString::fromUtf8(source.readAll()), QTextDocument::MarkdownDialectGitHub);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10);
  document.setDefaultFont(font);

  // Each picture is loaded from the folder and shrunk, never enlarged, to the text width.
  const QDir base(baseFolder);
  for (const ImageAt& at : Images(document)) {
    const QString name = at.format.name();
    const QString path = base.filePath(name);
    QImage picture;
    if (QUrl(name).isRelative() && QFileInfo(path).isFile()) picture.load(path);
    if (picture.isNull()) {
      if (!result.missingImages.contains(name)) result.missingImages << name;
      continue;
    }
    {
      // A hairline edge sets the grey window off from the white page.
      picture = picture.convertToFormat(QImage::Format_RGB32);
      QPainter edge(&picture);
      edge.setPen(QColor(0x80, 0x80, 0x80));
      edge.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    }
    document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
    QTextImageFormat sized = at.format;
    const double scale = std::min(1.0, kBodyWidth / picture.width());
    sized.setWidth(picture.width() * scale);
    sized.setHeight(picture.height() * scale);
    QTextCursor cursor(&document);
    cursor.setPosition(at.position);
    cursor.setPosition(at.position + at.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(sized);
  }
  if (!result.missingImages.isEmpty()) {
    result.error = "pictures not found in " + baseFolder + ": " + result.missingImages.join(", ");
    return result;
  }
  Space(document);

  QSaveFile file(pdfPath);
  if (!file.open(QIODevice::WriteOnly)) {
    result.error = pdfPath + ": " + file.errorString();
    return result;
  }
  {
    QPdfWriter writer(&file);
    writer.setTitle(QStringLiteral("Boxwright User Guide"));
    writer.setCreator(QStringLiteral("Boxwright"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // Without a page size of its own the document is paged to the writer's sheet, with 2 cm
    // margins and a page number at the foot of each page.
    document.print(&writer);
  }
  if (!file.commit()) {
    result.error = pdfPath + ": " + file.errorString();
    return result;
  }
  QFile written(pdfPath);
  if (written.open(QIODevice::ReadOnly)) result.pages = CountPdfPages(written.readAll());
  if (result.pages < 1) result.error = pdfPath + ": the PDF has no pages";
  return result;
}

}  // namespace bw::guide
