// Activation, loading the cabinet list and showing one cabinet; tabs and notes; keys and
// focus; closing; the menus and status cells.
#include "cabinet_input_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "about_window.h"
#include "app_context.h"
#include "dialogs.h"
#include "files/paths.h"
#include "project/app_state.h"
#include "project/project_files.h"
#include "project/reports.h"
#include "shell.h"
#include "text/visible_text.h"
#include "trapped.h"
#include "units/tape.h"
#include "widget_helpers.h"
#include "window_common.h"
#include "window_opener.h"

namespace bw {
namespace {

constexpr const char* kDefaultCabinetName = "* Default Cabinet *";

// Door overlay and gap show "0" rather than an empty field.
QString TapeOrZero(float value) {
  return value == 0 ? QStringLiteral("0") : TapeText(value);
}

}  // namespace

Tfm_Input::Tfm_Input(AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), st_(ctx.state) {
  FormCreate();
}

Tfm_Input::~Tfm_Input() {
  // The rule hooks read this window's members; while the base class deletes the child widgets
  // they would still see events. Deleting a filter also uninstalls it.
  qDeleteAll(findChildren<QObject*>(kFieldRuleHookName, Qt::FindDirectChildrenOnly));
}

// --- Activation, list, showing --------------------------------------------------------------

void Tfm_Input::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shown by the caller: the activation steps. A restore from the task bar is spontaneous
  // and must not reload (that would drop pending edits).
  if (!event->spontaneous()) {
    PlaceTabLines();
    FormActivate();
  }
}

void Tfm_Input::FormActivate() {
  SetHints(Show1, Hide1, HintsShown());
  FitForm(this);
  pCabTop->ShowProject(QString::fromStdString(VisibleText(st_.COM_PRJNAME)));
  st_.COM_PRJLOCN = ProjectFilePath(st_.COM_DATAPATH, st_.COM_PRJNAME);
  PrjOpen(st_);
  pCabTop->ShowDimensions(QString());
  LoadCabinets();
  if (!cabinets_.empty()) ShowPage(kDesignPage);
  UpdateUndoActions();
}

void Tfm_Input::AfterModalWindow(AfterClose after) {
  SetHints(Show1, Hide1, HintsShown());
  // The reload would throw away edits that are not applied yet; they are kept, and the list
  // is read again with the next activation.
  if (pending_) return;
  if (after == AfterClose::KeepCabinet)
    ReloadKeepingCabinet();
  else
    FormActivate();
}

void Tfm_Input::ReloadKeepingCabinet() {
  const std::int32_t record = SelectedRecord();
  const int index = ddCabinets->currentIndex();
  const QString name = record >= 0 ? cabinets_[static_cast<std::size_t>(index)].name : QString();
  ReloadShowing(name, record, CabDesign->currentIndex());
}

void Tfm_Input::ReloadShowing(const QString& name, std::int32_t record, int page) {
  FormActivate();
  int found = -1;
  for (std::size_t i = 0; i < cabinets_.size() && found < 0; ++i)
    if (cabinets_[i].name == name && cabinets_[i].record == record) found = static_cast<int>(i);
  for (std::size_t i = 0; i < cabinets_.size() && found < 0; ++i)
    if (cabinets_[i].name == name) found = static_cast<int>(i);
  if (found < 0) return;  // gone: the first is shown
  if (found > 0) {
    ddCabinets->setCurrentIndex(found);
    ShowCabinet();
  }
  ShowPage(static_cast<Page>(page));
}

void Tfm_Input::LoadCabinets() {
  LoadExtras();
  PrjBof(st_);
  grids_->ShowEmpty();
  SetNotesText({});
  std::vector<PRJ738> records;
  st_.COM_CABPTR = 0;
  while (!PrjEof(st_)) {
    PrjSR(st_, st_.COM_CABPTR);
    records.push_back(st_.PRJDATA);
    ++st_.COM_CABPTR;
  }
  extrasPage_->WarnUnused(records);
  const std::vector<std::int32_t> order = SelectorOrder(records);
  if (order.size() > static_cast<std::size_t>(kMaxCabinets) && !overLimitWarned_) {
    overLimitWarned_ = true;
    ctx_.dialogs.Warning(
        this, "Too Many Cabinets",
        QString("This project holds %1 cabinets, but only %2 can be listed.\n"
                "The first %2 by name are shown. The others stay in the project file and are "
                "still printed in the project cut list.")
            .arg(order.size())
            .arg(kMaxCabinets));
  }
  cabinets_.clear();
  ddCabinets->clear();
  for (std::int32_t record : order) {
    if (cabinets_.size() == static_cast<std::size_t>(kMaxCabinets)) break;
    const std::string& stored = records[static_cast<std::size_t>(record)].CABINET;
    cabinets_.push_back({QString::fromStdString(stored), record});
    // Control characters in a stored name are shown, never acted on; the record keeps them.
    ddCabinets->addItem(QString::fromStdString(VisibleText(stored)), record);
  }
  if (!cabinets_.empty()) {
    ddCabinets->setCurrentIndex(0);
    ShowCabinet();
    return;
  }
  st_.COM_NEWCABNAME = kDefaultCabinetName;
  CreateCabinet();
  ShowPage(kDesignPage);
  parking[kDesignPage]->setFocus();
  NotesOff();
}

