/*
 * Checks the error trap and the error log together. InstallErrorTrap points the trap at a dialogs
 * object and an ErrorLog; an exception from a handler wrapped by Trapped, from a plain timer
 * callback or from a key press then shows one "CE-Trap:" box and adds one stamped line to the log.
 * Each ErrorLog is given FixedTime as its clock, so every expected line starts with the same
 * stamp. The remaining tests cover where the log lives, LogError's show flag and save failures,
 * and how each answer to InformUser, together with the support callback, decides what the log file
 * holds after CloseErrLog.
 */
#include "application.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "services/error_log.h"
#include "scripted_dialogs.h"
#include "trapped.h"

namespace {

// Passed as the clock of every ErrorLog here. tm_mon counts from zero and tm_year from 1900, so 4
// prints as month "05" in the expected lines.
std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 4;
  t.tm_mday = 1;
  t.tm_hour = 14;
  t.tm_min = 7;
  return t;
}

// A missing file reads as "<missing>" rather than as empty, so an expected empty file is met only
// by a file that exists and is empty.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first. The ASSERT_TRUE returns only from this helper on failure; the
// calling test carries on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// SetUp opens the log before installing the trap, so trapped lines go straight to the file. The
// test before any folder is known shows the other order.
class ErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Application is created in main before InitGoogleTest, so it exists for every test.
    ASSERT_NE(bw::Application::instance(), nullptr) << "the tests run under the program's app";
    path_ = dir_.filePath("Larchmoor/Boxwright.txt");
    log_ = std::make_unique<bw::ErrorLog>(path_.toStdString(), FixedTime);
    log_->OpenErrLog();
    bw::InstallErrorTrap(&dialogs_, log_.get());
  }
  // Clears the trap before log_ and dialogs_ are destroyed, so an exception in a later test cannot
  // reach them.
  void TearDown() override { bw::InstallErrorTrap(nullptr, nullptr); }

  // Declared first, so it is destroyed last: log_ goes before its folder is removed.
  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<bw::ErrorLog> log_;
  bw::test::ScriptedDialogs dialogs_;
};

TEST_F(ErrorTrapTest, ExceptionFromAClickHandler_ShowsCeTrapLogsItAndTheProgramCarriesOn) {
  QPushButton button("Delete");
  int clicks = 0;
  // Connected the way the program connects its handlers, so the exception never unwinds
  // through Qt's event code.
  QObject::connect(&button, &QPushButton::clicked, bw::Trapped([&] {
                     ++clicks;
                     throw std::runtime_error("Division by zero");
                   }));
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{"CE-Trap: Division by zero"});
  // One click gives exactly one box and one line, ending in CR LF, under module u_main and
  // procedure CatchError.
  EXPECT_EQ(ReadBytes(path_), "2024-05-01 14:07 u_main CatchError CE-Trap: Division by zero\r\n");

  // The button still works: the next click runs its handler and is trapped again.
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(dialogs_.messageTexts().size(), 2);
  // The button was not left pressed by the throw.
  EXPECT_FALSE(button.isDown());
}

TEST_F(ErrorTrapTest, ExceptionsFromTimersAndKeys_AreTrappedWhateverTheirType) {
  // Not wrapped in Trapped, and not a std::exception, so the trap also catches at the event loop
  // and falls back to "Unknown exception". qWait lets the zero-delay timer run.
  QTimer::singleShot(0, [] { throw 42; });
  QTest::qWait(20);
  QPushButton button("Go");
  QObject::connect(&button, &QPushButton::clicked,
                   bw::Trapped([] { throw std::out_of_range("record 7 is beyond the file"); }));
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  button.setFocus();
  // Space on the focused button emits clicked, so the keyboard path reaches the same trap.
  QTest::keyClick(&button, Qt::Key_Space);
  EXPECT_EQ(dialogs_.messageTexts(),
            (QStringList{"CE-Trap: Unknown exception", "CE-Trap: record 7 is beyond the file"}));
  // One log line per box shown.
  EXPECT_EQ(log_->Lines().size(), 2u);
}

TEST_F(ErrorTrapTest, FailingTrapBox_DoesNotEscapeOrLoseTheLine) {
  struct ThrowingDialogs : bw::test::ScriptedDialogs {
    // The box itself throws. The test checks that the line is still written and that the event
    // loop still delivers the next click.
    void Message(QWidget*, const QString&) override { throw std::runtime_error("no display"); }
  } broken;
  bw::InstallErrorTrap(&broken, log_.get());
  QTimer::singleShot(0, [] { throw std::runtime_error("disk full"); });
  QTest::qWait(20);
  EXPECT_EQ(ReadBytes(path_), "2024-05-01 14:07 u_main CatchError CE-Trap: disk full\r\n");
  QPushButton button("Still alive");
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ErrorTrapTest, TrapBeforeAnyFolderIsKnown_KeepsTheLineForLater) {
  // This log is never opened at first, so the trapped line stays in memory and the file keeps only
  // what WriteBytes put there.
  bw::ErrorLog early(path_.toStdString(), FixedTime);
  bw::InstallErrorTrap(&dialogs_, &early);
  WriteBytes(path_, "old\r\n");
  QTimer::singleShot(0, [] { throw std::runtime_error("too early"); });
  QTest::qWait(20);
  EXPECT_EQ(dialogs_.messageTexts(), QStringList{"CE-Trap: too early"});
  EXPECT_EQ(ReadBytes(path_), "old\r\n");
  // Opening appends the kept line after the existing "old" entry instead of replacing the file.
  EXPECT_TRUE(early.OpenErrLog());
  EXPECT_EQ(ReadBytes(path_), "old\r\n2024-05-01 14:07 u_main CatchError CE-Trap: too early\r\n");
}

