// A small HTTPS server on 127.0.0.1 for download tests, with the certificate in
// tests/fixtures/tls (issued to 127.0.0.1 and localhost by a test-only authority, ca.pem).
// It serves fixed bodies, long generated bodies (written as the client reads them, so neither
// side holds them whole), redirects and silence; every request path is recorded.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace bw::test {

inline QByteArray ReadFixture(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The test authority, to be trusted by the client side of a test.
inline QList<QSslCertificate> LoopbackAuthority(const QString& tlsFolder) {
  return QSslCertificate::fromData(ReadFixture(tlsFolder + "/ca.pem"), QSsl::Pem);
}

// Makes the test authority trusted by every TLS connection that uses the default
// configuration (the program's own fetches do), and puts the old default back at the end.
class TrustLoopbackAuthority {
 public:
  explicit TrustLoopbackAuthority(const QString& tlsFolder)
      : saved_(QSslConfiguration::defaultConfiguration()) {
    QSslConfiguration trusting = saved_;
    trusting.addCaCertificates(LoopbackAuthority(tlsFolder));
    QSslConfiguration::setDefaultConfiguration(trusting);
  }
  ~TrustLoopbackAuthority() { QSslConfiguration::setDefaultConfiguration(saved_); }
  TrustLoopbackAuthority(const TrustLoopbackAuthority&) = delete;
  TrustLoopbackAuthority& operator=(const TrustLoopbackAuthority&) = delete;

 private:
  QSslConfiguration saved_;
};

struct LoopbackResponse {
  QByteArray status = "200 OK";
  QByteArray body;                  // sent first
  qint64 generatedBytes = 0;        // then this many bytes of `generatedByte` follow
  char generatedByte = '\n';
  bool announceLength = true;       // a Content-Length header, else the end of the connection
  std::optional<qint64> announced;  // a Content-Length other than the true one
  QByteArray location;              // a Location header, for redirects
  bool silent = false;              // never answer
};

class LoopbackTlsServer : public QObject {
 public:
  std::map<QByteArray, LoopbackResponse> routes;  // path -> response; other paths get 404
  QList<QByteArray> requested;
  qint64 bytesSent = 0;  // body bytes handed to the sockets, over all requests

  explicit LoopbackTlsServer(const QString& tlsFolder) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(ReadFixture(tlsFolder + "/server.pem"), QSsl::Pem));
    config.setPrivateKey(QSslKey(ReadFixture(tlsFolder + "/server.key"), QSsl::Rsa, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(config);
    // Handed over once the handshake is done (newConnection comes before it).
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) Accept(socket);
    });
  }
  bool Listen(quint16 port = 0) { return server_.listen(QHostAddress::LocalHost, port); }
  quint16 Port() const { return server_.serverPort(); }
  QString Base() const { return QStringLiteral("https://127.0.0.1:%1/").arg(server_.serverPort()); }
  void Close() { server_.close(); }

 private:
  struct Stream {
    qint64 remaining = 0;
    char byte = '\n';
  };

  void Accept(QTcpSocket* plain) {
    auto* socket = static_cast<QSslSocket*>(plain);
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::disconnected, this, [this, socket] { streams_.erase(socket); });
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { Serve(socket); });
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, socket] { Pump(socket); });
    if (socket->bytesAvailable() > 0) Serve(socket);  // the request came with the handshake
  }

  void Serve(QSslSocket* socket) {
    QByteArray& request = pending_[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QByteArray path = request.split(' ').value(1);
    pending_.erase(socket);
    requested << path;
    const auto route = routes.find(path);
    const LoopbackResponse response =
        route != routes.end() ? route->second : LoopbackResponse{"404 Not Found", "not found"};
    if (response.silent) return;
    QByteArray head = "HTTP/1.1 " + response.status + "\r\nContent-Type: text/plain\r\n";
    if (response.announceLength)
      head += "Content-Length: " +
              QByteArray::number(response.announced.value_or(response.body.size() +
                                                             response.generatedBytes)) +
              "\r\n";
    if (!response.location.isEmpty()) head += "Location: " + response.location + "\r\n";
    socket->write(head + "Connection: close\r\n\r\n" + response.body);
    bytesSent += response.body.size();
    streams_[socket] = {response.generatedBytes, response.generatedByte};
    Pump(socket);
  }

  // Keeps a little in flight and no more, so a long body costs no memory on either side.
  void Pump(QSslSocket* socket) {
    const auto stream = streams_.find(socket);
    if (stream == streams_.end()) return;
    constexpr qint64 kChunk = 64 * 1024;
    while (stream->second.remaining > 0 &&
           socket->bytesToWrite() + socket->encryptedBytesToWrite() < 4 * kChunk) {
      const qint64 size = std::min(kChunk, stream->second.remaining);
      socket->write(QByteArray(static_cast<int>(size), stream->second.byte));
      stream->second.remaining -= size;
      bytesSent += size;
    }
    if (stream->second.remaining == 0) {
      streams_.erase(stream);
      socket->disconnectFromHost();  // after what is buffered has gone out
    }
  }

  QSslServer server_;
  std::map<QSslSocket*, QByteArray> pending_;
  std::map<QSslSocket*, Stream> streams_;
};

}  // namespace bw::test
