/*
 * Holds the label-start chooser's default, which refuses without asking, and the numbered-error
 * warning helper.
 */
#include "dialogs.h"

#include "text/messages.h"

namespace bw {

// Leaves *sheet and *start untouched.
bool Dialogs::ChooseLabelStart(QWidget*, const QString&, const QStringList&, const QList<int>&, int*, int*) {
  return false;
}

void CusErr(Dialogs& dialogs, QWidget* parent, int code) {
  dialogs.Warning(parent, QString::fromStdString(CusErrTitle(code)),
                  QString::fromStdString(CusErrText(code)));
}

}  // namespace bw