std::int32_t Tfm_Input::SelectedRecord() const {
  const int index = ddCabinets->currentIndex();
  if (index < 0 || index >= static_cast<int>(cabinets_.size())) return -1;
  return cabinets_[static_cast<std::size_t>(index)].record;
}

void Tfm_Input::SetChoice(QButtonGroup* group, int index) {
  QAbstractButton* option = group->button(index);
  const int before = group->checkedId();
  if (option == nullptr) {
    // A value outside the group's options: no option is shown as selected.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(true);
    return;
  }
  option->setChecked(true);
  if (before != index) ChoiceClick(group);
}

void Tfm_Input::ShowPage(Page page) {
  CabDesign->setCurrentIndex(page);
}

void Tfm_Input::ShowCabinet() {
  fieldUndo_.Forget();
  if (Undo1 != nullptr) UpdateUndoActions();
  pending_ = false;
  pChanges->MarkPending(false);
  const std::int32_t record = SelectedRecord();
  if (record < 0) {
    CusErr(ctx_.dialogs, this, 9204);
    return;
  }
  // The fields are about to hold the stored values again: no failed check is outstanding.
  editError_ = false;
  st_.COM_CABPTR = static_cast<std::int16_t>(record);
  PrjSRS(st_, record);
  PRJ738& c = st_.PRJDATA;
  ShowPage(kDesignPage);

  // The choice rules fill dependent fields; the rows below overwrite them with the record.
  for (const Choice& choice : Choices()) SetChoice(this->*choice.group, c.*choice.record);
  // Overlay and gap of 0 take the project defaults in memory; they reach the file on Apply.
  CompleteDoorDefaults(c, st_.DEFDATA);
  for (const Field& row : Fields()) {
    QString text;
    if (row.count != nullptr)
      text = QString::number(c.*row.count);
    else if (row.length != nullptr)
      text = row.zeroShown ? TapeOrZero(c.*row.length) : TapeText(c.*row.length);
    else
      continue;  // a setting of page 6: ShowExtras
    EditOf(row)->setText(text);
  }
  // The settings as the file holds them now, whatever another program changed since.
  LoadExtras();
  extrasPage_->Show(c);
  const bool base = c.UNITTYPE == 1;
  const bool framed = c.FACEFRAME == 1;
  // A top frame's width shows only for a frame-only top; a framed base unit has no stretcher.
  if (c.CABTOPFRAME != 1) edTframeW->clear();
  if (base && framed) {
    edFSpacerH->clear();
    edFSpacerT->clear();
  }

  // Enabled and visible states follow the record.
  FollowChoices();
  FollowDoorSource();

  ShowDamage();
  grids_->ShowFlags(c.NOTEFLAGS, extrasPage_->Stored().rowFlags);
  FollowExtras();
  SetNotesText(QString::fromStdString(TrimBlanksAndControls(c.NOTES)));
  NotesOff();
  MemoCt->SetValue(QString());
  MemoCt->setPalette(QPalette());
  pChanges->hide();
  ddCabinets->setEnabled(true);
  DoCutList();
  ShowPage(kDesignPage);
  parking[kDesignPage]->setFocus();
}

void Tfm_Input::DoCutList() {
  if (!damage_.empty()) {
    // A damaged value would show as a believable size: the grids keep their part names only.
    grids_->Show(BuildGrids(), {});
    pCabTop->ShowDimensions(QString());
    extrasPage_->ShowHardware(QString());
    extrasPage_->ShowOpenings(QString());
    pCabTop->ShowWarning("No cut list: the stored record is damaged");
    drawingPage_->ShowNothing("No drawing: the stored record is damaged");
    return;
  }
  const CabinetCut cut = ComputeCut(st_.PRJDATA, st_.DEFDATA, &extrasPage_->Stored());
  const CutList list = FormatCutList(cut);
  std::vector<ImpossibleCell> impossible = FindImpossibleCells(cut);
  const int impossibleParts = CountImpossibleParts(impossible);
  grids_->Show(list, std::move(impossible));
  pCabTop->ShowDimensions(QString::fromStdString(list.dims));
  extrasPage_->ShowHardware(QString::fromStdString(HardwareSummary(cut.hardware)));
  extrasPage_->ShowOpenings(QString::fromStdString(OpeningsText(cut.openings)));
  QString warning = QString::fromStdString(ImpossiblePartsLine(impossibleParts));
  if (warning.isEmpty() && !extrasPage_->Usable())
    warning = "Drawer and tall-unit settings unavailable: see page 6";
  pCabTop->ShowWarning(warning);
  RedrawDrawing();
}

