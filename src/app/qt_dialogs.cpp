/*
 * Shows the program's boxes with Qt: plain and warning messages, a question with one button per
 * choice, a folder chooser that offers to create a missing folder, a save-file chooser and a small
 * label-start dialog. Each one blocks in exec() until closed. Chosen paths come back cleaned and
 * with native separators, or empty when the user cancels. The folder chooser asks and warns
 * through the Dialogs object it is handed, which ChooseFolder passes as itself.
 */
#include "qt_dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace bw {

// The title is the application's display name, so plain messages carry no title of their own.
void QtDialogs::Message(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

void QtDialogs::Warning(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
  box.exec();
}

Answer QtDialogs::Question(QWidget* parent, const QString& title, const QString& text,
                           const QList<Choice>& choices, Answer defaultAnswer) {
  // NoButton keeps Qt from adding a standard button, so the box holds only the choices' buttons.
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent);
  QList<QPushButton*> pushed;
  for (const Choice& choice : choices) {
    pushed << box.addButton(choice.caption, QMessageBox::ActionRole);
    // Should several choices share defaultAnswer, the last of them ends up as the default button.
    if (choice.answer == defaultAnswer) box.setDefaultButton(pushed.back());
  }
  // An invisible escape button lets Escape and the close button end the box with no answer.
  QPushButton* closed = box.addButton(QMessageBox::Cancel);
  closed->hide();
  box.setEscapeButton(closed);
  box.exec();
  // Buttons were added one per choice in order, so an index in pushed is also an index in choices.
  // The hidden Cancel button, or a box closed without a click, is not in pushed, gives -1 and so
  // Closed.
  const qsizetype pressed = pushed.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
  return pressed < 0 ? Answer::Closed : choices[pressed].answer;
}

namespace {

// Qt's own folder chooser rather than the desktop's: that one only refuses a typed folder that
// does not exist yet, where a first start usually wants a new one. This one offers to create
// it, and is chosen only once it exists.
class FolderChooser : public QFileDialog {
 public:
  FolderChooser(QWidget* parent, const QString& title, const QString& startFolder, Dialogs& boxes)
      : QFileDialog(parent, title, startFolder), boxes_(boxes) {
    setObjectName("FolderChooser");
    setFileMode(QFileDialog::Directory);
    setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  }

  // An existing folder is accepted at once. A missing one is accepted only when Create made it;
  // otherwise the return keeps the chooser open on the same selection.
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty() && !QFileInfo::exists(chosen.first()) && !Create(chosen.first())) return;
    QFileDialog::accept();
  }

 private:
  // True only after the folder exists. Cancel, a closed question or a failed creation all give
  // false.
  bool Create(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const Answer answer =
        boxes_.Question(this, windowTitle(), "The folder\n" + shown + "\ndoes not exist yet. Create it?",
                        {{"Create Folder", Answer::Yes}, {"Cancel", Answer::Cancel}}, Answer::Yes);
    if (answer != Answer::Yes) return false;
    std::error_code error;
    // create_directories also makes every missing parent folder. The UTF-16 string keeps non-ASCII
    // folder names intact in the path.
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
    if (error) {
      boxes_.Warning(this, windowTitle(),
                     "The folder could not be created.\n" + shown + "\n" +
                         QString::fromLocal8Bit(error.message()));
      return false;
    }
    return true;
  }

  Dialogs& boxes_;
};

}  // namespace

// cleanPath drops "." segments and a trailing separator, so "C:/data/./jobs/" comes back as
// "C:\data\jobs" on Windows.
QString QtDialogs::ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) {
  FolderChooser chooser(parent, title, startFolder, *this);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
  return QDir::toNativeSeparators(QDir::cleanPath(chooser.selectedFiles().first()));
}

QString QtDialogs::ChooseSaveFile(QWidget* parent, const QString& title, const QString& startPath,
                                  const QStringList& filters, QString* chosenFilter) {
  // The selected filter starts at the first one, and getSaveFileName changes it to the one the
  // user picked. It is written back even when the user cancels.
  QString selected = filters.value(0);
  const QString path =
      QFileDialog::getSaveFileName(parent, title, startPath, filters.join(";;"), &selected);
  if (chosenFilter != nullptr) *chosenFilter = selected;
  if (path.isEmpty()) return {};
  return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// sheet and start serve as both input and output. They are written only when OK is pressed, and
// false means the user cancelled.
bool QtDialogs::ChooseLabelStart(QWidget* parent, const QString& title, const QStringList& sheets,
                                 const QList<int>& perPage, int* sheet, int* start) {
  QDialog box(parent);
  box.setObjectName(QStringLiteral("LabelStartDialog"));
  box.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&box);
  auto* form = new QFormLayout;
  auto* sheetList = new QComboBox(&box);
  sheetList->setObjectName(QStringLiteral("cbLabelSheet"));
  sheetList->setAccessibleName(QStringLiteral("Label sheet"));
  sheetList->addItems(sheets);
  // The remembered sheet index is clamped into the list, so 7 with three sheets selects the last
  // one, index 2.
  sheetList->setCurrentIndex(std::clamp(*sheet, 0, static_cast<int>(sheets.size()) - 1));
  auto* first = new QSpinBox(&box);
  first->setObjectName(QStringLiteral("sbFirstLabel"));
  first->setAccessibleName(QStringLiteral("First label"));
  // The first label runs from 1 to the current sheet's labels per page. A sheet with no perPage
  // entry gets the range 1 to 1.
  const auto limit = [&] { first->setRange(1, perPage.value(sheetList->currentIndex(), 1)); };
  limit();
  // The range is set before the value, so an out-of-range start is clamped. For example, 40 on a
  // 30-label sheet shows 30.
  first->setValue(*start);
  // Changing the sheet re-limits the field, and the spin box clamps its value into the new range.
  // The lambda holds locals by reference, which holds because box outlives exec().
  QObject::connect(sheetList, &QComboBox::currentIndexChanged, first, limit);
  form->addRow(QStringLiteral("&Label sheet:"), sheetList);
  form->addRow(QStringLiteral("&Start at label:"), first);
  layout->addLayout(form);
  auto* hint = new QLabel(QStringLiteral("Labels are counted across, then down, from the top left of the first "
                                         "page: start further on to use up a sheet already begun. Print the file at "
                                         "actual size (100 %)."),
                          &box);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  layout->addWidget(buttons);
  // The layout, list, field and buttons are children of box, so all of them go when it does.
  if (box.exec() != QDialog::Accepted) return false;
  *sheet = sheetList->currentIndex();
  *start = first->value();
  return true;
}

}  // namespace bw
