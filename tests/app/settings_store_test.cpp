/*
 * Checks a settings store against real files in a temporary folder. Booleans are read as integers,
 * and texts are read with defaults that are written back when missing or of the wrong type. Peeks
 * never write, values round-trip through fresh store objects, a failed write reports its path, and
 * the default store sits under XDG_CONFIG_HOME.
 */
#include "settings_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Each case gets its own file: the settings layer caches files by time stamp and size, and
  // a test rewrites them faster than a time stamp changes.
  void NextFile() { ++file_; }
  QString Path() const {
    // The case counter is the first folder, so file_ = 3 gives "<tmp>/3/Larchmoor/Boxwright.conf".
    return dir_.filePath(QStringLiteral("%1/Larchmoor/Boxwright.conf").arg(file_));
  }
  void WriteFile(const QByteArray& bytes) {
    // The numbered folder and its subfolder do not exist yet, so they are made before the file is
    // opened.
    QDir().mkpath(QFileInfo(Path()).path());
    QFile file(Path());
    // ASSERT_TRUE inside a void helper returns only from WriteFile; the calling test goes on and
    // fails on its own checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray ReadFile() const {
    QFile file(Path());
    // A missing file reads as "<missing>", so it differs from an empty file in the comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir dir_;
  int file_ = 0;
};

