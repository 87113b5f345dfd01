#include "qt_dialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <system_error>

namespace bw {

void QtDialogs::Message(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

void QtDialogs::Warning(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
  box.exec();
}

int QtDialogs::Question(QWidget* parent, const QString& title, const QString& text,
                        const QStringList& buttons, int defaultButton) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent);
  QList<QPushButton*> pushed;
  for (const QString& caption : buttons) pushed << box.addButton(caption, QMessageBox::ActionRole);
  // An invisible escape button lets Escape and the close button end the box with no answer.
  QPushButton* closed = box.addButton(QMessageBox::Cancel);
  closed->hide();
  box.setEscapeButton(closed);
  if (defaultButton >= 0 && defaultButton < pushed.size())
    box.setDefaultButton(pushed[defaultButton]);
  box.exec();
  return static_cast<int>(pushed.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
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

  void accept() override {
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty() && !QFileInfo::exists(chosen.first()) && !Create(chosen.first())) return;
    QFileDialog::accept();
  }

 private:
  bool Create(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const int answer = boxes_.Question(this, windowTitle(),
                                       "The folder\n" + shown + "\ndoes not exist yet. Create it?",
                                       {"Create Folder", "Cancel"}, 0);
    if (answer != 0) return false;
    std::error_code error;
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

QString QtDialogs::ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) {
  FolderChooser chooser(parent, title, startFolder, *this);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
  return QDir::toNativeSeparators(QDir::cleanPath(chooser.selectedFiles().first()));
}

QString QtDialogs::ChooseSaveFile(QWidget* parent, const QString& title, const QString& startPath,
                                  const QStringList& filters, QString* chosenFilter) {
  QString selected = filters.value(0);
  const QString path =
      QFileDialog::getSaveFileName(parent, title, startPath, filters.join(";;"), &selected);
  if (chosenFilter != nullptr) *chosenFilter = selected;
  if (path.isEmpty()) return {};
  return QDir::toNativeSeparators(QDir::cleanPath(path));
}

}  // namespace bw
