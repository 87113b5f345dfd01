// The shop packet: what to take to the saw, printed or saved as one PDF. A cover with the
// project, the date, the shopping list and how to read the drawings; the cut list by cabinet as
// a table; a page per sheet (sheets cut alike once) with its drawing, its parts in the order
// they come off the saw and the numbered cuts as a checklist; the boards of a material drawn
// together; a checklist of each cabinet's parts; page numbers on every page. Black on white,
// so it reads well from any printer.
//
// Needs Qt Gui only (no widgets), so boxwright-packet makes the same packet without a display.
#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "drawing/cabinet_drawing.h"
#include "sheets/materials.h"
#include "sheets/plan.h"

class QGuiApplication;
class QLocale;
class QPagedPaintDevice;

namespace bw::sheets {

struct ShopPacketContent {
  QString project;
  QString date;  // as printed on the cover
  const SheetPlan* plan = nullptr;
  const MaterialSettings* settings = nullptr;
  // The drawing pages after the cover (the wall, then each cabinet); none: no drawings.
  const drawing::ProjectDrawings* drawings = nullptr;
  // Called after each page is painted with (pages done, pages in all), from the painting thread.
  std::function<void(int done, int total)> progress = {};
};

// Letter where a locale measures in US units or names no country (the C locale), A4 elsewhere;
// the command decides the same without Qt (locale_paper).
bool LocaleUsesLetter(const QLocale& locale);
// The system locale's paper.
QPageSize DefaultShopPacketPageSize();

// Paints every page onto a PDF writer or a printer (already set up with its page size) and
// returns the number of pages.
int PaintShopPacket(QPagedPaintDevice& device, const ShopPacketContent& content);

QByteArray ShopPacketPdf(const ShopPacketContent& content, const QPageSize& pageSize);

// Writes the PDF through a temporary file and a rename; throws FileError (path and reason).
void SaveShopPacket(const std::string& path, const ShopPacketContent& content,
                    const QPageSize& pageSize);

// For boxwright-packet: the application object fonts and painting need, on Qt's offscreen
// platform, when none exists yet (else nothing). Keep it while PDFs are written.
std::unique_ptr<QGuiApplication> StartGuiWithoutDisplay();

}  // namespace bw::sheets
