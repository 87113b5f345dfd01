/*
 * Tracks field edits as undo and redo steps. Entered records a field's text when the user enters
 * it. Left turns a changed text into a new undo step and empties the redo stack. Take moves the
 * newest step from one stack to the other. Forget drops both stacks, except while KeepWhile is
 * running.
 */
#include "field_undo.h"

#include <QLineEdit>
#include <QScopedValueRollback>

namespace bw {

void FieldUndo::Entered(QLineEdit* field, bool pending) {
  entered_ = field;
  enteredText_ = field->text();
  pendingWhenEntered_ = pending;
}

bool FieldUndo::Left(QLineEdit* field) {
  // Only the field last given to Entered counts, and leaving clears it, so a second Left for the
  // same visit gives false.
  if (field != entered_) return false;
  entered_ = nullptr;
  if (field->text() == enteredText_) return false;
  undo_.push_back({field, enteredText_, field->text(), pendingWhenEntered_});
  // Once the stack holds more than kUndoSteps, its oldest step is dropped.
  if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
  redo_.clear();
  return true;
}

void FieldUndo::OtherEditMade() {
  for (Edit& edit : undo_) edit.pendingBefore = true;
}

void FieldUndo::Forget() {
  if (keeping_) return;
  undo_.clear();
  redo_.clear();
  entered_ = nullptr;
}

void FieldUndo::KeepWhile(const std::function<void()>& action) {
  // The rollback puts keeping_ back to its earlier value when action returns or throws.
  const QScopedValueRollback keep(keeping_, true);
  action();
}

bool FieldUndo::Has(StepDirection direction) const {
  return !(direction == StepDirection::Undo ? undo_ : redo_).empty();
}

QLineEdit* FieldUndo::NextField(StepDirection direction) const {
  const std::vector<Edit>& steps = direction == StepDirection::Undo ? undo_ : redo_;
  return steps.empty() ? nullptr : steps.back().field;
}

FieldUndo::Edit FieldUndo::Take(StepDirection direction) {
  const bool undo = direction == StepDirection::Undo;
  std::vector<Edit>& from = undo ? undo_ : redo_;
  std::vector<Edit>& to = undo ? redo_ : undo_;
  // Call this only when Has(direction) is true, because back() on an empty stack is undefined.
  const Edit edit = from.back();
  from.pop_back();
  to.push_back(edit);
  return edit;
}

}  // namespace bw
