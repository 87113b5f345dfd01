// For the start-up benchmark: with BOXWRIGHT_STARTUP_PROBE set, the first window reports on
// standard output once it has been drawn on the screen ("shown RSS_KB"), and the program ends.
// Header-only and Qt-only, so the benchmark's empty window uses exactly the same probe.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace bw {

inline long ResidentKilobytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

// Waits for the window's first expose, lets that frame be painted, then reports and quits.
class StartupProbe : public QObject {
 public:
  static void WatchIfAsked(QWidget* window) {
    if (qEnvironmentVariableIsEmpty("BOXWRIGHT_STARTUP_PROBE")) return;
    window->winId();  // creates the native window, so its expose can be watched
    window->windowHandle()->installEventFilter(new StartupProbe(window));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() &&
        !reported_) {
      reported_ = true;
      QTimer::singleShot(0, [] {
        std::printf("shown %ld\n", ResidentKilobytes());
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  using QObject::QObject;
  bool reported_ = false;
};

}  // namespace bw
