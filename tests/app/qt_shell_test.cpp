/*
 * Tests the Qt shell against real loopback servers. Most cases cover FetchToFile: size limits,
 * status codes, silence, redirects, plain http, untrusted certificates, unreachable ports and
 * unwritable paths. OpenDocument and StartProcess get smaller checks. Each fetch case first writes
 * "old content" to the target, so a failed download that left the file alone can be told apart
 * from one that changed or removed it. TLS servers are trusted only while a TrustLoopbackAuthority
 * object is alive.
 */
#include "qt_shell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "loopback_tls_server.h"

namespace {

// A one-page plain-http server on the loopback interface: answers every request with `status`
// and `body`, or never answers when `silent` is set.
class TinyServer : public QObject {
 public:
  TinyServer(QByteArray status, QByteArray body, bool silent = false)
      : status_(std::move(status)), body_(std::move(body)), silent_(silent) {
    // The requests go straight to the loopback server, whatever proxy the machine names.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // Listens on any free port; Url reads that port back through serverPort.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal can stand for several queued sockets, so the loop takes them all.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The socket is the connection's context object, so the handler goes away when the socket
        // is deleted.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          // request_ collects bytes from every socket, and the reply waits until the blank line
          // that ends the headers has arrived.
          request_ += socket->readAll();
          ++reads_;
          if (silent_ || !request_.contains("\r\n\r\n")) return;
          socket->write("HTTP/1.1 " + status_ +
                        "\r\nContent-Length: " + QByteArray::number(body_.size()) +
                        "\r\nConnection: close\r\nContent-Type: text/plain\r\n\r\n" + body_);
          socket->disconnectFromHost();
        });
      }
    });
  }
  // Counts readyRead deliveries, not requests, so zero means no byte ever reached the server.
  int Requests() const { return reads_; }
  QString Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }

 private:
  QTcpServer server_;
  QByteArray status_;
  QByteArray body_;
  bool silent_;
  QByteArray request_;
  int reads_ = 0;
};

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  // "<missing>" differs from any expected content, so a deleted file fails the comparison instead
  // of reading as empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const QString kTls = QStringLiteral(BOXWRIGHT_FIXTURES "/tls");
constexpr qint64 kLimit = 64;

void WriteOld(const QString& path) {
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old content");
}

