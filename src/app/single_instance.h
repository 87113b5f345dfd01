// Only one copy of the program runs per user. Which copy runs is decided by a lock file the
// running copy holds for its whole life: the system grants it to one process at a time, so two
// copies started at the same moment cannot both win, and it is released when the copy ends in
// any way. The running copy then listens on a local socket named for the program and the user;
// a later start hands its command line over that socket and must end at once, without a window.
// A socket left behind by a crashed copy does not block the start.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include "files/file_lock.h"

class QLocalServer;

namespace bw {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `key` names the socket; DefaultKey() for the program.
  explicit SingleInstance(QString key = DefaultKey(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // "Boxwright-" + a tag of the user's name, so two users on one machine do not meet.
  static QString DefaultKey();

  // Tries to become the running copy. True: this is it, and otherInstance() reports later
  // starts. False: another copy runs and has been handed `arguments` (or does not answer in a
  // few seconds); end the program now.
  bool Start(const QStringList& arguments);

  // The lock file beside the socket: the socket's path + ".lock", or a file of that name in
  // the temporary folder where the socket has no path (Windows pipes).
  QString LockPath() const;

 signals:
  // A later start handed over its command line (the project manager shows
  // "Cannot start another instance of this App"; the command line is not used).
  void otherInstance(const QStringList& arguments);

 private:
  void AcceptConnections();
  void Listen();

  QString key_;
  FileLock lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace bw
