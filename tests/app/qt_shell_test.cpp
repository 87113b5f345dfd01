#include "qt_shell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A one-page web server on the loopback interface: answers every request with `status` and
// `body`, or never answers when `silent` is set.
class TinyServer : public QObject {
 public:
  TinyServer(QByteArray status, QByteArray body, bool silent = false)
      : status_(std::move(status)), body_(std::move(body)), silent_(silent) {
    // The requests go straight to the loopback server, whatever proxy the machine names.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          request_ += socket->readAll();
          if (silent_ || !request_.contains("\r\n\r\n")) return;
          socket->write("HTTP/1.1 " + status_ +
                        "\r\nContent-Length: " + QByteArray::number(body_.size()) +
                        "\r\nConnection: close\r\nContent-Type: text/plain\r\n\r\n" + body_);
          socket->disconnectFromHost();
        });
      }
    });
  }
  QString Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }

 private:
  QTcpServer server_;
  QByteArray status_;
  QByteArray body_;
  bool silent_;
  QByteArray request_;
};

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(QtShellTest, FetchToFile_WritesTheWholeBodyOnlyOnSuccess) {
  struct Case {
    const char* name;
    QByteArray status;
    bool silent;
    bool expected;
    QByteArray fileAfter;
  } cases[] = {
      {"ok", "200 OK", false, true, "1.0.0.2\r\nBoxwrightSetup.exe\r\n"},
      {"not found", "404 Not Found", false, false, "old content"},
      {"server error", "500 Internal Server Error", false, false, "old content"},
      {"time-out", "200 OK", true, false, "old content"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("version.txt");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    TinyServer server(c.status, "1.0.0.2\r\nBoxwrightSetup.exe\r\n", c.silent);
    bw::QtShell shell;
    EXPECT_EQ(shell.FetchToFile(server.Url("/version.txt"), path, 500), c.expected);
    EXPECT_EQ(ReadBytes(path), c.fileAfter);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"version.txt"})
        << "no temporary file left behind";
  }
}

TEST(QtShellTest, FetchToFile_UnreachableServerOrUnwritableFile_Fails) {
  QTemporaryDir dir;
  bw::QtShell shell;
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost);
  const quint16 port = closed.serverPort();
  closed.close();
  EXPECT_FALSE(shell.FetchToFile(QStringLiteral("http://127.0.0.1:%1/v").arg(port),
                                 dir.filePath("v.txt"), 2000));
  EXPECT_FALSE(QFile::exists(dir.filePath("v.txt")));

  TinyServer server("200 OK", "body");
  EXPECT_FALSE(shell.FetchToFile(server.Url("/v"), dir.filePath("no/such/folder/v.txt"), 2000));
}

TEST(QtShellTest, OpenDocument_MissingFile_ReportsFailure) {
  QTemporaryDir dir;
  bw::QtShell shell;
  EXPECT_FALSE(shell.OpenDocument(dir.filePath("UserGuide.pdf")));
}

TEST(QtShellTest, StartProcess_PassesItsOneArgumentUntouched) {
#ifndef Q_OS_UNIX
  GTEST_SKIP() << "uses /bin/sh";
#endif
  QTemporaryDir dir;
  const QString marker = dir.filePath("marker.txt");
  const QString script = dir.filePath("record me.sh");
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("printf '%s' \"$0\" > \"$(dirname \"$0\")/marker.txt\"\n");
  file.close();
  bw::QtShell shell;
  ASSERT_TRUE(shell.StartProcess("/bin/sh", script));
  for (int i = 0; i < 100 && !QFile::exists(marker); ++i) QTest::qWait(20);
  EXPECT_EQ(ReadBytes(marker), script.toUtf8());
  EXPECT_FALSE(shell.StartProcess(dir.filePath("no-such-program"), "x"));
}

}  // namespace
