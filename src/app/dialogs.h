// Every box a window shows goes through this interface, so tests script the answers.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace bw {

// What the user answered a question, by what the pressed button does. Closed: the box was
// closed without an answer (Escape, the window's close button).
enum class Answer { Yes, No, Cancel, Closed };

// One button of a question: its caption and the answer pressing it gives.
struct Choice {
  QString caption;
  Answer answer;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A plain message box with one OK button.
  virtual void Message(QWidget* parent, const QString& text) = 0;
  // A warning box with a title and one OK button.
  virtual void Warning(QWidget* parent, const QString& title, const QString& text) = 0;
  // A question box without icon: one button per choice, in order, the one giving
  // `defaultAnswer` the default. Returns the answer of the pressed button, or Closed.
  virtual Answer Question(QWidget* parent, const QString& title, const QString& text,
                          const QList<Choice>& choices, Answer defaultAnswer) = 0;
  // A folder chooser; returns the chosen folder (no trailing separator) or empty on cancel.
  virtual QString ChooseFolder(QWidget* parent, const QString& title,
                               const QString& startFolder) = 0;
  // A save-file chooser offering the file types `filters` ("PDF files (*.pdf)"), the first
  // one selected. Returns the chosen path, or empty on cancel; `chosenFilter`, when given,
  // receives the type the user picked.
  virtual QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& startPath,
                                 const QStringList& filters, QString* chosenFilter = nullptr) = 0;
  // A label sheet and the first label to print on its first page: `sheets` names each sheet
  // and `perPage` gives its labels per page. *sheet (an index) and *start (from 1, counted
  // across, then down) come in as the choice offered and go out as the one made. Returns false
  // when cancelled (as does this default, for boxes that cannot ask).
  virtual bool ChooseLabelStart(QWidget* parent, const QString& title, const QStringList& sheets,
                                const QList<int>& perPage, int* sheet, int* start);
};

// Shows the numbered message `code` in a warning box titled "Error " + code.
void CusErr(Dialogs& dialogs, QWidget* parent, int code);

}  // namespace bw
