#include "qt_dialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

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

QString QtDialogs::ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) {
  QString folder = QFileDialog::getExistingDirectory(parent, title, startFolder);
  if (folder.isEmpty()) return {};
  return QDir::toNativeSeparators(QDir::cleanPath(folder));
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