// The file keeps a readable value as stored ("Hints=7" stays 7), while a missing, empty or text
// value is replaced by the default written as 0 or 1.
TEST_F(SettingsStoreTest, GetRegB_ReadsIntegersAndWritesTheDefaultBackWhenMissingOrMistyped) {
  struct Case {
    const char* name;
    QByteArray stored;  // empty: no file
    bool defaultValue;
    bool expected;
    QByteArray expectedLine;  // how Hints reads in the file afterwards
  } cases[] = {
      {"missing file", "", true, true, "Hints=1"},
      {"missing file, default off", "", false, false, "Hints=0"},
      {"stored 0", "[Application]\nHints=0\n", true, false, "Hints=0"},
      {"stored 1", "[Application]\nHints=1\n", false, true, "Hints=1"},
      {"any non-zero is true", "[Application]\nHints=7\n", false, true, "Hints=7"},
      {"text is the wrong type", "[Application]\nHints=yes\n", true, true, "Hints=1"},
      {"empty value", "[Application]\nHints=\n", true, true, "Hints=1"},
      {"other section only", "[Data]\nPath=/x\n", true, true, "Hints=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextFile();
    // An empty stored text means no file at all, the first-run case.
    if (!c.stored.isEmpty()) WriteFile(c.stored);
    bw::SettingsStore store(Path());
    EXPECT_EQ(store.GetRegB("Application", "Hints", c.defaultValue), c.expected);
    const QByteArray file = ReadFile();
    // The check uses contains, not equality, because other sections, such as [Data] in the last
    // case, stay in the file.
    EXPECT_TRUE(file.contains("[Application]\n" + c.expectedLine + "\n")) << file.constData();
  }
}

// The default is returned and written when the stored text is empty or of the wrong type. An empty
// default then leaves "Path=" in the file, never a list or typed value.
TEST_F(SettingsStoreTest, GetRegS_NeverLetsAnEmptyTextStick) {
  struct Case {
    const char* name;
    QByteArray stored;
    QString defaultValue;
    QString expected;
    QByteArray expectedFile;
  } cases[] = {
      {"first run", "", "", "", "[Data]\nPath=\n"},
      {"stored empty", "[Data]\nPath=\n", "", "", "[Data]\nPath=\n"},
      {"stored empty, default given", "[Data]\nPath=\n", "/home/ann/jobs", "/home/ann/jobs",
       "[Data]\nPath=/home/ann/jobs\n"},
      {"stored folder", "[Data]\nPath=/srv/shop\n", "", "/srv/shop", "[Data]\nPath=/srv/shop\n"},
      {"a list is the wrong type", "[Data]\nPath=a, b\n", "", "", "[Data]\nPath=\n"},
      {"a typed number is the wrong type", "[Data]\nPath=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n",
       "", "", "[Data]\nPath=\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextFile();
    if (!c.stored.isEmpty()) WriteFile(c.stored);
    bw::SettingsStore store(Path());
    EXPECT_EQ(store.GetRegS("Data", "Path", c.defaultValue), c.expected);
    // The whole file is compared here, so any extra key or section written by the read fails the
    // case.
    EXPECT_EQ(ReadFile(), c.expectedFile);
  }
}

TEST_F(SettingsStoreTest, PeekS_ReadsTextsAndNeverWrites) {
  struct Case {
    const char* name;
    QByteArray stored;
    QString expected;
  } cases[] = {
      {"missing", "", ""},
      {"a place", "[Windows]\nProjectManager=\"10,20,500,280\"\n", "10,20,500,280"},
      {"a list is the wrong type", "[Windows]\nProjectManager=10, 20\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextFile();
    if (!c.stored.isEmpty()) WriteFile(c.stored);
    bw::SettingsStore store(Path());
    EXPECT_EQ(store.PeekS("Windows", "ProjectManager"), c.expected);
    // Reading must leave the bytes exactly as written, or leave the file absent.
    EXPECT_EQ(ReadFile(), c.stored.isEmpty() ? QByteArray("<missing>") : c.stored);
  }
}

TEST_F(SettingsStoreTest, SetReg_RoundTripsAwkwardPathsAndBooleans) {
  bw::SettingsStore store(Path());
  // The commas, semicolons, quotes, equals sign, brackets and non-ASCII letter are all characters
  // the file format has to escape.
  const QString folder = QString::fromUtf8("/home/zoë/Shop, Jobs; \"2024\" = [new]");
  store.SetRegS("Data", "Path", folder);
  store.SetRegB("Application", "Hints", false);
  EXPECT_EQ(store.GetRegS("Data", "Path", ""), folder);
  EXPECT_FALSE(store.GetRegB("Application", "Hints", true));
  store.SetRegB("Application", "Hints", true);
  EXPECT_TRUE(ReadFile().contains("[Application]\nHints=1\n"));
  // A fresh store object reads the same values: nothing lives only in memory.
  EXPECT_EQ(bw::SettingsStore(Path()).GetRegS("Data", "Path", ""), folder);
}

TEST_F(SettingsStoreTest, SetReg_UnwritableStore_ThrowsWithLocationWhileReadsReturnDefaults) {
  // A plain file named "blocker" stands where the store's folder must be, so no settings file can
  // be made below it.
  QFile blocker(dir_.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  bw::SettingsStore store(dir_.filePath("blocker/Boxwright.conf"));
  try {
    store.SetRegS("Data", "Path", "/x");
    FAIL() << "no error reported";
  } catch (const std::runtime_error& e) {
    // The error text has to name the settings file's location.
    EXPECT_NE(std::string(e.what()).find("blocker/Boxwright.conf"), std::string::npos) << e.what();
  }
  // After the failed write, reads still answer with their defaults rather than throwing.
  EXPECT_TRUE(store.GetRegB("Application", "Hints", true));
  EXPECT_EQ(store.GetRegS("Data", "Path", "/fallback"), "/fallback");
}

TEST(SettingsStoreNativeTest, UserStore_LivesInTheUsersConfigFolder) {
  const QString expected =
      qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Larchmoor/Boxwright.conf");
  // This guard stops the test unless XDG_CONFIG_HOME points into a temporary or test folder.
  ASSERT_TRUE(expected.startsWith(QDir::tempPath()) || expected.contains("xdg_config_home"))
      << "tests must not touch the real settings";
  // A leftover file from an earlier run is removed, so the first-run write-back is what gets
  // checked.
  QFile::remove(expected);
  bw::SettingsStore store;
  EXPECT_EQ(store.Location(), expected);
  EXPECT_EQ(store.GetRegS("Data", "Path", ""), "");
  EXPECT_TRUE(store.GetRegB("Application", "Hints", true));
  QFile file(expected);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.contains("[Data]\nPath=\n")) << bytes.constData();
  EXPECT_TRUE(bytes.contains("[Application]\nHints=1\n")) << bytes.constData();
}

}  // namespace
