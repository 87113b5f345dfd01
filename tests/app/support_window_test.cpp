/*
 * Tests the three-step support-request window: instructions, then detail fields, then a platform
 * report and a button that sends a ticket. The fixture points HOME at a temporary folder, sets
 * COMPUTERNAME, and gives both the error log and the window fixed clocks, so the report and the
 * log text can be compared exactly. A recording shell stands in for the clipboard and the browser,
 * and scripted dialogs record any message box. Sending a ticket saves the log file, copies its
 * path to the clipboard, and opens an encoded address; the window is accepted only when the
 * browser opened.
 */
#include "support_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "about_window.h"
#include "app_context.h"
#include "project/app_state.h"
#include "services/error_log.h"
#include "scripted_dialogs.h"
#include "scripted_window_opener.h"
#include "temp_home.h"

namespace bw {
namespace {

const ReportMoment kMoment{{2024, 3, 5, 14, 7}, {2024, 3, 5, 19, 7}};

class SupportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    environment.PointHomeAt(home.path());
    environment.Set("COMPUTERNAME", "SHOP PC");
    logPath = home.filePath("Larchmoor/Boxwright.txt");
    // std::tm counts years from 1900 and months from 0, so 124 and 2 give 2024-03-05 14:07, the
    // stamp at the start of each log line.
    log = std::make_unique<ErrorLog>(logPath.toStdString(), [] {
      std::tm when{};
      when.tm_year = 124;
      when.tm_mon = 2;
      when.tm_mday = 5;
      when.tm_hour = 14;
      when.tm_min = 7;
      return when;
    });
    ctx.log = log.get();
  }

