// The real boxes: QMessageBox and the folder and save-file choosers of QFileDialog.
#pragma once

#include "dialogs.h"

namespace bw {

class QtDialogs : public Dialogs {
 public:
  void Message(QWidget* parent, const QString& text) override;
  void Warning(QWidget* parent, const QString& title, const QString& text) override;
  // No icon; one button per choice, in order; Closed when the box is closed otherwise (Escape,
  // the window's close button).
  Answer Question(QWidget* parent, const QString& title, const QString& text,
                  const QList<Choice>& choices, Answer defaultAnswer) override;
  QString ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
  // Asks before replacing an existing file.
  QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& startPath,
                         const QStringList& filters, QString* chosenFilter) override;
  // A small box: the label sheet in a list, the first label in a number field.
  bool ChooseLabelStart(QWidget* parent, const QString& title, const QStringList& sheets,
                        const QList<int>& perPage, int* sheet, int* start) override;
};

}  // namespace bw
