// Test main for window tests: selects the offscreen platform unless one is set, since ctest
// runs the discovered tests without the environment of scripts/test. Every run gets its own
// HOME and XDG folders, so no test touches the real user's settings, log or sockets.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "application.h"
#include "single_instance.h"
#include "window_fit.h"

namespace {

// Run as a separate process by the single-instance tests: claims the guard under the given
// key and prints what happened. The first copy stays until it is ended; a later copy hands
// over its command line and ends at once (exit code 0), never creating a window. With
// "--go FILE [MICROSECONDS]" it says "ready" and starts only when FILE appears (and that much
// later), so copies start together or a chosen moment apart.
int SingleInstanceProbe(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc >= 5 && std::strcmp(argv[3], "--go") == 0) {
    std::puts("ready");
    std::fflush(stdout);
    while (!QFile::exists(QString::fromLocal8Bit(argv[4]))) QThread::usleep(100);
    if (argc >= 6) QThread::usleep(std::strtoul(argv[5], nullptr, 10));
  }
  bw::SingleInstance guard(QString::fromLocal8Bit(argv[2]));
  if (guard.Start(app.arguments())) {
    std::puts("first");
    std::fflush(stdout);
    return app.exec();
  }
  std::puts("handed over");
  return 0;
}

void UseTemporaryHome(const QTemporaryDir& home) {
  const QByteArray root = home.path().toLocal8Bit();
  qputenv("HOME", root);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                           "XDG_RUNTIME_DIR"}) {
    const QString folder = home.filePath(QString::fromLatin1(name).toLower());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(name, folder.toLocal8Bit());
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc >= 3 && std::strcmp(argv[1], "--single-instance-probe") == 0)
    return SingleInstanceProbe(argc, argv);

  QTemporaryDir home;
  if (!home.isValid()) {
    std::fprintf(stderr, "cannot create a temporary HOME\n");
    return 1;
  }
  UseTemporaryHome(home);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc >= 2 && std::strcmp(argv[1], "--window-fit-probe") == 0)
    return bw::test::WindowFitProbe(argc, argv);
  bw::Application app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
