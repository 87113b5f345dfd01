/*
 * Tests a guard that lets only one process run per key, where the key is the path of a local
 * socket in the user's runtime folder. The test program itself holds the guard, or it starts
 * copies of itself in probe mode, and those copies claim the same key. Each probe reports on
 * standard output: "ready" while it waits for a go file, "first" when it holds the guard, and
 * "handed over" when it gave its command line to the holder and ended. The holder emits
 * otherInstance with that command line. The tests cover hand-over, simultaneous starts, sockets
 * left by a killed copy, and release on destruction.
 */
#include "single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>

namespace {

// Each test gets its own socket in the run's private runtime folder.
QString FreshKey() {
  // Twelve hex digits of a fresh UUID, with no braces, make each key unique, so tests and repeated
  // runs never meet an old socket.
  return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR"))
      .filePath("bw-" + QUuid::createUuid().toString(QUuid::Id128).left(12) + ".socket");
}

// Starts this test program as a probe that claims the guard under `key`.
std::unique_ptr<QProcess> StartProbe(const QString& key, const QStringList& extra = {}) {
  auto probe = std::make_unique<QProcess>();
  // The probe mode is chosen by --single-instance-probe followed by the key; any extra arguments
  // come after those two.
  probe->start(QCoreApplication::applicationFilePath(),
               QStringList{"--single-instance-probe", key} + extra);
  // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function that returns
  // void.
  EXPECT_TRUE(probe->waitForStarted(5000));
  return probe;
}

TEST(SingleInstanceTest, DefaultKey_IsPrivateToTheUserAndNamedForTheProgram) {
  const QString key = bw::SingleInstance::DefaultKey();
  EXPECT_TRUE(key.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/Boxwright-"))
      << key.toStdString();
}

TEST(SingleInstanceTest, SecondStart_HandsOverItsCommandLineAndEndsAtOnce) {
  const QString key = FreshKey();
  bw::SingleInstance running(key);
  ASSERT_TRUE(running.Start(QCoreApplication::arguments()));
  // The spy only needs to exist before the second copy starts, because the signal is emitted only
  // on a hand-over.
  QSignalSpy other(&running, &bw::SingleInstance::otherInstance);

  auto second = StartProbe(key, {"job 7.738"});
  ASSERT_TRUE(second->waitForFinished(10000));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(second->readAllStandardOutput().trimmed(), "handed over");

  // The count check covers a signal that already arrived; otherwise wait() runs the event loop so
  // the holder can read the incoming connection.
  ASSERT_TRUE(other.count() > 0 || other.wait(5000));
  const QStringList handed = other.at(0).at(0).toStringList();
  ASSERT_FALSE(handed.isEmpty());
  // The handed list is the second copy's whole command line, so the extra argument is its last
  // element, kept as one item despite the blank.
  EXPECT_EQ(handed.last(), "job 7.738");
}

// Two copies started at the same moment (both wait for one signal, the second then up to
// 180 microseconds more, about what the first needs to claim the guard): exactly one runs,
// the other hands over and ends, every time.
TEST(SingleInstanceTest, CopiesStartedAtTheSameMoment_ExactlyOneRuns) {
  constexpr int kTries = 40;
  int bothRan = 0;
  int noneRan = 0;
  for (int i = 0; i < kTries; ++i) {
    const QString key = FreshKey();
    const QString go = key + ".go";
    // Cycles 0, 60, 120 and 180 microseconds over the tries; only the second copy gets this lag
    // argument.
    const QString lag = QString::number(i % 4 * 60);  // microseconds
    std::unique_ptr<QProcess> copies[] = {StartProbe(key, {"--go", go}),
                                          StartProbe(key, {"--go", go, lag})};
    // Both copies must say "ready" before the go file exists, so both are parked on the same
    // signal.
    for (auto& copy : copies) {
      while (!copy->canReadLine()) ASSERT_TRUE(copy->waitForReadyRead(10000));
      ASSERT_EQ(copy->readLine().trimmed(), "ready");
    }
    // Creating the empty file is the go signal for both copies at once.
    QFile signal(go);
    ASSERT_TRUE(signal.open(QIODevice::WriteOnly));
    signal.close();
    int running = 0;
    int handedOver = 0;
    for (auto& copy : copies) {
      QByteArray said;
      // Reads until a whole line arrives; bytesAvailable lets data that was already buffered be
      // read after waitForReadyRead times out.
      while (!said.contains('\n') && (copy->waitForReadyRead(5000) || copy->bytesAvailable() > 0))
        said += copy->readAllStandardOutput();
      running += said.trimmed() == "first";
      handedOver += said.trimmed() == "handed over";
    }
    bothRan += running > 1;
    noneRan += running == 0;
    // Each copy must say exactly one of the two answers; a silent or garbled copy makes this sum
    // fall below 2.
    EXPECT_EQ(running + handedOver, 2) << "try " << i;
    for (auto& copy : copies) {
      // The copy that runs never ends by itself, so both are killed before the next try.
      copy->kill();
      copy->waitForFinished(5000);
    }
  }
  EXPECT_EQ(bothRan, 0) << "both copies kept running in " << bothRan << " of " << kTries;
  EXPECT_EQ(noneRan, 0) << "neither copy ran in " << noneRan << " of " << kTries;
}

TEST(SingleInstanceTest, SocketLeftByACrashedCopy_DoesNotBlockTheNextStart) {
  const QString key = FreshKey();
  auto crashed = StartProbe(key);
  ASSERT_TRUE(crashed->waitForReadyRead(10000));
  // "first" means the probe holds the guard and its socket file exists.
  ASSERT_EQ(crashed->readAllStandardOutput().trimmed(), "first");
  crashed->kill();  // no chance to clean up
  ASSERT_TRUE(crashed->waitForFinished(5000));
  // The test needs the leftover file; otherwise it would not show that a stale socket is cleared.
  ASSERT_TRUE(QFileInfo::exists(key)) << "the crash should leave its socket behind";

  bw::SingleInstance next(key);
  // Start must succeed over the leftover file, and the next lines check that the new holder also
  // serves hand-overs.
  EXPECT_TRUE(next.Start({}));
  QSignalSpy other(&next, &bw::SingleInstance::otherInstance);
  auto later = StartProbe(key);
  ASSERT_TRUE(later->waitForFinished(10000));
  EXPECT_EQ(later->readAllStandardOutput().trimmed(), "handed over");
  EXPECT_TRUE(other.count() > 0 || other.wait(5000));
}

TEST(SingleInstanceTest, CopyThatEndedCleanly_LeavesTheNameFree) {
  const QString key = FreshKey();
  {
    bw::SingleInstance first(key);
    // Leaving this scope destroys the holder, which must remove the name so that the next Start
    // succeeds.
    ASSERT_TRUE(first.Start({}));
  }
  bw::SingleInstance again(key);
  EXPECT_TRUE(again.Start({}));
}

}  // namespace
