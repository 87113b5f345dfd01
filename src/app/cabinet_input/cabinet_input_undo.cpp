// Undo and redo. Each action that changes the project's files (Apply, New, Duplicate, Rename,
// Delete, and the defaults window) is kept as a step of the project's history: the files it
// changed, whole, before and after. Undo writes the files as they were before, redo as they
// were after, each only while the file still holds what the step left there.
// Before those, the edits of the cabinet shown that are not applied yet are taken back one
// field at a time: a step is a field's text from entering it to leaving it.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <algorithm>

#include "app_context.h"
#include "cabinet_input_window.h"
#include "dialogs.h"
#include "file_changed_prompt.h"
#include "files/file_error.h"
#include "project/app_state.h"
#include "project/project_files.h"

namespace bw {

EditHistory& Tfm_Input::History() {
  return ProjectHistory(st_);
}

ShownCabinet Tfm_Input::ShownNow() const {
  const int index = ddCabinets->currentIndex();
  if (index < 0 || index >= static_cast<int>(cabinets_.size())) return {};
  const SelectorEntry& entry = cabinets_[static_cast<std::size_t>(index)];
  return {entry.name.toStdString(), entry.record};
}

void Tfm_Input::RecordStep(const QString& name, const std::function<void()>& action) {
  if (stepLog_ != nullptr) {
    action();  // part of the step being recorded
    return;
  }
  FileChangeLog log;
  const ShownCabinet before = ShownNow();
  stepLog_ = &log;
  const auto finish = [&] {
    stepLog_ = nullptr;
    History().Record(name.toStdString(), log, before, ShownNow());
    UpdateUndoActions();
  };
  try {
    action();
  } catch (const FileChangedError&) {
    finish();
    throw;
  } catch (const FileError& error) {
    // A file could not be written after others were: those go back as they were, so the files
    // never hold half a step. With nothing written yet, the error goes on as any other.
    if (log.Changes().empty()) {
      finish();
      throw;
    }
    stepLog_ = nullptr;
    PutBackFailedStep(name, log, error);
    return;
  } catch (...) {
    // Whatever else stopped it half way: what it did write can be taken back.
    finish();
    throw;
  }
  finish();
}

void Tfm_Input::PutBackFailedStep(const QString& name, const FileChangeLog& log,
                                  const FileError& error) {
  const auto where = [](const FileError& failure) {
    return QDir::toNativeSeparators(QString::fromStdString(failure.path())) + "\n" +
           QString::fromStdString(failure.reason());
  };
  QString text = "Nothing was changed: a file could not be written.\n" + where(error);
  try {
    RecordFile* const openFiles[] = {&st_.PRJFILE, &st_.DEFFILE};
    TakeStep(EditStep{name.toStdString(), log.Changes(), {}, {}}, StepDirection::Undo, openFiles);
  } catch (const FileError& putBack) {
    text = "A file could not be written.\n" + where(error) +
           "\n\nWhat was written before it could not be put back:\n" + where(putBack);
  }
  ctx_.dialogs.Warning(this, name, text);
  ReloadKeepingCabinet();
}

void Tfm_Input::Undo1Click() {
  // The field being edited is left first: its edit becomes the step to take back.
  LeaveField(Focus1);
  if (editError_) return;  // a refused text is put right first
  if (fieldUndo_.Has(StepDirection::Undo))
    TakeFieldStep(StepDirection::Undo);
  else
    TakeHistoryStep(StepDirection::Undo);
}

void Tfm_Input::Redo1Click() {
  LeaveField(Focus1);
  if (editError_) return;
  if (fieldUndo_.Has(StepDirection::Redo))
    TakeFieldStep(StepDirection::Redo);
  else
    TakeHistoryStep(StepDirection::Redo);
}

void Tfm_Input::FieldEntered(QLineEdit* field) {
  // A rule sending the focus back into a field it refused: the same edit goes on.
  if (rulesRunning_ > 0) return;
  fieldUndo_.Entered(field, pending_);
}

void Tfm_Input::NoteFieldEdit(QLineEdit* field) {
  // A refused text keeps the user in the field: the edit is not finished.
  if (editError_ || QApplication::focusWidget() == field) return;
  if (fieldUndo_.Left(field)) UpdateUndoActions();
}

void Tfm_Input::TakeFieldStep(StepDirection direction) {
  const bool undo = direction == StepDirection::Undo;
  const FieldUndo::Edit edit = fieldUndo_.Take(direction);
  int page = -1;
  for (int i = 0; i < CabDesign->count() && page < 0; ++i)
    if (CabDesign->widget(i)->isAncestorOf(edit.field)) page = i;
  if (undo && !edit.pendingBefore) {
    // The first edit taken back: the cabinet is as stored again, every rule's work with it.
    fieldUndo_.KeepWhile([this] { ShowCabinet(); });
  } else {
    edit.field->setText(undo ? edit.before : edit.after);
    fieldUndo_.ForgetEntered();  // the rule below runs on the step's text, not on an edit
    FieldExit(edit.field);
  }
  if (page >= 0) ShowPage(static_cast<Page>(page));
  if (edit.field->isEnabled()) {
    edit.field->setFocus(Qt::OtherFocusReason);
    edit.field->selectAll();
  }
  UpdateUndoActions();
}

void Tfm_Input::TakeHistoryStep(StepDirection direction) {
  const bool undo = direction == StepDirection::Undo;
  if (!SettlePendingEdits(undo ? "undoing" : "redoing")) return;
  EditHistory& history = History();
  const EditStep* step = undo ? history.Undoable() : history.Redoable();
  if (step == nullptr) return;
  const QString doing = (undo ? "Undo " : "Redo ") + QString::fromStdString(step->name);
  const EditStep taken = *step;
  try {
    RecordFile* const openFiles[] = {&st_.PRJFILE, &st_.DEFFILE};
    TakeStep(taken, direction, openFiles);
  } catch (const FileChangedError& error) {
    history.Clear();
    UpdateUndoActions();
    if (AskReloadRefusedStep(ctx_.dialogs, this, error, doing)) ReloadKeepingCabinet();
    return;
  } catch (const FileError& error) {
    ctx_.dialogs.Warning(this, doing,
                         "Nothing was changed: a file could not be written.\n" +
                             QDir::toNativeSeparators(QString::fromStdString(error.path())) + "\n" +
                             QString::fromStdString(error.reason()));
    ReloadKeepingCabinet();
    return;
  }
  if (undo)
    history.Undone();
  else
    history.Redone();
  const bool defaultsChanged =
      std::any_of(taken.files.begin(), taken.files.end(), [this](const FileChange& change) {
        return st_.DEFFILE.IsOpen() && change.path == st_.DEFFILE.Path();
      });
  if (defaultsChanged) DefSRS(st_, st_.COM_DEFPTR);
  const ShownCabinet& show = undo ? taken.shownBefore : taken.shownAfter;
  if (show.record < 0)
    ReloadKeepingCabinet();
  else
    ReloadShowing(QString::fromStdString(show.name), show.record, CabDesign->currentIndex());
  UpdateUndoActions();
}

void Tfm_Input::UpdateUndoActions() {
  const EditHistory& history = History();
  // A name's own ampersand is shown, not taken as the menu's access key.
  const auto caption = [this](const QString& verb, StepDirection direction, const EditStep* step) {
    if (const QLineEdit* field = fieldUndo_.NextField(direction))
      return verb + " Edit of " + field->accessibleName();
    if (step == nullptr) return verb;
    return verb + " " + QString::fromStdString(step->name).replace("&", "&&");
  };
  Undo1->setEnabled(fieldUndo_.Has(StepDirection::Undo) || history.Undoable() != nullptr);
  Undo1->setText(caption("&Undo", StepDirection::Undo, history.Undoable()));
  Redo1->setEnabled(fieldUndo_.Has(StepDirection::Redo) || history.Redoable() != nullptr);
  Redo1->setText(caption("&Redo", StepDirection::Redo, history.Redoable()));
}

}  // namespace bw
