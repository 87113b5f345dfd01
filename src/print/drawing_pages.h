// The drawing pages of a project: the wall first, then a page per cabinet with its front and
// its section side by side, its outside sizes and its parts by id. They go into the shop packet
// after its cover, and alone into Drawings.pdf.
//
// Needs Qt Gui only, so boxwright-packet makes them without a display.
#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>

#include "drawing/cabinet_drawing.h"
#include "drawing_painter.h"

class QPaintDevice;
class QPagedPaintDevice;

namespace bw::sheets {
class PrintFlow;
}

namespace bw::drawing {

// Black on white, the smallest text 6.5 point.
DrawingStyle PaperDrawingStyle(const QPaintDevice& device);

// The height a view takes drawn as large as fits `width`, at most `most`.
qreal FittedHeight(const QPaintDevice& device, const View& view, const DrawingStyle& style, qreal width, qreal most);

// Lays out the wall's page and each cabinet's page, each beginning a new page.
void LayOutDrawingPages(sheets::PrintFlow& flow, const QPaintDevice& device, const ProjectDrawings& drawings);

// The drawing pages alone, footed "<project> - drawings" and numbered; the number of pages.
int PaintDrawingPages(QPagedPaintDevice& device, const QString& project, const ProjectDrawings& drawings);
QByteArray DrawingsPdf(const QString& project, const ProjectDrawings& drawings, const QPageSize& pageSize);

}  // namespace bw::drawing
