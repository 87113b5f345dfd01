#include "file_changed_prompt.h"

#include <QDir>
#include <QString>

#include "dialogs.h"
#include "files/file_error.h"

namespace bw {

bool AskReloadChangedFile(Dialogs& dialogs, QWidget* parent, const FileChangedError& error) {
  enum Answer { kReload, kNotNow };
  const QString path = QDir::toNativeSeparators(QString::fromStdString(error.path()));
  const int answer = dialogs.Question(
      parent, QStringLiteral("File Changed by Another Program"),
      path + QStringLiteral("\nwas changed by another program since it was shown here, so this "
                            "change was not saved.\n\nReload it? What you changed here is then "
                            "dropped; make the change again on what is shown."),
      {QStringLiteral("Reload"), QStringLiteral("Not Now")}, kReload);
  return answer == kReload;
}

}  // namespace bw