  // Opens a support window and walks it to the given step (0 instructions, 1 details,
  // 2 report) by clicking its buttons.
  std::unique_ptr<TFmSupport> Open(int step = 0) {
    auto window = std::make_unique<TFmSupport>(ctx);
    // Fixes the report's time line and the ticket time, whatever the real clock says.
    window->SetClock([] { return kMoment; });
    window->show();
    // Walking through buttons rather than setting a step directly also exercises the visibility of
    // each step.
    if (step >= 1) Click(window.get(), "btnContinue");
    if (step >= 2) Click(window.get(), "btnDetail");
    return window;
  }
  static void Click(QWidget* window, const char* button) {
    auto* b = window->findChild<QPushButton*>(button);
    // Fails loudly when the window is not at the step whose button is wanted.
    ASSERT_TRUE(b->isVisible()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static QStringList Report(QWidget* window) {
    // Splitting on '\n' makes the indexes in the tests refer to report lines.
    return window->findChild<QPlainTextEdit*>("mePlatform")->toPlainText().split('\n');
  }
  QString LogFileText() const {
    QFile file(logPath);
    // A log file that does not exist reads as empty text.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
  }

  QTemporaryDir home;
  test::ScopedEnvironment environment;
  QString logPath;
  std::unique_ptr<ErrorLog> log;
  AppState state;
  test::ScriptedDialogs dialogs;
  test::RecordingShell shell;
  test::ScriptedWindowOpener windows;
  // ctx keeps references to the members above, so it must stay declared after them to be built
  // last.
  AppContext ctx{state, dialogs, shell, windows};
};

TEST_F(SupportWindowTest, StepsGoForwardOnly) {
  auto window = Open();
  EXPECT_EQ(window->windowTitle(), "Request for Product Support");
  auto visible = [&](const char* name) { return window->findChild<QWidget*>(name)->isVisible(); };
  EXPECT_TRUE(visible("meInstructions"));
  EXPECT_TRUE(visible("btnContinue"));
  EXPECT_FALSE(visible("pnDetail"));
  EXPECT_FALSE(visible("btnTicket"));
  Click(window.get(), "btnContinue");
  EXPECT_TRUE(visible("pnDetail"));
  EXPECT_TRUE(visible("btnDetail"));
  EXPECT_FALSE(visible("btnContinue"));
  Click(window.get(), "btnDetail");
  EXPECT_TRUE(visible("mePlatform"));
  EXPECT_TRUE(visible("btnTicket"));
  EXPECT_FALSE(visible("pnDetail"));
  EXPECT_EQ(window->findChild<QPushButton*>("btnTicket")->text(), "Generate a Support Ticket");
}

TEST_F(SupportWindowTest, ReportWithEmptyDetails) {
  auto window = Open(2);
  const QStringList report = Report(window.get());
  ASSERT_EQ(report.size(), 32);
  EXPECT_EQ(report[0], "2024-03-05 14:07 (Local Time) or 19:07 (UTC)");
  EXPECT_EQ(report[1], "Application=Boxwright V" + GetAppVersion());
  EXPECT_EQ(report[2], "Computer Name=SHOP PC");
  EXPECT_TRUE(report[4].startsWith("OS=")) << report[4].toStdString();
  EXPECT_TRUE(report[25].startsWith("ShortMonthNames="));
  // An empty error message is written as {}.
  EXPECT_EQ(report[29], "Error Message={}");
  EXPECT_EQ(report[30], "CanDuplicateError=No");
  EXPECT_EQ(report[31], "FormName=not provided");
}

TEST_F(SupportWindowTest, ReportWithTypedDetailsAndTwoLineNotes) {
  auto window = Open(1);
  QTest::keyClicks(window->findChild<QLineEdit*>("edError"), "Tom & Jerry #1");
  auto* duplicate = window->findChild<QCheckBox*>("cbDuplicate");
  // Clicks 6 pixels from the left edge, on the indicator, so the box is ticked rather than only
  // focused.
  QTest::mouseClick(duplicate, Qt::LeftButton, {}, QPoint(6, duplicate->height() / 2));
  QTest::keyClicks(window->findChild<QLineEdit*>("edForm"), "Boxwright - Cabinet Input");
  auto* notes = window->findChild<QPlainTextEdit*>("meError");
  notes->setFocus();
  QTest::keyClicks(notes, "Typed a width");
  // Return makes a second notes line; the report writes each notes line with a leading ". ".
  QTest::keyClick(notes, Qt::Key_Return);
  QTest::keyClicks(notes, "then Apply");
  Click(window.get(), "btnDetail");
  const QStringList report = Report(window.get());
  EXPECT_EQ(report.mid(29).join('|').toStdString(),
            (QStringList{"Error Message=Tom & Jerry #1", "CanDuplicateError=Yes",
                         "FormName=Boxwright - Cabinet Input", "UserNotes:", ". Typed a width",
                         ". then Apply"})
                .join('|')
                .toStdString());

  // Every value travels encoded: blanks as %20, line ends as %0A, "&" and "#" escaped.
  Click(window.get(), "btnTicket");
  ASSERT_EQ(shell.count("address"), 1);
  const QString url = shell.actions.back().first;
  // The enviro value is the report itself, with ':' as %3A, '(' and ')' as %28 and %29, and blanks
  // as %20.
  EXPECT_TRUE(url.startsWith(MakerWebsite() +
                             "app-support/?ticket-id=20240305140707&enviro="
                             "2024-03-05%2014%3A07%20%28Local%20Time%29%20or%2019%3A07%20%28UTC%29"
                             "%0AApplication%3DBoxwright%20V"))
      << url.toStdString();
  EXPECT_TRUE(url.contains("%0AComputer%20Name%3DSHOP%20PC%0A")) << url.toStdString();
  EXPECT_TRUE(
      url.contains("%0AError%20Message%3DTom%20%26%20Jerry%20%231%0A"
                   "CanDuplicateError%3DYes%0A"
                   "FormName%3DBoxwright%20-%20Cabinet%20Input%0A"
                   "UserNotes%3A%0A.%20Typed%20a%20width%0A.%20then%20Apply%0A"
                   "&HasErr=yes"));
  EXPECT_TRUE(url.endsWith("&HasErr=yes"));
  // Only the two parameter separators remain, so the '&' typed in "Tom & Jerry" must have been
  // encoded as %26.
  EXPECT_EQ(url.count('&'), 2);
  EXPECT_FALSE(url.contains(' '));
  // A raw '#' would end the query and turn the rest into a fragment; it must arrive as %23.
  EXPECT_FALSE(url.contains('#'));
}

TEST_F(SupportWindowTest, EmptyLogGainsItsLineAndIsSavedWithPathOnClipboard) {
  auto window = Open(2);
  Click(window.get(), "btnTicket");
  // An empty log gains one line, with a CRLF end, so the file that is handed over is never empty.
  EXPECT_EQ(LogFileText(), "2024-03-05 14:07 lms_support btnTicketClick Log File is empty\r\n");
  // The clipboard receives the native path before the browser opens.
  ASSERT_EQ(shell.actions.size(), 2u);
  EXPECT_EQ(shell.actions[0].verb, "clipboard");
  EXPECT_EQ(shell.actions[0].first, QDir::toNativeSeparators(logPath));
  EXPECT_EQ(shell.actions[1].verb, "address");
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(SupportWindowTest, LogWithEntriesIsSavedAsItIs) {
  ASSERT_FALSE(log->OpenErrLog());
  log->LogError("u_main", "CatchError", "CE-Trap: boom");
  auto window = Open(2);
  Click(window.get(), "btnTicket");
  // A log that already has entries is saved unchanged, with no "empty" line added.
  EXPECT_EQ(LogFileText(), "2024-03-05 14:07 u_main CatchError CE-Trap: boom\r\n");
}

TEST_F(SupportWindowTest, BrowserNotOpenedKeepsTheWindowOpenAndTheResultCancel) {
  shell.openAddressResult = false;
  auto window = Open(2);
  Click(window.get(), "btnTicket");
  // A failed browser open shows no message and keeps the window up, so the user can retry.
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(dialogs.shown.empty());
  window->close();
  EXPECT_EQ(window->result(), QDialog::Rejected);

  // Pressed again once the browser works, the ticket goes.
  shell.openAddressResult = true;
  window->show();
  // The window shown again starts at the instructions, so both earlier steps must be clicked once
  // more.
  Click(window.get(), "btnContinue");
  Click(window.get(), "btnDetail");
  Click(window.get(), "btnTicket");
  EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_F(SupportWindowTest, EveryShowingStartsAtTheInstructionsKeepingEntries) {
  auto window = Open(1);
  QTest::keyClicks(window->findChild<QLineEdit*>("edError"), "Crash");
  window->hide();
  window->show();
  EXPECT_TRUE(window->findChild<QWidget*>("meInstructions")->isVisible());
  EXPECT_TRUE(window->findChild<QWidget*>("btnContinue")->isVisible());
  // Text typed before hiding survives the reshow.
  EXPECT_EQ(window->findChild<QLineEdit*>("edError")->text(), "Crash");
}

TEST_F(SupportWindowTest, RunSupportRequestIsTrueOnlyWhenTheTicketWent) {
  for (bool browserOpens : {true, false}) {
    shell.openAddressResult = browserOpens;
    // RunSupportRequest runs the window modally, so this queued call runs inside its event loop
    // and finds the window as the active modal widget.
    QTimer::singleShot(0, [] {
      QWidget* window = QApplication::activeModalWidget();
      ASSERT_NE(window, nullptr);
      for (const char* name : {"btnContinue", "btnDetail", "btnTicket"})
        QTest::mouseClick(window->findChild<QPushButton*>(name), Qt::LeftButton);
      // When the browser fails the window stays open, so it is closed to let the modal run return.
      if (window->isVisible()) window->close();
    });
    EXPECT_EQ(RunSupportRequest(ctx), browserOpens);
  }
}

}  // namespace
}  // namespace bw
