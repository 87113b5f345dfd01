// Start-up time: from starting the program to its project manager drawn on the screen, beside
// the same for an empty Qt window, both on the current display (run it under xvfb-run on a
// machine without one). Each program reports through its start-up probe; the benchmark times
// the whole process start, loading the libraries included, and prints the median of the runs
// and the resident memory at that moment.
//
//   xvfb-run -a build/startup_bench [RUNS]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Run {
  double milliseconds = 0;
  long residentKb = 0;
};

// One start of `program` with the probe on; a negative time when it never showed.
Run StartOnce(const QString& program, const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  process.start(program, {});
  Run run{-1, -1};
  QByteArray output;
  while (process.waitForReadyRead(20000) || process.bytesAvailable() > 0) {
    output += process.readAllStandardOutput();
    if (output.contains('\n')) break;
  }
  if (output.startsWith("shown ")) {
    run.milliseconds = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    run.residentKb = output.mid(6).trimmed().toLong();
  }
  if (!process.waitForFinished(10000)) process.kill();
  process.waitForFinished();
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// A user with a data folder of a few projects, so the program starts on its project list.
QProcessEnvironment UserWithProjects(const QTemporaryDir& home) {
  const QString data = home.filePath("data");
  QDir().mkpath(data);
  QDir().mkpath(home.filePath("config/Larchmoor"));
  QDir().mkpath(home.filePath("share"));
  QDir().mkpath(home.filePath("runtime"));
  QFile::setPermissions(home.filePath("runtime"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  for (const char* name : {"Kitchen", "Shop", "Garage"}) {
    QFile project(QDir(data).filePath(QString::fromLatin1(name) + ".738"));
    project.open(QIODevice::WriteOnly);
  }
  QFile settings(home.filePath("config/Larchmoor/Boxwright.conf"));
  settings.open(QIODevice::WriteOnly);
  settings.write("[Data]\nPath=" + data.toUtf8() + "\n");
  settings.close();

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
  environment.insert("XDG_DATA_HOME", home.filePath("share"));
  environment.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
  environment.insert("BOXWRIGHT_STARTUP_PROBE", "1");
  return environment;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
  QTemporaryDir home;
  const QProcessEnvironment environment = UserWithProjects(home);

  const QString programs[] = {QStringLiteral(EMPTY_WINDOW_EXE), QStringLiteral(BOXWRIGHT_EXE)};
  std::vector<double> times[2];
  long resident[2] = {0, 0};
  // One untimed start each fills the file cache; then the two alternate, so a busy machine
  // slows both alike.
  for (const QString& program : programs) StartOnce(program, environment);
  for (int i = 0; i < runs; ++i) {
    for (int p = 0; p < 2; ++p) {
      const Run run = StartOnce(programs[p], environment);
      if (run.milliseconds < 0) {
        std::fprintf(stderr, "%s never showed its window\n", qPrintable(programs[p]));
        return 1;
      }
      times[p].push_back(run.milliseconds);
      resident[p] = std::max(resident[p], run.residentKb);
    }
  }
  const double empty = Median(times[0]);
  const double program = Median(times[1]);
  std::printf("start-up to a visible window, median of %d runs\n", runs);
  std::printf("  %-28s %8.1f ms   RSS %6.1f MB\n", "empty Qt window", empty,
              static_cast<double>(resident[0]) / 1024.0);
  std::printf("  %-28s %8.1f ms   RSS %6.1f MB\n", "Boxwright project manager", program,
              static_cast<double>(resident[1]) / 1024.0);
  std::printf("  ratio %.2f (aim: at most 1.50; RSS under 60 MB)\n", program / empty);
  return 0;
}
