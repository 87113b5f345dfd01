// Applying and discarding the pending edits of the shown cabinet. Apply asks its cross-field
// questions, rebuilds the whole record from the fields, writes it over the cabinet's record and
// shows the cabinet again from the file; Discard only shows it again.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "app_context.h"
#include "application.h"
#include "cabinet/cabinet_extras.h"
#include "cabinet/field_rules.h"
#include "cabinet/part_checks.h"
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "project/app_state.h"
#include "project/project_files.h"
#include "shell.h"
#include "units/tape.h"
#include "widget_helpers.h"

namespace bw {
namespace {

constexpr int kFlaggedRowsAsked = 10;  // a flag below these rows needs no note

// The notes as stored: every line of the memo followed by CR LF, in UTF-8, at most the field's
// 512 bytes without splitting a character.
std::string StoredNotes(const QString& memo) {
  QStringList lines = memo.split('\n');
  if (memo.isEmpty()) lines.clear();
  if (memo.endsWith('\n')) lines.removeLast();  // a final line break starts no new line
  std::string notes;
  for (const QString& line : lines) notes += line.toUtf8().toStdString() + "\r\n";
  return CutToBytes(notes, kNotesCapacity);
}

// Hands a failure to the program's error trap, which shows and logs it. False when there is no
// trap to hand it to (the caller then lets it go on).
bool ToErrorTrap(const std::exception& error) {
  Application* app = Application::instance();
  if (app == nullptr) return false;
  app->CatchError(QString::fromUtf8(error.what()));
  return true;
}

}  // namespace

void Tfm_Input::btnSaveChangesClick() {
  // The failed field has said what is wrong when it was left.
  if (editError_) return;
  // The questions and the refill move the focus; no field is being left by the user.
  const QScopedValueRollback running(rulesRunning_, rulesRunning_ + 1);
  if (!AskTopType()) return;
  if (OverlayIsCalculated(frameGroup->checkedId()) && FieldCount(edDoors).value_or(0) > 0 &&
      AskDoorOverlay())
    ShowPage(kDoorsPage);
  if (FieldCount(edDrawers) == 0) edDrawerH->setText("0");
  if (!AskFlaggedNotes()) return;
  if (!AskShelfCount()) return;
  if (!FieldsReadable()) return;
  PRJ738 rebuilt = st_.PRJDATA;
  RebuildRecord(rebuilt);
  const CabinetExtras rebuiltExtras = extrasPage_->Rebuild(grids_->ExtraFlags());
  if (!AskImpossibleParts(rebuilt, rebuiltExtras)) return;
  // Applied, the cabinet is shown again from the files on the page Apply started on.
  const auto page = static_cast<Page>(CabDesign->currentIndex());
  RecordStep("Changes to \"" + ddCabinets->currentText() + "\"",
             [&] { ApplyRecord(rebuilt, rebuiltExtras, page); });
}

void Tfm_Input::ApplyRecord(const PRJ738& rebuilt, const CabinetExtras& rebuiltExtras, Page page) {
  // Another program's change of the project file refuses Apply before anything is written.
  if (!ChangeProjectFile([this] { st_.PRJFILE.CheckUnchanged(); })) return;
  // The settings first: when they cannot be written, nothing is.
  if (!extrasPage_->Write(st_.PRJDATA.CABINET, rebuiltExtras, stepLog_)) return;
  const PRJ738 shown = st_.PRJDATA;
  // When the record is not stored after all (another program's change slipped in meanwhile, or
  // the disk failed), the settings go back as they were.
  const auto restoreExtras = [&] { extrasPage_->PutBack(shown.CABINET, rebuiltExtras, stepLog_); };
  try {
    const bool written = ChangeProjectFile(
        [this, &rebuilt] {
          WriteProject([this, &rebuilt] {
            // Positioned at the cabinet's own record again, whatever read the file since.
            PrjSRS(st_, st_.COM_CABPTR);
            st_.PRJDATA = rebuilt;
            PrjWrite(st_);
          });
        },
        restoreExtras);
    if (!written) return;
  } catch (const std::exception& error) {
    // Nothing was stored: the edits stay in the fields, still pending, and the rules keep
    // comparing with the cabinet as it was shown.
    st_.PRJDATA = shown;
    restoreExtras();
    if (!ToErrorTrap(error)) throw;
    return;
  }
  try {
    ShowCabinet();
  } catch (const std::exception& error) {
    if (!ToErrorTrap(error)) throw;
    return;
  }
  ShowPage(page);
  if (page == kCutListPage)
    NotesOn();
  else
    NotesOff();
  MemoCt->SetValue(QString());  // the counter shows again when the notes change
}

void Tfm_Input::btnIgnoreChangesClick() {
  try {
    ShowCabinet();
  } catch (const std::exception& error) {
    if (!ToErrorTrap(error)) throw;
  }
}

bool Tfm_Input::AskTopType() {
  const int unit = unitTypeGroup->checkedId();
  const int top = cabTopGroup->checkedId();
  // A tall unit carries no counter; its full top is what it needs.
  const bool tall = extrasPage_->TallUnit();
  if (unit == 1 && top == 0 && !tall) {
    const Answer answer = ctx_.dialogs.Question(
        this, "Cabinet Top is Full Sheet?",
        "Base cabinets usually have a countertop and would only require a Framed top.",
        {{"Change to Framed", Answer::Yes},
         {"Accept my input", Answer::No},
         {"Return to data input", Answer::Cancel}},
        Answer::Yes);
    if (answer == Answer::Cancel) return false;
    if (answer == Answer::Yes) SetChoice(cabTopGroup, 1);
  } else if (unit == 0 && top > 0) {
    const Answer answer = ctx_.dialogs.Question(
        this, "Cabinet Top is less than Full Sheet?",
        "Wall cabinets that do not reach the ceiling should have a Full-Sheet top",
        {{"Change to Full Sheet", Answer::Yes},
         {"Accept my input", Answer::No},
         {"Return to data input", Answer::Cancel}},
        Answer::Yes);
    if (answer == Answer::Cancel) return false;
    if (answer == Answer::Yes) SetChoice(cabTopGroup, 0);
  }
  return true;
}

bool Tfm_Input::AskFlaggedNotes() {
  bool flagged = false;
  for (int grid : {CAR, DOR, FFR})
    for (int row = 1; row <= kFlaggedRowsAsked; ++row) flagged = flagged || RowFlagged(grid, row);
  if (!flagged || !CabMemo->toPlainText().isEmpty()) return true;
  const Answer answer = ctx_.dialogs.Question(
      this, "Flagged Items require Notes", "When items are Flagged, you would usually keep notes!",
      {{"Continue anyway", Answer::Yes}, {"Go Back!", Answer::No}}, Answer::No);
  return answer != Answer::No;
}

bool Tfm_Input::AskShelfCount() {
  const std::optional<std::int16_t> shelves = FieldCount(edShelves);
  const int usual = st_.DEFDATA.SHELVES[unitTypeGroup->checkedId() == 1 ? 1 : 0];
  if (!shelves || *shelves <= usual) return true;
  const QString typed = edShelves->text();
  const Answer answer = ctx_.dialogs.Question(this, "Confirm Shelf Count",
                                              "Shelf Quantity (" + typed + ") greater than default",
                                              {{"Reject and return to data input", Answer::No},
                                               {"Accept " + typed + " shelves", Answer::Yes}},
                                              Answer::No);
  if (answer == Answer::No) {
    edShelves->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}

bool Tfm_Input::FieldsReadable() {
  // The exit checks normally see to this; text put in without leaving the field (a paste with
  // the mouse, then Apply) is caught here, before anything is converted.
  for (QLineEdit* field : measurementFields_) {
    const QString typed = field->text();
    // "0" is what the window itself shows for an overlay without doors or a distance without
    // drawers.
    if (typed.trimmed() == "0" || !EditTape(typed.toStdString()).rejected) continue;
    ctx_.dialogs.Message(this, QString::fromStdString(InvalidMeasurementText(typed.toStdString())));
    field->setFocus(Qt::OtherFocusReason);
    return false;
  }
  for (QLineEdit* field : countFields_) {
    if (FieldCount(field)) continue;
    CusErr(ctx_.dialogs, this, 9106);
    field->setFocus(Qt::OtherFocusReason);
    return false;
  }
  for (const Field& row : Fields())
    if (row.rule == kCountRule && CountRefused(EditOf(row), row)) return false;
  QLineEdit* frontHeights = extrasPage_->FrontHeights();
  const HeightList heights = ReadHeightList(frontHeights->text().toStdString());
  if (!heights.refused.empty()) {
    ctx_.dialogs.Message(this, QString::fromStdString(InvalidMeasurementText(heights.refused)));
    ShowPage(kExtrasPage);
    frontHeights->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}

bool Tfm_Input::AskImpossibleParts(const PRJ738& record, const CabinetExtras& extras) {
  PRJ738 completed = record;
  CompleteDoorDefaults(completed, st_.DEFDATA);
  const CabinetCut cut = ComputeCut(completed, st_.DEFDATA, &extras);
  const std::vector<ImpossibleCell> cells = FindImpossibleCells(cut);
  if (cells.empty()) return true;
  const auto partName = [&cut](const ImpossibleCell& cell) {
    return QString::fromStdString(TrimBlanksAndControls(
        RowsOfGrid(cut, cell.grid)[static_cast<std::size_t>(cell.row - 1)].part));
  };
  QStringList lines;
  for (const ImpossibleCell& cell : cells)
    lines << partName(cell) + ": " + QString::fromStdString(cell.reason);
  const QString count = QString::fromStdString(ImpossiblePartsLine(CountImpossibleParts(cells)));
  const Answer answer = ctx_.dialogs.Question(
      this, "Impossible Part Sizes", count + ":\n" + lines.join('\n') + "\n\nApply anyway?",
      {{"Yes", Answer::Yes}, {"No", Answer::No}}, Answer::No);
  return answer == Answer::Yes;
}

void Tfm_Input::RebuildRecord(PRJ738& c) {
  auto choice = [](const QButtonGroup* group, std::int16_t& field) {
    // A stored value no option stands for stays as it was.
    if (group->checkedId() >= 0) field = static_cast<std::int16_t>(group->checkedId());
  };
  auto count = [](const QLineEdit* field) {
    const std::optional<std::int16_t> value = FieldCount(field);
    if (!value) {
      throw std::invalid_argument("Invalid whole number \"" + field->text().toStdString() +
                                  "\" in " + field->accessibleName().toStdString());
    }
    return *value;
  };
  auto tape = [](const QLineEdit* field) {
    return FullFractionToFloat(field->text().toStdString());
  };

  for (const Choice& row : Choices()) choice(this->*row.group, c.*row.record);
  for (const Field& row : Fields()) {
    if (row.count != nullptr)
      c.*row.count = count(EditOf(row));
    else if (row.length != nullptr)
      c.*row.length = tape(EditOf(row));
  }
  c.NOTES = StoredNotes(CabMemo->toPlainText());
  c.NOTEFLAGS[CAR - 1] = GridFlagBits(CAR);
  c.NOTEFLAGS[DOR - 1] = GridFlagBits(DOR);
  c.NOTEFLAGS[FFR - 1] = GridFlagBits(FFR);
}

void Tfm_Input::RefuseClose() {
  // No box: the pending panel is the message. It flashes once and the system beeps, so the
  // refusal does not go unnoticed.
  ctx_.shell.Beep();
  pChanges->Flash();
}

}  // namespace bw
