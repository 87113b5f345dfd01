/*
 * Builds the two reload questions shown when a write, or an undo or redo, is refused because the
 * file changed underneath. Both go through one helper. It puts the file's path, in native
 * separators, before the explanation, which starts with a newline. It offers Reload or Not Now,
 * with Reload as the default.
 */
#include "file_changed_prompt.h"

#include <QDir>
#include <QString>

#include "dialogs.h"
#include "files/file_error.h"

namespace bw {

namespace {

bool AskReload(Dialogs& dialogs, QWidget* parent, const FileChangedError& error,
               const QString& said) {
  const QString path = QDir::toNativeSeparators(QString::fromStdString(error.path()));
  const Answer answer = dialogs.Question(
      parent, QStringLiteral("File Changed by Another Program"), path + said,
      {{QStringLiteral("Reload"), Answer::Yes}, {QStringLiteral("Not Now"), Answer::No}},
      Answer::Yes);
  // Not Now, and a box closed without an answer, both give false, so the caller keeps what is
  // shown.
  return answer == Answer::Yes;
}

}  // namespace

bool AskReloadChangedFile(Dialogs& dialogs, QWidget* parent, const FileChangedError& error) {
  return AskReload(dialogs, parent, error,
                   QStringLiteral("\nwas changed by another program since it was shown here, so "
                                  "this change was not saved.\n\nReload it? What you changed "
                                  "here is then dropped; make the change again on what is "
                                  "shown."));
}

bool AskReloadRefusedStep(Dialogs& dialogs, QWidget* parent, const FileChangedError& error,
                          const QString& doing) {
  // `doing` lands mid-text. For example, "Undo Delete "Base 18"" follows "since this program
  // changed it. " and precedes " would undo".
  return AskReload(dialogs, parent, error,
                   QStringLiteral("\nwas changed by another program since this program changed "
                                  "it. ") +
                       doing +
                       QStringLiteral(" would undo that change too, so nothing was changed, and "
                                      "the undo history of this project is cleared.\n\nReload "
                                      "it to see it as it is now?"));
}

}  // namespace bw