QLineEdit* Tfm_Input::FieldOfRecord(const std::string& recordField) const {
  for (const Field& row : Fields())
    if (row.length != nullptr || row.count != nullptr)
      if (recordField == row.record) return EditOf(row);
  return nullptr;
}

void Tfm_Input::ShowDamage() {
  damage_ = FindDamage(st_.PRJDATA);
  const std::vector<FieldDamage> defaults = FindDamage(st_.DEFDATA);
  if (damage_.empty() && defaults.empty()) return;
  QStringList lines;
  for (const FieldDamage& field : damage_) {
    lines << QString::fromStdString(DescribeDamage(field));
    // Shown empty rather than as a believable size; what the user types there is applied.
    if (QLineEdit* edit = FieldOfRecord(field.field)) edit->clear();
  }
  for (const FieldDamage& field : defaults)
    lines << "Project defaults: " + QString::fromStdString(DescribeDamage(field));
  damage_.insert(damage_.end(), defaults.begin(), defaults.end());
  ctx_.dialogs.Warning(
      this, "Damaged Cabinet Record",
      "The stored record of cabinet \"" + ddCabinets->currentText() +
          "\" cannot be used as it is:\n" + lines.join('\n') +
          "\n\nNo cut list is computed from it. The damaged fields are shown empty: type their "
          "values and apply them. The project file is not changed until you apply.");
}

void Tfm_Input::ChangePending() {
  pChanges->ShowFor(ddCabinets->currentText());
  // The user decides on the edits before moving to another cabinet.
  ddCabinets->setEnabled(false);
  // An edit other than of the field being left (a choice, a box, a row's flag): taking the
  // fields' edits back no longer brings back the cabinet as stored.
  if (exitingField_ == nullptr) fieldUndo_.OtherEditMade();
  pending_ = true;
  pChanges->MarkPending(true);
  RedrawSoon();
}

// --- Tabs and notes -------------------------------------------------------------------------

void Tfm_Input::CabDesignChange(int index) {
  shownPage_ = index;
  if (index < kDesignPage || index >= kPageCount) return;
  parking[static_cast<std::size_t>(index)]->setFocus();
  if (index == kCutListPage) {
    NotesOn();
    UpdateMemoCounter();
    return;
  }
  if (index == kExtrasPage) FollowExtras();
  if (index == kDrawingPage) RedrawDrawing();
  NotesOff();
  MemoCt->SetValue(QString());
  if (index == kDoorsPage) FollowDoorSource();
}

void Tfm_Input::NotesOn() {
  CabMemo->show();
  stNotes->show();
  MemoCt->show();
}

void Tfm_Input::NotesOff() {
  CabMemo->hide();
  stNotes->hide();
  MemoCt->hide();
}

void Tfm_Input::SetNotesText(const QString& text) {
  loadingNotes_ = true;
  QString plain = text;
  plain.replace("\r\n", "\n");
  CabMemo->setPlainText(plain);
  loadingNotes_ = false;
}

int Tfm_Input::NotesBytes() const {
  // Counted as stored: UTF-8, each line break as CR LF.
  const QString text = CabMemo->toPlainText();
  return static_cast<int>(text.toUtf8().size() + text.count('\n'));
}

void Tfm_Input::UpdateMemoCounter() {
  const int bytes = NotesBytes();
  MemoCt->SetValue(QString::number(bytes) + " of 512 characters...");
  QPalette palette;
  if (bytes > 350) palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x9B));
  if (bytes > 400) palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x59));
  if (bytes > 450) palette.setColor(QPalette::Window, QColor(0xFF, 0xA4, 0x74));
  if (bytes > 490) palette.setColor(QPalette::Window, QColor(0xFF, 0x4A, 0x4A));
  MemoCt->setPalette(palette);
}

void Tfm_Input::CabMemoChange() {
  if (loadingNotes_) return;
  UpdateMemoCounter();
  // Text that arrives without a key (pasted or dropped with the mouse) is an edit too.
  ChangePending();
}

bool Tfm_Input::CabMemoKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  Q_UNUSED(modifiers);
  switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
      return false;
    default:
      break;
  }
  ChangePending();
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete) return false;
  return NotesBytes() >= kNotesLimit;
}

// --- Keys and focus -------------------------------------------------------------------------

