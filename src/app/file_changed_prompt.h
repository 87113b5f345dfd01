// What a window says when a change it was about to write is refused because another program
// (a second copy on a shared data folder, a sync tool) changed the file since it was shown.
#pragma once

class QString;
class QWidget;

namespace bw {

class Dialogs;
class FileChangedError;

// Tells the user that the change was not saved and asks whether to show the file as it is now.
// True for "Reload": the caller shows the file again, dropping what was changed here.
bool AskReloadChangedFile(Dialogs& dialogs, QWidget* parent, const FileChangedError& error);

// The same when an undo or a redo (`doing`: "Undo Delete "Base 18"") is refused: the file no
// longer holds what this program left there. Says that the undo history is cleared.
bool AskReloadRefusedStep(Dialogs& dialogs, QWidget* parent, const FileChangedError& error,
                          const QString& doing);

}  // namespace bw
