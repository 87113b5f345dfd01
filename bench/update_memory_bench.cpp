// Peak memory of the update check against huge answers, served over HTTPS from 127.0.0.1.
//
//   update_memory_bench serve version|installer MiB [PORT [APP]]  # prints its port; 5 minutes
//   update_memory_bench fetch version|installer PORT  # prints the outcome and the peak memory
//
// "version" serves a version file of MiB mebibytes of line breaks; "installer" serves a small
// version file naming an installer of MiB mebibytes with its true SHA-256. The client runs the
// program's own check (and download) with the test authority of tests/fixtures/tls trusted.
// Run the two in separate processes, so the peak belongs to the client alone.
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <iostream>

#include "../tests/app/loopback_tls_server.h"
#include "app_context.h"
#include "project/app_state.h"
#include "dialogs.h"
#include "qt_shell.h"
#include "qt_window_opener.h"
#include "services/update_check.h"
#include "update_window.h"

namespace {

const QString kTls = QStringLiteral(BOXWRIGHT_FIXTURES "/tls");
constexpr qint64 kMiB = 1024 * 1024;
constexpr char kInstallerByte = 'x';

class PrintedDialogs : public bw::Dialogs {
 public:
  void Message(QWidget*, const QString& text) override {
    std::cout << "message: " << text.toStdString() << "\n";
  }
  void Warning(QWidget*, const QString& title, const QString& text) override {
    std::cout << "warning: " << title.toStdString() << ": "
              << text.section('\n', 0, 0).toStdString() << "\n";
  }
  bw::Answer Question(QWidget*, const QString&, const QString&, const QList<bw::Choice>&,
                      bw::Answer) override {
    return bw::Answer::Closed;
  }
  QString ChooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
  QString ChooseSaveFile(QWidget*, const QString&, const QString&, const QStringList&,
                         QString*) override {
    return {};
  }
};

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// APP names the program whose files are served (default this one), so the real program can
// be pointed at the server too.
int Serve(const QString& mode, qint64 mebibytes, quint16 port, const QByteArray& app) {
  using Response = bw::test::LoopbackResponse;
  bw::test::LoopbackTlsServer server(kTls);
  if (!server.Listen(port)) return 1;
  const QByteArray folder = "/" + app + "/refs/heads/main/";
  const QByteArray versionPath = folder + app + ".txt";
  if (mode == "version") {
    server.routes[versionPath] = Response::Ok({}).Followed(mebibytes * kMiB, '\n');
  } else {
    bw::Sha256 sha;
    const std::string chunk(kMiB, kInstallerByte);
    for (qint64 i = 0; i < mebibytes; ++i) sha.Update(chunk);
    server.routes[versionPath] = Response::Ok("9999.0.0.0\nSetup.bin\n" +
                                              QByteArray::fromStdString(sha.HexDigest()) + "\n");
    server.routes[folder + "Setup.bin"] =
        Response::Ok({}).Followed(mebibytes * kMiB, kInstallerByte);
  }
  std::cout << server.Port() << std::endl;
  QTimer::singleShot(300000, qApp, &QCoreApplication::quit);
  return QCoreApplication::exec();
}

int Fetch(const QString& mode, quint16 port) {
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  bw::test::TrustLoopbackAuthority trust(kTls);
  QTemporaryDir temp;
  bw::AppState state;
  PrintedDialogs dialogs;
  bw::QtShell shell;
  bw::QtWindowOpener opener(state, dialogs, shell);
  bw::AppContext& ctx = opener.Context();
  bw::UpdateChecker checker(ctx, QStringLiteral("https://127.0.0.1:%1/").arg(port));
  checker.SetAppVersion("1.0.0.0");
  checker.SetTempBase(temp.path());
  QAction miUpdate;
  const long before = PeakKiB();
  const bool found = checker.InitAll(&miUpdate) && checker.FindUpdate(&miUpdate);
  std::cout << "check: " << (found ? "newer release found" : "no newer release") << "\n";
  if (mode == "installer" && found) {
    const bool downloaded = checker.ExecUpdate();
    std::cout << "download: " << (downloaded ? "done" : "failed")
              << ", size " << QFile(checker.TEMPINS).size() / kMiB << " MiB, checksum "
              << (downloaded && checker.InstallerVerified() ? "matches" : "does not match") << "\n";
  }
  std::cout << "peak memory: " << PeakKiB() / 1024 << " MiB (" << before / 1024
            << " MiB before the check)\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 4 && args.size() <= 6 && args[1] == "serve")
    return Serve(args[2], args[3].toLongLong(), static_cast<quint16>(args.value(4).toUInt()),
                 args.value(5, "update_memory_bench").toUtf8());
  if (args.size() == 4 && args[1] == "fetch")
    return Fetch(args[2], static_cast<quint16>(args[3].toUInt()));
  std::cerr << "usage: update_memory_bench serve version|installer MiB [PORT [APP]]\n"
               "       update_memory_bench fetch version|installer PORT\n";
  return 2;
}