bool Tfm_Input::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (QAction* action = UndoKeyAction(watched, static_cast<QKeyEvent*>(event))) {
      if (action->isEnabled()) action->trigger();
      return true;
    }
  }
  if (watched == ddCabinets && event->type() == QEvent::KeyPress)
    return SelectorKey(static_cast<QKeyEvent*>(event)->key());
  if (watched == CabMemo && event->type() == QEvent::KeyPress)
    return NotesKeyRefused(static_cast<QKeyEvent*>(event));
  if (auto* field = qobject_cast<QLineEdit*>(watched)) {
    // Every key stays as typed: the check on leaving refuses a text as a whole, so a refused
    // key never joins the numbers around it.
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // A context menu or another window taking over does not leave the field.
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        if (event->type() == QEvent::FocusIn)
          FieldEntered(field);
        else
          FieldExit(field);
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool Tfm_Input::SelectorKey(int key) {
  // The selector's text is never typed into: any key opens its list. A modifier alone is the
  // start of a shortcut (Ctrl+Z), which must find the window, not the list, active.
  switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return false;  // moves on as from any control
    default:
      ddCabinets->showPopup();
  }
  return true;
}

bool Tfm_Input::NotesKeyRefused(const QKeyEvent* key) {
  if (!CabMemoKeyDown(key->key(), key->modifiers())) return false;
  const bool inserts =
      !key->text().isEmpty() &&
      (key->text().at(0).isPrint() || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
  if (!inserts) return false;
  ctx_.shell.Beep();
  return true;
}

QAction* Tfm_Input::UndoKeyAction(QObject* watched, const QKeyEvent* key) const {
  const QKeySequence pressed(key->keyCombination());
  const bool undo = Undo1->shortcuts().contains(pressed);
  const bool redo = Redo1->shortcuts().contains(pressed);
  if (!undo && !redo) return nullptr;
  const auto* field = qobject_cast<const QLineEdit*>(watched);
  // These take the keys before the menu sees them (the selector as keys that open its list).
  if (field == nullptr && watched != CabMemo && watched != ddCabinets) return nullptr;
  // A field's own undo of its typing comes first, by the platform's keys for it (Ctrl+Y is the
  // menu's everywhere); with nothing to take back there, the keys are the menu's.
  bool own = false;
  if (QKeySequence::keyBindings(undo ? QKeySequence::Undo : QKeySequence::Redo).contains(pressed)) {
    if (field != nullptr)
      own = undo ? field->isUndoAvailable() : field->isRedoAvailable();
    else if (watched == CabMemo)
      own = undo ? CabMemo->document()->isUndoAvailable() : CabMemo->document()->isRedoAvailable();
  }
  return own ? nullptr : undo ? Undo1 : Redo1;
}

// --- Window ---------------------------------------------------------------------------------

void Tfm_Input::FormCloseQuery(bool& canClose) {
  Focus1->setFocus();
  canClose = !pending_;
  if (!canClose) RefuseClose();
  if (canClose && st_.PRJFILE.IsOpen()) PrjClose(st_);
}

void Tfm_Input::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  // QDialog closes through reject(); let that one through.
  closing_ = true;
  QDialog::closeEvent(event);
  closing_ = false;
}

void Tfm_Input::reject() {
  if (closing_) {
    QDialog::reject();
    return;
  }
  close();  // Escape asks like the close box
}

void Tfm_Input::FormResize() {
  AdjustStatusBar(this, Panel1);
}

void Tfm_Input::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
  FitForm(this);
}

void Tfm_Input::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  FitForm(this);
}

void Tfm_Input::ddCabinetsSelect() {
  if (pending_) {
    // The pending panel covers the selector; should a choice still arrive, the edits of the
    // cabinet shown are settled first.
    const std::int32_t chosen = SelectedRecord();
    SelectRecord(st_.COM_CABPTR);
    if (!SettlePendingEdits("switching cabinets")) return;
    SelectRecord(chosen);
  }
  if (SelectedRecord() < 0) {
    CusErr(ctx_.dialogs, this, 9204);
    return;
  }
  ShowCabinet();
}

// --- Menus and status cells -----------------------------------------------------------------

void Tfm_Input::Show1Click() {
  SetHints(Show1, Hide1, true);
}
void Tfm_Input::Hide1Click() {
  SetHints(Show1, Hide1, false);
}

void Tfm_Input::UserGuide1Click() {
  if (!OpenUserGuide(ctx_.shell)) CusErr(ctx_.dialogs, this, 9504);
}

void Tfm_Input::AboutClick() {
  ctx_.windowOpener.OpenAbout(this);
  AfterModalWindow();
}

void Tfm_Input::Exit1Click() {
  close();
}

void Tfm_Input::Status0Click() {
  if (!ShowEula(ctx_.shell)) CusErr(ctx_.dialogs, this, 9506);
}

void Tfm_Input::Status1Click() {
  ctx_.windowOpener.OpenDisclaimer(this);
  AfterModalWindow();
}

}  // namespace bw
