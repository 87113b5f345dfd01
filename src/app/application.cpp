#include "application.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <exception>

#include "dialogs.h"
#include "services/error_log.h"
#include "trapped.h"

namespace bw {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
#ifdef SIGXFSZ
  // Over a file-size limit a write must fail with an error the user sees; by default the
  // signal would end the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

Application* Application::instance() {
  return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::SetErrorTrap(Dialogs* dialogs, ErrorLog* log, QWidget* parent) {
  dialogs_ = dialogs;
  log_ = log;
  parent_ = parent;
}

namespace {

// Enter or Return on a focused push or tool button presses it, in every window. Qt does so by
// itself only for the buttons of a dialog that may become its default button; our windows turn
// that off where Enter in a field must not press a button, and the project manager is no
// dialog at all.
bool PressFocusedButton(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
      (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  auto* button = qobject_cast<QAbstractButton*>(receiver);
  if (button == nullptr || !button->hasFocus() || !button->isEnabled()) return false;
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    if (push->autoDefault() || push->isDefault()) return false;  // Qt presses those itself
  } else if (qobject_cast<QToolButton*>(button) == nullptr) {
    return false;  // a check box or an option is not pressed by Enter
  }
  button->click();
  return true;
}

}  // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    if (PressFocusedButton(receiver, event)) return true;
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    CatchError(QString::fromUtf8(error.what()));
  } catch (...) {
    CatchError(QStringLiteral("Unknown exception"));
  }
  return false;
}

void Application::CatchError(const QString& message) {
  const QString text = QStringLiteral("CE-Trap: ") + message;
  // A failure inside the trap (or a second one while its own box is up) must neither escape
  // into the event loop nor open box after box; the line is logged in any case.
  const bool nested = inTrap_;
  inTrap_ = true;
  // Over the window the user is working in, which may be a modal one above the owner's.
  QWidget* over = QApplication::activeModalWidget();
  if (!over) over = parent_;
  bool shown = false;
  if (dialogs_ && !nested) {
    try {
      dialogs_->Message(over, text);
      shown = true;
    } catch (...) {
      shown = false;  // falls back to standard error below
    }
  }
  if (!shown) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  if (log_) {
    bool saved = false;
    try {
      saved = log_->LogError("u_main", "CatchError", text.toStdString());
    } catch (...) {
      saved = false;  // out of memory: nothing more can be done here
    }
    if (!saved && shown) {
      try {
        dialogs_->Message(over, QStringLiteral("The error log could not be saved: ") +
                                    QString::fromStdString(log_->LastError()));
      } catch (...) {
        // The user has seen the error itself; the log's own trouble goes unreported.
      }
    }
  }
  inTrap_ = nested;
}

void TrapCurrentException() noexcept {
  QString message;
  try {
    throw;
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  } catch (...) {
    message = QStringLiteral("Unknown exception");
  }
  try {
    if (Application* app = Application::instance()) {
      app->CatchError(message);
    } else {
      std::fprintf(stderr, "CE-Trap: %s\n", message.toLocal8Bit().constData());
    }
  } catch (...) {
    // The trap shows and logs what it can; nothing may leave a handler.
  }
}

void InstallErrorTrap(Dialogs* dialogs, ErrorLog* log, QWidget* parent) {
  if (Application* app = Application::instance()) app->SetErrorTrap(dialogs, log, parent);
}

QString ErrorLogPath() {
  QString base;
#ifdef Q_OS_WIN
  base = qEnvironmentVariable("APPDATA");
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
  base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
  return base + QStringLiteral("/Larchmoor/Boxwright.txt");
}

void LogError(Dialogs& dialogs, QWidget* parent, ErrorLog* log, const QString& unit,
              const QString& routine, const QString& message, bool show) {
  if (show) dialogs.Message(parent, message);
  if (!log) return;
  if (!log->LogError(unit.toStdString(), routine.toStdString(), message.toStdString()))
    dialogs.Message(parent, QStringLiteral("The error log could not be saved: ") +
                                QString::fromStdString(log->LastError()));
}

void InformUser(Dialogs& dialogs, QWidget* parent, ErrorLog& log,
                const SupportRequest& requestSupport) {
  constexpr Answer kRequestSupport = Answer::Yes;
  constexpr Answer kErase = Answer::No;
  const Answer answer = dialogs.Question(
      parent, QStringLiteral("Error Log has unreported errors!"),
      QStringLiteral("What should I do?"),
      {{QStringLiteral("Request Support"), kRequestSupport},
       {QStringLiteral("Erase all logged errors!"), kErase},
       {QStringLiteral("Ignore for now"), Answer::Cancel}},
      kRequestSupport);
  bool erase = answer == kErase;
  if (answer == kRequestSupport && requestSupport) {
    try {
      erase = requestSupport(parent);
    } catch (...) {
      // The support window reports its own failures; the log stays as it is.
    }
  }
  if (erase && !log.Clear())
    dialogs.Message(parent, QStringLiteral("The error log could not be saved: ") +
                                QString::fromStdString(log.LastError()));
}

}  // namespace bw