TEST(ErrorLogPathTest, ErrorLogPath_IsInTheUsersDataFolder) {
  // main points XDG_DATA_HOME at a temporary folder, so this path never touches the real user's
  // data.
  EXPECT_EQ(bw::ErrorLogPath(),
            qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Larchmoor/Boxwright.txt"));
}

TEST(LogErrorTest, LogError_ShowsFirstWhenAskedAndReportsAnUnsavableLog) {
  QTemporaryDir dir;
  // "blocker" is a file, so the log's folder cannot be created and saving must fail.
  WriteBytes(dir.filePath("blocker"), "a file, not a folder");
  bw::ErrorLog log(dir.filePath("blocker/Boxwright.txt").toStdString(), FixedTime);
  log.OpenErrLog();
  bw::test::ScriptedDialogs dialogs;
  // With the last argument true, the message is shown first and the save failure second; the line
  // is still kept in Lines().
  bw::LogError(dialogs, nullptr, &log, "lms_inst", "UpdateNow", "Update failed to download", true);
  ASSERT_EQ(dialogs.messageTexts().size(), 2);
  EXPECT_EQ(dialogs.messageTexts()[0], "Update failed to download");
  EXPECT_TRUE(dialogs.messageTexts()[1].startsWith("The error log could not be saved: "));
  EXPECT_TRUE(dialogs.messageTexts()[1].contains("Boxwright.txt"));
  EXPECT_EQ(log.Lines(), std::vector<std::string>{
                             "2024-05-01 14:07 lms_inst UpdateNow Update failed to download"});

  bw::test::ScriptedDialogs quiet;
  // An empty path keeps lines in memory only: with the show flag false, no box appears at all, not
  // even a save failure.
  bw::ErrorLog memory("", FixedTime);
  bw::LogError(quiet, nullptr, &memory, "lms_privs", "FindUpdate", "Unable to allocate Temp Folder",
               false);
  EXPECT_TRUE(quiet.shown.empty());
  EXPECT_EQ(memory.Lines().size(), 1u);
}

TEST(InformUserTest, EachAnswer_HasItsEffectOnTheLogFile) {
  const QByteArray entries = "2024-04-30 09:00 u_main CatchError CE-Trap: x\r\n";
  // kNone leaves the support callback unset, kFails makes it throw and kNotSent makes it return
  // false. The log file ends up empty only for a sent request or for Erase.
  enum Support { kNone, kSent, kNotSent, kFails };
  struct Case {
    const char* name;
    bw::Answer answer;
    Support support;
    QByteArray fileAfterClosing;
    int supportCalls;
  } cases[] = {
      {"request sent", bw::Answer::Yes, kSent, "", 1},
      {"request not sent", bw::Answer::Yes, kNotSent, entries, 1},
      {"support window fails", bw::Answer::Yes, kFails, entries, 1},
      {"support window not wired in", bw::Answer::Yes, kNone, entries, 0},
      {"erase", bw::Answer::No, kSent, "", 0},
      {"ignore", bw::Answer::Cancel, kSent, entries, 0},
      {"closed otherwise", bw::Answer::Closed, kSent, entries, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("Larchmoor/Boxwright.txt");
    WriteBytes(path, entries);
    bw::ErrorLog log(path.toStdString(), FixedTime);
    ASSERT_TRUE(log.OpenErrLog());
    bw::test::ScriptedDialogs dialogs;
    dialogs.questionAnswers = {c.answer};
    int calls = 0;
    bw::SupportRequest support;
    if (c.support != kNone)
      support = [&, kind = c.support](QWidget*) {
        ++calls;
        if (kind == kFails) throw std::runtime_error("cannot show the support window");
        return kind == kSent;
      };

    bw::InformUser(dialogs, nullptr, log, support);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    const auto& box = dialogs.shown[0];
    EXPECT_EQ(box.title, "Error Log has unreported errors!");
    EXPECT_EQ(box.text, "What should I do?");
    EXPECT_EQ(box.buttons,
              (QStringList{"Request Support", "Erase all logged errors!", "Ignore for now"}));
    EXPECT_EQ(box.defaultAnswer, bw::Answer::Yes);
    EXPECT_EQ(calls, c.supportCalls);
    // Until the program closes the file keeps every entry: the user attaches it to the ticket.
    EXPECT_EQ(ReadBytes(path), entries);
    // What the file holds then is what the next run finds.
    log.CloseErrLog();
    // An empty expected value needs the file to still exist with nothing in it, since ReadBytes
    // reports a missing file as "<missing>".
    EXPECT_EQ(ReadBytes(path), c.fileAfterClosing);
    // In these cases OpenErrLog returns true exactly when the closed file still holds entries.
    EXPECT_EQ(log.OpenErrLog(), !c.fileAfterClosing.isEmpty());
  }
}

}  // namespace
