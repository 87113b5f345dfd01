#include "single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>

namespace {

// Each test gets its own socket in the run's private runtime folder.
QString FreshKey() {
  return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR"))
      .filePath("bw-" + QUuid::createUuid().toString(QUuid::Id128).left(12) + ".socket");
}

// Starts this test program as a probe that claims the guard under `key`.
std::unique_ptr<QProcess> StartProbe(const QString& key, const QStringList& extra = {}) {
  auto probe = std::make_unique<QProcess>();
  probe->start(QCoreApplication::applicationFilePath(),
               QStringList{"--single-instance-probe", key} + extra);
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
  QSignalSpy other(&running, &bw::SingleInstance::otherInstance);

  auto second = StartProbe(key, {"job 7.738"});
  ASSERT_TRUE(second->waitForFinished(10000));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(second->readAllStandardOutput().trimmed(), "handed over");

  ASSERT_TRUE(other.count() > 0 || other.wait(5000));
  const QStringList handed = other.at(0).at(0).toStringList();
  ASSERT_FALSE(handed.isEmpty());
  EXPECT_EQ(handed.last(), "job 7.738");
}

TEST(SingleInstanceTest, SocketLeftByACrashedCopy_DoesNotBlockTheNextStart) {
  const QString key = FreshKey();
  auto crashed = StartProbe(key);
  ASSERT_TRUE(crashed->waitForReadyRead(10000));
  ASSERT_EQ(crashed->readAllStandardOutput().trimmed(), "first");
  crashed->kill();  // no chance to clean up
  ASSERT_TRUE(crashed->waitForFinished(5000));
  ASSERT_TRUE(QFileInfo::exists(key)) << "the crash should leave its socket behind";

  bw::SingleInstance next(key);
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
    ASSERT_TRUE(first.Start({}));
  }
  bw::SingleInstance again(key);
  EXPECT_TRUE(again.Start({}));
}

}  // namespace
