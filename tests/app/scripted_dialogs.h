// Test doubles for the dialogs and shell interfaces: every box shown is recorded and answered
// from a queue, every shell action is recorded, so window tests never block on a modal box.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <ostream>
#include <functional>
#include <stdexcept>
#include <vector>

#include "dialogs.h"
#include "shell.h"
#include "units/tape.h"

namespace bw {
// The message a refused measurement shows: "Invalid Measurement " and the text, then the forms.
inline QString InvalidMeasurement(const QString& typed) {
  return QString::fromStdString(InvalidMeasurementText(typed.toStdString()));
}
// An answer as test messages show it.
inline std::ostream& operator<<(std::ostream& out, Answer answer) {
  constexpr const char* kNames[] = {"Yes", "No", "Cancel", "Closed"};
  return out << kNames[static_cast<int>(answer)];
}
}  // namespace bw

namespace bw::test {

struct ShownBox {
  enum class Kind { Message, Warning, Question, Folder, SaveFile, LabelStart };
  Kind kind;
  QString title;
  QString text;
  QStringList buttons;
  Answer defaultAnswer = Answer::Closed;
};

class ScriptedDialogs : public Dialogs {
 public:
  // Answers for Question boxes (each one the box offers, or Closed) and folder choosers.
  std::deque<Answer> questionAnswers;
  std::deque<QString> folderAnswers;
  // Answers for save-file choosers: the path (empty = cancelled) and the file type picked
  // (empty = the first one offered).
  struct SaveAnswer {
    QString path;
    QString filter;
  };
  std::deque<SaveAnswer> saveAnswers;
  // Answers for the label-sheet box: the sheet (index) and the first label; none queued:
  // cancelled. The box records the sheets offered as its buttons and the choice offered
  // ("sheet,start") as its text.
  struct LabelAnswer {
    int sheet = 0;
    int start = 1;
  };
  std::deque<LabelAnswer> labelAnswers;
  std::vector<ShownBox> shown;
  // When set, a question without a queued answer fails the test instead of closing the box.
  bool strict = true;

  void Message(QWidget*, const QString& text) override {
    shown.push_back({ShownBox::Kind::Message, {}, text, {}});
  }
  void Warning(QWidget*, const QString& title, const QString& text) override {
    shown.push_back({ShownBox::Kind::Warning, title, text, {}});
  }
  Answer Question(QWidget*, const QString& title, const QString& text,
                  const QList<Choice>& choices, Answer defaultAnswer) override {
    QStringList captions;
    for (const Choice& choice : choices) captions << choice.caption;
    shown.push_back({ShownBox::Kind::Question, title, text, captions, defaultAnswer});
    if (questionAnswers.empty()) {
      if (strict) throw std::logic_error("unexpected question: " + text.toStdString());
      return Answer::Closed;
    }
    const Answer answer = questionAnswers.front();
    questionAnswers.pop_front();
    // A scripted answer no button gives is a mistake of the test.
    if (answer != Answer::Closed &&
        std::none_of(choices.begin(), choices.end(),
                     [answer](const Choice& choice) { return choice.answer == answer; }))
      throw std::logic_error("no button answers so: " + text.toStdString());
    return answer;
  }
  QString ChooseFolder(QWidget*, const QString& title, const QString&) override {
    shown.push_back({ShownBox::Kind::Folder, title, {}, {}});
    if (folderAnswers.empty()) return {};
    QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
  }

  QString ChooseSaveFile(QWidget*, const QString& title, const QString&,
                         const QStringList& filters, QString* chosenFilter) override {
    shown.push_back({ShownBox::Kind::SaveFile, title, {}, filters});
    SaveAnswer answer;
    if (!saveAnswers.empty()) {
      answer = saveAnswers.front();
      saveAnswers.pop_front();
    }
    if (chosenFilter != nullptr) *chosenFilter = answer.filter.isEmpty() ? filters.value(0) : answer.filter;
    return answer.path;
  }

  bool ChooseLabelStart(QWidget*, const QString& title, const QStringList& sheets, const QList<int>&,
                        int* sheet, int* start) override {
    shown.push_back({ShownBox::Kind::LabelStart, title, QString("%1,%2").arg(*sheet).arg(*start), sheets});
    if (labelAnswers.empty()) return false;
    *sheet = labelAnswers.front().sheet;
    *start = labelAnswers.front().start;
    labelAnswers.pop_front();
    return true;
  }

  // Titles of warning boxes, e.g. "Error 9105", in the order shown.
  QStringList warningTitles() const {
    QStringList titles;
    for (const auto& box : shown)
      if (box.kind == ShownBox::Kind::Warning) titles << box.title;
    return titles;
  }
  QStringList messageTexts() const {
    QStringList texts;
    for (const auto& box : shown)
      if (box.kind == ShownBox::Kind::Message) texts << box.text;
    return texts;
  }
};

struct ShellAction {
  QString verb;  // "address", "document", "beep", "clipboard", "process", "fetch"
  QString first;
  QString second;
};

class RecordingShell : public Shell {
 public:
  std::vector<ShellAction> actions;
  bool openAddressResult = true;
  bool openDocumentResult = true;
  bool startProcessResult = true;
  // Fetch: the default copies nothing and fails; tests replace it to serve content. It is
  // handed the largest body the caller accepts.
  std::function<bool(const QString& url, const QString& path, qint64 maxBytes)> fetch;

  bool OpenAddress(const QString& url) override {
    actions.push_back({"address", url, {}});
    return openAddressResult;
  }
  bool OpenDocument(const QString& path) override {
    actions.push_back({"document", path, {}});
    return openDocumentResult;
  }
  void Beep() override { actions.push_back({"beep", {}, {}}); }
  void SetClipboardText(const QString& text) override {
    actions.push_back({"clipboard", text, {}});
  }
  bool StartProcess(const QString& program, const QString& argument) override {
    actions.push_back({"process", program, argument});
    return startProcessResult;
  }
  bool FetchToFile(const QString& url, const QString& path, int, qint64 maxBytes) override {
    actions.push_back({"fetch", url, path});
    return fetch ? fetch(url, path, maxBytes) : false;
  }

  int count(const QString& verb) const {
    int n = 0;
    for (const auto& a : actions) n += a.verb == verb;
    return n;
  }
};

}  // namespace bw::test
