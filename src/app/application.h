// The program's QApplication: every exception that escapes an event handler, in any window,
// ends in the error trap (CatchError), which shows "CE-Trap: " + the message and logs it; the
// program then carries on in its event loop. No exception crosses the event loop.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>

class QWidget;

namespace bw {

class Dialogs;
class ErrorLog;

class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv);

  // The running Application, or null when the QApplication is of another class.
  static Application* instance();

  // Where the trap shows and logs: the project manager sets these when it is created. Until
  // then a trapped error goes to standard error. Either may be null; `parent` is the window the
  // box is shown over (may be null).
  void SetErrorTrap(Dialogs* dialogs, ErrorLog* log, QWidget* parent = nullptr);

  // The error trap: shows "CE-Trap: " + message (a plain message box) and logs it under unit
  // "u_main", routine "CatchError".
  void CatchError(const QString& message);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  Dialogs* dialogs_ = nullptr;
  ErrorLog* log_ = nullptr;
  QWidget* parent_ = nullptr;
  bool inTrap_ = false;  // an exception while showing the trap's own box is not re-trapped
};

// Sets the trap of the running Application (no-op when the QApplication is of another class).
void InstallErrorTrap(Dialogs* dialogs, ErrorLog* log, QWidget* parent = nullptr);

// The log file's path: Boxwright.txt in the folder Larchmoor of the user's application-data
// folder (%APPDATA% on Windows, $XDG_DATA_HOME, default ~/.local/share, elsewhere).
QString ErrorLogPath();

// Adds a line to the log, after showing `message` in a plain message box when `show` is
// true. A line that cannot be saved is reported in a second box with the reason. `log` may
// be null (the line then only shows).
void LogError(Dialogs& dialogs, QWidget* parent, ErrorLog* log, const QString& unit,
              const QString& routine, const QString& message, bool show);

// Shows the support window modally; true when a request was sent. Provided by the support
// window; until it is wired in, "Request Support" leaves the log as it is.
using SupportRequest = std::function<bool(QWidget* parent)>;

// The question about old log entries, asked right after OpenErrLog reported entries:
// "Request Support" (default) runs requestSupport and empties the log when a request was sent
// (a failure there is swallowed); "Erase all logged errors!" empties the log (and its file);
// "Ignore for now" or closing the box leaves it.
void InformUser(Dialogs& dialogs, QWidget* parent, ErrorLog& log,
                const SupportRequest& requestSupport);

}  // namespace bw