TEST(QtShellTest, FetchToFile_WritesTheWholeBodyOnlyOnSuccess) {
  bw::test::TrustLoopbackAuthority trust(kTls);
  const QByteArray body = "1.0.0.2\r\nBoxwrightSetup.exe\r\n";
  // Sixty-four '7's, exactly kLimit; appending "8" makes 65 bytes, one over the limit.
  const QByteArray full(kLimit, '7');
  using Response = bw::test::LoopbackResponse;
  struct Case {
    const char* name;
    Response answer;
    bool expected;
    QByteArray fileAfter;
  } cases[] = {
      {"ok", Response::Ok(body), true, body},
      {"not found", Response::Status("404 Not Found", body), false, "old content"},
      {"server error", Response::Status("500 Internal Server Error", body), false, "old content"},
      {"time-out", Response::Silence(), false, "old content"},
      {"exactly the limit", Response::Ok(full), true, full},
      {"over the limit", Response::Ok(full + "8"), false, "old content"},
      {"over the limit, not announced", Response::Ok(full).Followed(1 << 20, 'x').Unannounced(),
       false, "old content"},
      {"announced over the limit", Response::Ok(body).Followed(64 << 20, 'x'), false,
       "old content"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("version.txt");
    WriteOld(path);
    bw::test::LoopbackTlsServer server(kTls);
    ASSERT_TRUE(server.Listen());
    server.routes["/version.txt"] = c.answer;
    bw::QtShell shell;
    EXPECT_EQ(shell.FetchToFile(server.Base() + "version.txt", path, 1000, kLimit), c.expected);
    EXPECT_EQ(ReadBytes(path), c.fileAfter);
    // A partial download left under another name in the folder would make this list longer than
    // the one entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"version.txt"})
        << "no temporary file left behind";
    // What the loopback connection buffers may have gone out, not the whole 64 MiB.
    EXPECT_LT(server.bytesSent, 32 << 20) << "the download stopped at the limit";
  }
}

TEST(QtShellTest, FetchToFile_FollowsRedirectsOnlyWithinTheAskedHost) {
  bw::test::TrustLoopbackAuthority trust(kTls);
  // One server serves every case; only the /moved route and the request log are reset on each
  // pass.
  bw::test::LoopbackTlsServer server(kTls);
  ASSERT_TRUE(server.Listen());
  const QByteArray here = "/here.txt";
  server.routes[here] = bw::test::LoopbackResponse::Ok("the file");
  const QString port = QString::number(server.Port());
  struct Case {
    const char* name;
    QString location;
    bool expected;
  } cases[] = {
      {"same host", server.Base() + "here.txt", true},
      {"same host, relative", "/here.txt", true},
      {"scheme in capitals", "HTTPS://127.0.0.1:" + port + "/here.txt", true},
      {"another host name", "https://localhost:" + port + "/here.txt", false},
      {"same host, another port", "https://127.0.0.1:1/here.txt", false},
      {"same host, plain http", "http://127.0.0.1:" + port + "/here.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.routes["/moved"] = bw::test::LoopbackResponse::Redirect("302 Found", c.location);
    // Cleared so that the check at the end of the loop sees only this case's requests.
    server.requested.clear();
    QTemporaryDir dir;
    const QString path = dir.filePath("v.txt");
    WriteOld(path);
    bw::QtShell shell;
    EXPECT_EQ(shell.FetchToFile(server.Base() + "moved", path, 2000, kLimit), c.expected);
    EXPECT_EQ(ReadBytes(path), c.expected ? QByteArray("the file") : QByteArray("old content"));
    // The redirect target is requested only when the redirect was accepted, so refusal must happen
    // before any connection to it.
    EXPECT_EQ(server.requested.contains(here), c.expected);
  }
}

// No TrustLoopbackAuthority is created here, so the test authority is not trusted for the TLS
// half.
TEST(QtShellTest, FetchToFile_RefusesPlainHttpAndUntrustedCertificates) {
  QTemporaryDir dir;
  const QString path = dir.filePath("v.txt");
  bw::QtShell shell;

  TinyServer plain("200 OK", "body");
  EXPECT_FALSE(shell.FetchToFile(plain.Url("/v"), path, 2000, kLimit));
  EXPECT_FALSE(QFile::exists(path));
  // Zero reads shows the plain-http address was refused before anything was sent.
  EXPECT_EQ(plain.Requests(), 0) << "nothing is asked over plain http";

  // The test authority is not trusted here: the handshake fails and nothing is written.
  bw::test::LoopbackTlsServer unknown(kTls);
  ASSERT_TRUE(unknown.Listen());
  unknown.routes["/v"] = bw::test::LoopbackResponse::Ok("body");
  EXPECT_FALSE(shell.FetchToFile(unknown.Base() + "v", path, 2000, kLimit));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(unknown.requested.isEmpty());
}

TEST(QtShellTest, FetchToFile_UnreachableServerOrUnwritableFile_Fails) {
  bw::test::TrustLoopbackAuthority trust(kTls);
  QTemporaryDir dir;
  bw::QtShell shell;
  // Binds a free port and closes it at once, so nothing listens on that port during the fetch.
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost);
  const quint16 port = closed.serverPort();
  closed.close();
  EXPECT_FALSE(shell.FetchToFile(QStringLiteral("https://127.0.0.1:%1/v").arg(port),
                                 dir.filePath("v.txt"), 2000, kLimit));
  EXPECT_FALSE(QFile::exists(dir.filePath("v.txt")));

  bw::test::LoopbackTlsServer server(kTls);
  ASSERT_TRUE(server.Listen());
  server.routes["/v"] = bw::test::LoopbackResponse::Ok("body");
  // The parent folders do not exist, so the body cannot be written even though the server answers.
  EXPECT_FALSE(shell.FetchToFile(server.Base() + "v", dir.filePath("no/such/folder/v.txt"), 2000,
                                 kLimit));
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
  // The space in the name shows whether the argument is split or re-quoted on its way to the
  // program.
  const QString script = dir.filePath("record me.sh");
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Under sh, $0 is the script path, so the marker receives exactly the argument the program was
  // given.
  file.write("printf '%s' \"$0\" > \"$(dirname \"$0\")/marker.txt\"\n");
  file.close();
  bw::QtShell shell;
  ASSERT_TRUE(shell.StartProcess("/bin/sh", script));
  // The process runs asynchronously, so this waits up to 100 × 20 ms = 2 s for the marker to
  // appear.
  for (int i = 0; i < 100 && !QFile::exists(marker); ++i) QTest::qWait(20);
  EXPECT_EQ(ReadBytes(marker), script.toUtf8());
  // Starting a program that does not exist must report failure.
  EXPECT_FALSE(shell.StartProcess(dir.filePath("no-such-program"), "x"));
}

}  // namespace
