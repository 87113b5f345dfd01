// The cabinet window's side of page 7 "Drawing" (DrawingPage): the shown cabinet drawn as its
// fields and page 6 stand, redrawn soon after each edit, before Apply; and File > Export
// Drawing, which writes each view as an SVG file.
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "app_context.h"
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "drawing_painter.h"
#include "files/file_error.h"
#include "files/staged_file.h"
#include "project/app_state.h"
#include "units/tape.h"
#include "widget_helpers.h"

namespace bw {
namespace {

// A cabinet's name as part of a file name: characters no file system takes become "-".
QString FileNamePart(QString name) {
  // Each character below 32 or among the nine listed becomes a dash, so "Base 1/2" gives "Base
  // 1-2".
  for (QChar& c : name) {
    if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('-');
  }
  name = name.trimmed();
  // A name that is blank after trimming falls back to "Cabinet", so the file names never start
  // with a bare space.
  return name.isEmpty() ? QStringLiteral("Cabinet") : name;
}

}  // namespace

void Tfm_Input::BuildPageDrawing() {
  auto* layout = new QVBoxLayout(tDrawing);
  layout->setContentsMargins(0, 4, 0, 0);  // below the page's marker line
  drawingPage_ = new DrawingPage(tDrawing);
  layout->addWidget(drawingPage_);
  // One single-shot timer is restarted by every edit, so a run of keystrokes gives one redraw 120
  // ms after the last.
  redrawTimer_ = new QTimer(this);
  redrawTimer_->setSingleShot(true);
  redrawTimer_->setInterval(120);
  connect(redrawTimer_, &QTimer::timeout, this, [this] { RedrawDrawing(); });
  // While the user types: each field's text as it is, before the field is left.
  for (QLineEdit* edit : fieldEdits_) {
    // textEdited comes only from the user's typing, not from setText, so the window's own refill
    // of the fields schedules no redraw through it.
    if (edit != nullptr) connect(edit, &QLineEdit::textEdited, this, [this] { RedrawSoon(); });
  }
  for (const Choice& row : Choices())
    connect(this->*row.group, &QButtonGroup::idToggled, this, [this](int, bool) { RedrawSoon(); });
  connect(extrasPage_, &ExtrasPage::edited, this, [this] { RedrawSoon(); });
  connect(extrasPage_, &ExtrasPage::choicesChanged, this, [this] { RedrawSoon(); });
}

void Tfm_Input::RedrawSoon() {
  if (redrawTimer_ != nullptr) redrawTimer_->start();
}

// Overlays the fields as they read now on the stored record; unlike RebuildRecord it never throws,
// and a field that does not read keeps the stored value.
PRJ738 Tfm_Input::PendingRecord() const {
  PRJ738 c = st_.PRJDATA;
  for (const Choice& row : Choices()) {
    const QButtonGroup* group = this->*row.group;
    if (group->checkedId() >= 0) c.*row.record = static_cast<std::int16_t>(group->checkedId());
  }
  for (const Field& row : Fields()) {
    const QLineEdit* edit = EditOf(row);
    if (edit == nullptr) continue;
    if (row.count != nullptr) {
      if (const std::optional<std::int16_t> count = FieldCount(edit)) c.*row.count = *count;
    } else if (row.length != nullptr) {
      const std::optional<double> length = ReadTapeText(edit->text().toStdString());
      // Only lengths from 0 up to, but not including, kTapeLimit are taken; others leave the
      // stored length.
      if (length && *length >= 0 && *length < kTapeLimit) c.*row.length = static_cast<float>(*length);
    }
  }
  return c;
}

void Tfm_Input::RedrawDrawing() {
  if (drawingPage_ == nullptr) return;
  // Stopped so that a direct call, as from the export, is not followed by a second redraw from a
  // timer still running.
  redrawTimer_->stop();
  if (cabinets_.empty() || ddCabinets->currentIndex() < 0) {
    drawingPage_->ShowNothing("No cabinet shown");
    return;
  }
  if (!damage_.empty()) {
    drawingPage_->ShowNothing("No drawing: the stored record is damaged");
    return;
  }
  const CabinetExtras extras = extrasPage_->Rebuild(grids_->ExtraFlags());
  const PRJ738 record = PendingRecord();
  // Typed but not left yet is not applied either.
  const bool typed = pending_ || !(record == st_.PRJDATA) || !(extras == extrasPage_->Stored());
  // The cabinet's position in the drop-down, counted from 1.
  drawingPage_->Show(record, st_.DEFDATA, &extras, ddCabinets->currentIndex() + 1, typed);
}

void Tfm_Input::ExportDrawingClick() {
  const QString title = "Export Drawing";
  // Redrawn first so the export takes the edits just typed, not a drawing still waiting on the
  // timer.
  RedrawDrawing();
  const std::optional<drawing::CabinetDrawing>& drawing = drawingPage_->Drawing();
  if (!drawing) {
    ctx_.dialogs.Warning(this, title, "There is no drawing to export.");
    return;
  }
  const QString folder = ctx_.dialogs.ChooseFolder(this, title, QString::fromStdString(st_.COM_DATAPATH));
  // An empty folder ends the export without any message.
  if (folder.isEmpty()) return;
  const QString name = FileNamePart(QString::fromStdString(drawing->cabinet));
  const QString front = QDir(folder).filePath(name + " front.svg");
  const QString section = QDir(folder).filePath(name + " section.svg");
  const auto bytes = [](const QByteArray& svg) { return std::string(svg.constData(), static_cast<std::size_t>(svg.size())); };
  try {
    // Both views are handed over in one call; on a FileError the warning names the failing path
    // and its reason, and no success message follows.
    WriteTogether({{QDir::fromNativeSeparators(front).toStdString(), bytes(drawing::ViewSvg(drawing->front))},
                   {QDir::fromNativeSeparators(section).toStdString(), bytes(drawing::ViewSvg(drawing->section))}});
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(this, title,
                         "The drawing could not be saved.\n" +
                             QDir::toNativeSeparators(QString::fromStdString(error.path())) + "\n" +
                             QString::fromStdString(error.reason()));
    return;
  }
  ctx_.dialogs.Message(this, "The drawing is saved as\n" + QDir::toNativeSeparators(front) + "\n" +
                                 QDir::toNativeSeparators(section));
}

}  // namespace bw
