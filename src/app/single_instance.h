// Only one copy of the program runs per user. The first start listens on a local socket named
// for the program and the user; a later start hands its command line to it and must end at
// once, without a window. A socket left behind by a crashed copy does not block the start.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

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
  // starts. False: another copy runs and has been handed `arguments`; end the program now.
  bool Start(const QStringList& arguments);

 signals:
  // A later start handed over its command line (the project manager shows
  // "Cannot start another instance of this App"; the command line is not used).
  void otherInstance(const QStringList& arguments);

 private:
  void AcceptConnections();

  QString key_;
  QLocalServer* server_ = nullptr;
};

}  // namespace bw
