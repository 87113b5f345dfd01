// The edits of the shown cabinet that are not applied yet, as steps to take back and make again
// one field at a time: a step is a field's text from entering it to leaving it.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "project/edit_history.h"
#include "project/step_files.h"

class QLineEdit;

namespace bw {

class FieldUndo {
 public:
  struct Edit {
    QLineEdit* field = nullptr;
    QString before;
    QString after;
    bool pendingBefore = false;  // other edits were pending when it was made
  };

  // The user entered `field`; `pending` tells whether other edits were pending then.
  void Entered(QLineEdit* field, bool pending);
  // The user left `field` and its rule accepted the text: an edit of it becomes a step.
  // False when there was none (another field, or the text as it was).
  bool Left(QLineEdit* field);
  // A step's text is being set by code, not typed.
  void ForgetEntered() { entered_ = nullptr; }
  // An edit other than of a field (a choice, a box, a row's flag): taking the fields' edits back
  // no longer brings back the cabinet as stored.
  void OtherEditMade();
  // Showing a cabinet again drops its edits, and with them their steps; not while `action`
  // shows it for a step.
  void Forget();
  void KeepWhile(const std::function<void()>& action);

  bool Has(StepDirection direction) const;
  // The field of the step undo or redo would take, or nullptr.
  QLineEdit* NextField(StepDirection direction) const;
  // Moves the last step to the other side and gives it.
  Edit Take(StepDirection direction);

 private:
  std::vector<Edit> undo_;
  std::vector<Edit> redo_;
  QLineEdit* entered_ = nullptr;
  QString enteredText_;
  bool pendingWhenEntered_ = false;
  bool keeping_ = false;
};

}  // namespace bw
