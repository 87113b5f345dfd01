#include "single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <memory>
#include <optional>
#include <utility>

#include "files/file_error.h"

namespace bw {

namespace {

constexpr int kConnectTimeoutMs = 1000;
// How long a later start waits for the running copy to answer, and how often it asks.
constexpr int kPatienceMs = 5000;
constexpr int kRetryMs = 20;

}  // namespace

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() {
  // The socket goes before the lock: once the lock is free a new copy may listen under the
  // same name, and closing ours afterwards would remove the new copy's socket.
  delete server_;
  server_ = nullptr;
}

QString SingleInstance::DefaultKey() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  if (user.isEmpty()) user = QDir::homePath();
  const QString tag = QString::fromLatin1(
      QCryptographicHash::hash(user.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
  const QString name = QStringLiteral("Boxwright-") + tag;
#ifndef Q_OS_WIN
  // In the user's private runtime folder no other user can take the name first.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
    return QDir(runtime).filePath(name + QStringLiteral(".socket"));
#endif
  return name;
}

static bool HandOver(const QString& key, const QStringList& arguments) {
  QLocalSocket socket;
  socket.connectToServer(key);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out << arguments;
  socket.write(message);
  socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState)
    socket.waitForDisconnected(kConnectTimeoutMs);
  return true;
}

QString SingleInstance::LockPath() const {
  if (key_.contains(QLatin1Char('/')) || key_.contains(QLatin1Char('\\')))
    return key_ + QStringLiteral(".lock");
  return QDir::temp().filePath(key_ + QStringLiteral(".lock"));
}

bool SingleInstance::Start(const QStringList& arguments) {
  std::optional<FileLock> lock;
  try {
    lock = FileLock::TryLock(LockPath().toStdString(), FileLock::Create::IfMissing);
  } catch (const FileError& error) {
    // No lock to be had (a folder nobody may write): the socket alone decides, as well as it can.
    qWarning("Single-instance lock unavailable: %s", error.what());
    if (HandOver(key_, arguments)) return false;
    Listen();
    return true;
  }
  if (lock) {
    lock_ = std::move(*lock);
    Listen();
    return true;
  }
  // Another copy holds the lock, so it runs; it may be a moment from listening yet.
  QElapsedTimer waited;
  waited.start();
  do {
    if (HandOver(key_, arguments)) return false;
    QThread::msleep(kRetryMs);
  } while (waited.elapsed() < kPatienceMs);
  qWarning("Another copy of the program is running but does not answer");
  return false;
}

void SingleInstance::Listen() {
  // Only the holder of the lock listens: whatever is left under the name is from a copy that
  // ended without cleaning up.
  QLocalServer::removeServer(key_);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
  if (!server_->listen(key_))
    qWarning("Single-instance guard cannot listen: %s", qPrintable(server_->errorString()));
}

void SingleInstance::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    auto buffer = std::make_shared<QByteArray>();
    auto finish = [this, socket, buffer] {
      buffer->append(socket->readAll());
      QDataStream in(*buffer);
      QStringList arguments;
      in >> arguments;
      socket->deleteLater();
      // Reported from the event loop, not from inside the socket's own signal: the receiver
      // shows a modal box, and that must not run inside the socket's handling.
      QMetaObject::invokeMethod(
          this, [this, arguments] { emit otherInstance(arguments); }, Qt::QueuedConnection);
    };
    connect(socket, &QLocalSocket::readyRead, socket,
            [socket, buffer] { buffer->append(socket->readAll()); });
    connect(socket, &QLocalSocket::disconnected, this, finish);
    if (socket->state() != QLocalSocket::ConnectedState) finish();
  }
}

}  // namespace bw
