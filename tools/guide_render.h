// Turns the Markdown user guide into a paged PDF with its pictures, using only Qt's own text
// layout and PDF writer.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace bw::guide {

// The picture names the document refers to, in order of appearance, each once.
QStringList ImageNames(const QTextDocument& document);

// The number of pages in a PDF file's bytes (page objects, not the page tree).
int CountPdfPages(const QByteArray& pdf);

struct RenderResult {
  QString error;              // empty when the PDF was written
  QStringList missingImages;  // pictures the guide names that are not in the folder
  int pages = 0;              // pages in the PDF written
};

// Renders `markdownPath` to `pdfPath`; picture names resolve against `baseFolder`. Nothing is
// written when a picture is missing. The PDF goes through a temporary file and a rename.
RenderResult RenderGuide(const QString& markdownPath, const QString& baseFolder,
                         const QString& pdfPath);

}  // namespace bw::guide
